#!/usr/bin/env python3
"""The edit-typeset-view loop under Wine, as an author works: TeX runs
again while the viewer shows the document, a second start hands its file to
the running frame, and source specials lead from a line to its page and
from a double click on the page to the editor.

    loop_test.py --exe blattwerk.exe --work DIR --editor editor_standin.exe
                 [--bwrender bwrender] CASE

DIR is the work directory of bwgui.py (its case "setup" made the fonts and
the Wine prefix). Every TeX file is typeset here, in the case's own
directory. Exit code 77: skipped (a tool is missing).
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import Fehler, pruefe, lauf, seite  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
FRAME = bwgui.FRAME

DREI_SEITEN = r"""\hsize=4in \vsize=3in
\def\seite#1{\noindent #1\vfill\eject}
\seite{Erste Seite: Anfang.}
\seite{Zweite Seite: %s}
\seite{Dritte Seite: Ende.}
\bye
"""


def tex(s, name, text, *opts):
    with open(os.path.join(s.dir, name + ".tex"), "w") as f:
        f.write(text)
    r = lauf(["tex"] + list(opts) + ["-interaction=batchmode", name + ".tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed on " + name)
    with open(os.path.join(s.dir, name + ".dvi"), "rb") as f:
        return f.read()


def case_file(s, name):
    """A file of the case's directory, as the starter names files of DIR."""
    return os.path.relpath(os.path.join(s.dir, name), s.work)


def gelesen(s, prt):
    """How often the protocol says the file was read."""
    pfad = os.path.join(s.dir, prt)
    if not os.path.exists(pfad):
        return 0
    with open(pfad, "rb") as f:
        return f.read().count(b"Lese Datei: ")


def warte(bedingung, text, sekunden=60):
    if not bwgui.warte_bis(bedingung, sekunden):
        raise Fehler(text)


def frames(s):
    return s.fenster("^" + re.escape(FRAME))


def referenz(s, dvi, nr):
    """Page nr of dvi as the native bwrender draws it at zoom step 1."""
    prog = os.path.join(REPO, "build", "native", "tools", "bwrender")
    if not os.path.exists(prog):
        return None
    ort = os.path.join(s.dir, "ref")
    os.makedirs(ort, exist_ok=True)
    with open(os.path.join(ort, "dvi.cnf"), "w") as f:
        f.write("#P %s\n#A 101,101,cx,50,072\n#F 30000001012400100108000000\n" % os.path.join(s.work, "fonts"))
    out = os.path.join(ort, "ref_%d.png")
    r = lauf([prog, "--out", out, "--pages", str(nr), "--zoom", "1", "--", dvi], cwd=ort)
    if r.returncode != 0 or not os.path.exists(out % nr):
        return None
    return bwgui.Bild.aus_datei(out % nr)


def zeigt(s, ref, name):
    """Whether the screen shows the ink band of the reference page."""
    _, schirm = s.bild(name)
    y0 = next(y for y in range(ref.h) if ref.rows[y].count(0) > 3)
    band = [list(r[:min(ref.w, 400)]) for r in ref.rows[y0:y0 + 12]]
    return len(schirm.finde(band)) == 1


def blicke(s):
    """How often the viewer has looked at its file while it was unfinished
    (the lines it leaves in the file BW_BLICKE names)."""
    pfad = os.path.join(s.dir, "blicke.txt")
    if not os.path.exists(pfad):
        return 0
    with open(pfad, "rb") as f:
        return f.read().count(b"\n")


def zwei_blicke_weiter(s, text):
    """Waits until the viewer has looked twice more at the unfinished file:
    the second look began after the file was as it is now."""
    n = blicke(s)
    warte(lambda: blicke(s) >= n + 2, "the viewer did not look at the unfinished file (%s)" % text)


