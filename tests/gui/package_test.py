#!/usr/bin/env python3
"""The release archive as a Windows user gets it.

    package_test.py --work DIR --cpack CPACK --cpack-config CPackConfig.cmake
                  --version VERSION [--nativ bwrender]

Makes the archive with CPack from the programs of the build, unpacks it
into a fresh folder and checks what it holds: the two programs, the
texts in CP1252 with CR LF, and an example dvi.cnf that reads back as
its own setting lines. Then, as LIESMICH.txt tells a user, the font
directory is entered in that dvi.cnf and both programs run from the
folder under Wine: blattwerk.exe shows the sample document named on its
command line, and bwrender.exe writes page 1 exactly as the native
bwrender does. DIR is the work directory of the GUI tests (sample
document, fonts, Wine prefix). Exit code 77: skipped (a tool is missing,
or there is no native bwrender to compare with).
"""
import argparse
import os
import re
import subprocess
import sys
import zipfile

import bwgui
from bwgui import Fehler, pruefe, lauf

PROGRAMME = ("blattwerk.exe", "bwrender.exe")
TEXTE = ("LIESMICH.txt", "dvi.cnf")


def baue_archiv(s, a):
    ziel = os.path.join(s.dir, "cpack")
    r = lauf([a.cpack, "--config", a.cpack_config, "-B", ziel])
    pruefe(r.returncode == 0, "cpack failed: " + r.stderr.decode(errors="replace"))
    name = "blattwerk-%s-win32" % a.version
    archiv = os.path.join(ziel, name + ".zip")
    pruefe(os.path.exists(archiv), "no archive " + name + ".zip")
    return archiv, name


def entpacke(archiv, name, ziel):
    """The archive holds one folder with the programs and the texts."""
    with zipfile.ZipFile(archiv) as z:
        dateien = sorted(n for n in z.namelist() if not n.endswith("/"))
        erwartet = sorted(name + "/" + d for d in PROGRAMME + TEXTE)
        pruefe(dateien == erwartet, "the archive holds %s, expected %s" % (dateien, erwartet))
        z.extractall(ziel)
    return os.path.join(ziel, name)


def pruefe_text(pfad):
    """CP1252 with CR LF: umlauts as single bytes, every line ended by CR LF."""
    with open(pfad, "rb") as f:
        daten = f.read()
    name = os.path.basename(pfad)
    pruefe(daten.endswith(b"\r\n"), name + " does not end with CR LF")
    pruefe(daten.count(b"\n") == daten.count(b"\r\n") == daten.count(b"\r"),
           name + ": a line is not ended by CR LF")
    text = daten.decode("cp1252")  # fails on a byte CP1252 lacks
    pruefe(re.search("[äöüß]", text), name + " shows no umlaut in CP1252")
    pruefe("Ã" not in text, name + " holds UTF-8 sequences")
    return text


def setzzeilen(text):
    return [z for z in text.split("\r\n") if re.match("#[A-Z] ", z)]


def bwrender_exe(s, ordner, *args):
    return lauf(["wine", s.winpfad(os.path.join(ordner, "bwrender.exe"))] + list(args), cwd=ordner, env=s.env)


def pruefe_cnf(s, ordner, text):
    """The comments change no setting: bwrender.exe, reading dvi.cnf of
    the folder, writes back exactly the example's setting lines."""
    r = bwrender_exe(s, ordner, "--save-config", "zurueck.cnf")
    pruefe(r.returncode == 0, "bwrender.exe --save-config failed: " + r.stderr.decode("latin-1"))
    pruefe(b"Parameterdatei defekt" not in r.stderr, "the example dvi.cnf is read as damaged")
    with open(os.path.join(ordner, "zurueck.cnf"), "rb") as f:
        zurueck = f.read().decode("cp1252").splitlines()
    os.remove(os.path.join(ordner, "zurueck.cnf"))
    pruefe(zurueck == setzzeilen(text), "dvi.cnf reads back as %s, not as its lines %s" % (zurueck, setzzeilen(text)))


