#!/usr/bin/env python3
"""Printing the displayed page on a real printer queue.

    print_test.py --work DIR --printtest print_test.exe [--bwrender bwrender.exe]
                  [--exe blattwerk.exe]

DIR is the work directory of bwgui.py (its case "setup" made the sample
document and its fonts). This script starts a CUPS daemon of its own (a
private configuration in a temporary directory, a PostScript printer of
300 dpi whose jobs go into a file), a Wine prefix that sees that queue,
and runs print_test.exe: the page drawn on a memory device context, a job
sent straight to the printer from zoom step 3, one at 600 dpi, the print
dialog cancelled and confirmed, print ranges, the dialog "Drucken..."
filled with pages 2 to 4 and two copies (LAEUFE); the true size on paper
for screen resolutions of 101 and 300 dpi on the printer at 300 and 600
dpi (GROESSEN); with --exe also the viewer's own print button and Ctrl+P.
The viewer's fonts are there at 101, 300 and 600 dpi, so pages are
rendered at the printer's resolution: each job that arrives is rasterised
with Ghostscript at the printer's resolution and must equal bwrender's
page bitmap at that resolution pixel for pixel, at the top-left corner,
with nothing else on the sheet. Without fonts at the printer's resolution
the page is scaled: every ink pixel of the sheet must lie over ink of
bwrender's page at the screen resolution and every ink pixel of that page
must show on the sheet (within one screen pixel), and the inked area must
stand where it stands on the page, in inches. Every process started here is ended here, by
its process id (Wine by "wineserver -k" of its own prefix). Exit code 77:
skipped (a tool is missing, or no queue could be started; the memory
device context part has then run on its own).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bwgui  # noqa: E402
from bwgui import Fehler, lauf, pruefe  # noqa: E402

SKIP = 77
DRUCKER = "BwDrucker"
# Runs of print_test.exe on the queue: the tests, what the job is called,
# the printer's resolution, the sheets of the job. Each run sends one job:
# cancelled, unprintable and busy print nothing.
# The sheets: per sheet the sample's pages on it, side by side from the left.
# The document's name (beispiel, the sample, or fuenf, five pages).
LAEUFE = [
    ("Printer.JobOnThePrinterFromZoomStep3", "job_zoom3", 300, "beispiel", [[1]]),
    ("Printer.JobAt600DpiKeepsTheTrueSize", "job_600dpi", 600, "beispiel", [[1], [1]]),
    ("Printer.Dialog*:Printer.PageThatCannot*:Printer.Busy*", "dialog", 300, "beispiel", [[1]]),
    ("PrintRange.BackwardsFromTheLastPage", "range_backwards", 300, "beispiel", [[3], [2]]),
    ("PrintDialog.PagesTwoToFourTwice", "dialog_2_4_twice", 300, "fuenf", [[2], [3], [4], [2], [3], [4]]),
]
# Runs that send no job: the dialog cancelled, the job cancelled in its box.
OHNE_JOB = "PrintDialog.OffersTheDisplayedPage*:PrintDialog.CancelledInItsBox*"
# The true size: the screen resolution of dvi.cnf, the font tree (all:
# 101, 300 and 600 dpi; screen: 101 only; 300: 300 only), the printer's
# resolution, and how the sheet is made: rendered at the printer's
# resolution, or the screen's page scaled.
GROESSEN = [
    ("101_on_300", 101, "alle", 300, "gerendert"),
    ("101_on_600", 101, "alle", 600, "gerendert"),
    ("101_on_300_scaled", 101, "bildschirm", 300, "skaliert"),
    ("101_on_600_scaled", 101, "bildschirm", 600, "skaliert"),
    ("300_on_300", 300, "alle", 300, "gerendert"),
    ("300_on_600", 300, "alle", 600, "gerendert"),
    ("300_on_600_scaled", 300, "300", 600, "skaliert"),
]
SEITEN = {"beispiel": 3, "fuenf": 5}  # pages of the documents
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
DRUCKDIALOG = "^(Drucken|Print)$"  # the system's print dialog, by Wine's language


class Warteschlange:
    """A CUPS daemon with a private configuration and one queue whose jobs
    are written to the file `ausgabe`."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="bwdruck")
        self.sock = os.path.join(self.dir, "cups.sock")
        self.ausgabe = os.path.join(self.dir, "out", "druck.ps")
        self.env = dict(os.environ, CUPS_SERVER=self.sock)
        self.cupsd = None

    def __enter__(self):
        for d in ("spool", "cache", "state", "tmp", "log", "out"):
            os.makedirs(os.path.join(self.dir, d))
        os.chmod(os.path.join(self.dir, "out"), 0o1777)
        os.chmod(os.path.join(self.dir, "tmp"), 0o1777)
        with open(os.path.join(self.dir, "cupsd.conf"), "w") as f:
            f.write("Listen %s\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n" % self.sock)
        with open(os.path.join(self.dir, "cups-files.conf"), "w") as f:
            f.write("ServerRoot {0}\nRequestRoot {0}/spool\nCacheDir {0}/cache\nStateDir {0}/state\n"
                    "TempDir {0}/tmp\nAccessLog {0}/log/access_log\nErrorLog {0}/log/error_log\n"
                    "PageLog {0}/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n".format(self.dir))
        self.cupsd = subprocess.Popen(["cupsd", "-f", "-c", os.path.join(self.dir, "cupsd.conf"),
                                       "-s", os.path.join(self.dir, "cups-files.conf")],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ende = time.time() + 15
        while time.time() < ende and not os.path.exists(self.sock) and self.cupsd.poll() is None:
            time.sleep(0.2)
        return self

    def bereit(self):
        """Sets up the queue; False when the daemon did not come up."""
        if self.cupsd.poll() is not None or not os.path.exists(self.sock):
            return False
        r = lauf(["lpadmin", "-p", DRUCKER, "-E", "-v", "file://" + self.ausgabe, "-P", PPD], env=self.env)
        if r.returncode != 0:
            print("lpadmin: " + r.stderr.decode(errors="replace").strip())
            return False
        lauf(["lpadmin", "-d", DRUCKER], env=self.env)
        return True

    def fertige_jobs(self):
        r = lauf(["lpstat", "-W", "completed", "-o", DRUCKER], env=self.env)
        return len([z for z in r.stdout.decode(errors="replace").splitlines() if z.strip()])

    def leer(self):
        """No job waits or prints."""
        return lauf(["lpstat", "-o", DRUCKER], env=self.env).stdout.strip() == b""

    def warte_auf_jobs(self, anzahl, sekunden=120):
        """Until anzahl jobs are done and none is left in the queue."""
        return bool(bwgui.warte_bis(lambda: self.fertige_jobs() >= anzahl and self.leer(), sekunden))

    def __exit__(self, *exc):
        if self.cupsd and self.cupsd.poll() is None:
            self.cupsd.terminate()
            try:
                self.cupsd.wait(10)
            except subprocess.TimeoutExpired:
                self.cupsd.kill()
                self.cupsd.wait()
        shutil.rmtree(self.dir, ignore_errors=True)
        return False


def lies_pbm(pfad):
    """width, height, rows of bits (bytes) of a raw PBM file."""
    with open(pfad, "rb") as f:
        data = f.read()
    m = re.match(rb"P4\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s", data)
    pruefe(m, pfad + " is not a raw PBM file")
    w, h = int(m.group(1)), int(m.group(2))
    zeile = (w + 7) // 8
    bits = data[m.end():]
    pruefe(len(bits) >= zeile * h, pfad + " is cut short")
    return w, h, [bits[y * zeile:(y + 1) * zeile] for y in range(h)]


def zaehle(zeile):
    return bin(int.from_bytes(zeile, "big")).count("1")


def bits(zeile, anfang, anzahl):
    """Pixels anfang ... anfang + anzahl - 1 of a PBM row as an integer."""
    rest = len(zeile) * 8 - anfang - anzahl
    return (int.from_bytes(zeile, "big") >> rest) & ((1 << anzahl) - 1)


def abweichung(blatt, seite, rw, rh, dx, dy):
    """Pixels of the page that differ on the sheet with the page at (dx, dy)."""
    return sum(bin(bits(blatt[y + dy], dx, rw) ^ bits(seite[y], 0, rw)).count("1") for y in range(rh))


def mache_fonts(s, dvi, dpi, baum):
    """The PK fonts of dvi at dpi in the font tree baum (emTeX layout, mode
    cx), made by METAFONT once per work directory."""
    env = dict(os.environ, TEXMFVAR=os.path.join(s.work, "texmf-var"))
    out = lauf(["dvitype", dvi]).stdout.decode("latin-1")
    for m in re.finditer(r"^Font \d+: (\w+)(?: scaled (\d+))?---", out, re.M):
        name, d = m.group(1), (dpi * int(m.group(2) or 1000) + 500) // 1000
        ziel = os.path.join(baum, "cx", "%ddpi" % d)
        if os.path.exists(os.path.join(ziel, name + ".pk")):
            continue
        os.makedirs(ziel, exist_ok=True)
        r = lauf(["mktexpk", "--mfmode", "cx", "--bdpi", "300", "--mag", "0+%d/300" % d, "--dpi", str(d), name],
                 cwd=s.dir, env=env)
        pk = r.stdout.decode().strip().splitlines()
        pruefe(pk and os.path.exists(pk[-1]), "mktexpk failed for %s at %d dpi" % (name, d))
        shutil.copy(pk[-1], os.path.join(ziel, name + ".pk"))


def font_baeume(s, dvis):
    """The font trees by name: bildschirm the work's (the screen's 101 dpi),
    300 the fonts at 300 dpi only, alle those at 101, 300 and 600 dpi; the
    last two kept beside the set-up's for later runs."""
    baeume = {"bildschirm": os.path.join(s.work, "fonts"), "300": os.path.join(s.basis, "druckfonts300"),
              "alle": os.path.join(s.basis, "druckfonts")}
    for dvi in dvis:
        mache_fonts(s, dvi, 300, baeume["300"])
        for dpi in (bwgui.DPI, 300, 600):
            mache_fonts(s, dvi, dpi, baeume["alle"])
    return baeume


def schreibe_cnf(s, ort, dpi, fonts, pfad):
    with open(os.path.join(ort, "dvi.cnf"), "w") as f:
        f.write("#P %s\r\n#A %d,%d,cx,50,072\r\n#F 31000001012400100108000000\r\n#M %s\r\n"
                % (pfad(fonts), dpi, dpi, pfad(os.path.join(s.dir, "missing.fnt"))))


def referenz(s, a, dvi, dpi, fonts):
    """bwrender's pages of dvi at dpi with the font tree fonts, as PBM, by
    number."""
    prog = a.bwrender or os.path.join(bwgui.REPO, "build", "native", "tools", "bwrender")
    pruefe(os.path.exists(prog), "no bwrender at " + prog)
    wine = prog.lower().endswith(".exe")
    pfad = (lambda p: s.winpfad(p)) if wine else (lambda p: p)
    dok = os.path.splitext(os.path.basename(dvi))[0]
    ort = os.path.join(s.dir, "ref-%s-%d-%s" % (dok, dpi, os.path.basename(fonts)))
    os.makedirs(ort, exist_ok=True)
    schreibe_cnf(s, ort, dpi, fonts, pfad)
    out = os.path.join(ort, "ref%d.pbm")
    args = (["wine"] if wine else []) + [pfad(prog), "--out", pfad(out), "--pages", "1-%d" % SEITEN[dok], "--",
                                         pfad(dvi)]
    r = lauf(args, cwd=ort, env=s.env)
    pruefe(r.returncode == 0 and all(os.path.exists(out % n) for n in range(1, SEITEN[dok] + 1)),
           "bwrender wrote not every page of %s at %d dpi" % (dok, dpi))
    return {n: lies_pbm(out % n) for n in range(1, SEITEN[dok] + 1)}


def pruefe_job(s, ps, refs, name, dpi, blaetter, dok="beispiel"):
    """A job's PostScript against the pages: named by the document's title,
    one sheet per entry of blaetter, each sheet holding exactly its pages
    side by side from the top-left corner, pixel for pixel."""
    with open(ps, "rb") as f:
        daten = f.read()
    titel = re.search(rb"^%%Title: (.*)$", daten[:4096], re.M)
    titel = titel and titel.group(1).decode("latin-1")
    pruefe(titel and re.match(r"\[\d+\] .*%s\.dvi\s*$" % dok, titel, re.I),
           name + ": the job is not named by the document's title: %r" % titel)
    seiten = re.findall(rb"^%%Pages: (\d+)", daten, re.M)
    pruefe(seiten and int(seiten[-1]) == len(blaetter),
           name + ": %s sheets in the job, expected %d" % (seiten and seiten[-1].decode(), len(blaetter)))
    pbm = os.path.join(s.dir, name + "-%d.pbm")
    r = lauf(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pbmraw", "-r%d" % dpi,
              "-sOutputFile=" + pbm, ps])
    pruefe(r.returncode == 0, name + ": Ghostscript failed: " + r.stderr.decode(errors="replace"))
    for nr, auf_blatt in enumerate(blaetter, 1):
        pruefe(os.path.exists(pbm % nr), name + ": Ghostscript gave no sheet %d" % nr)
        bw, bh, blatt = lies_pbm(pbm % nr)
        breite = sum(refs[p][0] for p in auf_blatt)
        hoehe = max(refs[p][1] for p in auf_blatt)
        pruefe(bw >= breite and bh >= hoehe,
               name + ": sheet %d (%dx%d) is smaller than its pages (%dx%d)" % (nr, bw, bh, breite, hoehe))
        # The driver puts the top-left corner on the device pixel grid of the
        # paper's size, which need not be a whole number of pixels: the pages
        # may start up to one pixel further right or down.
        def falsch(dx, dy):
            n, x = 0, dx
            for p in auf_blatt:
                rw, rh, seite = refs[p]
                n += abweichung(blatt, seite, rw, rh, x, dy)
                x += rw
            return n
        orte = [(dx, dy) for dy in (0, 1) for dx in (0, 1)]
        fehler = {o: falsch(*o) for o in orte}
        ort = min(orte, key=lambda o: fehler[o])
        draussen = sum(zaehle(z) for z in blatt) - sum(zaehle(z) for p in auf_blatt for z in refs[p][2])
        print("%s: sheet %d with pages %s at (%d, %d) of %dx%d printer pixels (%.2f x %.2f in), %d pixels differ, "
              "%d ink pixels beside the pages" % (name, nr, auf_blatt, ort[0], ort[1], bw, bh, breite / dpi,
                                                  hoehe / dpi, fehler[ort], draussen))
        pruefe(fehler[ort] == 0, name + ": sheet %d: %d pixels differ from bwrender's pages %s"
               % (nr, fehler[ort], auf_blatt))
        pruefe(draussen == 0, name + ": sheet %d: %d ink pixels beside the pages" % (nr, draussen))


