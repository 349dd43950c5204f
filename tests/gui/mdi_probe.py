#!/usr/bin/env python3
"""mdi_probe.exe under Wine: what Wine's MDI client shows once the last
document window of a plain Win32 program has closed.

    mdi_probe.py --probe mdi_probe.exe --work DIR

For each sequence of the probe (ABLAEUFE) the probe runs in a Wine
desktop on a virtual X server of its own, reads its client area back
from the screen and reports it; this script takes a screenshot as well
and counts the pixels inside the client that are not the workspace grey.
Both must agree with what is expected:

- the sequences the viewer carries out (windows made minimised and shown
  maximised, cascaded, maximised again, swapped, side by side, closed
  one by one): the client is repainted empty, its scroll bars gone. Wine
  does this right; an old page picture after the last close is not
  Wine's doing on these paths;
- "ohne_neuzeichnen", the client told to stop redrawing before the last
  close: the old picture stays (Windows behaves so too). It shows that
  the check sees such a picture.

DIR is bwgui.py's work directory (its Wine prefix). Exit code 77: skipped.
"""
import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import Bild, Fehler, lauf, pruefe  # noqa: E402

GRAU = bwgui.GRAU
# Sequence, whether the client must be empty after the last close.
ABLAEUFE = [
    ("kaskade_max", True),
    ("tausch", True),
    ("nebeneinander", True),
    ("maximiert", True),
    ("ohne_neuzeichnen", False),
]
BERICHT = re.compile(r"^(\w+): (leer|nicht leer (\d+)) \(client (-?\d+) (-?\d+) (\d+) (\d+)\)")


def nicht_grau(bild, x, y, w, h):
    return sum(1 for j in range(y, y + h) for v in bild.rows[j][x:x + w] if v != GRAU)


def lauf_ablauf(s, a, name):
    """(pixels the probe counts, pixels the screenshot shows) not grey in
    the client after the sequence name."""
    bericht = os.path.join(s.dir, name + ".txt")
    prog = subprocess.Popen(["wine", "explorer", "/desktop=probe,1024x768", s.winpfad(a.probe), name,
                             s.winpfad(bericht)], cwd=s.dir, env=s.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        try:
            s.warte_fenster("^mdi_probe fertig$", 60)
        except Fehler:
            lauf(["import", "-window", "root", os.path.join(s.dir, name + "-haengt.png")], env=s.env)
            raise
        with open(bericht) as f:
            zeile = f.read().strip()
        print(zeile)
        m = BERICHT.match(zeile)
        pruefe(m and m.group(1) == name, "%s: the probe's report reads %r" % (name, zeile))
        x, y, w, h = (int(m.group(i)) for i in range(4, 8))
        pfad = os.path.join(s.dir, name + ".png")
        lauf(["import", "-window", "root", pfad], env=s.env)
        schirm = nicht_grau(Bild.aus_datei(pfad), x, y, w, h)
        return int(m.group(3) or 0), schirm
    finally:
        lauf(["wineserver", "-k"], env=s.env)
        prog.wait(30)


def pruefe_ablaeufe(s, a):
    for name, leer in ABLAEUFE:
        probe, schirm = lauf_ablauf(s, a, name)
        print("%s: %d pixels of the client not grey (probe %d)" % (name, schirm, probe))
        pruefe((probe == 0) == (schirm == 0), "%s: the probe and the screenshot disagree" % name)
        if leer:
            pruefe(schirm == 0, "%s: Wine left the client area unpainted" % name)
        else:
            pruefe(schirm > 0, "%s: the old picture is gone although the client does not redraw" % name)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--probe", required=True)
    p.add_argument("--work", required=True)
    a = p.parse_args()
    a.probe, a.work = os.path.abspath(a.probe), os.path.abspath(a.work)
    return bwgui.fall_starten(a, "mdi_probe", pruefe_ablaeufe, ("Xvfb", "wine", "import", "convert", "xdotool"))


if __name__ == "__main__":
    sys.exit(main())
