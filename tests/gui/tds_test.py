#!/usr/bin/env python3
"""The previewer under Wine on fonts in TDS trees, with a missing font made
by a maker program set in the paths dialog, as a user sets it up.

    tds_test.py --exe blattwerk.exe --work DIR --macher tds_maker.exe
                [--bwrender bwrender.exe]

DIR is bwgui.py's work directory (its case "setup" made it). The case
directory gets a texmf-dist root in TeX Live's layout with its ls-R and
every font of the sample document but cmtt10, an empty texmf-var root, and
the stand-in maker with cmtt10 in its store (tds_maker.cpp). The viewer
starts on an empty emtex tree; the paths dialog switches it to the two
roots and names the maker. Opening the document then runs the maker once,
with mktexpk's arguments, and shows the page as bwrender shows it from the
emtex tree of the set-up. Opened again, and in a new process on the saved
settings, no maker runs. Exit code 77 means skipped.
"""
import argparse
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import FRAME, Fehler, lauf, pruefe, seite  # noqa: E402
from dialogs_test import PFADE, dialog, sichern, taste_in, tippe, weg, zeilen_nach_art  # noqa: E402

FEHLT = "cmtt10"
MAKER_ARGS = " --mfmode %m --bdpi %b --mag %g --dpi %d %n"
# The mode of the device name "cx" of bwgui.py's parameter file, and the
# resolution that mode is made for.
MODUS, BASIS = "cx", 300
DOC = "beispiel.dvi"
STUFEN = (1, 2, 4)


def baue_baeume(s, a):
    """texmf-dist with the fonts of the set-up but FEHLT, texmf-var empty,
    the maker and its store beside them."""
    fonts = os.path.join(s.work, "fonts", "cx")
    dist = os.path.join(s.dir, "texmf-dist")
    cm = os.path.join(dist, "fonts", "pk", MODUS, "public", "cm")
    os.makedirs(cm)
    os.makedirs(os.path.join(s.dir, "texmf-var"))
    os.makedirs(os.path.join(s.dir, "vorrat"))
    os.makedirs(os.path.join(s.dir, "leer"))
    fehlende = []
    for name, dpi in bwgui.font_sizes(os.path.join(s.work, DOC), s.work):
        pk = os.path.join(fonts, "%ddpi" % dpi, name + ".pk")
        ziel = os.path.join(s.dir, "vorrat") if name == FEHLT else cm
        shutil.copy(pk, os.path.join(ziel, "%s.%dpk" % (name, dpi)))
        if name == FEHLT:
            fehlende.append(dpi)
    pruefe(fehlende, "%s does not use %s" % (DOC, FEHLT))
    r = lauf(["mktexlsr", dist])
    pruefe(r.returncode == 0 and os.path.exists(os.path.join(dist, "ls-R")), "mktexlsr wrote no ls-R")
    shutil.copy(a.macher, os.path.join(s.dir, "macher.exe"))
    return fehlende


