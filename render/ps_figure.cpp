// PostScript figures through Ghostscript. The figure's file name comes
// from the DVI file: it is looked up like an image's and handed to
// Ghostscript as the one file to read, an argument of its own; nothing of
// the special's text reaches the PostScript that Ghostscript runs but
// numbers this file has read and written again itself.
#include "render/ps_figure.h"

#include <cstdio>
#include <cstring>

#include "config/paths.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "render/bitmap.h"
#include "render/colour.h"
#include "render/eps_box.h"
#include "render/image.h"
#include "render/ps_figure_cache.h"
#include "render/special_text.h"

namespace {

const int32_t NORMALE_WARTEZEIT = 10000;  // a figure takes Ghostscript a fraction of a second
int32_t wartezeit = NORMALE_WARTEZEIT;
long fehlend;
bool nur_text;

const int64_t GROESSTER_WERT = 1000000000;  // thousandths of a big point: 350 m
const int32_t PFAD = 128;
const int32_t PBM_KOPF = 512;               // room for the header and its comment
// Ghostscript's bounds. Memory: the largest image a figure may have is
// 64 MB (MAX_BILD_BYTES), which Ghostscript renders in bands within some
// 100 MB of address space; 512 MB leaves it ample room for large
// figures and their fonts while a figure that allocates without end stops
// there, well within what a 32-bit Windows program and a shared machine
// can spare. Files: it writes none of its own but band files of a large
// page; 128 MB holds those and stops a figure that fills the disk.
const uint64_t GS_SPEICHER = 512ull << 20;
const uint64_t GS_DATEI = 128ull << 20;
int64_t gs_spitze;  // the most memory a run held

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The file name: quoted, or up to the first blank.
const char* name_lesen(const char* p, char* name, size_t groesse) {
    size_t n = 0;
    char ende = 0;
    if (*p == '"') ende = *p++;
    for (; *p != 0 && (ende ? *p != ende : !blank(*p)); ++p)
        if (n + 1 < groesse) name[n++] = *p;
    name[n] = 0;
    if (ende && *p == ende) ++p;
    return p;
}

bool schluessel(const char* p, const char* wort, const char** wert) {
    size_t n = std::strlen(wort);
    if (std::strncmp(p, wort, n) != 0 || p[n] != '=') return false;
    *wert = p + n + 1;
    return true;
}

int64_t skaliert(int64_t v, int64_t mal, int64_t durch) { return durch > 0 ? v * mal / durch : 0; }

// Thousandths of a big point to pixels, rounded; -1 beyond any page.
int64_t pixel(int64_t tausendstel_bp, int32_t dpi) {
    if (tausendstel_bp < 0 || dpi <= 0 || tausendstel_bp > (INT64_MAX - 36000) / dpi) return -1;
    return (tausendstel_bp * dpi + 36000) / 72000;
}

// The %%BoundingBox of the file's header, in thousandths.
bool bbox_der_datei(const char* pfad, PS_FIGUR* f) {
    int64_t v[4];
    if (!eps_box_lesen(pfad, v)) return false;
    f->llx = v[0], f->lly = v[1], f->urx = v[2], f->ury = v[3];
    f->bbox = true;
    return true;
}

void melde(DVI_DOC* doc, const char* was, const char* name) {
    Message(doc, was);
    WriteLN(doc, name);
}

// The first image of Ghostscript's pbmraw output ("P4", comments, width,
// height, one blank, the rows) into img; false when it is not w x h.
bool pbm_lesen(const uint8_t* b, int32_t laenge, int32_t w, int32_t h, MFDB* img) {
    int32_t i = 0;
    if (laenge < 2 || b[0] != 'P' || b[1] != '4') return false;
    i = 2;
    int64_t zahl[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        for (;;) {
            while (i < laenge && blank((char)b[i])) ++i;
            if (i < laenge && b[i] == '#') {
                while (i < laenge && b[i] != '\n') ++i;
                continue;
            }
            break;
        }
        if (i >= laenge || b[i] < '0' || b[i] > '9') return false;
        for (; i < laenge && b[i] >= '0' && b[i] <= '9'; ++i)
            if (zahl[k] < 1000000) zahl[k] = zahl[k] * 10 + (b[i] - '0');
    }
    if (zahl[0] != w || zahl[1] != h || i >= laenge) return false;
    ++i;  // the one blank before the rows
    bild_beschreiben(img, w, h);
    if (!bild_pixel(img)) return false;
    int32_t zeile = (w + 7) / 8;
    for (int32_t r = 0; r < h; ++r) {
        int64_t ab = (int64_t)i + (int64_t)r * zeile;
        if (ab + zeile > laenge) break;  // what Ghostscript did not write stays paper
        std::memcpy(img->fd_addr + (size_t)r * bild_zeile(img), b + ab, (size_t)zeile);
    }
    return true;
}

}  // namespace

