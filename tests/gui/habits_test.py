#!/usr/bin/env python3
"""The keys a Windows user brings from other programs, and the info line
that stays with its window, driven under Wine: Ctrl+W, F5, Ctrl+Tab and
Ctrl+Shift+Tab, Ctrl+Plus, Ctrl+Minus and Ctrl+0 beside the design's own
keys; the status field after switching between documents of one and of
three pages.

    habits_test.py --exe blattwerk.exe --work DIR [--bwrender bwrender.exe] CASE

DIR is bwgui.py's work directory (its case "setup" made it). Exit code 77
means skipped.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import FRAME, KLEINER, pruefe, seite  # noqa: E402
from loop_test import gelesen, warte  # noqa: E402


SCHIRM_BREITE = bwgui.SCHIRM[0]


def titel_von(name):
    return seite(1) + r".*(%s|%s)" % (re.escape(name), re.escape(name.upper()))


def zeigt_dokument(s, name):
    """The frame's title names the maximised window's file."""
    return re.search(re.escape(name), s.titel(), re.I) is not None


def fall_fenster(s, a):
    """Ctrl+Tab and Ctrl+Shift+Tab go round the document windows, Ctrl+W
    closes the active one, Ctrl+U (the design's key) still does."""
    s.cnf()
    namen = ("beispiel.dvi", "zweites.dvi", "virtuell.dvi")
    s.starte(a.exe, *namen)
    s.warte_titel(titel_von(namen[2]))
    s.ruhig()
    s.taste("ctrl+Tab")
    warte(lambda: not zeigt_dokument(s, namen[2]), "Ctrl+Tab did not leave " + namen[2])
    naechstes = next(n for n in namen if zeigt_dokument(s, n))
    s.taste("ctrl+Tab")
    warte(lambda: not zeigt_dokument(s, naechstes), "a second Ctrl+Tab did not leave " + naechstes)
    drittes = next(n for n in namen if zeigt_dokument(s, n))
    pruefe(drittes != namen[2], "two Ctrl+Tab with three windows came back to the first")
    s.taste("ctrl+shift+Tab")
    warte(lambda: zeigt_dokument(s, naechstes), "Ctrl+Shift+Tab did not go back to " + naechstes)
    s.taste("ctrl+w")
    warte(lambda: not zeigt_dokument(s, naechstes), "Ctrl+W did not close " + naechstes)
    prt = naechstes.replace(".dvi", ".prt")
    warte(lambda: b"Beende lesen..." in s.datei(prt), "Ctrl+W did not close " + naechstes)
    s.taste("ctrl+w")
    s.taste("ctrl+u")
    s.warte_titel("^" + re.escape(FRAME) + "$")
    s.pruefe_knoepfe(bwgui.KEIN_DOC)


def fall_neu_lesen(s, a):
    """F5 reads the file again, also unchanged, as Ctrl+N does; after TeX
    rewrote it the window shows the new page."""
    s.cnf()
    text = open(os.path.join(bwgui.HERE, "beispiel.tex")).read()
    with open(os.path.join(s.dir, "neu.tex"), "w") as f:
        f.write(text)
    r = bwgui.lauf(["tex", "-interaction=batchmode", "neu.tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed on neu.tex")
    s.starte(a.exe, os.path.relpath(os.path.join(s.dir, "neu.dvi"), s.work))
    s.warte_titel(titel_von("neu.dvi"))
    warte(lambda: gelesen(s, "neu.prt") == 1, "neu.dvi was not read")
    s.ruhig()
    s.taste("F5")
    warte(lambda: gelesen(s, "neu.prt") == 2, "F5 did not read the file again")
    s.taste("ctrl+n")
    warte(lambda: gelesen(s, "neu.prt") == 3, "Ctrl+N did not read the file again")
    # TeX runs again: a page more; F5 and the watch read it, the window
    # then knows four pages.
    with open(os.path.join(s.dir, "neu.tex"), "w") as f:
        f.write(text.replace(r"\bye", r"\vfill\eject Noch eine Seite.\bye"))
    r = bwgui.lauf(["tex", "-interaction=batchmode", "neu.tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed on the rewritten neu.tex")
    s.taste("F5")
    warte(lambda: gelesen(s, "neu.prt") >= 4, "the rewritten file was not read again")
    s.taste("End")
    s.warte_titel(seite(4))


def fall_zoom(s, a):
    """Ctrl+Minus and Ctrl+Plus, on the main keys and the keypad, step the
    zoom as > and < do; Ctrl+0 goes back to 1:1. Each step's window shows
    bwrender's page at that step."""
    s.cnf()
    refs = bwgui.bwrender_bilder(s, a, os.path.join(s.work, "beispiel.dvi"), (1, 2, 3))
    if not refs:
        return bwgui.SKIP
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(seite(1))
    s.ruhig()
    for taste, stufe in (("ctrl+minus", 2), ("ctrl+KP_Subtract", 3), ("ctrl+plus", 2), ("ctrl+KP_Add", 1),
                         ("ctrl+KP_Subtract", 2), ("ctrl+minus", 3), ("ctrl+0", 1),
                         ("greater", 2), ("ctrl+equal", 1)):
        s.taste(taste)
        pruefe(bwgui.warte_bis(lambda: bwgui.seite_sichtbar(s.bild("nach_" + taste)[1], refs[stufe]), 20),
               "%s: the window does not show the page at step %d" % (taste, stufe))


def statusfeld(s, name):
    """The pixels of the info line right of the toolbar's last button."""
    (x, y), _ = s.knopf(KLEINER)
    gx, gy, gw, gh = s.geometrie()
    _, b = s.bild(name)
    return [bytes(b.rows[j][x + 20:gx + gw - 4]) for j in range(y - 2, y + 18)]


def fall_statuszeile(s, a):
    """Each window shows its own info line when it becomes active again:
    a document of three pages on its second page, one of one page."""
    s.cnf()
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(titel_von("beispiel.dvi"))
    s.taste("Return")
    s.warte_titel(seite(2))
    drei = statusfeld(s, "drei_seiten")
    s.taste("ctrl+o")
    dialog = s.warte_fenster("DVI-Datei laden")
    bwgui.lauf(["xdotool", "windowfocus", "--sync", dialog], env=s.env)
    bwgui.lauf(["xdotool", "type", s.winpfad(os.path.join(s.work, "virtuell.dvi"))], env=s.env)
    bwgui.lauf(["xdotool", "key", "Return"], env=s.env)
    s.warte_titel(titel_von("virtuell.dvi"))
    eins = statusfeld(s, "eine_seite")
    pruefe(eins != drei, "the info line of the one-page document looks like that of the three-page one")
    for runde in range(2):
        s.taste("ctrl+Tab")
        s.warte_titel(seite(2) + r".*beispiel\.dvi")
        pruefe(statusfeld(s, "zurueck_drei%d" % runde) == drei,
               "back in the three-page document, its info line is not the one it had")
        s.taste("ctrl+Tab")
        s.warte_titel(titel_von("virtuell.dvi"))
        pruefe(statusfeld(s, "zurueck_eins%d" % runde) == eins,
               "back in the one-page document, its info line is not the one it had")


def oeffne_im_dialog(s, name):
    """Ctrl+O, the name typed into the open dialog, Return."""
    s.taste("ctrl+o")
    dialog = s.warte_fenster("DVI-Datei laden")
    bwgui.lauf(["xdotool", "windowfocus", "--sync", dialog], env=s.env)
    bwgui.lauf(["xdotool", "type", name], env=s.env)
    bwgui.lauf(["xdotool", "key", "Return"], env=s.env)


def stand_dateien(s):
    """The files "blattwerk.ini" anywhere in the case's folders and prefix."""
    treffer = []
    for ordner, _, dateien in os.walk(s.work):
        treffer += [os.path.join(ordner, d) for d in dateien if d.lower() == "blattwerk.ini"]
    return treffer


def vergiss_dialog_ordner(s):
    """Wine's open dialog keeps the folders it was last used in (in the
    prefix's registry); they are removed, with Wine ended, so that only the
    program's own memory can start the dialog in the last folder."""
    bwgui.lauf(["wineserver", "-k"], env=s.env)
    pfad = os.path.join(s.work, "wineprefix", "user.reg")
    with open(pfad, encoding="latin-1") as f:
        bloecke = f.read().split("\n\n")
    bloecke = [b for b in bloecke if "\\\\ComDlg32\\\\" not in b]
    with open(pfad, "w", encoding="latin-1") as f:
        f.write("\n\n".join(bloecke))


def fall_zuletzt(s, a):
    """After a restart: Alt+D, 2 opens the second-last document at the
    zoom step last used; the open dialog starts in the folder it took the
    last file from. What is remembered lies in the user's application
    data, in lines ending CR LF, not beside the program."""
    s.cnf()
    refs = bwgui.bwrender_bilder(s, a, os.path.join(s.work, "beispiel.dvi"), (1, 3))
    if not refs:
        return bwgui.SKIP
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(titel_von("beispiel.dvi"))
    s.taste("greater", "greater")
    pruefe(bwgui.warte_bis(lambda: bwgui.seite_sichtbar(s.bild("stufe3")[1], refs[3]), 20),
           "the page is not shown at step 3")
    oeffne_im_dialog(s, s.winpfad(os.path.join(s.work, "zweites.dvi")))
    s.warte_titel(titel_von("zweites.dvi"))
    # The frame maximised from its system menu: it comes back so.
    breite = s.geometrie()[2]
    pruefe(breite < SCHIRM_BREITE - 50, "the frame starts as wide as the screen (%d)" % breite)
    s.taste("alt+space", "x")
    pruefe(bwgui.warte_bis(lambda: s.geometrie()[2] >= SCHIRM_BREITE - 8, 20), "the frame was not maximised")
    s.taste("alt+x")
    pruefe(s.warte_ende(), "Alt+X did not end the program")
    dateien = stand_dateien(s)
    pruefe(len(dateien) == 1, "remembered in %d files: %r" % (len(dateien), dateien))
    teile = dateien[0].replace("\\", "/").split("/")
    pruefe("AppData" in teile and "Roaming" in teile, "not in the user's application data: " + dateien[0])
    text = open(dateien[0], "rb").read()
    pruefe(text.count(b"\n") >= 4 and text.count(b"\n") == text.count(b"\r\n"), "not CR LF: %r" % text)
    pruefe(re.search(rb"Datei1=[^\r]*zweites\.dvi\r\nDatei2=[^\r]*beispiel\.dvi", text, re.I),
           "the last documents are not listed newest first: %r" % text)

    vergiss_dialog_ordner(s)
    s.starte(a.exe)
    pruefe(s.titel() == FRAME, "a document opened by itself: %r" % s.titel())
    pruefe(bwgui.warte_bis(lambda: s.geometrie()[2] >= SCHIRM_BREITE - 8, 20),
           "after the restart the frame is not maximised (width %d)" % s.geometrie()[2])
    s.taste("alt+d", "2")
    s.warte_titel(titel_von("beispiel.dvi"))
    pruefe(bwgui.warte_bis(lambda: bwgui.seite_sichtbar(s.bild("wieder3")[1], refs[3]), 20),
           "after the restart the page is not shown at step 3")
    oeffne_im_dialog(s, "zweites.dvi")
    s.warte_titel(titel_von("zweites.dvi"))


FAELLE = {
    "fenster": fall_fenster,
    "neu_lesen": fall_neu_lesen,
    "zoom": fall_zoom,
    "statuszeile": fall_statuszeile,
    "zuletzt": fall_zuletzt,
}


def main():
    return bwgui.fall_haupt(FAELLE, "gewohnt_", ("Xvfb", "wine", "xdotool", "import", "convert", "tex"),
                            ("--bwrender",))


if __name__ == "__main__":
    sys.exit(main())