def erwartete_aufrufe(fehlende):
    """mktexpk's arguments for FEHLT at each of its resolutions."""
    return ["--mfmode %s --bdpi %d --mag %d+%d/%d --dpi %d %s" % (MODUS, BASIS, d // BASIS, d % BASIS, BASIS, d, FEHLT)
            for d in fehlende]


def aufrufe(s):
    pfad = os.path.join(s.dir, "macher.txt")
    if not os.path.exists(pfad):
        return []
    with open(pfad, "rb") as f:
        return f.read().decode("latin-1").splitlines()


def feld(s, dlg, text):
    """Replaces the text of the field that has the focus."""
    taste_in(s, dlg, "End", "shift+Home")
    tippe(s, text)


def pfade_setzen(s, maker):
    """TDS with texmf-var and texmf-dist as roots, and the maker, in the
    paths dialog."""
    s.taste("alt+o", "t")
    dlg = dialog(s, PFADE)
    feld(s, dlg, s.winpfad(os.path.join(s.dir, "texmf-var")))
    taste_in(s, dlg, "Tab")
    feld(s, dlg, s.winpfad(os.path.join(s.dir, "texmf-dist")))
    # On past device, resolutions, tolerance and magnification.
    taste_in(s, dlg, *["Tab"] * 6)
    feld(s, dlg, maker)
    taste_in(s, dlg, "alt+t")
    # Under Wine the first Return can be lost in a dialog opened from the menu.
    for _ in range(3):
        taste_in(s, dlg, "Return")
        if weg(s, PFADE, 3):
            return
    raise Fehler("the paths dialog stays open")


def oeffne(s, dvi):
    s.taste("ctrl+o")
    dlg = s.warte_fenster("^DVI-Datei laden$")
    taste_in(s, dlg)
    tippe(s, s.winpfad(dvi))
    taste_in(s, dlg, "Return")
    warte_seite(s, "opened")


def fehlende_fonts(s):
    pfad = os.path.join(s.dir, "missing.fnt")
    if not os.path.exists(pfad):
        return b""
    with open(pfad, "rb") as f:
        return f.read()


def pruefe_ohne_fehlende(s, wann):
    inhalt = fehlende_fonts(s)
    pruefe(FEHLT.encode() not in inhalt, "%s: %s is in the missing-font file: %r" % (wann, FEHLT, inhalt))


def warte_seite(s, wann):
    """Until page 1 of the document shows; a font that is missing fails at once."""
    ende = time.time() + 60
    while time.time() < ende and not re.search(seite(1) + r".*(beispiel\.dvi|BEISPIEL\.DVI)", s.titel()):
        pruefe_ohne_fehlende(s, wann)
        time.sleep(0.5)
    pruefe_ohne_fehlende(s, wann)
    s.warte_titel(seite(1))


def seiten_gleich(s, refs):
    """The page at each zoom step of refs equals bwrender's; from step 1."""
    jetzt = 1
    for stufe in sorted(refs):
        jetzt = bwgui.zoom_zu(s, stufe, jetzt)
        bwgui.vergleiche_seite(s, refs[stufe], "seite%d" % stufe)


def fall_tds(s, a):
    fehlende = baue_baeume(s, a)
    soll = erwartete_aufrufe(fehlende)
    maker = s.winpfad(os.path.join(s.dir, "macher.exe")) + MAKER_ARGS
    pruefe(len(maker) < 128, "the maker's line is too long for the field: %r" % maker)
    # The reference: bwrender on the emtex tree of the set-up.
    refs = bwgui.bwrender_bilder(s, a, os.path.join(s.work, DOC), STUFEN)
    s.cnf(fonts=os.path.join(s.dir, "leer"))
    s.starte(a.exe)
    pruefe(s.titel() == FRAME, "frame title %r" % s.titel())
    pfade_setzen(s, maker)
    gesichert = sichern(s, "tds.cnf")
    oeffne(s, os.path.join(s.work, DOC))
    bwgui.warte_bis(lambda: aufrufe(s) == soll, 60)
    s.ruhig()
    ist = aufrufe(s)
    pruefe(ist == soll, "the maker ran with %r, expected %r" % (ist, soll))
    for d in fehlende:
        pk = os.path.join(s.dir, "texmf-var", "fonts", "pk", MODUS, "public", "macher", "%s.%dpk" % (FEHLT, d))
        pruefe(os.path.exists(pk), "the maker made no " + pk)
    if refs:
        seiten_gleich(s, refs)
    # Closed and opened again: the made font is found, nothing is made.
    s.taste("ctrl+u")
    s.warte_titel("^" + re.escape(FRAME) + "$")
    oeffne(s, os.path.join(s.work, DOC))
    s.ruhig()
    pruefe(aufrufe(s) == soll, "opened again, the maker ran: %r" % aufrufe(s))
    s.taste("alt+x")
    pruefe(s.warte_ende(), "Alt+X did not end the program")
    # A new process on the saved settings finds the made font in texmf-var.
    zeilen = zeilen_nach_art(gesichert)
    pruefe(zeilen.get("#F", "")[:1] == "5", "the saved settings lack TDS: #F %r" % zeilen.get("#F"))
    pruefe(zeilen.get("#K") == maker, "the saved maker is %r" % zeilen.get("#K"))
    shutil.copy(os.path.join(s.dir, "tds.cnf"), os.path.join(s.dir, "dvi.cnf"))
    s.starte(a.exe, DOC)
    warte_seite(s, "new process")
    s.ruhig()
    pruefe(aufrufe(s) == soll, "in a new process the maker ran: %r" % aufrufe(s))
    if not refs:
        print("the page is not compared: no bwrender writes PNG files")
        return bwgui.SKIP
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--macher", required=True)
    p.add_argument("--bwrender")
    a = p.parse_args()
    return bwgui.fall_starten(a, "tds", fall_tds, ("Xvfb", "wine", "xdotool", "import", "convert", "dvitype", "mktexlsr"))


if __name__ == "__main__":
    sys.exit(main())