// It runs shut in: in an empty folder of its own, which is also its
// temporary folder and goes with the run, the file named by its full path
// (never a name it could take for an option, a device or a pipe), with
// bounds on time, memory, the files it writes and its output.
int ghostscript_lauf(const DVI_DOC* doc, const char* pfad, const char* vorspann, int32_t w, int32_t h, MFDB* img) {
    char datei[1024];
    if (!plat_voller_dateiname(pfad, datei, sizeof datei)) return PROG_FEHLER;
    char aufloesung[32], groesse[32];
    std::snprintf(aufloesung, sizeof aufloesung, "-r%ldx%ld", (long)doc->h_dpi, (long)doc->v_dpi);
    std::snprintf(groesse, sizeof groesse, "-g%ldx%ld", (long)w, (long)h);
    size_t namen = 0;
    const char* const* programme = plat_ghostscript_namen(&namen);
    int32_t laenge = PBM_KOPF + (int32_t)((w + 7) / 8) * h;
    uint8_t* aus = (uint8_t*)plat_alloc((size_t)laenge + 1);
    if (!aus) return PROG_FEHLER;
    int r = PROG_FEHLT;
    const PLAT_SCHRANKEN schranken = {wartezeit, GS_SPEICHER, GS_DATEI};
    for (size_t i = 0; r == PROG_FEHLT; ++i) {
        const char* programm = GHOSTSCRIPT[0] ? (i == 0 ? GHOSTSCRIPT : nullptr) : i < namen ? programme[i] : nullptr;
        if (!programm) break;
        char gefunden[1024];
        if (plat_programm_finden(programm, gefunden, sizeof gefunden) != 1) continue;  // no folder for none
        char ordner[512];
        if (!plat_scratch_dir(ordner, sizeof ordner)) {
            r = PROG_FEHLER;
            break;
        }
        const char* argv[] = {programm, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dFIXEDMEDIA", "-sstdout=%stderr",
                              "-sDEVICE=pbmraw", aufloesung, groesse, "-sOutputFile=-", "-c", vorspann, "-f", datei,
                              "-c", "systemdict /showpage get exec", nullptr};
        PLAT_VERBRAUCH verbrauch;
        r = plat_run_eingesperrt(ordner, argv, &schranken, (char*)aus, laenge + 1, &verbrauch);
        plat_remove_scratch(ordner);
        if (verbrauch.speicher > gs_spitze) gs_spitze = verbrauch.speicher;
    }
    if (r == PROG_OK && !pbm_lesen(aus, laenge, w, h, img)) r = PROG_FEHLER;
    plat_free(aus);
    return r;
}

