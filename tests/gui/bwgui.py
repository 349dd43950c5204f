#!/usr/bin/env python3
"""Drives blattwerk.exe under Wine on a virtual X server as a user would.

    bwgui.py --exe blattwerk.exe --work DIR [--bwrender bwrender.exe]
             [--shelltest shell_window_test.exe]
             [--writeimages write_images.exe] [--orte window_places.exe] CASE

DIR holds what the cases share (made by the case "setup"): the sample
document and its fonts, a second document, a file that is not a DVI file,
and the template Wine prefix. Each case (a Sitzung) works in a folder of
its own, DIR/lauf/CASE, with copies of the documents, a copy of the prefix
and an Xvfb of its own, so that cases run side by side; it runs the
program there with its own "dvi.cnf", sends keys and clicks with xdotool
and reads back window titles, screenshots of the toolbar and the page, and
the protocol and missing-font files. A case that fails names its
screenshot and protocols. Every process started here is ended here: Xvfb
by its process id, the program and Wine by "wineserver -k" of the case's
own prefix. Exit code 77 means skipped (a tool is missing, or no bwrender
writes PNG files).
"""
import argparse
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SKIP = 77
DPI = 101
FRAME = "Blattwerk 0.2"
# The probe that asks the viewer's windows where they stand (window_places.cpp),
# put into the work directory by the set-up.
ORTE = "window_places.exe"
# Toolbar buttons by command id.
OEFFNEN, DRUCKEN, VORIGE, NAECHSTE, GROESSER, KLEINER = 2133, 2130, 2126, 2127, 2124, 2125


class Fehler(Exception):
    pass


def pruefe(bedingung, text):
    if not bedingung:
        raise Fehler(text)


def lauf(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


# ---------------------------------------------------------------- set-up

def vf_locals(work, name, scaled):
    """The local fonts of the work's virtual font name used at magnification
    scaled (thousandths): (name, scaled) pairs, as vftovp lists them."""
    vf = os.path.join(work, "fonts", "cx", name + ".vf")
    out = lauf(["vftovp", vf, os.path.join(work, "vf", name + ".tfm")]).stdout.decode("latin-1")
    ds = float(re.search(r"^\(DESIGNSIZE R ([\d.]+)\)", out, re.M).group(1))
    locals_ = []
    for m in re.finditer(r"\(FONTNAME (\w+)\)(?:(?!\(MAPFONT).)*?\(FONTAT R ([\d.]+)\)(?:(?!\(MAPFONT).)*?"
                         r"\(FONTDSIZE R ([\d.]+)\)", out, re.S):
        at, d = float(m.group(2)), float(m.group(3))
        locals_.append((m.group(1), int(scaled * at * ds / d + 0.5)))
    return locals_


def font_sizes(dvi, work):
    """(name, dpi) of the PK fonts that dvi needs, virtual fonts resolved
    into their local fonts."""
    out = lauf(["dvitype", dvi]).stdout.decode("latin-1")
    offen = [(m.group(1), int(m.group(2) or 1000))
             for m in re.finditer(r"^Font \d+: (\w+)(?: scaled (\d+))?---", out, re.M)]
    gesehen, sizes = set(), set()
    while offen:
        name, scaled = offen.pop()
        if (name, scaled) in gesehen:
            continue
        gesehen.add((name, scaled))
        if os.path.exists(os.path.join(work, "fonts", "cx", name + ".vf")):
            offen += vf_locals(work, name, scaled)
        else:
            sizes.add((name, (DPI * scaled + 500) // 1000))
    return sorted(sizes)


def make_fonts(work, dvi):
    """The PK fonts of dvi at DPI in the work's font tree (the virtual fonts
    made by make_vfonts lie there already)."""
    env = dict(os.environ, TEXMFVAR=os.path.join(work, "texmf-var"))
    for name, dpi in font_sizes(dvi, work):
        ziel = os.path.join(work, "fonts", "cx", "%ddpi" % dpi)
        if os.path.exists(os.path.join(ziel, name + ".pk")):
            continue
        os.makedirs(ziel, exist_ok=True)
        r = lauf(["mktexpk", "--mfmode", "cx", "--bdpi", "300", "--mag", "0+%d/300" % dpi,
                  "--dpi", str(dpi), name], cwd=work, env=env)
        pk = r.stdout.decode().strip().splitlines()
        pruefe(pk and os.path.exists(pk[-1]), "mktexpk failed for %s at %d dpi" % (name, dpi))
        shutil.copy(pk[-1], os.path.join(ziel, name + ".pk"))


# The test's own virtual fonts, made from the fixtures' property lists.
VFONTS = ("bwrules", "bwnest")


def make_vfonts(work):
    """VF and TFM files of VFONTS: the metrics for TeX in work/vf, the
    virtual fonts in the font tree, where the previewer looks for them."""
    tfm = os.path.join(work, "vf")
    baum = os.path.join(work, "fonts", "cx")
    os.makedirs(tfm, exist_ok=True)
    os.makedirs(baum, exist_ok=True)
    for name in VFONTS:
        vpl = os.path.join(REPO, "tests", "fixtures", "vf", name + ".vpl")
        r = lauf(["vptovf", vpl, os.path.join(baum, name + ".vf"), os.path.join(tfm, name + ".tfm")])
        pruefe(r.returncode == 0, "vptovf failed on " + vpl)


def setup(work, orte=None):
    os.makedirs(work, exist_ok=True)
    if orte:
        shutil.copy2(orte, os.path.join(work, ORTE))
    make_vfonts(work)
    env = dict(os.environ, TFMFONTS=os.path.join(work, "vf") + ":")
    for src in ("beispiel.tex", "zweites.tex", "virtuell.tex"):
        r = lauf(["tex", "-interaction=batchmode", os.path.join(HERE, src)], cwd=work, env=env)
        pruefe(r.returncode == 0, "tex failed on " + src)
    with open(os.path.join(work, "keine.dvi"), "wb") as f:
        f.write(b"Dies ist Text und keine DVI-Datei.\r\n" * 20)
    for dvi in ("beispiel.dvi", "zweites.dvi", "virtuell.dvi"):
        make_fonts(work, os.path.join(work, dvi))
    boote_vorlage(work)
    return 0


def vorlage_aktuell(prefix):
    """False when Wine has changed since the template was booted: a copy
    would update itself then, writing into the files it shares with the
    template. Wine keeps the time of its wine.inf in the prefix."""
    wine = shutil.which("wine")
    inf = wine and os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(wine))), "share", "wine", "wine.inf")
    if not inf or not os.path.exists(inf):
        return True
    try:
        with open(os.path.join(prefix, ".update-timestamp")) as f:
            stand = f.read().split()
    except OSError:
        return False
    return bool(stand) and stand[0] == str(int(os.stat(inf).st_mtime))


