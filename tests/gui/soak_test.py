#!/usr/bin/env python3
"""The viewer soaked: a seeded random sequence of user actions under Wine.

    soak_test.py --exe blattwerk.exe --work DIR [--seconds N] [--seed S]

DIR is the work directory of bwgui.py (made by its case "setup"). Up to
20 documents (copies of the two sample documents and a long one made
here) are opened through the open dialog, paged, zoomed, scrolled, tiled
and cascaded, closed (also right after an open, while the first page is
read); dialogs are opened and cancelled; at the end the program is quit,
now and then while a document is being read. After every action:
the program runs, no message box and no crash report is on the screen,
and the Wine process's resident memory stays under a bound. At the end
the program reports through the debugger channel how much memory it
still holds once every document is freed: it must be nothing.

The seed is printed first; --seed (or BW_SOAK_SEED) replays a run, and
--seconds (or BW_SOAK_SECONDS) makes it longer. Exit code 77: skipped.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import time

import bwgui
from bwgui import FRAME, Fehler, lauf, pruefe

MAX_DOCS = 20
OEFFNEN = "DVI-Datei laden"
GEHE = "Gehe zur (logischen) Seite"
# Dialogs opened and cancelled: how to open, the title, needs a document.
DIALOGE = [
    (("ctrl+o",), OEFFNEN, False),
    (("g",), GEHE, True),
    (("alt+o", "r"), "Ränder einstellen", False),
    (("alt+o", "m"), "Mehrseitenlayout definieren", False),
    (("alt+o", "t"), "Pfade, TeX-Version & Specials", False),
    (("alt+h", "i"), "Info über Blattwerk 0.2", False),
]
# Windows that must never show: a message box of the program, Wine's
# crash report.
UNERWARTET = r"^Blattwerk$|Programmfehler|Program Error|winedbg"
REST = re.compile(rb'OutputDebugStringA "Blattwerk: (\d+) Bytes belegt am Ende')

LANG_TEX = r"""\font\bf=cmbx10 \font\tt=cmtt10 \font\it=cmti10
\newcount\n
\long\def\absatz{{\bf Abschnitt \the\n.} Ein langer Text, damit das Lesen
einer Seite dauert: {\it kursiv}, {\tt Schreibmaschine}, und gerade.\par}
\loop \advance\n by 1 \absatz \ifnum\n<400 \repeat
\bye
"""


def wine_prozess(prefix):
    """The process id of the program run under this Wine prefix."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read()
            if b"blattwerk.exe" not in cmd.lower() or b"explorer" in cmd.lower():
                continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if ("WINEPREFIX=" + prefix).encode() not in f.read().split(b"\0"):
                    continue
            return int(pid)
        except OSError:
            continue
    return None


def rss_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for z in f:
                if z.startswith("VmRSS:"):
                    return int(z.split()[1]) // 1024
    except OSError:
        return None
    return None


