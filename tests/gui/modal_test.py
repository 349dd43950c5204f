#!/usr/bin/env python3
"""The previewer's message boxes and its empty client area, under Wine as
a user drives them (bwgui.py's session):

- fensterlos: boxes_window_test.exe (whose the boxes are, by messages);
- tasten: while a box is open, clicks and menu keys sent to the frame
  change nothing: not the document shown, not its page, not the windows;
- leer: a fixed, seeded list of keys and clicks on two documents that
  ends with closing the last one leaves the client area empty;
- leer_druck: the same after a page printed through a real printer queue
  (a CUPS daemon of print_test.py's kind), zoom changes and the windows
  left maximised, one above the other or side by side.

    modal_test.py --exe blattwerk.exe --work DIR
                  [--unittest boxes_window_test.exe] CASE

DIR is bwgui.py's work directory (its case "setup" made it). Exit code 77
means skipped.
"""
import os
import random
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
import print_test  # noqa: E402
from bwgui import FRAME, lauf, pruefe, seite  # noqa: E402


def fall_fensterlos(s, a):
    if not a.unittest:
        return bwgui.SKIP
    env = dict(s.env, BW_GUI_WORK=s.winpfad(s.work))
    r = subprocess.run(["wine", s.winpfad(a.unittest)], cwd=s.dir, env=env, timeout=170)
    pruefe(r.returncode == 0, "boxes_window_test failed")


def ohne_cmtt10(s):
    """A font tree without cmtt10: opening beispiel.dvi asks "Es fehlen
    Zeichensätze! Treiber abbrechen?" while the document is being read."""
    fonts = os.path.join(s.dir, "fonts")
    shutil.copytree(os.path.join(s.work, "fonts"), fonts)
    os.remove(os.path.join(fonts, "cx", "101dpi", "cmtt10.pk"))
    s.cnf(fonts=fonts)


def warte_weg(s, muster, sekunden=60):
    return bool(bwgui.warte_bis(lambda: not s.fenster(muster), sekunden))


