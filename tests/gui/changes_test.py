#!/usr/bin/env python3
"""After TeX ran again under Wine: the window turns to the first page that
changed and frames the changed area, or, with the changes not shown
("#V 0"), stays where it was.

    changes_test.py --exe blattwerk.exe --work DIR [--bwrender bwrender] CASE

DIR is the work directory of bwgui.py (its case "setup" made the fonts and
the Wine prefix). The document is tests/fixtures/tex/aenderung.tex in two
versions, typeset here: one word on page 5 differs. With the native
bwrender the frame's size is checked against the changed area that
bwrender --compare finds. Exit code 77: skipped.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
import loop_test  # noqa: E402
from bwgui import Fehler, pruefe, lauf, seite  # noqa: E402
from loop_test import warte  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
QUELLE = os.path.join(REPO, "tests", "fixtures", "tex", "aenderung.tex")
# The frames' colour on paper in the window (masked onto the page: ink
# stays black), and the gap and pen width around the area (window pixels)
# as the viewer draws them.
ROT = (255, 0, 0)
ABSTAND, STIFT = 3, 2


def fassung(s, name, job="aenderung", gross=False):
    r = lauf(["tex", "-interaction=batchmode", "-jobname=" + job,
              ("\\def\\gross{}" if gross else "") + "\\def\\fassung{%s}\\input %s" % (name, QUELLE)], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed on version " + name)


def gelesen(s):
    return loop_test.gelesen(s, "aenderung.prt")


def rote_box(s, ruhig=False):
    """The box around the screen's pixels in the frames' colour, or None;
    of the settled screen with ruhig."""
    rgb = s.ruhig() if ruhig else s.schirm()
    w = bwgui.SCHIRM[0]
    rot = bytes(ROT)
    xs, ys = [], []
    i = rgb.find(rot)
    while i >= 0:
        if i % 3 == 0:
            xs.append((i // 3) % w)
            ys.append((i // 3) // w)
        i = rgb.find(rot, i + 1)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def warte_rot(s, was, da, ausser=None):
    """The frames' box once frames are shown (da) and differ from `ausser`,
    or None once none are."""
    def sieht():
        b = rote_box(s)
        if da:
            return b if b is not None and b != ausser else None
        return b is None
    b = bwgui.warte_bis(sieht, 60)
    pruefe(b, "%s: frames %s" % (was, "missing" if da else "still shown"))
    return b if da else None


def flaeche(s, a, alt, neu):
    """The box around the changed areas of page 5 in page pixels at 101
    dpi, from bwrender --compare, or None without a native bwrender."""
    prog = a.bwrender or os.path.join(REPO, "build", "native", "tools", "bwrender")
    if not os.path.exists(prog) or prog.endswith(".exe"):
        return None
    ort = os.path.join(s.dir, "ref")
    os.makedirs(ort, exist_ok=True)
    with open(os.path.join(ort, "dvi.cnf"), "w") as f:
        f.write("#P %s\n#A 101,101,cx,50,072\n#F 30000001012400100108000000\n" % os.path.join(s.work, "fonts"))
    r = lauf([prog, "--compare", alt, "--", neu], cwd=ort)
    zeilen = r.stdout.decode().split("\n")
    pruefe(r.returncode == 4 and zeilen[0].startswith("5 "), "bwrender --compare: %r" % zeilen[:2])
    z = [int(v) for v in zeilen[0].split()[1:]]
    # The red pixels of all frames together: the box around every area.
    return min(z[0::4]), min(z[1::4]), max(z[2::4]), max(z[3::4])


def passt(rot, box, stufe):
    """Whether the red frame has the area's size at the zoom step."""
    breite = (box[2] // stufe - box[0] // stufe) + 2 * ABSTAND + 1
    hoehe = (box[3] // stufe - box[1] // stufe) + 2 * ABSTAND + 1
    return abs((rot[2] - rot[0]) - breite) <= STIFT + 1 and abs((rot[3] - rot[1]) - hoehe) <= STIFT + 1


def fall_zeigen(s, a):
    s.cnf()
    fassung(s, "grund")
    fassung(s, "grund", "grund")
    alt = os.path.join(s.dir, "grund.dvi")
    s.starte(a.exe, os.path.relpath(os.path.join(s.dir, "aenderung.dvi"), s.work))
    s.warte_titel(seite(1) + r".*aenderung\.dvi")
    s.taste("Return")
    s.warte_titel(seite(2))
    pruefe(rote_box(s, True) is None, "frames before any change")
    fassung(s, "wort")
    warte(lambda: gelesen(s) == 2, "the rewritten file was not read again")
    s.warte_titel(seite(5))
    text = "Seite 5 geändert!".encode("cp1252")
    warte(lambda: text in s.datei("aenderung.prt"), "the protocol does not say that page 5 changed")
    rot = warte_rot(s, "after the change", True)
    box = flaeche(s, a, alt, os.path.join(s.dir, "aenderung.dvi"))
    if box:
        pruefe(passt(rot, box, 1), "frame %r does not fit the area %r" % (rot, box))
    # The frames follow the zoom: half the size at step 2.
    s.taste("greater")
    rot2 = warte_rot(s, "zoom step 2", True, ausser=rot)
    if box:
        pruefe(passt(rot2, box, 2), "frame %r at step 2 does not fit the area %r" % (rot2, box))
    # Another page ends them, also when the page comes back.
    s.taste("Return")
    s.warte_titel(seite(6))
    warte_rot(s, "page 6", False)
    s.taste("BackSpace")
    s.warte_titel(seite(5))
    pruefe(rote_box(s, True) is None, "frames again after turning back")
    # Read again without a change: the page stays, the line says so.
    s.taste("ctrl+n")
    warte(lambda: gelesen(s) == 3, "Ctrl+N did not read the file again")
    warte(lambda: "Keine Seite geändert!".encode("cp1252") in s.datei("aenderung.prt"),
          "the protocol does not say that nothing changed")
    s.warte_titel(seite(5))
    pruefe(rote_box(s, True) is None, "frames after a reading without change")


def fall_aus(s, a):
    s.cnf(extra="#V 0\r\n")
    fassung(s, "grund")
    s.starte(a.exe, os.path.relpath(os.path.join(s.dir, "aenderung.dvi"), s.work))
    s.warte_titel(seite(1) + r".*aenderung\.dvi")
    s.taste("Return")
    s.warte_titel(seite(2))
    fassung(s, "wort")
    warte(lambda: gelesen(s) == 2, "the rewritten file was not read again")
    s.warte_titel(seite(2))
    pruefe("geändert".encode("cp1252") not in s.datei("aenderung.prt"), "a change was reported")
    pruefe(rote_box(s, True) is None, "frames with the changes not shown")


def fall_gross(s, a):
    """A file of 20,000 pages more, read a page at a time: the fingerprints
    find the one page that changed, and the page shown keeps its old bitmap
    for the frames."""
    s.cnf()
    fassung(s, "grund", gross=True)
    fassung(s, "grund", "grund", gross=True)
    dvi = os.path.join(s.dir, "aenderung.dvi")
    pruefe(os.path.getsize(dvi) > 4 * 1024 * 1024, "the document is not larger than 4 MB")
    s.starte(a.exe, os.path.relpath(dvi, s.work))
    s.warte_titel(seite(1) + r".*aenderung\.dvi")
    for n in range(2, 6):
        s.taste("Return")
        s.warte_titel(seite(n))
    # Zoom step 3: the whole page in the window, the changed line with it.
    s.taste("greater")
    s.taste("greater")
    pruefe(rote_box(s, True) is None, "frames before any change")
    fassung(s, "wort", gross=True)
    warte(lambda: gelesen(s) == 2, "the rewritten file was not read again")
    text = "Seite 5 geändert!".encode("cp1252")
    warte(lambda: text in s.datei("aenderung.prt"), "the protocol does not say that page 5 alone changed")
    s.warte_titel(seite(5))
    rot = warte_rot(s, "after the change", True)
    box = flaeche(s, a, os.path.join(s.dir, "grund.dvi"), dvi)
    if box:
        pruefe(passt(rot, box, 3), "frame %r at step 3 does not fit the area %r" % (rot, box))
    # The last page of the file, read from it.
    s.taste("End")
    s.warte_titel(seite(20007))


FAELLE = {"zeigen": fall_zeigen, "aus": fall_aus, "gross": fall_gross}


def main():
    return bwgui.fall_haupt(FAELLE, "aenderung_", ("Xvfb", "wine", "xdotool", "import", "convert", "identify", "tex"),
                            ("--bwrender",))


if __name__ == "__main__":
    sys.exit(main())
