#!/usr/bin/python3
# Checks bwrender's text of a page against independent oracles.
#   text_check.py words ORACLE.txt OURS.txt     at least 98 % of the oracle's
#       words in the same order in ours (white space folded; ligature
#       characters of the oracle as their letters)
#   text_check.py known OURS.txt WORD...        every word present
#   text_check.py boxes FIND.out LISTING PAGE WORD [PAGE WORD...]
#       each line of --find (PAGE X0 Y0 X1 Y1) against dvitype's pixel
#       positions (300 dpi, origin one inch in) of the word's first
#       character and of the position after its last
import difflib
import re
import sys
import unicodedata

from dvitype_places import mit_orten

RAND = 300
TOLERANZ = 3  # pixels: side bearings of the glyphs and the rounding


def woerter(pfad):
    text = open(pfad, encoding="utf-8").read()
    text = unicodedata.normalize("NFKC", text)
    return text.split()


def words(oracle, ours):
    a, b = woerter(oracle), woerter(ours)
    m = difflib.SequenceMatcher(None, a, b, autojunk=False)
    gleich = sum(blk.size for blk in m.get_matching_blocks())
    anteil = gleich * 100 // max(len(a), 1)
    print("%s: %d of %d words of the oracle in order (%d %%)" % (ours, gleich, len(a), anteil))
    if anteil < 98:
        for op in m.get_opcodes():
            if op[0] != "equal":
                print("  %s oracle %r ours %r" % (op[0], a[op[1]:op[2]][:8], b[op[3]:op[4]][:8]))
        return 1
    return 0


def known(ours, *liste):
    text = open(ours, encoding="utf-8").read()
    w = set(re.findall(r"\w+", text))
    fehlt = [x for x in liste if x not in w]
    if fehlt:
        print("%s: words missing: %s" % (ours, " ".join(fehlt)))
        return 1
    print("%s: all %d known words present" % (ours, len(liste)))
    return 0


def zeichen_der_seiten(listing):
    """Per page (from 1) the characters set: (char, hh, vv, hh after)."""
    seiten = []
    vorher = (0, 0)
    for zeile, hh, vv in mit_orten(open(listing, encoding="latin-1").read()):
        if "beginning of page" in zeile:
            seiten.append([])
        m = re.search(r"setchar(\d+) ", zeile)
        if m and seiten:
            seiten[-1].append((chr(int(m.group(1))), vorher[0], vorher[1], hh))
        vorher = (0, 0) if "beginning of page" in zeile else (hh, vv)
    return seiten


def stellen(seite, wort):
    text = "".join(z[0] for z in seite)
    i = text.find(wort)
    while i >= 0:
        yield seite[i], seite[i + len(wort) - 1]
        i = text.find(wort, i + 1)


def boxes(find_out, listing, *paare):
    seiten = zeichen_der_seiten(listing)
    erwartet = []
    for k in range(0, len(paare), 2):
        seite, wort = int(paare[k]), paare[k + 1]
        for erst, letzt in stellen(seiten[seite - 1], wort):
            erwartet.append((seite, erst, letzt))
    zeilen = [list(map(int, z.split())) for z in open(find_out) if z.strip()]
    fehler = 0
    if len(zeilen) != len(erwartet):
        print("%d matches, dvitype has %d" % (len(zeilen), len(erwartet)))
        return 1
    for (seite, erst, letzt), (p, x0, y0, x1, y1) in zip(erwartet, zeilen):
        links, rechts, grund = erst[1] + RAND, letzt[3] + RAND, erst[2] + RAND
        gut = (p == seite and abs(x0 - links) <= TOLERANZ and abs(x1 - rechts) <= TOLERANZ and
               y0 < grund and abs(y1 - grund) <= TOLERANZ)
        print("%s page %d box %d %d %d %d, dvitype: x %d to %d, baseline %d" %
              ("ok:" if gut else "FAIL:", p, x0, y0, x1, y1, links, rechts, grund))
        fehler |= not gut
    return fehler


sys.exit({"words": words, "known": known, "boxes": boxes}[sys.argv[1]](*sys.argv[2:]))