class Soak:
    def __init__(self, s, a, rnd):
        self.s, self.a, self.rnd = s, a, rnd
        self.offen = []      # document files open, the active one last
        self.gefenstert = False
        self.pid = None
        self.rss_max = 0
        self.schritte = 0

    # ---- set-up
    def dokumente(self):
        ordner = os.path.join(self.s.dir, "docs")
        os.makedirs(ordner)
        with open(os.path.join(self.s.work, "lang.tex"), "w") as f:
            f.write(LANG_TEX)
        lang = os.path.join(self.s.work, "lang.dvi")
        if not os.path.exists(lang):
            r = lauf(["tex", "-interaction=batchmode", "lang.tex"], cwd=self.s.work)
            pruefe(r.returncode == 0, "tex failed on lang.tex")
        bwgui.make_fonts(self.s.work, lang)
        quellen = ["beispiel.dvi", "zweites.dvi", "lang.dvi"]
        self.docs = []
        for i in range(MAX_DOCS):
            ziel = os.path.join(ordner, "doc%02d.dvi" % (i + 1))
            shutil.copy(os.path.join(self.s.work, quellen[i % 3]), ziel)
            self.docs.append(ziel)

    # ---- checks
    def pruefe_zustand(self, was):
        if self.pid is None:
            self.pid = wine_prozess(self.s.env["WINEPREFIX"])
        pruefe(self.pid is not None, "after %s: the program is not running" % was)
        pruefe(os.path.exists("/proc/%d" % self.pid), "after %s: the program ended" % was)
        fremd = self.s.fenster(UNERWARTET)
        if fremd:
            self.s.bild("unerwartet")
            raise Fehler("after %s: a window %r is on the screen"
                         % (was, lauf(["xdotool", "getwindowname", fremd[0]], env=self.s.env).stdout.decode("latin-1").strip()))
        mb = rss_mb(self.pid)
        if mb is not None:
            self.rss_max = max(self.rss_max, mb)
            pruefe(mb <= self.a.max_mb, "after %s: %d MB resident, more than %d" % (was, mb, self.a.max_mb))

    # ---- helpers
    def taste(self, *keys):
        lauf(["xdotool", "windowfocus", "--sync", self.s.frame], env=self.s.env)
        for k in keys:
            lauf(["xdotool", "key", k], env=self.s.env)
            time.sleep(0.15)

    def dialog(self, titel, sekunden=15):
        return self.s.warte_fenster("^" + re.escape(titel) + "$", sekunden)

    def weg(self, titel, keys, versuche=3):
        """Sends keys to the dialog until it is gone (the first key to a
        dialog opened from the menu may be lost under Wine)."""
        muster = "^" + re.escape(titel) + "$"
        for _ in range(versuche):
            dlg = self.s.fenster(muster)
            if not dlg:
                return
            lauf(["xdotool", "windowfocus", "--sync", dlg[0]], env=self.s.env)
            for k in keys:
                lauf(["xdotool", "key", k], env=self.s.env)
            ende = time.time() + 3
            while time.time() < ende and self.s.fenster(muster):
                time.sleep(0.2)
        pruefe(not self.s.fenster(muster), "the dialog %r stays open" % titel)

    def warte_auf(self, name, sekunden=15):
        """Until the frame's title names the document (when windows are
        maximised); paces the next action, asserts nothing."""
        ende = time.time() + sekunden
        while time.time() < ende:
            if re.search(re.escape(name), self.s.titel(), re.I):
                return
            time.sleep(0.2)

    # ---- actions
    def oeffne(self, schliessen_sofort=False):
        frei = [d for d in self.docs if d not in self.offen]
        if not frei:
            return "open (all open)"
        doc = self.rnd.choice(frei)
        self.taste("ctrl+o")
        dlg = self.dialog(OEFFNEN)
        lauf(["xdotool", "windowfocus", "--sync", dlg], env=self.s.env)
        lauf(["xdotool", "type", "--delay", "10", self.s.winpfad(doc)], env=self.s.env)
        self.weg(OEFFNEN, ["Return"])
        self.offen.append(doc)
        name = os.path.basename(doc)
        if schliessen_sofort:
            self.taste("ctrl+u")
            self.offen.remove(doc)
            time.sleep(0.5)
            return "open %s and close it at once" % name
        self.warte_auf(name)
        return "open " + name

    def schliesse(self):
        if not self.offen:
            return "close (none open)"
        self.taste("ctrl+u")
        time.sleep(0.5)
        # The active window is not known once they are tiled: the files
        # still open are counted by the frame's document windows.
        self.offen.pop()
        return "close"

    def blaettere(self):
        keys = [self.rnd.choice(["Return", "BackSpace"]) for _ in range(self.rnd.randint(1, 4))]
        self.taste(*keys)
        return "page " + " ".join(keys)

    def zoome(self):
        keys = [self.rnd.choice(["less", "greater"]) for _ in range(self.rnd.randint(1, 3))]
        self.taste(*keys)
        return "zoom " + " ".join(keys)

    def rolle(self):
        x, y, w, h = self.s.geometrie()
        knopf = self.rnd.choice(["4", "5"])
        n = self.rnd.randint(1, 6)
        lauf(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", str(n),
              "--delay", "50", knopf], env=self.s.env)
        self.taste(*[self.rnd.choice(["Down", "Up", "Next", "Prior", "Left", "Right"]) for _ in range(2)])
        return "scroll %s x%d" % ("up" if knopf == "4" else "down", n)

    def anordnen(self):
        if self.rnd.random() < 0.5:
            self.taste("alt+f", "n")
            was = "tile"
        else:
            self.taste("alt+f", "Down", "Return")
            was = "cascade"
        self.gefenstert = True
        return was

    def dialog_abbrechen(self):
        keys, titel, braucht_doc = self.rnd.choice(DIALOGE)
        if braucht_doc and not self.offen:
            return "dialog %r (no document)" % titel
        self.taste(*keys)
        self.dialog(titel)
        self.weg(titel, ["Escape"])
        return "dialog %r cancelled" % titel

    def schritt(self):
        r = self.rnd.random()
        if r < 0.16 and len(self.offen) < MAX_DOCS:
            return self.oeffne()
        if r < 0.20:
            return self.oeffne(schliessen_sofort=True)
        if r < 0.27:
            return self.schliesse()
        if r < 0.45:
            return self.blaettere()
        if r < 0.60:
            return self.zoome()
        if r < 0.72:
            return self.rolle()
        if r < 0.80:
            return self.anordnen()
        return self.dialog_abbrechen()

    def lauf(self):
        ende = time.time() + self.a.seconds
        self.pruefe_zustand("start")
        while time.time() < ende:
            was = self.schritt()
            self.schritte += 1
            print("%3d %s" % (self.schritte, was), flush=True)
            self.pruefe_zustand(was)
        # Quit, now and then right after an open (while it is read).
        if self.rnd.random() < 0.3 and len(self.offen) < MAX_DOCS:
            frei = [d for d in self.docs if d not in self.offen]
            self.taste("ctrl+o")
            dlg = self.dialog(OEFFNEN)
            lauf(["xdotool", "windowfocus", "--sync", dlg], env=self.s.env)
            lauf(["xdotool", "type", "--delay", "10", self.s.winpfad(self.rnd.choice(frei))], env=self.s.env)
            lauf(["xdotool", "key", "Return"], env=self.s.env)
            print("    quit during an open", flush=True)
        else:
            print("    quit", flush=True)
        self.taste("alt+x")
        pruefe(self.s.warte_ende(30), "Alt+X did not end the program")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--seconds", type=int, default=int(os.environ.get("BW_SOAK_SECONDS", "75")))
    p.add_argument("--seed", type=int, default=int(os.environ.get("BW_SOAK_SEED", "0")) or None)
    p.add_argument("--max-mb", type=int, default=int(os.environ.get("BW_SOAK_MAX_MB", "400")))
    a = p.parse_args()
    if not bwgui.werkzeuge_da(("Xvfb", "wine", "xdotool", "import", "tex", "mktexpk", "dvitype")):
        return bwgui.SKIP
    if not os.path.isdir(os.path.join(a.work, "wineprefix")):
        print("no work directory of bwgui.py setup")
        return bwgui.SKIP
    seed = a.seed if a.seed is not None else random.SystemRandom().randrange(1, 2 ** 31)
    print("soak seed %d, %d seconds (replay: BW_SOAK_SEED=%d)" % (seed, a.seconds, seed), flush=True)
    rnd = random.Random(seed)
    try:
        with bwgui.Sitzung(a.work, "soak") as s:
            s.env["WINEDEBUG"] = "-all,+debugstr"
            soak = Soak(s, a, rnd)
            soak.dokumente()
            s.cnf()
            fehler = open(os.path.join(s.dir, "wine.err"), "wb")
            s.prog = subprocess.Popen(["wine", "explorer", "/desktop=bwtest,1024x768", s.winpfad(a.exe)],
                                      cwd=s.dir, env=s.env, stdout=subprocess.DEVNULL, stderr=fehler)
            s.frame = s.warte_fenster("^" + re.escape(FRAME))
            try:
                soak.lauf()
                s.prog.wait(30)
            finally:
                fehler.close()
            with open(os.path.join(s.dir, "wine.err"), "rb") as f:
                m = REST.findall(f.read())
            print("%d actions, at most %d MB resident, %s bytes held at the end"
                  % (soak.schritte, soak.rss_max, m[-1].decode() if m else "?"))
            pruefe(m, "the program did not report its memory at the end")
            pruefe(m[-1] == b"0", "%s bytes still held after every document was freed" % m[-1].decode())
        return 0
    except (Fehler, subprocess.TimeoutExpired) as e:
        print("FAILED soak (seed %d): %s" % (seed, e))
        return 1


if __name__ == "__main__":
    sys.exit(main())
