#!/usr/bin/env python3
"""The viewer as a new Windows user meets it, driven under Wine: names with
blanks (open dialog, command line, a second start), one box per message
text, the parameter file beside the program, and the keys and the wheel
that move through a document, checked by the frame's title and by
screenshots against bwrender's page images.

    everyday_test.py --exe blattwerk.exe --work DIR [--bwrender bwrender.exe] CASE

DIR is bwgui.py's work directory (its case "setup" made it). Exit code 77
means skipped.
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import FRAME, Fehler, lauf, pruefe, seite  # noqa: E402
from loop_test import frames, warte  # noqa: E402

MEINE = "Meine Texte"


def mit_blank(s, quelle="beispiel.dvi", name="ohne.dvi"):
    """A copy of a sample document in a folder with a blank."""
    ordner = os.path.join(s.dir, MEINE)
    os.makedirs(ordner, exist_ok=True)
    ziel = os.path.join(ordner, name)
    shutil.copy(os.path.join(s.work, quelle), ziel)
    return ziel


def starte_wo(s, exe, cwd, *args):
    """The program started from folder cwd on the test desktop, with each
    argument as one word of its command line."""
    argv = ["wine", "explorer", "/desktop=bwtest,1024x768", s.winpfad(exe)] + list(args)
    return subprocess.Popen(argv, cwd=cwd, env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def nur_ein_dokument(s, name):
    """The frame shows `name` (with its folder "Meine Texte")."""
    s.warte_titel(seite(1) + r".*" + re.escape(MEINE + "\\" + name), 60)


def alles_zu(s, name):
    """Ctrl+U on the last document: the frame's title and an empty client
    area, where a window left behind would stand as an icon."""
    s.taste("ctrl+u")
    s.warte_titel("^" + re.escape(FRAME) + "$")
    falsch, pfad = s.fremd_im_client(name)
    pruefe(falsch == 0, "%s: a window is left in the client area (%d pixels, %s)" % (name, falsch, pfad))


# ---------------------------------------------------------------- names with blanks

def fall_blank_dialog(s, a):
    """Ö&ffnen..., a path with blanks typed in: one document."""
    s.cnf()
    pfad = mit_blank(s)
    s.starte(a.exe)
    s.taste("ctrl+o")
    dlg = s.warte_fenster("^DVI-Datei laden$", 60)
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "type", "--delay", "40", s.winpfad(pfad)], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    nur_ein_dokument(s, "ohne.dvi")
    # A file that cannot be opened leaves no window behind: the frame
    # shows the document before again.
    s.taste("ctrl+o")
    dlg = s.warte_fenster("^DVI-Datei laden$", 60)
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "type", "--delay", "40", s.winpfad(os.path.join(s.work, "keine.dvi"))], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    box = s.warte_fenster("^Blattwerk$", 60)
    lauf(["xdotool", "windowfocus", "--sync", box], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    nur_ein_dokument(s, "ohne.dvi")
    alles_zu(s, "leer")


def fall_blank_zeile(s, a):
    """The command line with a quoted name, then a second start with
    another: both open, in one frame."""
    s.cnf()
    erstes = mit_blank(s)
    zweites = mit_blank(s, "zweites.dvi", "zwei.dvi")
    p = starte_wo(s, a.exe, s.dir, s.winpfad(erstes))
    s.prog = p
    s.frame = s.warte_fenster("^" + re.escape(FRAME))
    nur_ein_dokument(s, "ohne.dvi")
    q = starte_wo(s, a.exe, s.dir, s.winpfad(zweites))
    try:
        q.wait(60)
    except subprocess.TimeoutExpired:
        raise Fehler("the second start did not end")
    nur_ein_dokument(s, "zwei.dvi")
    pruefe(len(frames(s)) == 1, "%d frames after the second start" % len(frames(s)))
    s.taste("ctrl+u")
    nur_ein_dokument(s, "ohne.dvi")
    alles_zu(s, "leer")


# ---------------------------------------------------------------- one box per text

def zaehle_boxen(s, prt, sekunden=180):
    """Answers every message box until the protocol's last line names the
    page shown; the number of boxes."""
    n, gesehen = 0, set()
    ende = time.time() + sekunden
    while time.time() < ende:
        boxen = [b for b in s.fenster("^Blattwerk$") if b not in gesehen]
        if boxen:
            n += 1
            gesehen.add(boxen[0])
            # Space presses the box's default button: OK, or "no" to the
            # question whether to stop reading.
            weg = time.time() + 60
            while boxen[0] in s.fenster("^Blattwerk$"):
                pruefe(time.time() < weg, "a message box stays open")
                lauf(["xdotool", "windowfocus", "--sync", boxen[0]], env=s.env)
                lauf(["xdotool", "key", "space"], env=s.env)
                # Pressed again only if the box outlives the key.
                bwgui.warte_bis(lambda: boxen[0] not in s.fenster("^Blattwerk$"), 5)
            continue
        if os.path.exists(prt) and protokoll(prt) and protokoll(prt)[-1].startswith("Seite 1 von"):
            return n
        time.sleep(0.3)
    raise Fehler("the page was not shown; %d boxes" % n)


def protokoll(prt):
    with open(prt, "rb") as f:
        return f.read().decode("cp1252").split("\r\n")[:-1]


def ohne_fonts(s, exe, *optionen):
    leer = os.path.join(s.dir, "keine_fonts")
    os.makedirs(leer, exist_ok=True)
    s.cnf(fonts=leer)
    dvi = mit_blank(s)
    p = starte_wo(s, exe, s.dir, *optionen, s.winpfad(dvi))
    s.prog = p
    s.frame = s.warte_fenster("^" + re.escape(FRAME))
    return dvi[:-4] + ".prt"


def fall_boxen(s, a):
    """Plain TeX with no font to be found, at user level DAU: one box per
    text, however often it came (the protocol counts them); the question
    whether to go on names the missing fonts."""
    prt = ohne_fonts(s, a.exe)
    n = zaehle_boxen(s, prt)
    zeilen = protokoll(prt)
    einzeln = sum(1 for z in zeilen if z.endswith(" ist unbekannter Buchstabe!"))
    ersatz = sum(1 for z in zeilen if z == "Keinen Ersatzzeichensatz gefunden!")
    print("%d boxes; %d unknown characters, %d times no replacement in the protocol" % (n, einzeln, ersatz))
    pruefe(einzeln > 100 and ersatz > 3, "the page has too few missing characters to show anything")
    pruefe("Unbekannter Buchstabe! (%d mal)" % einzeln in zeilen, "no count of the unknown characters")
    pruefe("Keinen Ersatzzeichensatz gefunden! (%d mal)" % ersatz in zeilen, "no count of the missing replacements")
    fehlende = [z for z in zeilen if z.startswith("Es fehlen Zeichensätze: ")]
    pruefe(len(fehlende) == 1 and "cmr10 (101 dpi)" in fehlende[0], "the missing fonts are not named: %r" % fehlende)
    # Three texts: the question naming the fonts, no replacement, unknown
    # character.
    pruefe(n == 3, "%d message boxes, one per text expected (3)" % n)


def fall_boxen_q(s, a):
    """-q: no box, and still the status line (the protocol's last line)
    says that fonts and characters are missing."""
    prt = ohne_fonts(s, a.exe, "-q")
    n = zaehle_boxen(s, prt)
    pruefe(n == 0, "%d message boxes with -q" % n)
    letzte = protokoll(prt)[-1]
    pruefe(re.match(r"Seite 1 von 3 - es fehlen Zeichensätze, \d+ unbekannte Buchstaben!$", letzte),
           "the status line says %r" % letzte)


# ---------------------------------------------------------------- dvi.cnf beside the program

def fall_cnf_beim_programm(s, a):
    """Started from a folder without dvi.cnf, the program reads the one
    beside blattwerk.exe (it switches the protocol file on and names the
    fonts), and "Einstellungen sichern ..." proposes that file."""
    programm = os.path.join(s.dir, "Programme", "Blattwerk")
    os.makedirs(programm)
    exe = os.path.join(programm, "blattwerk.exe")
    shutil.copy(a.exe, exe)
    s.cnf()
    cnf = os.path.join(programm, "dvi.cnf")
    shutil.move(os.path.join(s.dir, "dvi.cnf"), cnf)
    anderswo = os.path.join(s.dir, "anderswo")
    os.makedirs(anderswo)
    dvi = mit_blank(s)
    s.prog = starte_wo(s, exe, anderswo, s.winpfad(dvi))
    s.frame = s.warte_fenster("^" + re.escape(FRAME))
    nur_ein_dokument(s, "ohne.dvi")
    prt = dvi[:-4] + ".prt"
    warte(lambda: os.path.exists(prt), "no protocol file: the settings beside the program were not read", 60)
    pruefe(not any(z.startswith("missing: ") for z in protokoll(prt)), "fonts are missing: the font path was not read")
    pruefe(not s.fenster("^Blattwerk$"), "a message box came up")
    vorher = open(cnf, "rb").read()
    s.taste("alt+o", *["Down"] * 5, "Return")
    dlg = s.warte_fenster("^CNF-Datei sichern$", 60)
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "key", "End"], env=s.env)
    # Return on the name proposed; yes to overwriting it.
    ende = time.time() + 60
    while time.time() < ende and open(cnf, "rb").read() == vorher:
        for w in s.fenster("^CNF-Datei sichern$")[-1:]:
            lauf(["xdotool", "windowfocus", "--sync", w], env=s.env)
            lauf(["xdotool", "key", "Return"], env=s.env)
        # The first Return to a dialog opened from the menu may be lost
        # under Wine: pressed again only if the file stays as it was.
        bwgui.warte_bis(lambda: open(cnf, "rb").read() != vorher, 5)
    nachher = open(cnf, "rb").read()
    pruefe(nachher != vorher, "the proposed file is not the one beside the program")
    pruefe(nachher.count(b"\n") > vorher.count(b"\n"), "the file beside the program was not written whole")
    pruefe(not os.path.exists(os.path.join(anderswo, "dvi.cnf")), "a dvi.cnf was written to the current folder")


# ---------------------------------------------------------------- keys and the wheel

def schirm(s, name):
    return s.bild(name)[1]


def band_oben(ref):
    y0 = next(y for y in range(ref.h) if len(ref.rows[y]) - ref.rows[y].count(255) > 3)
    return y0


def band_unten(ref):
    y1 = next(y for y in range(ref.h - 1, -1, -1) if len(ref.rows[y]) - ref.rows[y].count(255) > 3)
    return y1


def unten_sichtbar(b, ref):
    """The page's bottom, from its lowest rows with ink to its last row,
    is on the screen as bwrender draws it (at most 500 pixels of each row,
    from the left): where the page is cut off, the window's frame or the
    desktop stands instead."""
    y1 = band_unten(ref)
    y0 = max(0, y1 - 15)
    muster = [list(r[:min(ref.w, 500)]) for r in ref.rows[y0:]]
    return len(b.finde(muster)) == 1


def oben_sichtbar(b, ref):
    y0 = band_oben(ref)
    muster = [list(r[:min(ref.w, 500)]) for r in ref.rows[y0:y0 + 16]]
    orte = b.finde(muster)
    return orte[0][1] - y0 if len(orte) == 1 else None


def warte_anders(s, name, vorher, sekunden=60):
    """A screenshot once the window has changed from `vorher`."""
    ende = time.time() + sekunden
    while time.time() < ende:
        b = schirm(s, name)
        if b.rows != vorher.rows:
            return b
    raise Fehler("%s: the window did not change" % name)


def bis_zum_umblaettern(s, stufe, nach):
    """Page Down until page `nach` shows; the last screenshot before the
    page turned."""
    b = schirm(s, "z%d_start" % stufe)
    for i in range(40):
        s.taste("Next")
        ende = time.time() + 60
        while time.time() < ende:
            if re.search(seite(nach), s.titel()):
                return b
            b2 = schirm(s, "z%d_%d" % (stufe, i))
            if b2.rows != b.rows:
                break
        else:
            raise Fehler("zoom %d: Page Down changed nothing" % stufe)
        b = b2
    raise Fehler("zoom %d: Page Down did not reach page %d" % (stufe, nach))


def fall_seitenende(s, a):
    """At every zoom step Page Down reaches the page's last row, and at the
    end turns to the next page."""
    s.cnf()
    stufen = (1, 2, 3, 4, 5, 6, 7, 8)
    refs = bwgui.bwrender_bilder(s, a, os.path.join(s.work, "beispiel.dvi"), stufen)
    if not refs:
        return bwgui.SKIP
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(seite(1))
    jetzt = 1
    for stufe in stufen:
        s.taste("Home")
        s.warte_titel(seite(1))
        jetzt = bwgui.zoom_zu(s, stufe, jetzt)
        letztes = bis_zum_umblaettern(s, stufe, 2)
        pruefe(unten_sichtbar(letztes, refs[stufe]), "zoom %d: the page's last rows are not in view" % stufe)


def fall_tasten(s, a):
    """Home and End, Page Up at the top (the page before, from its end),
    the arrows, the wheel and Ctrl with the wheel."""
    s.cnf()
    refs = bwgui.bwrender_bilder(s, a, os.path.join(s.work, "beispiel.dvi"), (1, 2))
    if not refs:
        return bwgui.SKIP
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(seite(1))
    s.taste("End")
    s.warte_titel(seite(3))
    s.taste("Home")
    s.warte_titel(seite(1))
    b = schirm(s, "start")
    y = oben_sichtbar(b, refs[1])
    pruefe(y is not None, "page 1 is not shown from its top")
    # One notch of the wheel: three lines of 32 pixels.
    gx, gy, gw, gh = s.geometrie()
    lauf(["xdotool", "mousemove", str(gx + gw // 2), str(gy + gh // 2)], env=s.env)
    lauf(["xdotool", "click", "5"], env=s.env)
    b = warte_anders(s, "rad", b)
    pruefe(oben_sichtbar(b, refs[1]) == y - 96, "one notch of the wheel did not scroll by 96 pixels")
    lauf(["xdotool", "click", "4"], env=s.env)
    b = warte_anders(s, "rad_zurueck", b)
    pruefe(oben_sichtbar(b, refs[1]) == y, "the wheel did not scroll back")
    s.taste("Down")
    b = warte_anders(s, "pfeil", b)
    pruefe(oben_sichtbar(b, refs[1]) == y - 32, "the arrow key did not scroll by 32 pixels")
    s.taste("Up")
    b = warte_anders(s, "pfeil_zurueck", b)
    # Ctrl and the wheel down: a step smaller; up: back to full size.
    lauf(["xdotool", "keydown", "ctrl", "click", "5", "keyup", "ctrl"], env=s.env)
    b = warte_anders(s, "ctrl_rad", b)
    pruefe(bwgui.seite_sichtbar(b, refs[2]), "Ctrl and the wheel did not zoom out to step 2")
    lauf(["xdotool", "keydown", "ctrl", "click", "4", "keyup", "ctrl"], env=s.env)
    b = warte_anders(s, "ctrl_rad_zurueck", b)
    pruefe(bwgui.seite_sichtbar(b, refs[1]), "Ctrl and the wheel did not zoom in to step 1")
    # Page Up at the top of page 2: page 1, at its end.
    s.taste("Return")
    s.warte_titel(seite(2))
    s.taste("Home")  # from the top of page 1 ...
    s.warte_titel(seite(1))
    s.taste("Return")  # ... to page 2, also shown from its top
    s.warte_titel(seite(2))
    s.taste("Prior")
    s.warte_titel(seite(1))
    b = schirm(s, "auf")
    pruefe(unten_sichtbar(b, refs[1]), "Page Up at the top of page 2 does not show page 1's end")


FAELLE = {
    "blank_dialog": fall_blank_dialog,
    "blank_zeile": fall_blank_zeile,
    "boxen": fall_boxen,
    "boxen_q": fall_boxen_q,
    "cnf_beim_programm": fall_cnf_beim_programm,
    "seitenende": fall_seitenende,
    "tasten": fall_tasten,
}


def main():
    return bwgui.fall_haupt(FAELLE, "alltag_", ("Xvfb", "wine", "xdotool", "import", "convert"), ("--bwrender",))


if __name__ == "__main__":
    sys.exit(main())