def boote_vorlage(work):
    """The Wine prefix every session copies, booted once (kept from an
    earlier run of the same build). It is made under another name and
    renamed when the server has written it out, so that no session copies
    half a prefix."""
    prefix = os.path.join(work, VORLAGE)
    if os.path.isdir(prefix) and vorlage_aktuell(prefix):
        return
    shutil.rmtree(prefix, ignore_errors=True)
    neu = prefix + ".neu"
    shutil.rmtree(neu, ignore_errors=True)
    with open(os.path.join(work, "xvfb-setup.log"), "wb") as log:
        xvfb, display = starte_xvfb(log)
        try:
            env = wine_env(display, neu)
            r = lauf(["wineboot", "-i"], env=env)
            lauf(["wineserver", "-w"], env=env)
            pruefe(os.path.exists(os.path.join(neu, "system.reg")),
                   "wineboot made no prefix: " + r.stderr.decode(errors="replace")[-500:])
        finally:
            xvfb.terminate()
            xvfb.wait()
    os.rename(neu, prefix)


# ---------------------------------------------------------------- images

def lies_bmp_glyphe(nr):
    """The 16 x 16 glyph of a toolbar picture: rows of booleans, True = ink."""
    with open(os.path.join(REPO, "resources", "button_%d.bmp" % nr), "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    w, h = struct.unpack_from("<ii", data, 18)
    stride = ((w + 31) // 32) * 4
    rows = []
    for y in range(h):
        line = data[offset + (h - 1 - y) * stride:]
        rows.append([not (line[x // 8] & (0x80 >> (x % 8))) for x in range(w)])
    return rows


class Bild:
    """A screenshot as rows of grey bytes (the red channel; the greys of the
    window have red = green = blue)."""

    def __init__(self, w, h, rows):
        self.w, self.h, self.rows = w, h, rows

    @staticmethod
    def aus_datei(pfad, crop=None):
        args = ["convert", pfad]
        if crop:
            args += ["-crop", "%dx%d+%d+%d" % crop, "+repage"]
        r = lauf(args + ["-depth", "8", "rgb:-"])
        pruefe(r.returncode == 0, "convert failed on " + pfad)
        size = lauf(["identify", "-format", "%w %h", pfad]).stdout.split()
        w, h = (crop[0], crop[1]) if crop else (int(size[0]), int(size[1]))
        rgb = r.stdout
        rows = [bytes(rgb[(y * w) * 3:(y * w + w) * 3:3]) for y in range(h)]
        return Bild(w, h, rows)

    @staticmethod
    def aus_rgb(w, h, rgb, crop=None):
        """A crop (w, h, x, y) is clipped to the screen, as convert -crop does."""
        w0, h0, x0, y0 = w, h, 0, 0
        if crop:
            w, h, x0, y0 = crop
            w, h = min(w, w0 - x0), min(h, h0 - y0)
        rows = [bytes(rgb[((y0 + y) * w0 + x0) * 3:((y0 + y) * w0 + x0 + w) * 3:3]) for y in range(h)]
        return Bild(w, h, rows)

    def finde(self, muster):
        """Top-left corners where the pattern (rows of grey values, None =
        any) lies."""
        erste = next(i for i, r in enumerate(muster) if any(v is not None for v in r))
        rx = re.compile(b"".join(b"." if v is None else re.escape(bytes([v])) for v in muster[erste]), re.S)
        treffer = []
        for y in range(erste, self.h - len(muster) + erste + 1):
            for m in rx.finditer(self.rows[y]):
                x, y0 = m.start(), y - erste
                if all(v is None or self.rows[y0 + j][x + i] == v
                       for j, r in enumerate(muster) for i, v in enumerate(r)):
                    treffer.append((x, y0))
        return treffer


def finde_knopf(bild, nr):
    """Where the glyph of button nr lies on a plain face, and its ink value:
    every ink pixel one grey, every other pixel of the 16 x 16 block the
    face's grey, and the two different."""
    glyphe = lies_bmp_glyphe(nr + 1000)
    tinte = [(i, j) for j, r in enumerate(glyphe) for i, ink in enumerate(r) if ink]
    flaeche = [(i, j) for j, r in enumerate(glyphe) for i, ink in enumerate(r) if not ink]
    i0, j0 = tinte[0]
    f0, g0 = flaeche[0]
    rows = bild.rows
    for y in range(bild.h - 16):
        for x in range(bild.w - 16):
            v = rows[y + j0][x + i0]
            f = rows[y + g0][x + f0]
            if v == f:
                continue
            if all(rows[y + j][x + i] == v for i, j in tinte) and all(rows[y + j][x + i] == f for i, j in flaeche):
                return (x, y), v
    return None, None


# ---------------------------------------------------------------- session

SCHIRM = (1024, 768)
# The pace of keys and clicks, as a quick user gives them. What a key does
# is waited for by its effect (a title, a window, a file, settled pixels).
TAKT = 0.4
# The MDI client's background, the workspace colour (COLOR_APPWORKSPACE
# under Wine), as a grey.
GRAU = 128
# The template prefix the set-up boots; every session works on a copy.
VORLAGE = "wineprefix"
# What a session shares with the set-up's work directory: read from, not
# written to by the program (links); the set-up's files are copied.
GETEILT = ("fonts", "vf", "texmf-var")
# Kinds of files Wine only reads once a prefix is made: a copy shares them
# with the template by hard links, everything else is copied.
NUR_GELESEN = {".dll", ".exe", ".drv", ".sys", ".vxd", ".ocx", ".cpl", ".acm", ".tlb", ".com", ".ax", ".ds",
               ".nls", ".msstyles"}


def kopiere_prefix(vorlage, ziel):
    def kopie(quelle, ort):
        if os.path.splitext(quelle)[1].lower() in NUR_GELESEN:
            try:
                return os.link(quelle, ort)
            except OSError:
                pass
        return shutil.copy2(quelle, ort)
    shutil.copytree(vorlage, ziel, symlinks=True, copy_function=kopie)


def starte_xvfb(log, sekunden=60):
    """An Xvfb on a display number it picks itself (-displayfd: free and
    locked by the server, so parallel sessions never meet); (process,
    display) once it accepts connections."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCHIRM, "-nolisten", "tcp"],
                            stdout=log, stderr=log, pass_fds=(w,))
    os.close(w)
    gelesen, ende = b"", time.time() + sekunden
    try:
        while not gelesen.endswith(b"\n"):
            rest = ende - time.time()
            if rest <= 0 or not select.select([r], [], [], rest)[0]:
                break
            stueck = os.read(r, 16)
            if not stueck:
                break
            gelesen += stueck
    finally:
        os.close(r)
    if not gelesen.strip().isdigit():
        xvfb.kill()
        xvfb.wait()
        raise Fehler("Xvfb did not start (%s)" % log.name)
    return xvfb, ":" + gelesen.strip().decode()


def wine_env(display, prefix):
    return dict(os.environ, DISPLAY=display, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")


def warte_datei(pfad, sekunden=60):
    """The content of the file once it is there and has settled (two reads
    a moment apart alike); None when it does not come."""
    vorher = None
    ende = time.time() + sekunden
    while time.time() < ende:
        if os.path.exists(pfad):
            with open(pfad, "rb") as f:
                jetzt = f.read()
            if jetzt == vorher:
                return jetzt
            vorher = jetzt
        time.sleep(0.25)
    return None


def warte_bis(bedingung, sekunden, pause=0.3):
    """Polls bedingung until it is true (its value) or sekunden have passed
    (None). The bounds are generous: they only matter when a case fails."""
    ende = time.time() + sekunden
    while True:
        wert = bedingung()
        if wert or time.time() > ende:
            return wert or None
        time.sleep(pause)


class Sitzung:
    """One case's world: its own folder below the work directory (lauf/NAME)
    with copies of the set-up's documents, links to its fonts and a Wine
    prefix copied from the set-up's template; its own Xvfb. Sessions of
    different names run side by side. s.work is the case's work folder
    (documents named without a folder are taken from there), s.dir the
    folder below it where the program runs and the case writes."""

    def __init__(self, work, name):
        self.basis = os.path.abspath(work)
        self.name = name
        self.work = os.path.join(self.basis, "lauf", name)
        self.dir = os.path.join(self.work, "faelle", name)
        self.xvfb = None
        self.env = None
        self.frame = None

    def __enter__(self):
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.dir)
        for e in os.scandir(self.basis):
            if e.is_file(follow_symlinks=False):
                shutil.copy2(e.path, os.path.join(self.work, e.name))
            elif e.name in GETEILT:
                os.symlink(e.path, os.path.join(self.work, e.name))
        prefix = os.path.join(self.work, "wineprefix")
        kopiere_prefix(os.path.join(self.basis, VORLAGE), prefix)
        self.xlog = open(os.path.join(self.work, "xvfb.log"), "wb")
        self.xvfb, display = starte_xvfb(self.xlog)
        self.env = wine_env(display, prefix)
        return self

    def __exit__(self, art, *exc):
        if art is not None and self.env:
            self.nachlass()
        if self.env:
            lauf(["wineserver", "-k"], env=self.env)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
            self.xlog.close()
        return False

    def nachlass(self):
        """What a failed case leaves: a screenshot of the whole screen and
        the protocols, named for the CTest output."""
        pfad = os.path.join(self.work, "fehler.png")
        try:
            lauf(["import", "-window", "root", pfad], env=self.env, timeout=60)
        except subprocess.TimeoutExpired:
            pass
        print("%s: screenshot %s" % (self.name, pfad if os.path.exists(pfad) else "(none)"))
        for ordner, unter, dateien in sorted(os.walk(self.work)):
            if "wineprefix" in unter:
                unter.remove("wineprefix")
            for d in sorted(dateien):
                if d.lower().endswith((".prt", ".fnt")):
                    print("%s: protocol %s" % (self.name, os.path.join(ordner, d)))
                    self.protokoll_ende(os.path.join(ordner, d))
        print("%s: case folder %s" % (self.name, self.work), flush=True)

    def protokoll_ende(self, pfad, zeilen=12):
        """The last lines of a protocol, for a CI log that keeps no files."""
        with open(pfad, "rb") as f:
            text = f.read().decode("cp1252", "replace")
        for z in text.splitlines()[-zeilen:]:
            print("%s:   | %s" % (self.name, z))

    def winpfad(self, pfad):
        return lauf(["winepath", "-w", pfad], env=self.env).stdout.decode().strip()

    def cnf(self, fonts=None, extra=""):
        fonts = fonts or os.path.join(self.work, "fonts")
        text = "#P %s\r\n#A %d,%d,cx,50,072\r\n#F 31000001012400100108000000\r\n#M %s\r\n%s" % (
            self.winpfad(fonts), DPI, DPI, self.winpfad(os.path.join(self.dir, "missing.fnt")), extra)
        with open(os.path.join(self.dir, "dvi.cnf"), "w") as f:
            f.write(text)

    def starte(self, exe, *dateien):
        args = ["wine", "explorer", "/desktop=bwtest,1024x768", self.winpfad(exe)]
        args += [d if d.startswith("-") else self.winpfad(os.path.join(self.work, d)) for d in dateien]
        self.prog = subprocess.Popen(args, cwd=self.dir, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.frame = self.warte_fenster("^" + re.escape(FRAME))
        lauf(["xdotool", "windowfocus", "--sync", self.frame], env=self.env)

    def geometrie(self):
        """x, y, width, height of the frame on the screen."""
        out = lauf(["xdotool", "getwindowgeometry", "--shell", self.frame], env=self.env).stdout.decode()
        werte = dict(z.split("=", 1) for z in out.split())
        return int(werte["X"]), int(werte["Y"]), int(werte["WIDTH"]), int(werte["HEIGHT"])

    def orte(self):
        """Where the frame's parts stand on the screen, as its windows say
        (window_places.exe on the case's desktop): a dict of name -> (x, y,
        width, height) for "rahmen", "menue" (the menu bar), "info" (the
        info line with the toolbar) and "client" (the MDI client, its
        scroll bars included)."""
        probe = os.path.join(self.work, ORTE)
        pruefe(os.path.exists(probe), "no %s in the work directory: run the set-up with --orte" % ORTE)
        bericht = os.path.join(self.dir, "orte.txt")
        if os.path.exists(bericht):
            os.remove(bericht)
        prog = subprocess.Popen(["wine", "explorer", "/desktop=bwtest,1024x768", self.winpfad(probe),
                                 self.winpfad(bericht)], cwd=self.dir, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            daten = warte_datei(bericht)
        finally:
            prog.wait(60)
        pruefe(daten is not None, "%s wrote no report" % ORTE)
        orte = {}
        for z in daten.decode().split("\n"):
            teile = z.split()
            if len(teile) == 5:
                orte[teile[0]] = tuple(int(v) for v in teile[1:])
        pruefe(all(n in orte for n in ("rahmen", "menue", "info", "client")),
               "%s reported %r" % (ORTE, daten))
        return orte

    def fremd_im_client(self, name):
        """The pixels of the frame's MDI client area (its scroll bars
        included: they must be gone) that are not its background, and the
        path of the screenshot counted (saved as name)."""
        x, y, w, h = self.orte()["client"]
        pfad, b = self.bild(name)
        falsch = sum(1 for j in range(y, y + h) for v in b.rows[j][x:x + w] if v != GRAU)
        return falsch, pfad

    def fenster(self, muster):
        r = lauf(["xdotool", "search", "--name", muster], env=self.env)
        return r.stdout.decode().split()

    def warte_fenster(self, muster, sekunden=120):
        f = warte_bis(lambda: self.fenster(muster), sekunden)
        pruefe(f, "no window named like %r" % muster)
        return f[0]

    def titel(self):
        return lauf(["xdotool", "getwindowname", self.frame], env=self.env).stdout.decode("latin-1").strip()

    def warte_titel(self, muster, sekunden=60):
        t = warte_bis(lambda: (lambda t: t if re.search(muster, t) else None)(self.titel()), sekunden)
        pruefe(t, "frame title %r does not match %r" % (self.titel(), muster))
        return t

    def taste(self, *keys):
        lauf(["xdotool", "windowfocus", "--sync", self.frame], env=self.env)
        for k in keys:
            lauf(["xdotool", "key", k], env=self.env)
            time.sleep(TAKT)

    def klick(self, x, y):
        lauf(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self.env)
        time.sleep(TAKT)

    def schirm(self):
        """The screen's pixels as raw RGB bytes."""
        r = lauf(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env)
        pruefe(r.returncode == 0 and len(r.stdout) == SCHIRM[0] * SCHIRM[1] * 3, "import could not read the screen")
        return r.stdout

    def ruhig(self, sekunden=60):
        """The screen once it has settled: two shots a moment apart alike
        (after sekunden the last one)."""
        vorher, ende = self.schirm(), time.time() + sekunden
        while True:
            time.sleep(0.25)
            jetzt = self.schirm()
            if jetzt == vorher or time.time() > ende:
                return jetzt
            vorher = jetzt

    def bild(self, name, crop=None):
        """The settled screen, written to name.png in the case's folder."""
        pfad = os.path.join(self.dir, name + ".png")
        rgb = self.ruhig()
        r = lauf(["convert", "-size", "%dx%d" % SCHIRM, "-depth", "8", "rgb:-", pfad], input=rgb)
        pruefe(r.returncode == 0, "convert could not write " + pfad)
        return pfad, Bild.aus_rgb(SCHIRM[0], SCHIRM[1], rgb, crop)

    def knopf(self, nr):
        """Position and look of a toolbar button: 'an', or 'aus' (grey ink)."""
        _, b = self.bild("knopf%d" % nr, crop=(1024, 120, 0, 0))
        ort, tinte = finde_knopf(b, nr)
        pruefe(ort is not None, "toolbar button %d not found" % nr)
        return ort, "an" if tinte == 0 else "aus"

    def pruefe_knoepfe(self, erwartet):
        for nr, zustand in erwartet.items():
            _, ist = self.knopf(nr)
            pruefe(ist == zustand, "button %d looks %s, expected %s" % (nr, ist, zustand))

    def klicke_knopf(self, nr):
        (x, y), _ = self.knopf(nr)
        self.klick(x + 8, y + 8)

    def warte_ende(self, sekunden=60):
        return bool(warte_bis(lambda: not self.fenster("^" + re.escape(FRAME)), sekunden))

    def datei(self, name):
        """A file of the case's folder, else of its work folder; b"" while
        there is none."""
        for pfad in (os.path.join(self.dir, name), os.path.join(self.work, name)):
            if os.path.exists(pfad):
                with open(pfad, "rb") as f:
                    return f.read()
        return b""


# ---------------------------------------------------------------- cases

def seite(n):
    return r"\[\[%d\] " % n


KEIN_DOC = {VORIGE: "aus", NAECHSTE: "aus", GROESSER: "aus", KLEINER: "aus", DRUCKEN: "aus", OEFFNEN: "an"}


def fall_start(s, a):
    s.cnf()
    s.starte(a.exe)
    pruefe(s.titel() == FRAME, "frame title %r" % s.titel())
    s.pruefe_knoepfe(KEIN_DOC)
    # Page and zoom buttons without a document reach no window.
    s.klicke_knopf(NAECHSTE)
    s.klicke_knopf(KLEINER)
    pruefe(s.titel() == FRAME, "a button changed the title: %r" % s.titel())
    s.taste("alt+x")
    pruefe(s.warte_ende(), "Alt+X did not end the program")


def fall_blaettern(s, a):
    s.cnf()
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(seite(1) + r".*BEISPIEL\.DVI|" + seite(1) + r".*beispiel\.dvi")
    s.pruefe_knoepfe({VORIGE: "aus", NAECHSTE: "an", GROESSER: "aus", KLEINER: "an", DRUCKEN: "an"})
    # Caption and menu bar as the opening left them: a page turn and back
    # draws them afresh, and they look the same.
    (_, oben), _ = s.knopf(VORIGE)
    leiste = (SCHIRM[0], oben - 4, 0, 0)
    _, geoeffnet = s.bild("leiste_geoeffnet", crop=leiste)
    s.taste("BackSpace")
    s.warte_titel(seite(1))
    s.taste("Return")
    s.warte_titel(seite(2))
    s.pruefe_knoepfe({VORIGE: "an", NAECHSTE: "an"})
    s.taste("Return")
    s.warte_titel(seite(3))
    s.pruefe_knoepfe({VORIGE: "an", NAECHSTE: "aus"})
    s.taste("Return")  # past the last page: stays
    s.warte_titel(seite(3))
    s.klicke_knopf(VORIGE)
    s.warte_titel(seite(2))
    s.klicke_knopf(NAECHSTE)
    s.warte_titel(seite(3))
    s.taste("BackSpace", "BackSpace")
    s.warte_titel(seite(1))
    _, frisch = s.bild("leiste_frisch", crop=leiste)
    pruefe(frisch.rows == geoeffnet.rows, "caption and menu bar after opening differ from their fresh drawing")


def zoom_zu(s, stufe, jetzt):
    while jetzt < stufe:
        s.taste("greater")
        jetzt += 1
    while jetzt > stufe:
        s.taste("less")
        jetzt -= 1
    return jetzt


def seite_orte(schirm, ref):
    """The screen positions of the page's top-left corner where a band of
    the page with ink (16 rows of bwrender's image, at most 500 pixels
    wide) lies."""
    y0 = next(y for y in range(ref.h) if len(ref.rows[y]) - ref.rows[y].count(255) > 3)
    band = [list(r[:min(ref.w, 500)]) for r in ref.rows[y0:y0 + 16]]
    return [(x, y - y0) for x, y in schirm.finde(band)]


def seite_sichtbar(schirm, ref):
    """Whether that band is on the screen exactly once."""
    return len(seite_orte(schirm, ref)) == 1


def fall_zoom(s, a):
    s.cnf()
    refs = bwrender_bilder(s, a, os.path.join(s.work, "beispiel.dvi"), (1, 8))
    pruefe(refs, "no bwrender writes PNG files: the page on the screen cannot be checked")
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(seite(1))
    _, vorher = s.bild("zoom1")
    pruefe(seite_sichtbar(vorher, refs[1]), "zoom 1: the page is not drawn")
    s.taste("less")  # at step 1 already
    _, nachher = s.bild("zoom1b")
    pruefe(vorher.rows == nachher.rows, "zooming in at step 1 changed the window")
    stufe = zoom_zu(s, 8, 1)
    s.pruefe_knoepfe({GROESSER: "an", KLEINER: "aus"})
    _, bei8 = s.bild("zoom8")
    pruefe(seite_sichtbar(bei8, refs[8]), "zoom 8: the page is not drawn")
    s.taste("greater")  # at step 8 already
    _, bei8b = s.bild("zoom8b")
    pruefe(bei8.rows == bei8b.rows, "zooming out at step 8 changed the window")
    zoom_zu(s, 2, stufe)
    s.pruefe_knoepfe({GROESSER: "an", KLEINER: "an"})
    s.klicke_knopf(GROESSER)
    s.pruefe_knoepfe({GROESSER: "aus", KLEINER: "an"})


def rollbalken_rechts(b, geo):
    """True when the strip along the frame's right edge, where a maximised
    document window has its vertical scroll bar, is not white."""
    x0, y0, w, h = geo
    x = x0 + w - 12
    grau = sum(1 for y in range(y0 + 120, y0 + h - 40) if b.rows[y][x] != 255)
    return grau > (h - 160) // 2


def fall_rollbalken(s, a):
    """The scroll bar comes and goes with the zoom step; each screen shows
    the page, so that a window left blank cannot pass for one whose strip
    is white because the page fits."""
    s.cnf()
    refs = bwrender_bilder(s, a, os.path.join(s.work, "beispiel.dvi"), (1, 4))
    pruefe(refs, "no bwrender writes PNG files: the page on the screen cannot be checked")
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(seite(1))
    geo = s.geometrie()
    jetzt = 1
    for name, stufe, balken, text in (("roll1", 1, True, "no vertical scroll bar for a full page at step 1"),
                                      ("roll4", 4, False, "a scroll bar stays at step 4, where the page fits"),
                                      ("roll1b", 1, True, "the scroll bar does not come back at step 1")):
        jetzt = zoom_zu(s, stufe, jetzt)
        _, b = s.bild(name)
        pruefe(seite_sichtbar(b, refs[stufe]), "%s: the page is not drawn" % name)
        pruefe(rollbalken_rechts(b, geo) == balken, text)


def fall_schliessen(s, a):
    s.cnf()
    s.starte(a.exe, "beispiel.dvi", "zweites.dvi")
    s.warte_titel(seite(1) + r".*zweites\.dvi|" + seite(1) + r".*ZWEITES\.DVI")
    s.taste("ctrl+u")  # closes the active one, the second
    s.warte_titel(r"beispiel\.dvi|BEISPIEL\.DVI")
    s.taste("ctrl+u")
    s.warte_titel("^" + re.escape(FRAME) + "$")
    s.pruefe_knoepfe(KEIN_DOC)
    s.taste("Return", "greater")  # no document: nothing happens
    pruefe(s.titel() == FRAME, "a key acted without a document")


def fall_anordnen(s, a):
    s.cnf()
    s.starte(a.exe, "zweites.dvi", "beispiel.dvi")
    s.warte_titel(seite(1) + r".*beispiel\.dvi")
    s.taste("Return", "Return")
    s.warte_titel(seite(3) + r".*beispiel\.dvi")
    # Side by side: no window is maximised any more, the frame shows its own title.
    s.taste("alt+f", "n")
    s.warte_titel("^" + re.escape(FRAME) + "$")
    # Menu and toolbar keep following the active document (on its last
    # page) although the other window repaints too.
    s.pruefe_knoepfe({VORIGE: "an", NAECHSTE: "aus"})
    s.taste("alt+f", "Down", "Return")  # one above the other
    s.taste("alt+f", "a")  # arrange icons
    s.pruefe_knoepfe({VORIGE: "an", NAECHSTE: "aus"})
    s.taste("ctrl+u")  # closes beispiel.dvi, the active one
    pruefe(warte_bis(lambda: b"Beende lesen..." in s.datei("beispiel.prt"), 60), "Ctrl+U did not close beispiel.dvi")
    s.taste("alt+x")
    pruefe(s.warte_ende(), "Alt+X did not end the program")


def fall_beenden(s, a):
    s.cnf()
    s.starte(a.exe, "beispiel.dvi", "zweites.dvi")
    s.warte_titel(seite(1) + r".*(zweites\.dvi|ZWEITES\.DVI)")  # both are open
    s.ruhig()
    s.taste("alt+x")
    pruefe(s.warte_ende(), "Alt+X with three documents did not end the program")
    pruefe(s.prog.wait(20) is not None, "the program did not exit")
    for prt in ("beispiel.prt", "zweites.prt"):
        pruefe(b"Beende lesen..." in s.datei(prt), prt + " does not show the document being closed")


def fall_keine_dvi(s, a):
    s.cnf()
    s.starte(a.exe, "keine.dvi")
    box = s.warte_fenster("^Blattwerk$")  # the message box
    lauf(["xdotool", "windowfocus", "--sync", box], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    text = "Die ist keine DVI-Datei!".encode("cp1252")
    pruefe(warte_bis(lambda: text in s.datei("keine.prt"), 60), "the protocol lacks 'Die ist keine DVI-Datei!'")
    s.ruhig()
    pruefe(not re.search(seite(1), s.titel()), "a page is shown for a file that is not a DVI file")
    pruefe(s.fenster("^" + re.escape(FRAME)), "the program ended")


def fall_fehlender_font(s, a):
    # A font tree without cmtt10.
    fonts = os.path.join(s.dir, "fonts")
    shutil.copytree(os.path.join(s.work, "fonts"), fonts)
    os.remove(os.path.join(fonts, "cx", "101dpi", "cmtt10.pk"))
    s.cnf(fonts=fonts)
    s.starte(a.exe, "beispiel.dvi")
    warte_bis(lambda: os.path.exists(os.path.join(s.dir, "missing.fnt")), 60)
    pruefe(b"cmtt10" in s.datei("missing.fnt"), "cmtt10 is not in the missing-font file")
    for _ in range(3):  # answer any message box
        s.taste("Return")
        if re.search(seite(1), s.titel()):
            break
    s.warte_titel(seite(1))


def bwrender_bilder(s, a, dvi, stufen, grafiken=None, ghostscript=None, nr=1):
    """Page nr (1 unless given) of dvi as bwrender --zoom writes it, per zoom step, with the
    graphics folder grafiken if given; None when no bwrender at hand writes
    PNG files. The one of this build is tried first; the Win32 one may be
    built without PNG, then the native build's serves (it must be built
    from the same sources)."""
    kandidaten = [os.environ.get("BW_BWRENDER"), a.bwrender, os.path.join(REPO, "build", "native", "tools", "bwrender")]
    for prog in [k for k in kandidaten if k and os.path.exists(k)]:
        wine = prog.lower().endswith(".exe")
        ort = os.path.join(s.dir, "ref-wine" if wine else "ref-native")
        os.makedirs(ort, exist_ok=True)
        pfad = lambda p: s.winpfad(p) if wine else p
        with open(os.path.join(ort, "dvi.cnf"), "w") as f:
            f.write("#P %s\n#A %d,%d,cx,50,072\n#F 30000001012400100108000000\n"
                    % (pfad(os.path.join(s.work, "fonts")), DPI, DPI))
            if grafiken:
                f.write("#G 1%s\n" % pfad(grafiken))
            if ghostscript:
                f.write("#H %s\n" % pfad(ghostscript))
        bilder = {}
        for stufe in stufen:
            out = os.path.join(ort, "ref%d_%%d.png" % stufe)
            args = ([] if not wine else ["wine"]) + [pfad(prog), "--out", pfad(out), "--pages", str(nr),
                                                    "--zoom", str(stufe), "--", pfad(dvi)]
            r = lauf(args, cwd=ort, env=s.env)
            # Without Ghostscript a figure is its frame: status 3.
            if r.returncode not in ((0, 3) if ghostscript else (0,)) or not os.path.exists(out % nr):
                print("%s --zoom %d wrote no PNG" % (prog, stufe))
                break
            bilder[stufe] = Bild.aus_datei(out % nr)
        if len(bilder) == len(stufen):
            print("reference: " + prog)
            return bilder
    return None


def vergleiche_seite(s, ref, name):
    """The window shows the page ref where it lies on the screen: every
    pixel of it inside the frame, clear of its borders and the scroll bars,
    equals ref."""
    _, schirm = s.bild(name)
    # A band of the page with ink (or grey), found on the screen, places
    # the page.
    y0 = next(y for y in range(ref.h) if len(ref.rows[y]) - ref.rows[y].count(255) > 3)
    band = [list(r) for r in ref.rows[y0:y0 + 16]]
    orte = schirm.finde(band)
    if not orte:  # the page is wider than the window: its left part
        band = [list(r[:min(ref.w, 500)]) for r in ref.rows[y0:y0 + 16]]
        orte = schirm.finde(band)
    pruefe(len(orte) == 1, "%s: the page is found %d times on the screen" % (name, len(orte)))
    x, y = orte[0][0], orte[0][1] - y0
    gx, gy, gw, gh = s.geometrie()
    unten, rechts = gy + gh - 30, gx + gw - 30
    breite = min(ref.w, rechts - x)
    falsch = 0
    for j in range(max(0, -y), min(ref.h, unten - y)):
        zeile, soll = schirm.rows[y + j], ref.rows[j]
        if zeile[x:x + breite] != soll[:breite]:
            falsch += sum(1 for i in range(breite) if zeile[x + i] != soll[i])
    verglichen = breite * (min(ref.h, unten - y) - max(0, -y))
    print("%s: page at (%d, %d), %d pixels compared, %d differ" % (name, x, y, verglichen, falsch))
    pruefe(verglichen >= min(ref.w * ref.h, 50000), "%s: too little of the page is visible" % name)
    pruefe(falsch == 0, "%s: %d pixels differ from bwrender" % (name, falsch))


def seitenbild(s, a, dvi, stufen):
    """Page 1 of dvi in the window at each zoom step equals bwrender --zoom."""
    s.cnf()
    refs = bwrender_bilder(s, a, os.path.join(s.work, dvi), stufen)
    if not refs:
        return SKIP
    s.starte(a.exe, dvi)
    s.warte_titel(seite(1))
    jetzt = 1
    for stufe in stufen:
        jetzt = zoom_zu(s, stufe, jetzt)
        vergleiche_seite(s, refs[stufe], "seite%d" % stufe)


def fall_seitenbild(s, a):
    """The page area at every zoom step equals bwrender --zoom (whose images
    the integration test checks against the page bitmap)."""
    return seitenbild(s, a, "beispiel.dvi", (1, 2, 3, 4, 5, 6, 7, 8))


def fall_voraus(s, a):
    """At zoom step 3 each page turned to equals bwrender --zoom 3, forward
    (the next page read and shrunk while the window was idle) and back."""
    s.cnf()
    dvi = os.path.join(s.work, "beispiel.dvi")
    refs = {}
    for nr in (1, 2, 3):
        refs[nr] = bwrender_bilder(s, a, dvi, (3,), nr=nr)
        if not refs[nr]:
            return SKIP
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(seite(1))
    zoom_zu(s, 3, 1)
    vergleiche_seite(s, refs[1][3], "voraus1")
    for taste, nr in (("Return", 2), ("Return", 3), ("BackSpace", 2), ("BackSpace", 1)):
        s.taste(taste)
        s.warte_titel(seite(nr))
        vergleiche_seite(s, refs[nr][3], "voraus%d_%s" % (nr, taste))


def fall_seitenbild_vf(s, a):
    """A page set in virtual fonts, one of them over another, at zoom steps
    1 and 2 as bwrender --zoom renders it."""
    return seitenbild(s, a, "virtuell.dvi", (1, 2))


MELDUNG = "Linien und Bilder aus emTeX-Specials"  # em:message of grafik.tex


def grafik_dokument(s, a):
    """grafik.tex set in a folder of its own, bild.bmp beside its DVI file,
    bild.pcx and bild.img in a graphics folder; both folders' paths. The
    program runs in neither, so the images are found only by the DVI
    file's folder and GRAFIKEN."""
    dok, grafiken = os.path.join(s.dir, "dok"), os.path.join(s.dir, "grafiken")
    os.makedirs(dok)
    os.makedirs(grafiken)
    r = lauf(["tex", "-interaction=batchmode", os.path.join(HERE, "grafik.tex")], cwd=dok)
    pruefe(r.returncode == 0, "tex failed on grafik.tex")
    make_fonts(s.work, os.path.join(dok, "grafik.dvi"))
    r = lauf(["wine", s.winpfad(a.writeimages), s.winpfad(grafiken)], env=s.env)
    pruefe(r.returncode == 0, "write_images failed")
    os.rename(os.path.join(grafiken, "bild.bmp"), os.path.join(dok, "bild.bmp"))
    return dok, grafiken


def gelesene_bilder(prt, n):
    """The image files the protocol prt says were read, once it names n, as
    (folder, file) in lower case with doubled and "." parts of the path
    folded."""
    muster = re.compile(r"^Lese Bitmapdatei: (.*?)\r?$", re.M)
    ende = time.time() + 60
    while True:
        text = open(prt, "rb").read().decode("cp1252") if os.path.exists(prt) else ""
        namen = muster.findall(text)
        if len(namen) >= n or time.time() > ende:
            break
        time.sleep(0.5)
    pruefe("Fehler beim" not in text, "protocol: " + next((z for z in text.splitlines() if "Fehler beim" in z), ""))
    gelesen = []
    for name in namen:
        teile = [t for t in name.lower().split("\\") if t not in ("", ".")]
        gelesen.append(("\\".join(teile[:-1]), teile[-1]))
    return gelesen


def fall_grafik(s, a):
    """A page with emTeX lines and images, its images found beside the DVI
    file and in GRAFIKEN, at zoom steps 1 and 3 (shrunk) equal to
    bwrender's page; the next page's em:message in the title, cut to 32
    characters."""
    if not a.writeimages:
        return SKIP
    dok, grafiken = grafik_dokument(s, a)
    dvi = os.path.join(dok, "grafik.dvi")
    stufen = (1, 3)
    refs = bwrender_bilder(s, a, dvi, stufen, grafiken)
    if not refs:
        return SKIP
    s.cnf(extra="#G 1%s\r\n" % s.winpfad(grafiken))
    s.starte(a.exe, dvi)
    pfad = s.winpfad(dvi)
    titel = s.warte_titel(seite(1))
    pruefe("[1] %s" % pfad[:64] in titel, "title of the page without em:message: %r" % titel)
    def ort(p):
        return (s.winpfad(os.path.dirname(p)).lower().rstrip("\\"), os.path.basename(p))
    # An image file is read once per page and magnification: page 1 names
    # bild.img at the document's magnification (imgfile=, graphic img) and
    # at twice it (CS!G 2.0), bild.pcx and bild.bmp once each.
    soll = sorted([ort(os.path.join(grafiken, "bild.pcx"))] + [ort(os.path.join(grafiken, "bild.img"))] * 2
                  + [ort(os.path.join(dok, "bild.bmp"))])
    gelesen = gelesene_bilder(os.path.join(dok, "grafik.prt"), len(soll))
    pruefe(sorted(gelesen) == soll, "images read: %r, expected %r" % (gelesen, soll))
    jetzt = 1
    for stufe in stufen:
        jetzt = zoom_zu(s, stufe, jetzt)
        vergleiche_seite(s, refs[stufe], "grafik%d" % stufe)
    # The page read when it is shown puts its message into the title.
    s.taste("Return")
    titel = s.warte_titel(seite(2))
    pruefe("[2] (%s) %s" % (MELDUNG[:32], pfad[:64]) in titel, "title with em:message: %r" % titel)


def fall_farbe(s, a):
    """A landscape page with colours (light text and rules as paper, white
    on black) and an EPS figure, at zoom steps 1 and 3 equal to bwrender's
    page, as large as its paper. The
    figure is drawn as its frame in both: Ghostscript is named as a
    program that does not exist, as the Wine prefix has none."""
    dok = os.path.join(s.dir, "dok")
    os.makedirs(dok)
    shutil.copy(os.path.join(REPO, "tests", "fixtures", "eps", "kreis.eps"), dok)
    r = lauf(["tex", "-interaction=batchmode", os.path.join(HERE, "farbe.tex")], cwd=dok)
    pruefe(r.returncode == 0, "tex failed on farbe.tex")
    dvi = os.path.join(dok, "farbe.dvi")
    make_fonts(s.work, dvi)
    kein_gs = os.path.join(s.dir, "kein-ghostscript.exe")
    stufen = (1, 3)
    refs = bwrender_bilder(s, a, dvi, stufen, ghostscript=kein_gs)
    if not refs:
        return SKIP
    s.cnf(extra="#H %s\r\n" % s.winpfad(kein_gs))
    s.starte(a.exe, dvi)
    s.warte_titel(seite(1))
    # 11 x 8.5 in: the width in whole 16-pixel words, the height within a row
    w, h = 11 * DPI, 85 * DPI // 10
    pruefe(w <= refs[1].w < w + 16 and h <= refs[1].h <= h + 2,
           "landscape letter at %d dpi: %d x %d" % (DPI, refs[1].w, refs[1].h))
    jetzt = 1
    for stufe in stufen:
        jetzt = zoom_zu(s, stufe, jetzt)
        vergleiche_seite(s, refs[stufe], "farbe%d" % stufe)


def fall_dialoge(s, a):
    s.cnf()
    # Options only: the dispatcher opens nothing and asks for the open dialog.
    s.starte(a.exe, "-q")
    dlg = s.warte_fenster("^DVI-Datei laden$")
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "type", "--delay", "30", s.winpfad(os.path.join(s.work, "zweites.dvi"))], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    s.warte_titel(seite(1) + r".*zweites\.dvi")
    # Cancelling the dialog changes nothing.
    s.taste("ctrl+o")
    dlg = s.warte_fenster("^DVI-Datei laden$")
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "key", "Escape"], env=s.env)
    warte_bis(lambda: not s.fenster("^DVI-Datei laden$"), 60)
    pruefe(not s.fenster("^DVI-Datei laden$"), "Escape did not close the open dialog")
    s.warte_titel(seite(1) + r".*zweites\.dvi")
    # Loading settings proposes the parameter files beside dvi.cnf.
    s.taste("alt+o", "Down", "Down", "Down", "Down")
    s.bild("optionen")
    s.taste("Return")
    dlg = s.warte_fenster("^CNF-Datei laden$")
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "key", "Escape"], env=s.env)


def fall_fenster(s, a):
    """The shell's windows driven by messages (shell_window_test.exe)."""
    if not a.shelltest:
        return SKIP
    env = dict(s.env, BW_GUI_WORK=s.winpfad(s.work))
    r = subprocess.run(["wine", s.winpfad(a.shelltest)], cwd=s.dir, env=env, timeout=150)
    pruefe(r.returncode == 0, "shell_window_test failed")


FAELLE = {
    "anordnen": fall_anordnen,
    "dialoge": fall_dialoge,
    "fenster": fall_fenster,
    "start": fall_start,
    "blaettern": fall_blaettern,
    "zoom": fall_zoom,
    "voraus": fall_voraus,
    "rollbalken": fall_rollbalken,
    "schliessen": fall_schliessen,
    "beenden": fall_beenden,
    "keine_dvi": fall_keine_dvi,
    "fehlender_font": fall_fehlender_font,
    "seitenbild": fall_seitenbild,
    "seitenbild_vf": fall_seitenbild_vf,
    "grafik": fall_grafik,
    "farbe": fall_farbe,
}


def werkzeuge_da(werkzeuge):
    """True when every tool of the list is on the PATH; else the first
    missing one is named."""
    for tool in werkzeuge:
        if not shutil.which(tool):
            print("missing tool: " + tool)
            return False
    return True


def fall_starten(a, name, fall, werkzeuge):
    """Runs fall(s, a) in a session `name` of the work directory that the
    case "setup" made: SKIP when a tool or that directory is missing, 1 with
    the fault when the case fails, else what the case returns (None: 0)."""
    if not werkzeuge_da(werkzeuge):
        return SKIP
    if not os.path.isdir(os.path.join(a.work, "wineprefix")):
        print("no work directory; run bwgui.py setup first")
        return SKIP
    try:
        with Sitzung(a.work, name) as s:
            return fall(s, a) or 0
    except Fehler as e:
        print("FAILED %s: %s" % (name, e))
        return 1


def fall_haupt(faelle, vorsilbe, werkzeuge, optionen=(), pflicht=()):
    """The command line of a script of cases: --exe, --work, the script's
    own options (those in pflicht required) and the case, which runs in the
    session vorsilbe + its name as fall_starten runs it."""
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--work", required=True)
    for o in optionen:
        p.add_argument(o, required=o in pflicht)
    p.add_argument("fall", choices=sorted(faelle))
    a = p.parse_args()
    return fall_starten(a, vorsilbe + a.fall, faelle[a.fall], werkzeuge)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe")
    p.add_argument("--work", required=True)
    p.add_argument("--bwrender")
    p.add_argument("--shelltest")
    p.add_argument("--writeimages")
    p.add_argument("--orte")
    p.add_argument("fall", choices=["setup"] + sorted(FAELLE))
    a = p.parse_args()
    if not werkzeuge_da(("Xvfb", "wine", "xdotool", "import", "convert", "tex", "mktexpk", "dvitype", "vptovf", "vftovp")):
        return SKIP
    try:
        if a.fall == "setup":
            return setup(a.work, a.orte)
        with Sitzung(a.work, a.fall) as s:
            r = FAELLE[a.fall](s, a)
        return r or 0
    except Fehler as e:
        print("FAILED %s: %s" % (a.fall, e))
        return 1


if __name__ == "__main__":
    sys.exit(main())
