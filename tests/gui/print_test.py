#!/usr/bin/env python3
"""Printing the displayed page on a real printer queue.

    print_test.py --work DIR --printtest print_test.exe [--bwrender bwrender.exe]
                  [--exe blattwerk.exe]

DIR is the work directory of bwgui.py (its case "setup" made the sample
document and its fonts). This script starts a CUPS daemon of its own (a
private configuration in a temporary directory, a PostScript printer of
300 dpi whose jobs go into a file), a Wine prefix that sees that queue,
and runs print_test.exe: the page drawn on a memory device context, a job
sent straight to the printer from zoom step 3, one at 600 dpi (the same
pixels, half the size), and the print dialog cancelled and confirmed
(LAEUFE); with --exe also the viewer's own print button and dialog. Each job that arrives is rasterised with
Ghostscript at the printer's resolution and must equal bwrender's page
bitmap of the same page pixel for pixel, at the top-left corner, with
nothing else on the sheet. Every process started here is ended here, by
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
LAEUFE = [
    ("Printer.JobOnThePrinterFromZoomStep3", "job_zoom3", 300, [[1]]),
    ("Printer.JobAt600DpiKeepsThePixels", "job_600dpi", 600, [[1], [1]]),
    ("Printer.Dialog*:Printer.PageThatCannot*:Printer.Busy*", "dialog", 300, [[1]]),
    ("PrintRange.BackwardsFromTheLastPage", "range_backwards", 300, [[3], [2]]),
    ("PrintRange.TwoPagesOnASheet", "range_side_by_side", 300, [[1, 2], [3]]),
]
SEITEN = 3  # pages of the sample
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


def referenz(s, a, dvi):
    """bwrender's pages of dvi at the sample's resolution, as PBM, by number."""
    prog = a.bwrender or os.path.join(bwgui.REPO, "build", "native", "tools", "bwrender")
    pruefe(os.path.exists(prog), "no bwrender at " + prog)
    wine = prog.lower().endswith(".exe")
    pfad = (lambda p: s.winpfad(p)) if wine else (lambda p: p)
    ort = os.path.join(s.dir, "ref")
    os.makedirs(ort, exist_ok=True)
    with open(os.path.join(ort, "dvi.cnf"), "w") as f:
        f.write("#P %s\n#A %d,%d,cx,50,072\n#F 30000001012400100108000000\n"
                % (pfad(os.path.join(s.work, "fonts")), bwgui.DPI, bwgui.DPI))
    out = os.path.join(ort, "ref%d.pbm")
    args = (["wine"] if wine else []) + [pfad(prog), "--out", pfad(out), "--pages", "1-%d" % SEITEN, "--", pfad(dvi)]
    r = lauf(args, cwd=ort, env=s.env)
    pruefe(r.returncode == 0 and all(os.path.exists(out % n) for n in range(1, SEITEN + 1)),
           "bwrender wrote not every page")
    return {n: lies_pbm(out % n) for n in range(1, SEITEN + 1)}


def pruefe_job(s, ps, refs, name, dpi, blaetter):
    """A job's PostScript against the pages: named by the document's title,
    one sheet per entry of blaetter, each sheet holding exactly its pages
    side by side from the top-left corner, pixel for pixel."""
    with open(ps, "rb") as f:
        daten = f.read()
    titel = re.search(rb"^%%Title: (.*)$", daten[:4096], re.M)
    titel = titel and titel.group(1).decode("latin-1")
    pruefe(titel and re.match(r"\[1\] .*beispiel\.dvi\s*$", titel, re.I),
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


def pruefe_blatt(q, s, refs, name, dpi, blaetter):
    """The job that arrived in the queue's output file."""
    pruefe(os.path.exists(q.ausgabe), name + ": no job arrived")
    ps = os.path.join(s.dir, name + ".ps")
    shutil.copy(q.ausgabe, ps)
    pruefe_job(s, ps, refs, name, dpi, blaetter)
    os.remove(q.ausgabe)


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


def programm(q, s, a, ref):
    """The viewer itself: the toolbar's print button, the print dialog
    confirmed with Return, one job with the displayed page."""
    vorher = q.fertige_jobs()
    s.starte(a.exe, "beispiel.dvi")
    s.warte_titel(bwgui.seite(1))
    s.klicke_knopf(bwgui.DRUCKEN)
    dlg = s.warte_fenster(DRUCKDIALOG)
    lauf(["xdotool", "windowfocus", "--sync", dlg], env=s.env)
    lauf(["xdotool", "key", "Return"], env=s.env)
    pruefe(q.warte_auf_jobs(vorher + 1), "program: no job after the print dialog")
    # The viewer idle again (its screen settled), every job it sent printed.
    s.ruhig()
    pruefe(q.warte_auf_jobs(vorher + 1), "program: the queue does not empty")
    pruefe(q.fertige_jobs() == vorher + 1, "program: more than one job")
    pruefe_blatt(q, s, ref, "programm", 300, [[1]])
    pruefe(b"Schicke Daten an den Drucker" in s.datei("beispiel.prt"),
           "program: the protocol lacks 'Schicke Daten an den Drucker'")
    s.taste("alt+x")
    pruefe(s.warte_ende(), "program: Alt+X did not end the program")


def lauf_test(s, a, filter, drucker, **mehr):
    env = dict(s.env, BW_GUI_WORK=s.winpfad(s.work), **mehr)
    if drucker:
        env["BW_DRUCKER"] = DRUCKER
    r = subprocess.run(["wine", s.winpfad(a.printtest), "--gtest_filter=" + filter], cwd=s.dir, env=env,
                       timeout=150)
    pruefe(r.returncode == 0, "print_test failed (%s)" % filter)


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
        ref = referenz(s, a, dvi)
        lauf_test(s, a, "PrintPage.*", False)
        for tests, name, dpi, blaetter in LAEUFE:
            vorher = q.fertige_jobs()
            lauf_test(s, a, tests, True)
            # print_test.exe has ended: every job it sent is done once the queue is empty.
            pruefe(q.warte_auf_jobs(vorher + 1), name + ": the job did not complete")
            pruefe(q.fertige_jobs() == vorher + 1, name + ": more than one job")
            pruefe_blatt(q, s, ref, name, dpi, blaetter)
        in_datei(q, s, a, ref)
        if a.exe:
            programm(q, s, a, ref)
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
