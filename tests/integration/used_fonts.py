#!/usr/bin/env python3
"""The fonts that a document's pages draw characters of, after TeX's own
readers: dvitype's listing for the characters set in each font, vftovp for
the packets of the virtual fonts among them (and theirs in turn). Prints
the names of the fonts with glyphs, one a line.
   used_fonts.py LISTING.dvitype"""
import re
import subprocess
import sys


def code(kind, text):
    return {"C": lambda t: ord(t), "O": lambda t: int(t, 8), "D": int, "H": lambda t: int(t, 16)}[kind](text)


def vf_path(name):
    r = subprocess.run(["kpsewhich", "-format=vf", name + ".vf"], capture_output=True, text=True)
    return r.stdout.strip()


packets = {}  # virtual font -> (local fonts by number, {char: [(local number, char)]})


def vf_packets(name, path):
    if name in packets:
        return packets[name]
    tfm = subprocess.run(["kpsewhich", name + ".tfm"], capture_output=True, text=True).stdout.strip()
    out = subprocess.run(["vftovp", path, tfm], capture_output=True, text=True).stdout
    lokale, chars = {}, {}
    nummer = None
    zeichen = None
    font = 0
    for zeile in out.splitlines():
        m = re.match(r"\(MAPFONT D (\d+)", zeile)
        if m:
            nummer = int(m.group(1))
            continue
        m = re.match(r"\s*\(FONTNAME (\S+)\)", zeile)
        if m and nummer is not None:
            lokale[nummer] = m.group(1)
            continue
        m = re.match(r"\(CHARACTER (\w) (\S+)", zeile)
        if m:
            zeichen = code(m.group(1), m.group(2))
            chars[zeichen] = []
            font = 0
            continue
        m = re.match(r"\s*\(SELECTFONT D (\d+)\)", zeile)
        if m:
            font = int(m.group(1))
            continue
        m = re.match(r"\s*\(SETCHAR (\w) (\S+)\)", zeile)
        if m and zeichen is not None:
            chars[zeichen].append((font, code(m.group(1), m.group(2))))
    packets[name] = (lokale, chars)
    return packets[name]


used = set()


def draw(font, c, tiefe=0):
    path = vf_path(font)
    if not path:
        used.add(font)
        return
    if tiefe > 8:
        return
    lokale, chars = vf_packets(font, path)
    for nummer, z in chars.get(c, []):
        if nummer in lokale:
            draw(lokale[nummer], z, tiefe + 1)


fonts = {}
current = None
for zeile in open(sys.argv[1], encoding="latin-1"):
    m = re.match(r"\d+: fntdef\d (\d+): (\S+)", zeile)
    if m:
        fonts[int(m.group(1))] = m.group(2)
    m = re.match(r"\d+: fnt(?:num|\d )(\d+) current font is (\S+)", zeile)
    if m:
        current = m.group(2)
    m = re.match(r"\d+: (?:setchar|set\d |put\d )(\d+)", zeile)
    if m and current:
        draw(current, int(m.group(1)))
    if re.match(r"\d+: beginning of page", zeile):
        current = None
for name in sorted(used):
    print(name)
