#!/usr/bin/python3
# Checks bwrender's --links and --outline against the PDF that
# Ghostscript's PDF writer makes from dvips' output of the same DVI file
# (written uncompressed, objects readable).
#   links_check.py links PDF OURS     each /Link annotation of the PDF (its
#       /Rect in points from the lower-left corner, at 300 dpi) against one
#       line PAGE X0 Y0 X1 Y1 TARGET of ours, within TOLERANZ pixels, the
#       same target; no line of ours left over. Annotations whose named
#       destination the PDF lacks are left out.
#   links_check.py outline PDF OURS   the PDF's outline, depth first, as
#       DEPTH PAGE TITLE lines: the same lines.
import re
import sys

DPI = 300
TOLERANZ = 5


def pdf_text(s):
    """The bytes of a PDF string literal without its parentheses."""
    aus = bytearray()
    i = 0
    while i < len(s):
        c = s[i]
        if c == 0x5C and i + 1 < len(s):  # backslash
            i += 1
            d = s[i]
            if 0x30 <= d <= 0x37:
                j = i
                while j < len(s) and j < i + 3 and 0x30 <= s[j] <= 0x37:
                    j += 1
                aus.append(int(s[i:j], 8) & 0xFF)
                i = j
                continue
            aus.append({ord("n"): 10, ord("r"): 13, ord("t"): 9, ord("b"): 8, ord("f"): 12}.get(d, d))
        else:
            aus.append(c)
        i += 1
    return bytes(aus)


def objekte(pdf):
    return {int(m.group(1)): m.group(2) for m in re.finditer(rb"(\d+) 0 obj(.*?)endobj", pdf, re.S)}


def seiten(obj):
    """Page object numbers in the document's order, from the page tree."""
    wurzel = next(v for v in obj.values() if re.search(rb"/Type\s*/Catalog", v))
    pages = int(re.search(rb"/Pages (\d+) 0 R", wurzel).group(1))

    def blaetter(n):
        o = obj[n]
        kids = re.search(rb"/Kids\s*\[([^\]]*)\]", o)
        if not kids or re.search(rb"/Type\s*/Page\b(?!s)", o):
            return [n]
        return [b for k in re.findall(rb"(\d+) 0 R", kids.group(1)) for b in blaetter(int(k))]

    return blaetter(pages)


def ziele(obj, seite_nr):
    """Named destinations: name -> physical page from 1."""
    z = {}
    for o in obj.values():
        m = re.search(rb"/Names\s*\[(.*)\]", o, re.S)
        if not m or b"/Kids" in o:
            continue
        for name, ref in re.findall(rb"\(((?:[^()\\]|\\.)*)\)\s*(\d+) 0 R", m.group(1)):
            d = re.search(rb"/D\s*\[\s*(\d+) 0 R", obj.get(int(ref), b""))
            if d and int(d.group(1)) in seite_nr:
                z[pdf_text(name)] = seite_nr[int(d.group(1))]
    return z


def hoehe(o):
    m = re.search(rb"/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]", o)
    return float(m.group(4))


def ziel_von(o, z, seite_nr):
    """The target as bwrender prints it, or None where the PDF has none."""
    uri = re.search(rb"/URI\s*\(((?:[^()\\]|\\.)*)\)", o)
    if uri:
        return pdf_text(uri.group(1)).decode("latin-1")
    dest = re.search(rb"/Dest\s*\(((?:[^()\\]|\\.)*)\)", o)
    if dest:
        n = z.get(pdf_text(dest.group(1)))
        return None if n is None else "page %d" % n
    dest = re.search(rb"/Dest\s*\[\s*(\d+) 0 R", o)
    if dest and int(dest.group(1)) in seite_nr:
        return "page %d" % seite_nr[int(dest.group(1))]
    return None


def pdf_verweise(pdf):
    obj = objekte(pdf)
    liste = seiten(obj)
    seite_nr = {n: i + 1 for i, n in enumerate(liste)}
    z = ziele(obj, seite_nr)
    aus = []
    for n in liste:
        h = hoehe(obj[n])
        annots = re.search(rb"/Annots\s*\[([^\]]*)\]", obj[n])
        for ref in re.findall(rb"(\d+) 0 R", annots.group(1) if annots else b""):
            o = obj[int(ref)]
            if not re.search(rb"/Subtype\s*/Link", o):
                continue
            ziel = ziel_von(o, z, seite_nr)
            if ziel is None:
                continue
            r = [float(x) for x in re.search(rb"/Rect\s*\[([^\]]*)\]", o).group(1).split()]
            k = DPI / 72.0
            box = (r[0] * k, (h - r[3]) * k, r[2] * k, (h - r[1]) * k)
            aus.append((seite_nr[n], box, ziel))
    return aus


def unsere(pfad):
    aus = []
    for zeile in open(pfad, encoding="utf-8").read().splitlines():
        t = zeile.split(" ", 5)
        aus.append((int(t[0]), tuple(float(x) for x in t[1:5]), t[5]))
    return aus


def links(pdf_pfad, ours_pfad):
    orakel = pdf_verweise(open(pdf_pfad, "rb").read())
    ours = unsere(ours_pfad)
    if not orakel:
        sys.exit("the PDF has no links")
    fehler = []
    for seite, box, ziel in orakel:
        treffer = [u for u in ours if u[0] == seite and u[2] == ziel and
                   all(abs(a - b) <= TOLERANZ for a, b in zip(u[1], box))]
        if not treffer:
            fehler.append("no link on page %d at %s to %s" % (seite, ["%.1f" % x for x in box], ziel))
        else:
            ours.remove(treffer[0])
    fehler += ["a link too many: %s" % (u,) for u in ours]
    if fehler:
        sys.exit("\n".join(fehler))
    print("%d links alike" % len(orakel))


def titel(b):
    if b.startswith(b"\xfe\xff"):
        return b[2:].decode("utf-16-be", errors="replace")
    return b.decode("latin-1")


def outline(pdf_pfad, ours_pfad):
    pdf = open(pdf_pfad, "rb").read()
    obj = objekte(pdf)
    liste = seiten(obj)
    seite_nr = {n: i + 1 for i, n in enumerate(liste)}
    z = ziele(obj, seite_nr)
    wurzel = next(v for v in obj.values() if re.search(rb"/Type\s*/Outlines", v))
    orakel = []

    def folge(erste, tiefe):
        n = erste
        while n is not None:
            o = obj[n]
            t = re.search(rb"/Title\s*\(((?:[^()\\]|\\.)*)\)", o)
            d = re.search(rb"/Dest\s*\(((?:[^()\\]|\\.)*)\)", o)
            seite = z.get(pdf_text(d.group(1))) if d else None
            orakel.append("%d %s %s" % (tiefe, seite, titel(pdf_text(t.group(1)))))
            f = re.search(rb"/First (\d+) 0 R", o)
            if f:
                folge(int(f.group(1)), tiefe + 1)
            nx = re.search(rb"/Next (\d+) 0 R", o)
            n = int(nx.group(1)) if nx else None

    folge(int(re.search(rb"/First (\d+) 0 R", wurzel).group(1)), 1)
    ours = open(ours_pfad, encoding="utf-8").read().splitlines()
    if ours != orakel:
        sys.exit("outline differs:\nPDF:\n%s\nours:\n%s" % ("\n".join(orakel), "\n".join(ours)))
    print("%d bookmarks alike" % len(orakel))


if __name__ == "__main__":
    {"links": links, "outline": outline}[sys.argv[1]](sys.argv[2], sys.argv[3])
