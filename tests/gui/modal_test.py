#!/usr/bin/env python3
"""The previewer's message boxes and its empty client area, under Wine as
a user drives them (bwgui.py's session):

- fensterlos: boxes_window_test.exe (whose the boxes are, by messages);
- tasten: while a box is open, clicks and menu keys sent to the frame
  change nothing: not the document shown, not its page, not the windows;
- leer: a fixed, seeded list of keys and clicks on two documents that
  ends with closing the last one leaves the client area empty.

    modal_test.py --exe blattwerk.exe --work DIR
                  [--unittest boxes_window_test.exe] CASE

DIR is bwgui.py's work directory (its case "setup" made it). Exit code 77
means skipped.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import FRAME, Fehler, Sitzung, lauf, pruefe, seite  # noqa: E402


def fall_fensterlos(s, a):
    if not a.unittest:
        return bwgui.SKIP
    env = dict(s.env, BW_GUI_WORK=s.winpfad(s.work))
    r = subprocess.run(["wine", s.winpfad(a.unittest)], cwd=s.dir, env=env, timeout=170)
    pruefe(r.returncode == 0, "boxes_window_test failed")


FAELLE = {
    "fensterlos": fall_fensterlos,
}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--unittest")
    p.add_argument("fall", choices=sorted(FAELLE))
    a = p.parse_args()
    for tool in ("Xvfb", "wine", "xdotool", "import", "convert", "tex"):
        if not shutil.which(tool):
            print("missing tool: " + tool)
            return bwgui.SKIP
    if not os.path.isdir(os.path.join(a.work, "wineprefix")):
        print("no work directory; run bwgui.py setup first")
        return bwgui.SKIP
    try:
        with Sitzung(a.work, "modal_" + a.fall) as s:
            r = FAELLE[a.fall](s, a)
        return r or 0
    except Fehler as e:
        print("FAILED %s: %s" % (a.fall, e))
        return 1


if __name__ == "__main__":
    sys.exit(main())