def pruefe_blatt(q, s, refs, name, dpi, blaetter, dok="beispiel"):
    """The job that arrived in the queue's output file."""
    pruefe(os.path.exists(q.ausgabe), name + ": no job arrived")
    ps = os.path.join(s.dir, name + ".ps")
    shutil.copy(q.ausgabe, ps)
    pruefe_job(s, ps, refs, name, dpi, blaetter, dok)
    os.remove(q.ausgabe)


def tinte(w, h, zeilen):
    """The ink pixels of a PBM image as a set of (x, y)."""
    punkte = set()
    for y, z in enumerate(zeilen):
        v = int.from_bytes(z, "big")
        breite = len(z) * 8
        while v:
            b = v.bit_length() - 1
            x = breite - 1 - b
            if x < w:
                punkte.add((x, y))
            v &= ~(1 << b)
    return punkte


def kasten(punkte):
    xs = [p[0] for p in punkte]
    ys = [p[1] for p in punkte]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def pruefe_skaliert(name, ps, dpi, blaetter, refs, zaehler, nenner):
    """Sheets at dpi that hold pages (bwrender's, as refs) scaled by
    zaehler / nenner, side by side from the top-left corner: each ink pixel
    of a sheet over ink of its page and each ink pixel of a page on the
    sheet, within one page pixel; the inked area where it is on the page.
    For a page of the screen's resolution in its true size the factor is
    the printer's resolution over the screen's. A reduction (zaehler <
    nenner) may drop lines one page pixel thin: there each ink pixel of the
    sheet must lie within two page pixels of ink and all but a tenth
    of the page's ink must show within two pixels."""
    pbm = os.path.join(os.path.dirname(ps), name + "-%d.pbm")
    r = lauf(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pbmraw", "-r%d" % dpi,
              "-sOutputFile=" + pbm, ps])
    pruefe(r.returncode == 0 and os.path.exists(pbm % 1), name + ": Ghostscript failed")
    pruefe(not os.path.exists(pbm % (len(blaetter) + 1)), name + ": more sheets than %d" % len(blaetter))
    weit = 2 if zaehler < nenner else 1
    nah = lambda menge, x, y: any((x + dx, y + dy) in menge
                                  for dx in range(-weit, weit + 1) for dy in range(-weit, weit + 1))
    for nr, auf_blatt in enumerate(blaetter, 1):
        pruefe(os.path.exists(pbm % nr), name + ": Ghostscript gave no sheet %d" % nr)
        blatt = tinte(*lies_pbm(pbm % nr))
        links = 0
        for p in auf_blatt:
            rw = refs[p][0]
            breite = rw * zaehler // nenner
            teil = {(x - links, y) for x, y in blatt if links <= x < links + breite}
            ref = tinte(*refs[p])
            pruefe(teil, name + ": sheet %d: page %d is blank" % (nr, p))
            abgebildet = {(x * nenner // zaehler, y * nenner // zaehler) for x, y in teil}
            daneben = sum(1 for x, y in abgebildet if not nah(ref, x, y))
            fehlt = sum(1 for x, y in ref if not nah(abgebildet, x, y))
            kb, kr = kasten(teil), kasten(ref)
            soll = [k * zaehler / nenner for k in kr]
            print("%s: sheet %d page %d: inked area %s on the sheet, %s expected (pixels at %d dpi); %d sheet "
                  "pixels off the page's ink, %d of its %d ink pixels missing"
                  % (name, nr, p, kb, tuple(round(k) for k in soll), dpi, daneben, fehlt, len(ref)))
            pruefe(all(abs(b - k) <= max(zaehler / nenner, 1) * weit + 1 for b, k in zip(kb, soll)),
                   name + ": sheet %d: the inked area of page %d is not where it is on the page" % (nr, p))
            pruefe(daneben == 0, name + ": sheet %d: %d ink pixels lie off page %d's ink" % (nr, daneben, p))
            erlaubt = len(ref) // 10 if zaehler < nenner else 0
            pruefe(fehlt <= erlaubt, name + ": sheet %d: %d ink pixels of page %d are missing" % (nr, fehlt, p))
            links += breite
        pruefe(all(x < links for x, y in blatt), name + ": sheet %d: ink beside the pages" % nr)


def ein_job(q, s, a, name, filter, **mehr):
    """print_test.exe with filter, which sends one job: its PostScript."""
    vorher = q.fertige_jobs()
    lauf_test(s, a, filter, True, **mehr)
    # print_test.exe has ended: every job it sent is done once the queue is empty.
    pruefe(q.warte_auf_jobs(vorher + 1), name + ": the job did not complete")
    pruefe(q.fertige_jobs() == vorher + 1, name + ": more than one job")
    pruefe(os.path.exists(q.ausgabe), name + ": no job arrived")
    ps = os.path.join(s.dir, name + ".ps")
    shutil.move(q.ausgabe, ps)
    return ps


def groessen(q, s, a, dvi, baeume, refs):
    """The displayed page at each screen resolution and font tree of
    GROESSEN on the printer at its resolution."""
    for name, sdpi, baum, dpi, art in GROESSEN:
        schreibe_cnf(s, s.dir, sdpi, baeume[baum], s.winpfad)
        ps = ein_job(q, s, a, name, "Printer.TrueSizeOnThePrinter", BW_DRUCKER_DPI=str(dpi))
        if art == "gerendert":
            pruefe_job(s, ps, refs(dvi, dpi, baeume[baum]), name, dpi, [[1]])
        else:
            pruefe_skaliert(name, ps, dpi, [[1]], refs(dvi, sdpi, baeume[baum]), dpi, sdpi)


def zwei_auf_blatt(q, s, a, refs):
    """Two pages side by side, each in its true size wider than half the
    sheet: both reduced together to the sheet's width (the queue's paper is
    printable to its edges)."""
    ps = ein_job(q, s, a, "range_side_by_side", "PrintRange.TwoPagesOnASheet")
    blatt = lies_pbm(ps_blatt(ps, 300))
    breite = refs[1][0] + refs[2][0]
    pruefe(breite > blatt[0], "range_side_by_side: two pages fit the sheet in their true size")
    pruefe_skaliert("range_side_by_side", ps, 300, [[1, 2], [3]], refs, blatt[0], breite)


def ps_blatt(ps, dpi):
    """The first sheet of a job as a PBM file at dpi."""
    pbm = ps + ".1.pbm"
    r = lauf(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pbmraw", "-r%d" % dpi, "-dLastPage=1",
              "-sOutputFile=" + pbm, ps])
    pruefe(r.returncode == 0 and os.path.exists(pbm), "Ghostscript failed on " + ps)
    return pbm


def ohne_job(q, s, a, dvi):
    """The dialog cancelled and the job cancelled in its box: nothing
    reaches the queue."""
    vorher = q.fertige_jobs()
    lauf_test(s, a, OHNE_JOB, True, BW_FUENF=s.winpfad(dvi))
    pruefe(bwgui.warte_bis(q.leer, 120), "no_job: the queue does not empty")
    pruefe(q.fertige_jobs() == vorher and not os.path.exists(q.ausgabe), "no_job: a job reached the queue")


def in_datei(q, s, a, refs):
    """-a: the range goes into the file named, not to the queue's output."""
    datei = os.path.join(s.dir, "druckdatei.ps")
    vorher = q.fertige_jobs()
    lauf_test(s, a, "PrintRange.IntoAFile", True, BW_DRUCKDATEI=s.winpfad(datei))
    pruefe(bwgui.warte_datei(datei) is not None, "into_file: nothing was written to " + datei)
    # print_test.exe has ended: a job it sent is in the queue, until printed.
    pruefe(bwgui.warte_bis(q.leer, 120), "into_file: the queue does not empty")
    pruefe(not os.path.exists(q.ausgabe), "into_file: the job went to the printer as well")
    pruefe_job(s, datei, refs, "into_file", 300, [[2]])
    pruefe(q.fertige_jobs() == vorher, "into_file: a job went through the queue")


def programm(q, s, a, refs, dok, oeffne, blaetter):
    """The viewer itself: the print dialog opened by `oeffne` (the toolbar's
    button or Ctrl+P) and confirmed with Return, one job."""
    vorher = q.fertige_jobs()
    s.starte(a.exe, dok + ".dvi")
    s.warte_titel(bwgui.seite(1))
    oeffne()
    dlg = s.warte_fenster(DRUCKDIALOG)
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    pruefe(q.warte_auf_jobs(vorher + 1), "program: no job after the print dialog")
    # The viewer idle again (its screen settled), every job it sent printed.
    s.ruhig()
    pruefe(q.warte_auf_jobs(vorher + 1), "program: the queue does not empty")
    pruefe(q.fertige_jobs() == vorher + 1, "program: more than one job")
    pruefe_blatt(q, s, refs, "programm_" + dok, 300, blaetter, dok)
    pruefe(b"Schicke Daten an den Drucker" in s.datei(dok + ".prt"),
           "program: the protocol lacks 'Schicke Daten an den Drucker'")
    s.taste("alt+x")
    pruefe(s.warte_ende(), "program: Alt+X did not end the program")


def lauf_test(s, a, filter, drucker, **mehr):
    env = dict(s.env, BW_GUI_WORK=s.winpfad(s.work), **mehr)
    if drucker:
        env["BW_DRUCKER"] = DRUCKER
    r = subprocess.run(["wine", s.winpfad(a.printtest), "--gtest_filter=" + filter], cwd=s.dir, env=env,
                       timeout=300)
    pruefe(r.returncode == 0, "print_test failed (%s)" % filter)


def fuenf_seiten(s):
    """The five pages of fuenf.tex, typeset in the work directory."""
    dvi = os.path.join(s.work, "fuenf.dvi")
    if not os.path.exists(dvi):
        r = lauf(["tex", "-interaction=nonstopmode", os.path.join(bwgui.REPO, "tests", "gui", "fuenf.tex")],
                 cwd=s.work)
        pruefe(r.returncode == 0 and os.path.exists(dvi), "tex failed on fuenf.tex")
    return dvi


def drucken(a):
    work = a.work
    dvi = os.path.join(work, "beispiel.dvi")
    if not os.path.exists(dvi):
        print("no sample in %s: run bwgui.py setup first" % work)
        return SKIP
    with Warteschlange() as q, bwgui.Sitzung(work, "drucken") as s:
        # Before Wine first runs in the session's prefix: Wine takes the
        # CUPS queues into it.
        s.env.update(CUPS_SERVER=q.sock)
        queue = q.bereit()
        s.cnf()
        if not queue:
            print("no printer queue could be started: the memory device context only")
            lauf_test(s, a, "PrintPage.*", False)
            return SKIP
        lauf_test(s, a, "PrintPage.*", False)
        # The fonts of dvi.cnf at 101 dpi only: the record at another
        # resolution is refused when the job would open it.
        lauf_test(s, a, "Printer.TheRecordAtThePrintersResolutionNeedsEveryFont", True)
        fuenf = fuenf_seiten(s)
        baeume = font_baeume(s, (dvi, fuenf))
        gemacht = {}

        def refs(d, dpi, fonts):
            if (d, dpi, fonts) not in gemacht:
                gemacht[(d, dpi, fonts)] = referenz(s, a, d, dpi, fonts)
            return gemacht[(d, dpi, fonts)]

        groessen(q, s, a, dvi, baeume, refs)
        # Everything else with every font at hand: pages at the printer's resolution.
        s.cnf(fonts=baeume["alle"])
        for tests, name, dpi, dok, blaetter in LAEUFE:
            d = os.path.join(s.work, dok + ".dvi")
            ps = ein_job(q, s, a, name, tests, BW_FUENF=s.winpfad(d))
            pruefe_job(s, ps, refs(d, dpi, baeume["alle"]), name, dpi, blaetter, dok)
        zwei_auf_blatt(q, s, a, refs(dvi, 300, baeume["alle"]))
        ohne_job(q, s, a, fuenf)
        in_datei(q, s, a, refs(dvi, 300, baeume["alle"]))
        if a.exe:
            programm(q, s, a, refs(dvi, 300, baeume["alle"]), "beispiel",
                     lambda: s.klicke_knopf(bwgui.DRUCKEN), [[1]])
            programm(q, s, a, refs(fuenf, 300, baeume["alle"]), "fuenf", lambda: s.taste("ctrl+p"),
                     [[1], [2], [3], [4], [5]])
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--work", required=True)
    p.add_argument("--printtest", required=True)
    p.add_argument("--bwrender")
    p.add_argument("--exe")
    a = p.parse_args()
    if not bwgui.werkzeuge_da(("Xvfb", "wine", "winepath", "cupsd", "lpadmin", "lpstat", "gs", "xdotool", "import", "convert")):
        return SKIP
    if not os.path.exists(PPD):
        print("missing printer description " + PPD)
        return SKIP
    try:
        return drucken(a)
    except Fehler as e:
        print("FAILED drucken: %s" % e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