def fall_tasten(s, a):
    ohne_cmtt10(s)
    s.starte(a.exe, "zweites.dvi", "beispiel.dvi")
    s.warte_fenster("^Blattwerk$")  # the question, while beispiel.dvi is read
    vorher = s.titel()
    orte = s.orte()
    x, y, w, h = orte["menue"]
    s.klick(x + 25, y + h // 2)  # "Datei", the menu bar's first entry
    x, y, w, h = orte["client"]
    s.klick(x + w // 3, y + h // 3)  # the page area of zweites.dvi
    s.klicke_knopf(bwgui.VORIGE)
    # Menu keys and accelerators; none of them answers the box.
    s.taste("alt+h", "alt+f", "ctrl+u", "BackSpace", "greater", "ctrl+o", "alt+x")
    pruefe(s.fenster("^Blattwerk$"), "a key or click sent to the frame answered the box")
    pruefe(s.titel() == vorher, "the frame changed behind the box: %r, was %r" % (s.titel(), vorher))
    # Answered by its mnemonic, not by Return: under Wine the first
    # Return to a new dialog is lost and reaches the frame afterwards.
    for _ in range(4):
        box = s.fenster("^Blattwerk$")
        if not box:
            break
        lauf(["xdotool", "windowfocus", "--sync", box[0]], env=s.env)
        lauf(["xdotool", "key", "n"], env=s.env)
        warte_weg(s, "^Blattwerk$", 10)
    pruefe(warte_weg(s, "^Blattwerk$"), "the box did not go")
    s.warte_titel(seite(1) + r".*beispiel\.dvi")
    s.ruhig()
    pruefe(s.fenster("^" + re.escape(FRAME)), "the program ended")
    for dialog in ("^DVI-Datei laden$", "^Info "):
        pruefe(not s.fenster(dialog), "a dialog opened from behind the box: " + dialog)
    pruefe(b"Beende lesen..." not in s.datei("zweites.prt"), "zweites.dvi was closed behind the box")
    pruefe(re.search(seite(1), s.titel()), "the page changed behind the box: %r" % s.titel())
    # Exactly the two documents are open.
    s.taste("ctrl+u")
    s.warte_titel(r"zweites\.dvi")
    s.taste("ctrl+u")
    s.warte_titel("^" + re.escape(FRAME) + "$")


SAAT = 12
SCHRITTE = 20
AKTIONEN = ["klick", "klick", "Return", "BackSpace", "greater", "less", "uebereinander", "nebeneinander",
            "drucken", "maximieren"]


def aktion(s, rnd, was, orte):
    x, y, w, h = orte["client"]
    if was == "uebereinander":
        s.taste("alt+f", "Down", "Return")
    elif was == "nebeneinander":
        s.taste("alt+f", "n")
    elif was == "drucken":  # the print dialog, or the box that there is no printer
        s.taste("alt+d", "a")
        muster = "^(Drucken|Print|Blattwerk)$"
        bwgui.warte_bis(lambda: s.fenster(muster), 30)
        for _ in range(3):
            offen = s.fenster(muster)
            if not offen:
                break
            lauf(["xdotool", "windowfocus", "--sync", offen[0]], env=s.env)
            lauf(["xdotool", "key", "Escape"], env=s.env)
            warte_weg(s, muster, 10)
    elif was == "maximieren":  # a double click on a document window's caption
        lauf(["xdotool", "mousemove", str(x + 150), str(y + 8), "click", "--repeat", "2", "--delay", "80", "1"],
             env=s.env)
        s.ruhig()
    elif was == "klick":
        s.klick(x + rnd.randrange(10, w - 10), y + rnd.randrange(0, h - 10))
    else:
        s.taste(was)


def fall_leer(s, a):
    s.cnf()
    s.starte(a.exe, "beispiel.dvi", "zweites.dvi")
    s.warte_titel(seite(1) + r".*zweites\.dvi")
    rnd = random.Random(SAAT)
    liste = [rnd.choice(AKTIONEN) for _ in range(SCHRITTE)]
    print("actions: " + " ".join(liste))
    orte = s.orte()
    for was in liste:
        aktion(s, rnd, was, orte)
    pruefe_leer(s, "leer")


def pruefe_leer(s, name):
    """Closes both documents; the client area must then be empty."""
    for _ in range(2):
        s.taste("ctrl+u")
    s.warte_titel("^" + re.escape(FRAME) + "$")
    falsch, pfad = s.fremd_im_client(name)
    pruefe(falsch == 0, "%s: %d pixels of the empty client area are not its background (%s)" % (name, falsch, pfad))


def drucke_seite(s, q):
    """The toolbar's print button, the print dialog confirmed, the job done."""
    vorher = q.fertige_jobs()
    s.klicke_knopf(bwgui.DRUCKEN)
    dlg = s.warte_fenster(print_test.DRUCKDIALOG)
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    pruefe(q.warte_auf_jobs(vorher + 1), "the printed page did not reach the queue")
    pruefe(warte_weg(s, print_test.DRUCKDIALOG), "the print dialog stayed")
    # The page of 101 dpi went to the printer of 300 dpi scaled to its true
    # size, which the user is told once in the run, after the job.
    box = s.warte_fenster("^Blattwerk$")
    lauf(["xdotool", "windowfocus", "--sync", box], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    pruefe(warte_weg(s, "^Blattwerk$"), "the box on the scaled page stayed")


# How the windows stand when the last one closes: as opened (maximised),
# one above the other, side by side.
ANORDNUNGEN = [("maximiert", ()), ("uebereinander", ("alt+f", "Down", "Return")), ("nebeneinander", ("alt+f", "n"))]


def fall_leer_druck(s, a):
    if not os.path.exists(print_test.PPD) or not all(shutil.which(t) for t in ("cupsd", "lpadmin", "lpstat")):
        print("no CUPS at hand")
        return bwgui.SKIP
    with print_test.Warteschlange() as q:
        # Before Wine first runs in the session's prefix: Wine takes the
        # CUPS queues into it.
        s.env.update(CUPS_SERVER=q.sock)
        if not q.bereit():
            print("no printer queue could be started")
            return bwgui.SKIP
        s.cnf()
        for name, tasten in ANORDNUNGEN:
            s.starte(a.exe, "beispiel.dvi", "zweites.dvi")
            s.warte_titel(seite(1) + r".*zweites\.dvi")
            drucke_seite(s, q)
            s.taste("greater", "greater", "less")
            s.taste(*tasten)
            pruefe_leer(s, "leer_" + name)
            s.taste("alt+x")
            pruefe(s.warte_ende(), "Alt+X did not end the program")


FAELLE = {
    "fensterlos": fall_fensterlos,
    "leer": fall_leer,
    "leer_druck": fall_leer_druck,
    "tasten": fall_tasten,
}


def main():
    return bwgui.fall_haupt(FAELLE, "modal_", ("Xvfb", "wine", "xdotool", "import", "convert", "tex"), ("--unittest",))


if __name__ == "__main__":
    sys.exit(main())
