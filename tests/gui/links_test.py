#!/usr/bin/env python3
"""Links in the previewer under Wine, as a user follows them.

    links_test.py --exe blattwerk.exe --work DIR [--bwrender bwrender] FALL

DIR is bwgui.py's work directory (its case "setup" made it). On a plain
TeX document with links as hyperref writes them for dvips (verweise.tex):
the mouse over the link to page 2 names its target in the info line, a
click on it turns to page 2 and Alt+Left returns to page 1, Alt+Right goes
there again; a click on the https link hands the address to the system's
handler (a stand-in for xdg-open that records its argument); a click on
the file: link asks first, and No opens nothing. "Inhalt..." (key I)
lists the bookmarks: the second chosen shows page 2, the first page 1. Where the links stand on
the screen comes from bwrender --links and the page's place on the
screen (a band of bwrender's image of the page found there).
Exit code 77 means skipped.
"""
import os
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import DPI, Fehler, lauf, pruefe, seite  # noqa: E402

DOC = "verweise.dvi"
FRAGE = "^Blattwerk$"


def protokoll(s):
    prt = os.path.join(s.dir, DOC[:-4] + ".prt")
    return open(prt, "rb").read().decode("cp1252").split("\r\n") if os.path.exists(prt) else []


def warte_info(s, text, sekunden=60):
    if not bwgui.warte_bis(lambda: any(z.startswith(text) for z in protokoll(s)), sekunden):
        raise Fehler("protocol line %r missing: %r" % (text, protokoll(s)[-8:]))


def verweise(s, a):
    """The links of page 1 by bwrender --links: target -> box."""
    prog = a.bwrender if a.bwrender and not a.bwrender.lower().endswith(".exe") else None
    prog = prog or os.path.join(bwgui.REPO, "build", "native", "tools", "bwrender")
    if not os.path.exists(prog):
        return None
    r = lauf([prog, "--links", "--", "-q", "-zr%d" % DPI, "-zs%d" % DPI, "-zicx", "-zl3",
              "-f" + os.path.join(s.work, "fonts"), os.path.join(s.dir, DOC)])
    boxen = {}
    for z in r.stdout.decode().splitlines():
        t = z.split(" ", 5)
        if t[0] == "1":
            boxen[t[5]] = tuple(int(v) for v in t[1:5])
    return boxen


def start(s, a):
    """The document typeset in the case's folder and shown; the screen
    place of each link's middle on page 1 (zoom step 1, scrolled to the
    top)."""
    s.cnf()
    shutil.copy(os.path.join(bwgui.HERE, "verweise.tex"), s.dir)
    r = lauf(["tex", "-interaction=batchmode", "verweise.tex"], cwd=s.dir)
    pruefe(r.returncode == 0, "tex failed on verweise.tex")
    boxen = verweise(s, a)
    if boxen is None:
        return None
    pruefe(len(boxen) == 3, "bwrender --links: %r" % boxen)
    refs = bwgui.bwrender_bilder(s, a, os.path.join(s.dir, DOC), (1,))
    pruefe(refs, "no bwrender writes PNG files: the page cannot be found on the screen")
    s.starte(a.exe, os.path.join(s.dir, DOC))
    s.warte_titel(seite(1))
    _, schirm = s.bild("seite1")
    orte = bwgui.seite_orte(schirm, refs[1])
    pruefe(len(orte) == 1, "page 1 found %d times on the screen" % len(orte))
    x, y = orte[0]
    return {ziel: (x + (b[0] + b[2]) // 2, y + (b[1] + b[3]) // 2) for ziel, b in boxen.items()}


def fall_folgen(s, a):
    orte = start(s, a)
    if orte is None:
        print("no native bwrender for the links")
        return bwgui.SKIP
    mx, my = orte["page 2"]
    lauf(["xdotool", "mousemove", str(mx), str(my)], env=s.env)
    warte_info(s, "Seite 2")
    s.klick(mx, my)
    s.warte_titel(seite(2))
    s.taste("alt+Left")
    s.warte_titel(seite(1))
    s.taste("alt+Right")
    s.warte_titel(seite(2))
    # A page turned by a key is a place too.
    s.taste("Home")
    s.warte_titel(seite(1))
    s.taste("alt+Left")
    s.warte_titel(seite(2))


def fall_adresse(s, a):
    # The stand-in for the system's handler of addresses, found by Wine's
    # browser launcher on PATH.
    ordner = os.path.join(s.dir, "handler")
    os.makedirs(ordner, exist_ok=True)
    spur = os.path.join(s.dir, "geoeffnet.txt")
    for name in ("xdg-open", "x-www-browser", "firefox"):
        pfad = os.path.join(ordner, name)
        with open(pfad, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % spur)
        os.chmod(pfad, os.stat(pfad).st_mode | stat.S_IXUSR)
    s.env["PATH"] = ordner + os.pathsep + s.env.get("PATH", "")
    orte = start(s, a)
    if orte is None:
        print("no native bwrender for the links")
        return bwgui.SKIP
    # The file: link asks first; No opens nothing.
    s.klick(*orte["file:///etc/passwd"])
    frage = s.warte_fenster(FRAGE)
    lauf(["xdotool", "windowfocus", "--sync", frage], env=s.env)
    lauf(["xdotool", "key", "n"], env=s.env)
    pruefe(bwgui.warte_bis(lambda: not s.fenster(FRAGE), 60), "the question stays")
    # The https link goes to the handler without a question.
    s.klick(*orte["https://example.org/blattwerk"])
    daten = bwgui.warte_datei(spur)
    pruefe(daten, "the handler was not called")
    print("handler called with %r" % daten)
    pruefe(b"https://example.org/blattwerk" in daten, "the handler got %r" % daten)
    pruefe(b"passwd" not in daten, "the file: link was opened after No: %r" % daten)
    pruefe(not s.fenster(FRAGE), "a question for the https link")


def fall_inhalt(s, a):
    orte = start(s, a)
    if orte is None:
        print("no native bwrender for the links")
        return bwgui.SKIP
    for tasten, nr in ((("Down", "Return"), 2), (("Return",), 1)):
        s.taste("i")
        dlg = s.warte_fenster("^Inhalt$")
        lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
        for t in tasten:
            lauf(["xdotool", "key", t], env=s.env)
        pruefe(bwgui.warte_bis(lambda: not s.fenster("^Inhalt$"), 60), "the dialog stays")
        s.warte_titel(seite(nr))


FAELLE = {"folgen": fall_folgen, "adresse": fall_adresse, "inhalt": fall_inhalt}

if __name__ == "__main__":
    sys.exit(bwgui.fall_haupt(FAELLE, "verweise_", ("Xvfb", "wine", "xdotool", "import", "tex"),
                              optionen=("--bwrender",)))
