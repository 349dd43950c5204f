#!/usr/bin/python3
# Checks bwrender's page of the specials document against independent
# oracles: the test images as PIL and gemtopnm decode them (which also
# proves the files our tests write right), the places of the specials as
# dvitype computes them (its pixel positions hh, vv at 300 dpi, with the
# page origin one inch in), and the placement and line rules written here.
#   specials_check.py WORK DVI PAGE.pbm
import re
import subprocess
import sys

from PIL import Image

from dvitype_places import mit_orten

work, dvi, seite = sys.argv[1:4]
RAND = 300  # one inch at 300 dpi
fehler = []


def fail(text):
    fehler.append(text)
    print("FAIL: " + text)


def ink_of(img):
    g = img.convert("L")
    w, h = g.size
    px = g.load()
    return [[px[x, y] < 128 for x in range(w)] for y in range(h)]


art = [[c == "#" for c in z] for z in open(work + "/bild.txt").read().split()]
AW, AH = len(art[0]), len(art)

# 1. The files are what their art says, by readers of their own.
subprocess.run(["gemtopnm", work + "/bild.img"], stdout=open(work + "/bild_img.pnm", "wb"), check=True)
for name in ("bild.pcx", "bild.bmp", "bild_img.pnm"):
    if ink_of(Image.open(work + "/" + name)) != art:
        fail(name + ": the independent reader sees another picture")
    else:
        print("ok: " + name + " reads as its art")

# 2. Where the specials stand, by dvitype.
out = subprocess.run(["dvitype", "-output-level=4", dvi], capture_output=True, text=True, check=True).stdout


specials = {}
for zeile, hh, vv in mit_orten(out):
    m = re.match(r"\d+: xxx '(.*)'", zeile)
    if m:
        specials[m.group(1)] = (RAND + hh, RAND + vv)

page = ink_of(Image.open(seite))
PW, PH = len(page[0]), len(page)


def ink(x, y):
    return 0 <= x < PW and 0 <= y < PH and page[y][x]


# An image whose art pixel for page pixel (c, r) is art[r*den//num][c*den//num]
# (the nearest-pixel rule of the placement), top-left at (x, y); found
# within a pixel of that place, exactly, clipped at the page's edges.
def bild(name, special, num=1, den=1, unten=False):
    x, y = specials[special]
    w, h = AW * num // den, AH * num // den
    if unten:
        y -= h
    for dy in (0, -1, 1):
        for dx in (0, -1, 1):
            gut = True
            for r in range(-1, h + 1):
                for c in range(-1, w + 1):
                    px, py = x + dx + c, y + dy + r
                    if not (0 <= px < PW and 0 <= py < PH):
                        continue
                    soll = 0 <= r < h and 0 <= c < w and art[r * den // num][c * den // num]
                    if page[py][px] != soll:
                        gut = False
                        break
                if not gut:
                    break
            if gut:
                print("ok: " + name)
                return
    fail(name + ": not found at (%d, %d)" % (x, y))


bild("PCX through em:graph, found beside the DVI file", "em:graph bild.pcx")
bild("IMG through imgfile=", "imgfile=bild")
bild("BMP through CS!", "CS!G 1.0 bild.bmp")
bild("IMG through graphic, bottom-left corner", "graphic img bild", unten=True)
# 85 um pixels: 299 dpi (the page's), at factor 2 149 dpi, at 0.5 598 dpi
bild("IMG scaled up", "CS!G 2.0 bild", 300, 149)
bild("IMG scaled down", "CS!G 0.5 bild", 300, 598)
bild("PCX partly off the page", "CS!G 1.0 bild.pcx")

# 3. Lines. The one-pixel line: one row from x0 up to x1, without x1.
# The places of the drawing commands, in order.
pos = []
for zeile, hh, vv in mit_orten(out):
    if re.search(r"xxx 'em:(moveto|lineto|point \d)'", zeile):
        pos.append((RAND + hh, RAND + vv))
(ax, ay), (bx, by), (p1x, p1y), (p2x, p2y), (cx, cy), (dx_, dy_), (ex, ey), (fx, fy) = pos


# A one-pixel line in one row from x0 up to x1, without x1 itself. The
# page is read twice: the second pass must not draw it with the width
# that the first pass set later.
def duenn(name, x0, y0, x1):
    reihe = max(range(y0 - 1, y0 + 2), key=lambda y: sum(ink(x, y) for x in range(x0 - 2, x1 + 3)))
    gesetzt = [x for x in range(x0 - 2, x1 + 3) if ink(x, reihe)]
    if not gesetzt or abs(gesetzt[0] - max(x0, 0)) > 1 or abs(gesetzt[-1] - (x1 - 1)) > 1 or \
            len(gesetzt) != gesetzt[-1] - gesetzt[0] + 1:
        fail(name + ": %s" % (gesetzt[:3] + gesetzt[-3:]))
    elif any(ink(x, y) for x in range(max(x0, 0), x1) for y in (reihe - 2, reihe + 2)):
        fail(name + ": more than one row")
    else:
        print("ok: " + name)


duenn("thin line", ax, ay, bx)


# A wide line: ink within 3 pixels of the axis, paper beyond 6 (width 8,
# a pixel of rounding either side).
def abstand(x, y, ax, ay, bx, by):
    vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
    t = max(0.0, min(1.0, (wx * vx + wy * vy) / float(vx * vx + vy * vy)))
    return ((wx - t * vx) ** 2 + (wy - t * vy) ** 2) ** 0.5


def breit(name, ax, ay, bx, by):
    falsch = 0
    for y in range(min(ay, by) - 12, max(ay, by) + 12):
        for x in range(max(min(ax, bx) - 12, 0), min(max(ax, bx) + 12, PW)):
            d = abstand(x + 0.5, y + 0.5, ax, ay, bx, by)
            if (d < 3 and not ink(x, y)) or (d > 6 and ink(x, y)):
                falsch += 1
    if falsch:
        fail(name + ": %d pixels wrong" % falsch)
    else:
        print("ok: " + name)


breit("wide line between points", p1x, p1y, p2x, p2y)
breit("wide line of the page read again", cx, cy, dx_, dy_)
breit("wide line cut at the left edge", ex, ey, fx, fy)

sys.exit(1 if fehler else 0)
