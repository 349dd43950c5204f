#!/usr/bin/env python3
"""Suchen, Weitersuchen and ANSI-Dump in the previewer under Wine, as a
user works them.

    search_test.py --exe blattwerk.exe --work DIR [--bwrender bwrender]

DIR is bwgui.py's work directory (its case "setup" made it). On the sample
document with source specials (three pages, page 1 shown): Ctrl+F with
"Taxi" shows page 2, names the source line of its paragraph in the info
line and marks the word: a screenshot with the mark and one after the next command
differ in exactly a rectangle of the match's size that bwrender --find
gives, every pixel inverted. "Seite" found on page 1 goes with F3 to its
next place on page 1, then to page 2. An absent word brings the box
"Suchtext nicht gefunden!". ANSI-Dump of the whole document writes its
text in Windows-1252 with CR LF and a form feed between the three pages.
Exit code 77 means skipped.
"""
import argparse
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import DPI, Bild, Fehler, lauf, pruefe, seite  # noqa: E402

DOC = "beispiel.dvi"
MELDUNG = "^Blattwerk$"


def finde_box(s, a, wort):
    """(page, width, height) of each match of wort by bwrender --find at the
    viewer's resolution and fonts."""
    prog = a.bwrender if a.bwrender and not a.bwrender.lower().endswith(".exe") else None
    prog = prog or os.path.join(bwgui.REPO, "build", "native", "tools", "bwrender")
    if not os.path.exists(prog):
        return None
    r = lauf([prog, "--find", wort, "--", "-q", "-zr%d" % DPI, "-zs%d" % DPI, "-zicx", "-zl3",
              "-f" + os.path.join(s.work, "fonts"), os.path.join(s.work, DOC)])
    boxen = []
    for z in r.stdout.decode().split("\n"):
        if z.strip():
            p, x0, y0, x1, y1 = map(int, z.split())
            boxen.append((p, x1 - x0, y1 - y0))
    return boxen


def dialog_suchen(s, text):
    s.taste("ctrl+f")
    dlg = s.warte_fenster("^Suchen$")
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "key", "ctrl+a"], env=s.env)
    lauf(["xdotool", "type", "--delay", "30", text], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    warte_weg(s, "^Suchen$")


def warte_weg(s, muster, sekunden=60):
    pruefe(bwgui.warte_bis(lambda: not s.fenster(muster), sekunden), "window %r stays" % muster)


def protokoll(s):
    prt = os.path.join(s.dir, DOC[:-4] + ".prt")
    return open(prt, "rb").read().decode("cp1252").split("\r\n") if os.path.exists(prt) else []


def warte_info(s, text, mal=1, sekunden=60):
    """The protocol file (the info line's lines) holds lines that begin
    with text, mal of them in all."""
    if not bwgui.warte_bis(lambda: sum(z.startswith(text) for z in protokoll(s)) >= mal, sekunden):
        raise Fehler("protocol line %r not %d times" % (text, mal))


def unterschied(a, b, gx, gy, gw, gh):
    """The bounding box of the pixels that differ inside the frame, and
    how many differ."""
    xs, ys, n = [], [], 0
    for y in range(gy, min(gy + gh, a.h)):
        ra, rb = a.rows[y], b.rows[y]
        if ra[gx:gx + gw] == rb[gx:gx + gw]:
            continue
        for x in range(gx, min(gx + gw, a.w)):
            if ra[x] != rb[x]:
                xs.append(x)
                ys.append(y)
                n += 1
    if not n:
        return None, 0
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1), n


def pruefe_marke(s, breite, hoehe):
    _, mit = s.bild("mit_marke")
    # The next command ends the mark: the search dialog, cancelled.
    s.taste("ctrl+f")
    dlg = s.warte_fenster("^Suchen$")
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "key", "Escape"], env=s.env)
    warte_weg(s, "^Suchen$")
    _, ohne = s.bild("ohne_marke")
    box, n = unterschied(mit, ohne, *s.geometrie())
    pruefe(box is not None, "no mark on the page")
    w, h = box[2] - box[0], box[3] - box[1]
    print("mark %s, %d pixels differ; the match is %d x %d" % (box, n, breite, hoehe))
    # The mark reaches a pixel beyond the match on each side.
    pruefe(abs(w - (breite + 2)) <= 1 and abs(h - (hoehe + 2)) <= 1, "mark of %d x %d pixels" % (w, h))
    pruefe(n == w * h, "not every pixel of the mark inverted: %d of %d" % (n, w * h))
    for y in range(box[1], box[3]):
        for x in range(box[0], box[2]):
            pruefe(mit.rows[y][x] == 255 - ohne.rows[y][x], "pixel (%d, %d) not inverted" % (x, y))


