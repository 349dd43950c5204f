#!/usr/bin/env python3
"""What a document folder can bring along, against blattwerk.exe under
Wine: a figure named as Ghostscript names a pipe, and a dvi.cnf in the
current folder that names programs relative to it.

    foreign_test.py --exe blattwerk.exe --work DIR --gs gs_standin.exe
                  --editor editor_standin.exe CASE

Ghostscript is a stand-in (gs_standin.cpp) that writes down how it was
started; the relative programs are copies of the editor stand-in, which
leaves editor_args.txt in its folder when it runs."""
import os
import shutil
import sys

import bwgui
from bwgui import lauf, pruefe, seite, warte_bis
from loop_test import erste_zeile

KREIS = os.path.join(bwgui.REPO, "tests", "fixtures", "eps", "kreis.eps")
PIPE = "%pipe%boese.exe x"


def tex(s, name, text):
    with open(os.path.join(s.dir, name + ".tex"), "w") as f:
        f.write(text)
    r = lauf(["tex", "-interaction=batchmode", name + ".tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed on " + name)
    return os.path.join(s.dir, name + ".dvi")


def eintraege(pfad):
    """The stand-in's lines as (key, value) pairs."""
    if not os.path.exists(pfad):
        return []
    with open(pfad, "rb") as f:
        zeilen = f.read().decode("cp1252").splitlines()
    return [tuple(z.split(": ", 1)) if ": " in z else (z, "") for z in zeilen]


def fall_pipe(s, a):
    """The figure file is handed over by its full path, never as the name
    Ghostscript would read as a pipe; the stand-in runs in an empty folder
    of its own, which is its temporary folder and is gone afterwards."""
    protokoll = os.path.join(s.dir, "gs.txt")
    s.env = dict(s.env, BW_GS_PROTOKOLL=s.winpfad(protokoll))
    shutil.copy(a.editor, os.path.join(s.dir, "boese.exe"))
    shutil.copy(KREIS, os.path.join(s.dir, PIPE))
    dvi = tex(s, "pipe", '{\\catcode`\\%=12 \\special{PSfile="' + PIPE + '" llx=0 lly=0 urx=72 ury=72}}'
              "\\nopagenumbers\\bye\n")
    s.cnf(extra="#H %s\r\n" % s.winpfad(a.gs))
    s.starte(a.exe, dvi)
    s.warte_titel(seite(1))
    text = ("Ghostscript kann PostScript-Datei nicht lesen: " + PIPE).encode("cp1252")
    pruefe(warte_bis(lambda: text in s.datei("pipe.prt"), 60), "the figure is not reported as failed")
    e = eintraege(protokoll)
    pruefe(("end", "") in e, "the Ghostscript stand-in did not run: %r" % e)
    pruefe(not [w for k, w in e if k == "pipe"], "the figure reached Ghostscript as a pipe: %r" % e)
    datei = [w for k, w in e if k == "arg" and w.endswith(PIPE)]
    pruefe(len(datei) == 1 and datei[0][1:3] == ":\\", "the figure not by a full path with its drive: %r" % e)
    wert = dict(e)
    ordner = wert.get("cwd", "")
    pruefe(ordner and wert.get("TEMP") == ordner and wert.get("TMP") == ordner and wert.get("TMPDIR") == ordner,
           "not its own folder as temporary folder: %r" % e)
    pruefe(ordner.rstrip("\\").lower() != s.winpfad(s.dir).rstrip("\\").lower(), "run in the document's folder")
    pruefe("entry" not in wert, "its folder was not empty: %r" % e)
    unix = lauf(["winepath", "-u", ordner], env=s.env).stdout.decode().strip()
    pruefe(unix and not os.path.exists(unix), "its folder is left behind: " + unix)
    pruefe(not os.path.exists(os.path.join(s.dir, "editor_args.txt")), "the program of the pipe ran")


def fall_relativ(s, a):
    """dvi.cnf names Ghostscript, the font maker and the editor relative to
    the current folder: one message box, none of them taken, none run."""
    shutil.copy(a.editor, os.path.join(s.dir, "boese.exe"))
    shutil.copy(KREIS, s.dir)
    dvi = tex(s, "relativ", '\\special{src:3 relativ.tex}\\special{PSfile="kreis.eps" llx=0 lly=0 urx=72 ury=72}'
              "Ein Absatz.\\bye\n")
    s.cnf(extra="#H .\\boese.exe\r\n#K .\\boese.exe %n\r\n#E .\\boese.exe %f %l\r\n")
    s.starte(a.exe, dvi)
    box = s.warte_fenster("^Blattwerk$")
    lauf(["xdotool", "windowfocus", "--sync", box], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    s.warte_titel(seite(1))
    s.ruhig()
    pruefe(not s.fenster("^Blattwerk$"), "more than one message box")
    # The figure: the default names, which the prefix lacks.
    text = "Ghostscript nicht gefunden, nur Rahmen: kreis.eps".encode("cp1252")
    pruefe(warte_bis(lambda: text in s.datei("relativ.prt"), 60), "Ghostscript was not looked for by its default names")
    # The editor line was not taken: a double click finds none.
    x, y = erste_zeile(s)
    lauf(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1"], env=s.env)
    text = "Kein Editor eingestellt!".encode("cp1252")
    pruefe(warte_bis(lambda: text in s.datei("relativ.prt"), 60), "the editor line was taken")
    s.ruhig()
    pruefe(not os.path.exists(os.path.join(s.dir, "editor_args.txt")), "a program of the current folder ran")


FAELLE = {
    "pipe": fall_pipe,
    "relativ": fall_relativ,
}


def main():
    return bwgui.fall_haupt(FAELLE, "fremd_", ("Xvfb", "wine", "xdotool", "import", "convert", "tex"),
                            ("--gs", "--editor"), ("--gs", "--editor"))


if __name__ == "__main__":
    sys.exit(main())