def trage_fonts_ein(s, ordner, text):
    """What the user does first: the font directory in the "#P" line."""
    zeilen = [("#P " + s.winpfad(os.path.join(s.work, "fonts"))) if z.startswith("#P ") else z
              for z in text.split("\r\n")]
    with open(os.path.join(ordner, "dvi.cnf"), "wb") as f:
        f.write("\r\n".join(zeilen).encode("cp1252"))


def pruefe_version(ergebnis, wer, version):
    aus = ergebnis.stdout.decode("latin-1").strip()
    pruefe(ergebnis.returncode == 0 and aus == "bwrender " + version,
           "%s --version: status %d, %r" % (wer, ergebnis.returncode, aus))


def pbm(pfad):
    pruefe(os.path.exists(pfad), "no page file " + os.path.basename(pfad))
    with open(pfad, "rb") as f:
        daten = f.read()
    kopf = daten.split(b"\n", 2)
    pruefe(len(kopf) == 3 and kopf[0] == b"P4" and any(kopf[2]), pfad + ": no page with ink")
    return daten


def pruefe_bwrender(s, a, ordner):
    """Page 1 from bwrender.exe in the folder equals the native bwrender's
    with the same dvi.cnf; None when there is no native bwrender."""
    pruefe_version(bwrender_exe(s, ordner, "--version"), "bwrender.exe", a.version)
    dvi = os.path.join(s.work, "beispiel.dvi")
    r = bwrender_exe(s, ordner, "--pages", "1", "--out", "seite%d.pbm", "--", s.winpfad(dvi))
    pruefe(r.returncode == 0, "bwrender.exe failed: " + r.stderr.decode("latin-1"))
    pruefe(not os.path.exists(os.path.join(ordner, "missing.fnt")), "bwrender.exe misses fonts with the example dvi.cnf")
    wine = pbm(os.path.join(ordner, "seite1.pbm"))
    if not a.nativ or not os.path.exists(a.nativ):
        print("no native bwrender: page 1 not compared")
        return None
    pruefe_version(lauf([a.nativ, "--version"]), a.nativ, a.version)
    r = lauf([a.nativ, "--pages", "1", "--out", "nativ%d.pbm", "--", dvi], cwd=ordner)
    pruefe(r.returncode == 0, "native bwrender failed: " + r.stderr.decode("latin-1"))
    pruefe(wine == pbm(os.path.join(ordner, "nativ1.pbm")), "bwrender.exe and the native bwrender differ on page 1")
    return True


def pruefe_viewer(s, ordner):
    s.starte(os.path.join(ordner, "blattwerk.exe"), "beispiel.dvi")
    s.warte_titel(bwgui.seite(1) + r".*(beispiel|BEISPIEL)\.(dvi|DVI)")
    pruefe(not os.path.exists(os.path.join(ordner, "missing.fnt")), "the viewer misses fonts with the example dvi.cnf")
    s.taste("alt+x")
    pruefe(s.warte_ende(), "Alt+X did not end the program")


def fall(s, a):
    archiv, name = baue_archiv(s, a)
    ordner = entpacke(archiv, name, os.path.join(s.dir, "entpackt"))
    pruefe_text(os.path.join(ordner, "LIESMICH.txt"))
    cnf = pruefe_text(os.path.join(ordner, "dvi.cnf"))
    pruefe_cnf(s, ordner, cnf)
    trage_fonts_ein(s, ordner, cnf)
    # The viewer reads dvi.cnf of its current folder: the unpacked one.
    s.dir = ordner
    verglichen = pruefe_bwrender(s, a, ordner)
    pruefe_viewer(s, ordner)
    return 0 if verglichen else bwgui.SKIP


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--work", required=True)
    p.add_argument("--cpack", required=True)
    p.add_argument("--cpack-config", required=True)
    p.add_argument("--version", required=True)
    p.add_argument("--nativ", default=os.path.join(bwgui.REPO, "build", "native", "tools", "bwrender"))
    a = p.parse_args()
    if not bwgui.werkzeuge_da(("Xvfb", "wine", "xdotool")):
        return bwgui.SKIP
    try:
        with bwgui.Sitzung(a.work, "paket") as s:
            return fall(s, a)
    except (Fehler, subprocess.SubprocessError) as e:
        print("FAILED paket: %s" % e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