def fall(s, a):
    boxen = finde_box(s, a, "Taxi")
    if boxen is None:
        print("no native bwrender for the match's box")
        return bwgui.SKIP
    pruefe(len(boxen) == 1 and boxen[0][0] == 2, "bwrender finds Taxi at %r" % boxen)
    # The document in the case's folder, with source specials (the same
    # fonts): its protocol file (switched on by the parameter file) holds
    # the info line's lines.
    s.cnf()
    shutil.copy(os.path.join(bwgui.HERE, "beispiel.tex"), s.dir)
    r = lauf(["tex", "-src-specials", "-interaction=batchmode", "beispiel.tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex -src-specials failed")
    s.starte(a.exe, os.path.join(s.dir, DOC))
    s.warte_titel(seite(1))
    # 1. A word of page 2: that page, marked.
    dialog_suchen(s, "Taxi")
    s.warte_titel(seite(2))
    # The nearest source special before the match: its paragraph's first
    # line in the source.
    zeile = next(i for i, z in enumerate(open(os.path.join(bwgui.HERE, "beispiel.tex"), encoding="utf-8"), 1)
                 if z.startswith("Auf der zweiten Seite"))
    warte_info(s, "Gefunden auf Seite 2 (%s, Zeile %d)" % (s.winpfad(os.path.join(s.dir, "beispiel.tex")), zeile))
    pruefe_marke(s, boxen[0][1], boxen[0][2])
    # 2. F3 goes on from the match: "Seite" twice on page 1, then page 2.
    s.taste("BackSpace")
    s.warte_titel(seite(1))
    dialog_suchen(s, "seite")
    warte_info(s, "Gefunden auf Seite 1")
    s.taste("F3")
    warte_info(s, "Gefunden auf Seite 1", mal=2)
    pruefe(re.search(seite(1), s.titel()), "F3 left page 1 too early: %r" % s.titel())
    s.taste("F3")
    s.warte_titel(seite(2))
    warte_info(s, "Gefunden auf Seite 2", mal=2)
    # 3. An absent word from page 2: the end of the document asks whether
    # to go on from the start (yes), then a box says it is not found.
    dialog_suchen(s, "Zebrastreifen")
    frage = s.warte_fenster(MELDUNG)
    warte_info(s, "Suche...")
    lauf(["xdotool", "windowfocus", "--sync", frage], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    box = bwgui.warte_bis(lambda: [f for f in s.fenster(MELDUNG) if f != frage], 60)
    pruefe(box, "no box after the question")
    s.bild("nicht_gefunden")
    lauf(["xdotool", "windowfocus", "--sync", box[0]], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    warte_weg(s, MELDUNG)
    warte_info(s, "Suchtext nicht gefunden!")
    pruefe(re.search(seite(2), s.titel()), "the page changed: %r" % s.titel())
    # 4. ANSI-Dump of the whole document.
    ziel = os.path.join(s.dir, "dump.txt")
    s.taste("alt+b", "d")
    dlg = s.warte_fenster("^ANSI-Dump$")
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    # The first Return to a dialog opened by Alt and a letter is lost under
    # Wine: Return while the choice is open, until the save dialog is there.
    def speicherdialog():
        offen = s.fenster("^ANSI-Dump$")
        neu = [f for f in offen if f != dlg]
        if not neu and dlg in offen:
            lauf(["xdotool", "key", "Return"], env=s.env)
        return neu

    speichern = bwgui.warte_bis(speicherdialog, 60, pause=1)
    pruefe(speichern, "no save dialog")
    speichern = speichern[0]
    lauf(["xdotool", "windowfocus", "--sync", speichern], env=s.env)
    lauf(["xdotool", "key", "ctrl+a"], env=s.env)
    lauf(["xdotool", "type", "--delay", "30", s.winpfad(ziel)], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    warte_info(s, "Text geschrieben: " + s.winpfad(ziel))
    daten = bwgui.warte_datei(ziel)
    pruefe(daten, "no dump file")
    pruefe(daten.count(b"\f") == 2, "%d form feeds, expected 2" % daten.count(b"\f"))
    pruefe(b"\n" not in daten.replace(b"\r\n", b""), "a line end without CR")
    for wort in ("Blattwerk", "Wörter", "Überschriften", "Größere", "Zwölf Boxkämpfer", "Taxi quer durch Bayern",
                 "Dritte Seite", "Seite drei von drei"):
        pruefe(wort.encode("cp1252") in daten, "the dump lacks %r" % wort)
    pruefe("ö".encode("utf-8") not in daten, "UTF-8 in the dump")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--bwrender")
    a = p.parse_args()
    return bwgui.fall_starten(a, "suchen", fall, ("Xvfb", "wine", "xdotool", "import", "convert"))


if __name__ == "__main__":
    sys.exit(main())