namespace {

// Runs Ghostscript over the figure: PROG_OK with the image in img, or
// why not. `seite`: the code that places a file without a box instead of
// the box's.
int gs_lauf(DVI_DOC* doc, const char* pfad, const PS_FIGUR* f, int32_t w, int32_t h, MFDB* img,
            const char* seite = nullptr) {
    if (seite) return ghostscript_lauf(doc, pfad, seite, w, h, img);
    char vorspann[256];
    // The box scaled to w x h pixels, its lower-left corner at the origin;
    // the figure's own showpage does nothing, the one after it prints.
    std::snprintf(vorspann, sizeof vorspann,
                  "%ld 72000 mul %ld %lld mul div %ld 72000 mul %ld %lld mul div scale "
                  "%lld 1000 div neg %lld 1000 div neg translate /showpage {} def",
                  (long)w, (long)doc->h_dpi, (long long)(f->urx - f->llx), (long)h, (long)doc->v_dpi,
                  (long long)(f->ury - f->lly), (long long)f->llx, (long long)f->lly);
    return ghostscript_lauf(doc, pfad, vorspann, w, h, img);
}

// A filled rectangle from (ax, ay) to (bx, by), cut to the strip.
void balken(SEITE* s, int64_t ax, int64_t ay, int64_t bx, int64_t by, bool loeschen) {
    int64_t breite = 16 * (int64_t)s->wweite, hoehe = s->hoehe;
    if (ax < 0) ax = 0;
    if (ay < 0) ay = 0;
    if (bx >= breite) bx = breite - 1;
    if (by >= hoehe) by = hoehe - 1;
    if (bx < ax || by < ay) return;
    box_in_bitmap(s->bitmap, 2 * s->wweite, (int32_t)ax, (int32_t)ay, (int32_t)(bx - ax + 1), (int32_t)(by - ay + 1),
                  loeschen);
}

// A one-pixel frame of w x h pixels with its lower-left corner at the
// reference point.
void rahmen(DVI_DOC* doc, SEITE* s, int32_t w, int32_t h) {
    if (!s || !s->bitmap) return;
    int64_t x0 = (int64_t)doc->i_cur_h - s->x, y1 = (int64_t)doc->i_cur_v - s->y;
    int64_t x1 = x0 + (w > 1 ? w : 1) - 1, y0 = y1 - (h > 1 ? h : 1) + 1;
    bool loeschen = papierfarbe(doc);
    balken(s, x0, y0, x1, y0, loeschen);
    balken(s, x0, y1, x1, y1, loeschen);
    balken(s, x0, y0, x0, y1, loeschen);
    balken(s, x1, y0, x1, y1, loeschen);
}

// Why the figure of file d could not be drawn, said once per file.
void warum_melden(DVI_DOC* doc, FIGUR_DATEI* d, const char* warum, const char* name) {
    if (d && d->gemeldet) return;
    melde(doc, warum, name);
    if (d) d->gemeldet = true;
}

// A figure that has no box or size.
void unbrauchbar(DVI_DOC* doc, const char* pfad, const char* warum, const char* name) {
    ++fehlend;
    char kennung[sizeof(FIGUR_DATEI::kennung)];
    figur_kennung(pfad, kennung, sizeof kennung);
    warum_melden(doc, figur_datei(kennung, true), warum, name);
}

uint64_t bild_bytes(int32_t w, int32_t h) { return (uint64_t)((w + 15) / 16) * 2 * (uint64_t)h; }

// Renders the figure into img, or says why it cannot be (img then holds
// no pixels); `da`: the file is there.
void rendern(DVI_DOC* doc, const char* pfad, bool da, const FIGUR_SCHLUESSEL* s, const PS_FIGUR* f, MFDB* img) {
    FIGUR_DATEI* d = figur_datei(s->kennung, true);
    int32_t w = s->w, h = s->h;
    const char* warum = nullptr;
    if (bild_bytes(w, h) > MAX_BILD_BYTES) {
        warum = "PostScript-Figur zu groß, nur Rahmen: ";
    } else if (!da) {
        warum = "Fehler beim Öffnen von PostScript-Datei: ";
    } else if (d && d->zeit) {
        // Out of time at one size, it would be at another, under any name.
        warum = "Ghostscript antwortet nicht, abgebrochen: ";
    } else {
        char zeile[PFAD + 48];
        std::snprintf(zeile, sizeof zeile, "%s, %ld x %ld Punkte", f->name, (long)w, (long)h);
        protokoll_still();
        Message(doc, "Lese PostScript-Datei: ");
        WriteLN(doc, zeile);
        figuren_platz(bild_bytes(w, h));
        int r = gs_lauf(doc, pfad, f, w, h, img);
        if (r == PROG_FEHLT) {
            warum = "Ghostscript nicht gefunden, nur Rahmen: ";
        } else if (r == PROG_ZEIT) {
            if (d) d->zeit = true;
            warum = "Ghostscript antwortet nicht, abgebrochen: ";
        } else if (r != PROG_OK) {
            warum = "Ghostscript kann PostScript-Datei nicht lesen: ";
        }
    }
    if (!warum) return;
    bild_frei(img);
    warum_melden(doc, d, warum, f->name);
}

// True when Ghostscript drew nothing into the image.
bool leer(const MFDB* img) {
    size_t n = ((size_t)img->fd_w + 7) / 8;
    for (int32_t r = 0; r < img->fd_h; ++r) {
        const uint8_t* z = img->fd_addr + (size_t)r * bild_zeile(img);
        for (size_t i = 0; i < n; ++i)
            if (z[i]) return false;
    }
    return true;
}

// A file without a bounding box, included as dvips includes it: drawn in
// the page's coordinates, big points from the reference point (y up),
// over the strip of the page held. One that draws nothing (outlines and
// other pdfmarks, header code) passes without a word and is not run
// again while it is unchanged (kept as an entry of no size and no
// pixels); one that cannot be run is reported once.
void ohne_box(DVI_DOC* doc, SEITE* s, const char* pfad, PS_FIGUR* f) {
    const char* warum = "Keine BoundingBox in PostScript-Datei: ";
    if (!s || !s->bitmap) return;  // no page drawn: nothing to place
    PLAT_STEMPEL st;
    if (plat_file_stamp(pfad, &st) != 1) {
        unbrauchbar(doc, pfad, "Fehler beim Öffnen von PostScript-Datei: ", f->name);
        return;
    }
    FIGUR_SCHLUESSEL nichts;
    figur_schluessel(pfad, 0, 0, doc->h_dpi, doc->v_dpi, 0, 0, 0, 0, &nichts);
    if (figur_suchen(&nichts, &st, doc)) return;
    FIGUR_DATEI* d = figur_datei(nichts.kennung, true);
    int32_t w = 16 * s->wweite, h = s->hoehe;
    if ((d && d->zeit) || bild_bytes(w, h) > MAX_BILD_BYTES) {
        ++fehlend;
        warum_melden(doc, d, warum, f->name);
        return;
    }
    int64_t mag = doc->mag > 0 ? doc->mag : 1000;
    char vorspann[256];
    std::snprintf(vorspann, sizeof vorspann,
                  "%lld 72 mul %ld div %lld 72 mul %ld div translate "
                  "%lld %lld mul 100000000 div %lld %lld mul 100000000 div scale /showpage {} def",
                  (long long)doc->i_cur_h - s->x, (long)doc->h_dpi, (long long)h - (doc->i_cur_v - s->y),
                  (long)doc->v_dpi, (long long)mag, (long long)f->hscale, (long long)mag, (long long)f->vscale);
    MFDB img = {};
    int r = gs_lauf(doc, pfad, f, w, h, &img, vorspann);
    if (r != PROG_OK) {
        bild_frei(&img);
        if (r == PROG_ZEIT && d) d->zeit = true;
        ++fehlend;
        warum_melden(doc, d, warum, f->name);
        return;
    }
    if (leer(&img)) {
        MFDB keins = {};
        figur_behalten(&nichts, &st, doc, &keins);
    } else if (SHOW_IMG) {
        int32_t h0 = doc->i_cur_h, v0 = doc->i_cur_v;
        doc->i_cur_h = s->x, doc->i_cur_v = s->y;
        bild_setzen(doc, s, &img, doc->h_dpi, doc->v_dpi, 0, false);
        doc->i_cur_h = h0, doc->i_cur_v = v0;
    }
    bild_frei(&img);
}

void figur(DVI_DOC* doc, SEITE* seite, PS_FIGUR* f) {
    char pfad[PFAD], quelle[sizeof f->name];
    std::memcpy(quelle, f->name, sizeof quelle);
    pfad_convert(pfad, quelle, GRAFIKEN, doc->datei, ".eps");
    if (!pfad[0]) std::snprintf(pfad, sizeof pfad, "%s", f->name);
    // A FIFO, a device or a directory is neither read nor handed on.
    if (plat_datei_art(pfad) == PLAT_ANDERES) {
        unbrauchbar(doc, pfad, "Fehler beim Öffnen von PostScript-Datei: ", f->name);
        return;
    }
    if (!f->bbox && !bbox_der_datei(pfad, f)) {
        ohne_box(doc, seite, pfad, f);
        return;
    }
    int32_t w = 0, h = 0;
    if (!ps_figur_pixel(doc, f, &w, &h)) {
        unbrauchbar(doc, pfad, "PostScript-Figur ohne Größe: ", f->name);
        return;
    }
    FIGUR_SCHLUESSEL s;
    figur_schluessel(pfad, w, h, doc->h_dpi, doc->v_dpi, f->llx, f->lly, f->urx, f->ury, &s);
    PLAT_STEMPEL st;
    bool da = plat_file_stamp(pfad, &st) == 1;
    FIGUR_EINTRAG* g = figur_suchen(&s, &st, doc);
    MFDB eigen = {};
    if (!g) {
        rendern(doc, pfad, da, &s, f, &eigen);
        g = figur_behalten(&s, &st, doc, &eigen);
    }
    // Not kept (memory short): drawn once from its own pixels.
    const MFDB* img = g ? &g->img : &eigen;
    if (img->fd_addr) {
        if (SHOW_IMG) bild_setzen(doc, seite, img, doc->h_dpi, doc->v_dpi, 1, false);
    } else {
        ++fehlend;
        rahmen(doc, seite, w, h);
    }
    if (!g) bild_frei(&eigen);
}

}  // namespace

