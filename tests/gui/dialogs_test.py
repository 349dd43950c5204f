#!/usr/bin/env python3
"""The previewer's dialogs driven under Wine as a user would: keys and
clicks through bwgui.py's session, effects read back from the window
titles and from parameter files written with "Einstellungen sichern ...".

    dialogs_test.py --exe blattwerk.exe --work DIR
                    [--unittest dialogs_window_test.exe] CASE

DIR is bwgui.py's work directory (its case "setup" made it). Exit code 77
means skipped.
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import Fehler, lauf, pruefe, seite  # noqa: E402

# "#F" as bwgui.py writes it, with user level DAU (position 13), so that
# warnings show a box, and page numbers as TeX numbers (position 18 = 0)
# or as positions (1).
F_PHYS = "#F 31000001012400100108000000"
F_TEX = F_PHYS[:3 + 17] + "0" + F_PHYS[3 + 18:]

# Pages 10, 11 and 12 in TeX's numbering, at positions 0, 1 and 2.
SEITEN_TEX = r"\pageno=10 Erste \eject Zweite \eject Dritte \bye" + "\n"


def wirkung(s, vorher, sekunden=5):
    """Waits for what a key or a typed text does to show: the screen other
    than it was before (a character in a field, the focus moved, a box
    ticked, a dialog gone), then settled. A key that Wine loses shows
    nothing; the bound ends the wait, and the case's checks find it."""
    bwgui.warte_bis(lambda: s.schirm() != vorher, sekunden)
    s.ruhig()


def taste_in(s, fenster, *keys):
    lauf(["xdotool", "windowfocus", "--sync", fenster], env=s.env)
    for k in keys:
        vorher = s.ruhig()
        lauf(["xdotool", "key", k], env=s.env)
        wirkung(s, vorher)


def tippe(s, text):
    vorher = s.ruhig()
    lauf(["xdotool", "type", "--delay", "40", text], env=s.env)
    wirkung(s, vorher)


def dialog(s, titel):
    return s.warte_fenster("^" + re.escape(titel) + "$", 15)


def weg(s, titel, sekunden=60):
    return bool(bwgui.warte_bis(lambda: not s.fenster("^" + re.escape(titel) + "$"), sekunden))


def schliesse_mit(s, titel, *keys):
    dlg = dialog(s, titel)
    taste_in(s, dlg, *keys)
    pruefe(weg(s, titel), "the dialog %r stays open" % titel)


def menue_optionen(s, *keys):
    s.taste("alt+o", *keys)


def sichern(s, name):
    """"Einstellungen sichern ..." into the case directory; the file's lines."""
    menue_optionen(s, *["Down"] * 5, "Return")
    dlg = dialog(s, "CNF-Datei sichern")
    pfad = os.path.join(s.dir, name)
    taste_in(s, dlg, "End", "shift+Home")
    tippe(s, s.winpfad(pfad))
    taste_in(s, dlg, "Return")
    daten = bwgui.warte_datei(pfad)
    pruefe(daten is not None, "nothing was saved to " + name)
    return [z.rstrip("\r") for z in daten.decode("cp1252").split("\n")]


def zeilen_nach_art(zeilen):
    return {z[:2]: z[3:] for z in zeilen if z.startswith("#")}


def starte(s, a, f_zeile, *dateien):
    s.cnf(extra=f_zeile + "\r\n")
    s.starte(a.exe, *dateien)