def fall_neu_lesen(s, a):
    s.cnf()
    s.env["BW_BLICKE"] = s.winpfad(os.path.join(s.dir, "blicke.txt"))
    alt = tex(s, "schleife", DREI_SEITEN % "alter Text.")
    s.starte(a.exe, case_file(s, "schleife.dvi"))
    s.warte_titel(seite(1) + r".*schleife\.dvi")
    s.taste("Return")
    s.warte_titel(seite(2))
    pruefe(gelesen(s, "schleife.prt") == 1, "the file was read %d times" % gelesen(s, "schleife.prt"))
    # TeX runs again while the page is shown: the new page 2, no key pressed.
    neu = tex(s, "schleife", DREI_SEITEN % "ganz neuer Text, der anders aussieht.")
    warte(lambda: gelesen(s, "schleife.prt") == 2, "the rewritten file was not read again")
    s.warte_titel(seite(2))
    ref = referenz(s, os.path.join(s.dir, "schleife.dvi"), 2)
    if ref:
        warte(lambda: zeigt(s, ref, "neu2"), "the window does not show bwrender's new page 2", 10)
    # Written slowly in pieces: read once it is complete, not before. Each
    # piece stays until the viewer has looked at it.
    pfad = os.path.join(s.dir, "schleife.dvi")
    with open(pfad, "wb") as f:
        f.write(alt[:len(alt) // 2])
        f.flush()
        zwei_blicke_weiter(s, "half a file")
        pruefe(gelesen(s, "schleife.prt") == 2, "half a file was read")
        f.write(alt[len(alt) // 2:-20])
        f.flush()
        zwei_blicke_weiter(s, "a file without its trailer")
        pruefe(gelesen(s, "schleife.prt") == 2, "a file without its trailer was read")
        f.write(alt[-20:])
    warte(lambda: gelesen(s, "schleife.prt") == 3, "the completed file was not read")
    s.warte_titel(seite(2))
    pruefe(neu != alt, "the two versions are equal")
    # Ctrl+N reads it again at once, unchanged or not.
    s.taste("ctrl+n")
    warte(lambda: gelesen(s, "schleife.prt") == 4, "Ctrl+N did not read the file again")
    s.warte_titel(seite(2))
    # Fewer pages: the last one.
    s.taste("Return")
    s.warte_titel(seite(3))
    tex(s, "schleife", r"\hsize=4in \vsize=3in Nur eine Seite.\bye" + "\n")
    warte(lambda: gelesen(s, "schleife.prt") == 5, "the shorter file was not read")
    s.warte_titel(seite(1))


def zweiter_start(s, a, *args):
    """blattwerk.exe started once more on the same desktop; True when it
    ended by itself."""
    argv = ["wine", "explorer", "/desktop=bwtest,1024x768", s.winpfad(a.exe)]
    argv += [x if x.startswith("-") else s.winpfad(os.path.join(s.work, x)) for x in args]
    p = subprocess.Popen(argv, cwd=s.dir, env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        p.wait(30)
        return True
    except subprocess.TimeoutExpired:
        return False


def fall_ein_viewer(s, a):
    s.cnf()
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(seite(1) + r".*beispiel\.dvi")
    pruefe(zweiter_start(s, a, "zweites.dvi"), "the second start did not end")
    s.warte_titel(seite(1) + r".*zweites\.dvi")
    pruefe(len(frames(s)) == 1, "%d frames after the second start" % len(frames(s)))
    # The first file again: its window comes to the front, no third window.
    pruefe(zweiter_start(s, a, "beispiel.dvi"), "the third start did not end")
    s.warte_titel(seite(1) + r".*beispiel\.dvi")
    # Two documents: closing the active one leaves the other, then none.
    s.taste("ctrl+u")
    s.warte_titel(seite(1) + r".*zweites\.dvi")
    s.taste("ctrl+u")
    s.warte_titel("^" + re.escape(FRAME) + "$")
    # -zn: a frame of its own.
    zweiter_start(s, a, "-zn", "zweites.dvi")
    warte(lambda: len(frames(s)) == 2, "-zn did not make a frame of its own")


def src_seite(s, dvi, zeile):
    """dvitype: the page (its counter 0) of the last special at or before the line."""
    out = lauf(["dvitype", dvi]).stdout.decode("latin-1")
    beste, seite_nr, jetzt = -1, None, None
    for z in out.splitlines():
        m = re.search(r"beginning of page (-?\d+)", z)
        if m:
            jetzt = int(m.group(1))
        m = re.search(r"xxx 'src:(\d+) ?(.*)'", z)
        if m and m.group(2).endswith("quellen.tex") and beste < int(m.group(1)) <= zeile:
            beste, seite_nr = int(m.group(1)), jetzt
    return seite_nr


def fall_vorwaerts(s, a):
    s.cnf()
    shutil.copy(os.path.join(REPO, "tests", "fixtures", "tex", "quellen.tex"), s.dir)
    r = lauf(["tex", "-src-specials", "-interaction=batchmode", "quellen.tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed")
    dvi = os.path.join(s.dir, "quellen.dvi")
    mitte, frueh = src_seite(s, dvi, 60), src_seite(s, dvi, 12)
    pruefe(mitte and frueh and mitte != frueh and mitte > 1, "the document has no middle page")
    s.starte(a.exe, "-zf60:quellen.tex", case_file(s, "quellen.dvi"))
    s.warte_titel(seite(mitte) + r".*quellen\.dvi")
    # From the editor again, to the open document: the frame goes there.
    pruefe(zweiter_start(s, a, "-zf12:QUELLEN.TEX", case_file(s, "quellen.dvi")), "the second start did not end")
    s.warte_titel(seite(frueh) + r".*quellen\.dvi")
    pruefe(len(frames(s)) == 1, "a second frame")


def erste_zeile(s):
    """A point on the first text line of the page, from a screenshot."""
    gx, gy, gw, gh = s.geometrie()
    _, b = s.bild("seite")
    for y in range(gy + 90, gy + gh - 30):
        xs = [x for x in range(gx + 10, gx + gw - 40) if b.rows[y][x] < 128]
        if len(xs) > 3:
            return xs[0] + 2, y + 3
    raise Fehler("no text on the page")


def fall_rueckwaerts(s, a):
    editor = s.winpfad(a.editor)
    s.cnf(extra="#E %s %%f %%l\r\n" % editor)
    shutil.copy(os.path.join(REPO, "tests", "fixtures", "tex", "quellen.tex"), s.dir)
    r = lauf(["tex", "-src-specials", "-interaction=batchmode", "quellen.tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed")
    out = lauf(["dvitype", os.path.join(s.dir, "quellen.dvi")]).stdout.decode("latin-1")
    erste = int(re.search(r"xxx 'src:(\d+) ", out).group(1))
    s.starte(a.exe, case_file(s, "quellen.dvi"))
    s.warte_titel(seite(1) + r".*quellen\.dvi")
    x, y = erste_zeile(s)
    args = os.path.join(s.dir, "editor_args.txt")
    lauf(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1"], env=s.env)
    warte(lambda: os.path.exists(args), "the editor was not started")
    with open(args, "rb") as f:
        zeilen = f.read().decode("latin-1").split("\n")
    erwartet = s.winpfad(os.path.join(s.dir, "quellen.tex"))
    pruefe(zeilen[0].lower() == erwartet.lower(), "the editor got the file %r, not %r" % (zeilen[0], erwartet))
    pruefe(zeilen[1] == str(erste), "the editor got line %r, not %d" % (zeilen[1], erste))


def fall_feindlich(s, a):
    editor = s.winpfad(a.editor)
    s.cnf(extra="#E %s %%f %%l\r\n" % editor)
    tex(s, "boese", '\\special{src:3 a"&b.tex}Ein Absatz mit einem Namen voller Quotes.\\bye\n')
    s.starte(a.exe, case_file(s, "boese.dvi"))
    s.warte_titel(seite(1) + r".*boese\.dvi")
    x, y = erste_zeile(s)
    lauf(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1"], env=s.env)
    text = "Unzulässiger Dateiname im Special!".encode("cp1252")
    warte(lambda: text in s.datei("boese.prt"), "the hostile name was not refused")
    s.ruhig()
    pruefe(not os.path.exists(os.path.join(s.dir, "editor_args.txt")), "the editor ran on a hostile name")


FAELLE = {
    "neu_lesen": fall_neu_lesen,
    "ein_viewer": fall_ein_viewer,
    "vorwaerts": fall_vorwaerts,
    "rueckwaerts": fall_rueckwaerts,
    "feindlich": fall_feindlich,
}


def main():
    return bwgui.fall_haupt(FAELLE, "schleife_", ("Xvfb", "wine", "xdotool", "import", "convert", "tex", "dvitype"),
                            ("--editor",), ("--editor",))


if __name__ == "__main__":
    sys.exit(main())