bool ps_figur_lesen(const char* text, PS_FIGUR* f) {
    std::memset(f, 0, sizeof *f);
    const char* p = name_lesen(text, f->name, sizeof f->name);
    if (!f->name[0]) return false;
    int64_t rwi = 0, rhi = 0;
    f->hscale = f->vscale = 100000;
    int gesetzt = 0;
    while (*p) {
        while (blank(*p)) ++p;
        const char* w = nullptr;
        int64_t v = 0;
        int64_t* ziel = nullptr;
        if (schluessel(p, "llx", &w)) ziel = &f->llx, gesetzt |= 1;
        else if (schluessel(p, "lly", &w)) ziel = &f->lly, gesetzt |= 2;
        else if (schluessel(p, "urx", &w)) ziel = &f->urx, gesetzt |= 4;
        else if (schluessel(p, "ury", &w)) ziel = &f->ury, gesetzt |= 8;
        else if (schluessel(p, "rwi", &w)) ziel = &rwi;
        else if (schluessel(p, "rhi", &w)) ziel = &rhi;
        else if (schluessel(p, "hscale", &w)) ziel = &f->hscale;
        else if (schluessel(p, "vscale", &w)) ziel = &f->vscale;
        if (ziel && tausendstel(&w, GROESSTER_WERT, &v)) {
            *ziel = v;
            p = w;
        }
        while (*p && !blank(*p)) ++p;  // keys not used here, and their values
    }
    f->bbox = gesetzt == 15;
    // rwi and rhi are tenths of a big point.
    f->breite = rwi > 0 ? rwi / 10 : 0;
    f->hoehe = rhi > 0 ? rhi / 10 : 0;
    return true;
}