def seiten_dvi(s):
    with open(os.path.join(s.dir, "seiten.tex"), "w") as f:
        f.write(SEITEN_TEX)
    r = lauf(["tex", "-interaction=batchmode", "seiten.tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed on seiten.tex")
    return os.path.join("faelle", os.path.basename(s.dir), "seiten.dvi")


GEHE = "Gehe zur (logischen) Seite"


def gehe_zu(s, *keys):
    s.taste("g")
    dlg = dialog(s, GEHE)
    taste_in(s, dlg, *keys)
    pruefe(weg(s, GEHE), "the page dialog stays open")


def unbekannt(s, *keys):
    """A number that names no page: message 3215, the page stays."""
    s.taste("g")
    taste_in(s, dialog(s, GEHE), *keys)
    box = s.warte_fenster("^Blattwerk$", 15)
    taste_in(s, box, "Return")
    pruefe(weg(s, "Blattwerk"), "the message box stays open")
    pruefe(weg(s, GEHE), "the page dialog stays open after an unknown page")


def fall_gehe_zu(s, a):
    """TeX page numbers, positions counted from 1, unknown and malformed
    numbers."""
    starte(s, a, F_TEX, seiten_dvi(s))
    s.warte_titel(seite(10))
    # The number shown is the current page's: confirmed, nothing moves.
    gehe_zu(s, "Return")
    s.ruhig()
    pruefe(re.search(seite(10), s.titel()), "confirming the shown number moved: %r" % s.titel())
    gehe_zu(s, "1", "2", "Return")  # the field starts selected: typing replaces it
    s.warte_titel(seite(12))
    gehe_zu(s, "Return")
    s.ruhig()
    pruefe(re.search(seite(12), s.titel()), "confirming the last page's number moved: %r" % s.titel())
    # Ticked: a position counted from 1, as "Seite n von N" counts.
    gehe_zu(s, "2", "Tab", "space", "Return")
    s.warte_titel(seite(11))
    gehe_zu(s, "1", "Tab", "space", "Return")
    s.warte_titel(seite(10))
    gehe_zu(s, "3", "Tab", "space", "Return")
    s.warte_titel(seite(12))
    # Page 99, position 0 and position 4 do not exist.
    unbekannt(s, "9", "9", "Return")
    unbekannt(s, "0", "Tab", "space", "Return")
    unbekannt(s, "4", "Tab", "space", "Return")
    s.warte_titel(seite(12))
    # Not a number, and "Abbruch": nothing happens.
    gehe_zu(s, "x", "Return")
    gehe_zu(s, "1", "1", "Escape")
    s.ruhig()
    pruefe(re.search(seite(12), s.titel()), "the page changed: %r" % s.titel())
    pruefe(not s.fenster("^Blattwerk$"), "a message box came up")


def fall_gehe_zu_position(s, a):
    """With numbers taken as positions the dialog opens ticked, showing the
    page's position counted from 1: confirmed, nothing moves; the first
    and the last page are reached by their positions."""
    starte(s, a, F_PHYS, "beispiel.dvi")
    s.warte_titel(seite(1))
    for _ in range(2):
        gehe_zu(s, "Return")
    s.ruhig()
    pruefe(re.search(seite(1), s.titel()), "confirming the shown position moved: %r" % s.titel())
    gehe_zu(s, "3", "Return")
    s.warte_titel(seite(3))
    gehe_zu(s, "Return")
    s.ruhig()
    pruefe(re.search(seite(3), s.titel()), "confirming the last position moved: %r" % s.titel())
    # Unticked: the TeX page number.
    gehe_zu(s, "2", "Tab", "space", "Return")
    s.warte_titel(seite(2))
    gehe_zu(s, "1", "Return")
    s.warte_titel(seite(1))
    unbekannt(s, "4", "Return")
    s.warte_titel(seite(1))


# ---------------------------------------------------------------- layout strip

def strip_lage(s, dlg):
    """Screen position of the layout dialog's tab strip: its left edge, the
    row of the tabs' top line and the width, found by the four white runs
    of that line."""
    out = lauf(["xdotool", "getwindowgeometry", "--shell", dlg], env=s.env).stdout.decode()
    w = dict(z.split("=", 1) for z in out.split())
    x0, y0, bw, bh = int(w["X"]), int(w["Y"]), int(w["WIDTH"]), int(w["HEIGHT"])
    _, b = s.bild("layout", crop=(bw, min(bh, 120), x0, y0))
    for y in range(b.h):
        laeufe = [m.span() for m in re.finditer(b"\xff{20,}", b.rows[y])]
        if len(laeufe) == 4:
            links = laeufe[0][0] - 5
            breite = laeufe[3][1] + 5 - links
            return x0 + links, y0 + y, breite, b, y, laeufe
    raise Fehler("the tab strip is not found in the layout dialog")


def klicke_tab(s, dlg, i):
    x, y, breite, _, _, _ = strip_lage(s, dlg)
    s.klick(x + (2 * i + 1) * breite // 8, y + 5)


def offen_unter(s, dlg):
    """Index of the tab under which the strip's bottom row is left open."""
    x, y, breite, b, zeile, laeufe = strip_lage(s, dlg)
    links = laeufe[0][0] - 5
    for yy in range(zeile + 1, min(b.h, zeile + 40)):
        innen = [b.rows[yy][links + i * breite // 4 + 8:links + (i + 1) * breite // 4 - 8] for i in range(4)]
        weiss = [r.count(255) for r in innen]
        offen = [i for i in range(4) if weiss[i] == 0]
        if len(offen) == 1 and all(weiss[i] == len(innen[i]) for i in range(4) if i != offen[0]):
            return offen[0]
    return None


LAYOUT = "Mehrseitenlayout definieren"
RAENDER = "Ränder einstellen"
PFADE = "Pfade, TeX-Version & Specials"


def aendere_raender(s, ende):
    menue_optionen(s, "r")
    dlg = dialog(s, RAENDER)
    taste_in(s, dlg)
    tippe(s, "5mm\t6mm\t2cm\t3cm")
    taste_in(s, dlg, ende)
    pruefe(weg(s, RAENDER), "the margins dialog stays open")


def aendere_pfade(s, ende):
    menue_optionen(s, "t")
    dlg = dialog(s, PFADE)
    taste_in(s, dlg, "Tab")  # past Pfad 1 to Pfad 2
    tippe(s, "C:\\weitere\\fonts\tein_sehr_langer_drucker\t-5\t70000\t\t1200")
    taste_in(s, dlg, "alt+k", "alt+b")
    taste_in(s, dlg, "shift+Tab")  # back from the check box to EM_Y, then EM_X
    taste_in(s, dlg, "shift+Tab")
    tippe(s, "150")
    taste_in(s, dlg, ende)
    pruefe(weg(s, PFADE), "the paths dialog stays open")


def aendere_layout(s, ende):
    menue_optionen(s, "m")
    dlg = dialog(s, LAYOUT)
    pruefe(offen_unter(s, dlg) == 0, "the strip does not show the first tab selected")
    taste_in(s, dlg, "space", "Tab", "Tab")  # "Seite Aktiv" ticked, on to "Linker Rand"
    tippe(s, "1cm\t2cm")
    klicke_tab(s, dlg, 2)
    pruefe(offen_unter(s, dlg) == 2, "the strip does not show the third tab selected")
    taste_in(s, dlg, "shift+Tab")
    tippe(s, "7cm\t4cm")
    klicke_tab(s, dlg, 2)  # the selected tab: nothing changes
    taste_in(s, dlg, ende)
    pruefe(weg(s, LAYOUT), "the layout dialog stays open")


def erwartet(basis):
    """The saved lines expected after the changes above."""
    z = zeilen_nach_art(basis)
    z["#Q"] = "C:\\weitere\\fonts"
    a = z["#A"].split(",")
    a[0], a[1], a[2] = "65531", "4464", "ein_sehr_langer"
    z["#A"] = ",".join(a)
    z["#Z"] = "1200"
    z["#F"] = "1" + z["#F"][1:]
    r = z["#R"].split(",")
    r[0], r[1] = "2cm", "3cm"
    z["#R"] = ",".join(r)
    l = z["#L"].split(",")
    l[2], l[3] = "5mm", "6mm"
    z["#L"] = ",".join(l)
    i = z["#I"]
    z["#I"] = i[0] + ("0" if i[1] == "1" else "1") + "0150" + i[6:]
    n = z["#N"].split(",")
    pruefe(n[2][0] == "0" and n[6][:2] == "00", "the layout slots do not start empty: %r" % z["#N"])
    n[0] = n[0][0] + "1" + n[0][2:]
    n[2], n[3] = "1" + n[2][1] + "1cm", "2cm"
    n[6], n[7] = "00" + "7cm", "4cm"
    z["#N"] = ",".join(n)
    return z


def fall_einstellungen(s, a):
    """Margins, paths and layout changed and saved."""
    starte(s, a, F_TEX, "beispiel.dvi")
    s.warte_titel(seite(1))
    basis = sichern(s, "basis.cnf")
    aendere_raender(s, "Return")
    aendere_pfade(s, "Return")
    aendere_layout(s, "Return")  # Return after a tab change still means "Anwenden"
    neu = zeilen_nach_art(sichern(s, "neu.cnf"))
    soll = erwartet(basis)
    for art in sorted(soll):
        pruefe(neu.get(art) == soll[art], "line %s is %r, expected %r" % (art, neu.get(art), soll[art]))
    pruefe(sorted(neu) == sorted(soll), "line kinds differ: %r" % sorted(neu))
    # The open document keeps its page; the layout acts on documents opened later.
    pruefe(re.search(seite(1), s.titel()), "the document changed: %r" % s.titel())


def fall_abbruch(s, a):
    """The same changes ended with "Abbruch" (Escape) leave no trace."""
    starte(s, a, F_TEX, "beispiel.dvi")
    s.warte_titel(seite(1))
    basis = sichern(s, "basis.cnf")
    aendere_raender(s, "Escape")
    aendere_pfade(s, "Escape")
    aendere_layout(s, "Escape")
    nachher = sichern(s, "nachher.cnf")
    pruefe(nachher == basis, "Abbruch changed the settings:\n%s\n%s" % ("\n".join(basis), "\n".join(nachher)))


# ---------------------------------------------------------------- loading settings

def geladene_zeilen(s, fonts, missing):
    """A parameter file as "Einstellungen sichern ..." writes one: the
    thirteen lines in their order, each value as reading gives it back.
    It differs from the case's dvi.cnf in the font directory, the
    missing-font file, the user level (EX: no message boxes) and the
    margins (2in left, 3in top instead of 1in each)."""
    return ["#P " + s.winpfad(fonts), "#Q ", "#S A:\\tex\\texout\\dvi\\*.*", "#G 1.",
            "#M " + s.winpfad(missing), "#A 101,101,cx,50,072", "#Z 1000",
            "#F 31000001012420100108000000", "#R 2in,3in,0,", "#L 00,00,0,",
            "#O 0,A:\\tex\\img.ttp,20,", "#N 1011,1,000,0,000,0,000,0,000,", "#I 100300,0300,1111"]


def seite_ort(schirm, ref, name):
    """Where the top-left corner of page 1 lies on the screen, found there exactly once."""
    orte = bwgui.seite_orte(schirm, ref)
    pruefe(len(orte) == 1, "%s: the page is found %d times on the screen" % (name, len(orte)))
    return orte[0]


def oeffne_mit_dialog(s, titel, pfad):
    dlg = dialog(s, titel)
    taste_in(s, dlg, "End", "shift+Home")
    tippe(s, s.winpfad(pfad))
    taste_in(s, dlg, "Return")
    if not weg(s, titel, 3):  # the first Return to a dialog opened from the menu may be lost
        taste_in(s, dlg, "Return")
    pruefe(weg(s, titel), "the dialog %r stays open" % titel)


def fall_cnf_laden(s, a):
    """A parameter file loaded through "Einstellungen laden ...": the next
    document opens with its margins and its font directory, and
    "Einstellungen sichern ..." writes it back line for line."""
    starte(s, a, F_PHYS, "beispiel.dvi")
    refs = bwgui.bwrender_bilder(s, a, os.path.join(s.work, "beispiel.dvi"), (1,))
    pruefe(refs, "no bwrender writes PNG files: the page on the screen cannot be checked")
    # A font tree without cmtt10, which the sample uses. (Wine paths are
    # asked for once the program runs: winepath is quick then.)
    fonts = os.path.join(s.dir, "fonts")
    shutil.copytree(os.path.join(s.work, "fonts"), fonts)
    os.remove(os.path.join(fonts, "cx", "101dpi", "cmtt10.pk"))
    geladen = os.path.join(s.dir, "geladen.cnf")
    missing = os.path.join(s.dir, "geladen.fnt")
    zeilen = geladene_zeilen(s, fonts, missing)
    with open(geladen, "w", newline="\n") as f:
        f.write("\n".join(zeilen) + "\n")
    s.warte_titel(seite(1))
    _, vorher = s.bild("vorher")
    x1, y1 = seite_ort(vorher, refs[1], "with dvi.cnf")

    menue_optionen(s, *["Down"] * 4, "Return")
    oeffne_mit_dialog(s, "CNF-Datei laden", geladen)
    # The next document opens with the loaded settings.
    s.taste("ctrl+u")
    s.warte_titel("^" + re.escape(bwgui.FRAME) + "$")
    s.taste("ctrl+o")
    oeffne_mit_dialog(s, "DVI-Datei laden", os.path.join(s.work, "beispiel.dvi"))
    s.warte_titel(seite(1))
    bwgui.warte_bis(lambda: os.path.exists(missing), 60)
    pruefe(os.path.exists(missing) and b"cmtt10" in s.datei("geladen.fnt"),
           "cmtt10 is not recorded in the loaded file's missing-font file")
    pruefe(not os.path.exists(os.path.join(s.dir, "missing.fnt")), "the missing-font file of dvi.cnf was written")
    pruefe(not s.fenster("^Blattwerk$"), "a message box came up at user level EX")
    _, nachher = s.bild("nachher")
    x2, y2 = seite_ort(nachher, refs[1], "with geladen.cnf")
    # One inch more on the left and two more at the top, at 101 dpi and zoom 1.
    print("page at (%d, %d) with dvi.cnf, at (%d, %d) with geladen.cnf" % (x1, y1, x2, y2))
    pruefe((x2 - x1, y2 - y1) == (101, 202), "the page moved by (%d, %d), expected (101, 202)" % (x2 - x1, y2 - y1))

    zurueck = sichern(s, "zurueck.cnf")
    pruefe(zurueck == zeilen + [""], "the saved settings differ from the loaded ones:\n%s" % "\n".join(
        "%-40s %s" % (z, w) for z, w in zip(zeilen + [""], zurueck)))


# Five pages numbered 1 to 5, a rule and a word each; the layout of the
# parameter file: title page alone, sheets of two (modulo 2, paging by
# 2), the second page 3 cm right of the first; switched off until
# "Anwenden".
SEITEN_FUENF = ("\\hsize=5cm \\vsize=6cm \\parindent=0pt \\nopagenumbers\n" +
                "".join("\\hrule height 2pt width 1cm \\vskip 1cm Seite %d \\vfill\\eject\n" % n for n in range(1, 6)) +
                "\\bye\n")
N_PAARE = "#N 1012,2,100,0,113cm,0,000,0,000,0\r\n"


def tinte(s, name):
    """The ink of letters (darker than a quarter grey) in the frame's
    client area below the info line: ink pixels outside rules and page
    edges, that is, outside runs of 20 and more across or down."""
    x, y, w, h = s.geometrie()
    _, b = s.bild(name)
    x0, x1, y0, y1 = x + 6, x + w - 6, y + 70, y + h - 40
    ink = [[v < 64 for v in b.rows[j][x0:x1]] for j in range(y0, y1)]

    def laeufe(zeile):
        lang, i = [False] * len(zeile), 0
        while i < len(zeile):
            k = i
            while k < len(zeile) and zeile[k]:
                k += 1
            if k - i >= 20:
                lang[i:k] = [True] * (k - i)
            i = k + 1
        return lang

    quer = [laeufe(z) for z in ink]
    spalten = [laeufe([z[i] for z in ink]) for i in range(x1 - x0)]
    return sum(1 for j, z in enumerate(ink) for i, v in enumerate(z) if v and not quer[j][i] and not spalten[i][j])


def ohne_fokus(s, taste):
    """A key sent to whatever has the keyboard, no window focused first;
    the caller waits for its effect."""
    lauf(["xdotool", "key", taste], env=s.env)


def fall_layout(s, a):
    """"Anwenden" shows the sheets at once and gives the keys back to the
    document window; with "Erste ist Titelseite" page 1 stands alone and
    the pairs start at page 2; reading the file again after the layout
    changed frames nothing."""
    import changes_test
    with open(os.path.join(s.dir, "fuenf.tex"), "w") as f:
        f.write(SEITEN_FUENF)
    r = lauf(["tex", "-interaction=batchmode", "fuenf.tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed on fuenf.tex")
    starte(s, a, F_PHYS + "\r\n" + N_PAARE, os.path.join("faelle", os.path.basename(s.dir), "fuenf.dvi"))
    s.warte_titel(seite(1))
    s.taste("Return")
    s.warte_titel(seite(2))
    s.taste("Return")
    s.warte_titel(seite(3))
    allein = tinte(s, "allein")
    menue_optionen(s, "m")
    dlg = dialog(s, LAYOUT)
    taste_in(s, dlg, "Return")
    if not weg(s, LAYOUT, 3):  # the first Return to a dialog opened from the menu may be lost
        taste_in(s, dlg, "Return")
    pruefe(weg(s, LAYOUT), "the layout dialog stays open")
    # At once: pages 3 and 4 on one sheet, twice the letters.
    blatt = bwgui.warte_bis(lambda: (lambda n: n if n > 1.8 * allein else None)(tinte(s, "blatt")), 60)
    pruefe(blatt, "the sheet of pages 3 and 4 is not shown: %d ink pixels, %d alone" % (tinte(s, "blatt"), allein))
    print("ink: page 3 alone %d, sheet of 3 and 4 %d" % (allein, blatt))
    # The keys reach the document without a click: on by a sheet.
    ohne_fokus(s, "Return")
    s.warte_titel(seite(5))
    # The title page alone, then the sheets from page 2.
    ohne_fokus(s, "Home")
    s.warte_titel(seite(1))
    titel = tinte(s, "titel")
    pruefe(titel < 1.3 * allein, "page 1 is not alone: %d ink pixels, one page %d" % (titel, allein))
    ohne_fokus(s, "Return")
    s.warte_titel(seite(2))
    paar = tinte(s, "paar")
    pruefe(paar > 1.8 * allein, "the sheet of page 2 holds one page: %d ink pixels, one page %d" % (paar, allein))
    ohne_fokus(s, "BackSpace")
    s.warte_titel(seite(1))
    ohne_fokus(s, "Return")
    s.warte_titel(seite(2))
    # Read again, the file unchanged: no page changed, no frames.
    ohne_fokus(s, "ctrl+n")
    bwgui.warte_bis(lambda: s.datei("fuenf.prt").count(b"Lese Datei: ") == 2, 60)
    prt = s.datei("fuenf.prt").decode("cp1252")
    pruefe(prt.count("Lese Datei: ") == 2, "Ctrl+N did not read the file again")
    bwgui.warte_bis(lambda: "Keine Seite geändert!".encode("cp1252") in s.datei("fuenf.prt"), 60)
    pruefe("Keine Seite geändert!" in s.datei("fuenf.prt").decode("cp1252"),
           "reading again after the layout changed: %r" % s.datei("fuenf.prt").decode("cp1252")[-300:])
    s.warte_titel(seite(2))
    pruefe(changes_test.rote_box(s, True) is None, "frames after reading again with the layout")


def fall_fensterlos(s, a):
    """The dialogs and the strip driven by messages (dialogs_window_test.exe)."""
    if not a.unittest:
        return bwgui.SKIP
    r = subprocess.run(["wine", s.winpfad(a.unittest)], cwd=s.dir, env=s.env, timeout=170)
    pruefe(r.returncode == 0, "dialogs_window_test failed")


FAELLE = {
    "gehe_zu": fall_gehe_zu,
    "gehe_zu_position": fall_gehe_zu_position,
    "einstellungen": fall_einstellungen,
    "abbruch": fall_abbruch,
    "cnf_laden": fall_cnf_laden,
    "layout": fall_layout,
    "fensterlos": fall_fensterlos,
}


def main():
    return bwgui.fall_haupt(FAELLE, "dialog_", ("Xvfb", "wine", "xdotool", "import", "convert", "tex"),
                            ("--unittest", "--bwrender"))


if __name__ == "__main__":
    sys.exit(main())