bool ps_figur_pixel(const DVI_DOC* doc, const PS_FIGUR* f, int32_t* w, int32_t* h) {
    int64_t bw = f->urx - f->llx, bh = f->ury - f->lly;
    if (bw <= 0 || bh <= 0 || doc->h_dpi <= 0 || doc->v_dpi <= 0) return false;
    int64_t tw = bw, th = bh;
    if (f->breite > 0 && f->hoehe > 0) {
        tw = f->breite, th = f->hoehe;
    } else if (f->breite > 0) {
        tw = f->breite, th = skaliert(bh, f->breite, bw);
    } else if (f->hoehe > 0) {
        th = f->hoehe, tw = skaliert(bw, f->hoehe, bh);
    } else {
        tw = skaliert(bw, f->hscale, 100000);
        th = skaliert(bh, f->vscale, 100000);
    }
    if (tw <= 0 || th <= 0 || tw > GROESSTER_WERT || th > GROESSTER_WERT) return false;
    int64_t mag = doc->mag > 0 ? doc->mag : 1000;
    int64_t pw = pixel(skaliert(tw, mag, 1000), doc->h_dpi);
    int64_t ph = pixel(skaliert(th, mag, 1000), doc->v_dpi);
    if (pw < 1 || ph < 1 || pw > INT32_MAX / 2 || ph > INT32_MAX / 2) return false;
    *w = (int32_t)pw;
    *h = (int32_t)ph;
    return true;
}

int ps_figur_special(DVI_DOC* doc, SEITE* seite, const char* str) {
    if (std::strncmp(str, "PSfile=", 7) != 0 && std::strncmp(str, "psfile=", 7) != 0) return 0;
    if (nur_text || doc->text) return 1;  // the text of a page needs no pixels
    PS_FIGUR f;
    if (!ps_figur_lesen(str + 7, &f)) {
        Message(doc, str);
        WriteLN(doc, " ist mir unbekanntes Special!");
        return 1;
    }
    figur(doc, seite, &f);
    return 1;
}

int ps_figur_frei() { return figur_pixel_frei(); }

void ps_figuren_vergessen() { figuren_alle_frei(); }

void ps_figuren_nur_text(bool an) { nur_text = an; }

long ps_figuren_fehlend() { return fehlend; }

int64_t ps_ghostscript_spitze() { return gs_spitze; }

void ps_wartezeit(int32_t ms) { wartezeit = ms > 0 ? ms : NORMALE_WARTEZEIT; }
