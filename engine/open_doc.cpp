// Opening a document: search paths and protocol, the trailer and the
// postamble, the whole-file cache, the page grid from the margins, the
// page table and the start page.
#include "engine/open_doc.h"

#include <cstdio>
#include <cstring>

#include "config/paths.h"
#include "core/alloc_retry.h"
#include "core/bytes.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/saturate.h"
#include "core/settings.h"
#include "engine/interpreter.h"
#include "engine/message_summary.h"
#include "engine/pages.h"
#include "engine/paper_size.h"
#include "fonts/missing.h"
#include "platform/display.h"
#include "render/units.h"

namespace {

const int32_t PRE = 247;
const int32_t POST = 248;
const int32_t FUELLBYTE = 223;
// pre i[1] num[4] den[4] mag[4] k[1]: the shortest preamble.
const int32_t PRE_LAENGE = 15;
// post p[4] num[4] den[4] mag[4] l[4] u[4] s[2] t[2], post_post q[4].
const int32_t POST_LAENGE = 29;
const int32_t POST_POST_LAENGE = 5;
const int32_t BOP_LAENGE = 45;
const int32_t ERSTE_SEITEN = 50;
// Register sets for a file whose postamble says nothing about its depth.
const uint32_t STACK_OHNE_POSTAMBLE = 256;
const int32_t NAME_GROESSE = 128;

// n bytes of the file at `pos`; false when they cannot all be read.
bool lies_bei(FHANDLE fh, int32_t pos, int32_t n, uint8_t* ziel) { return dvi_lesen(fh, pos, n, ziel) == n; }

// Offset of the identification byte: scanning back from the end over the
// 223 bytes, the first other byte, or 0.
int32_t trailer_ende(FHANDLE fh, int32_t laenge) {
    uint8_t puffer[512];
    int32_t ende = laenge;
    while (ende > 0) {
        int32_t anfang = ende > (int32_t)sizeof puffer ? ende - (int32_t)sizeof puffer : 0;
        if (!lies_bei(fh, anfang, ende - anfang, puffer)) return 0;
        for (int32_t i = ende - anfang - 1; i >= 0; --i)
            if (puffer[i] != FUELLBYTE) return anfang + i;
        ende = anfang;
    }
    return 0;
}

// Bytes of the file at `pos`, from the locked whole-file cache or the file.
bool datei_bytes(DVI_DOC* doc, int32_t pos, int32_t n, uint8_t* ziel) {
    if (doc->cache_all && doc->cache) {
        if (pos < 0 || (int64_t)pos + n > doc->clen) return false;
        std::memcpy(ziel, doc->cache + pos, (size_t)n);
        return true;
    }
    // The single-page cache closes the file after each filling.
    if (!doc->fh) {
        FHANDLE fh = Fopen(doc->datei, 0);
        if (fh == INVALID_FHANDLE) return false;
        doc->fh = fh;
    }
    return lies_bei(doc->fh, pos, n, ziel);
}

// The whole file into a movable block, when allowed, not too large and
// possible; the block stays locked until the postamble pointer has been
// read. A larger file is read a page at a time, so that opening it costs
// its postamble and page table, not its length.
void ganze_datei(DVI_DOC* doc, int32_t laenge) {
    doc->cache_all = 0;
    doc->gross_datei = 0;
    if (LESS_MEM || laenge <= 0) return;
    if (laenge > GANZE_DATEI_GRENZE) {
        doc->gross_datei = 1;
        return;
    }
    MHANDLE h = plat_global_alloc((uint32_t)laenge);
    if (!h) return;
    uint8_t* p = (uint8_t*)plat_global_lock(h);
    if (!p || !lies_bei(doc->fh, 0, laenge, p)) {
        // A file that shrank meanwhile is read page by page instead.
        if (p) plat_global_unlock(h);
        plat_global_free(h);
        return;
    }
    doc->cache_hdl = h;
    doc->cache = p;
    doc->cache_all = 1;
    doc->clen = laenge;
}

void cache_zurueck(DVI_DOC* doc) {
    if (doc->cache_all && doc->cache) plat_global_unlock(doc->cache_hdl);
    if (doc->cache_all) doc->cache = doc->cp = doc->cache_end = nullptr;
}

// The postamble pointer when it points at a post command with room for
// the postamble before the identification byte; -1 otherwise.
int32_t postamble_zeiger(DVI_DOC* doc, int32_t id_pos) {
    uint8_t b[4];
    if (id_pos < 4 || !datei_bytes(doc, id_pos - 4, 4, b)) return -1;
    uint8_t* p = b;
    int32_t q = get_long(&p);
    if (q < PRE_LAENGE || (int64_t)q + POST_LAENGE + POST_POST_LAENGE > id_pos) return -1;
    if (!datei_bytes(doc, q, 1, b) || b[0] != POST) return -1;
    return q;
}

// A file without a usable postamble: the conversion from the preamble, a
// stack of a fixed depth, no last page; the page finder scans the file.
int16_t ohne_postamble(DVI_DOC* doc) {
    doc->last_bop = 0;
    if (doc->fkt == 0) {
        uint8_t b[PRE_LAENGE];
        if (!datei_bytes(doc, 0, PRE_LAENGE, b)) return 0;
        uint8_t* p = b + 2;
        int32_t num = get_long(&p), den = get_long(&p), mag = get_long(&p);
        if (doc->mag == 1000 && mag > 0) doc->mag = mag;
        if (!umrechnung(doc, num, den)) return 0;
        doc->h_dpi = H_DPI;
        doc->v_dpi = V_DPI;
    }
    stack_anlegen(doc, STACK_OHNE_POSTAMBLE);
    return 1;
}

// A last page that cannot be one (outside the pages' part of the file)
// leaves the page finder to scan.
void pruefe_letzte_seite(DVI_DOC* doc, int32_t q) {
    if (doc->last_bop < PRE_LAENGE || (int64_t)doc->last_bop + BOP_LAENGE > q) doc->last_bop = 0;
}

void datei_schliessen(DVI_DOC* doc) {
    if (doc->fh) Fclose(doc->fh);
    doc->fh = 0;
}

// Stops an opening that has no way on.
int16_t abgebrochen(DVI_DOC* doc) {
    cache_zurueck(doc);
    datei_schliessen(doc);
    doc->status.reading = 0;
    end_job_window();
    return 0;
}

void suchpfad(char* ziel, const char* pfad) {
    if (VERSION == KRANICH_TEX)
        snprintf(ziel, NAME_GROESSE, "%s\\res%ld.%.3s", pfad, (long)H_DPI, TREIBER_NAME);
    else
        snprintf(ziel, NAME_GROESSE, "%s\\%s", pfad, TREIBER_NAME);
}

}  // namespace

void baue_suchpfade(DVI_DOC* doc) {
    suchpfad(doc->suchpfad1, FONTPATH1);
    suchpfad(doc->suchpfad2, FONTPATH2);
}

int protokoll_name(const char* dvi, char* out) {
    const char* punkt = std::strrchr(dvi, '.');
    size_t n = punkt ? (size_t)(punkt - dvi) : std::strlen(dvi);
    if (n + 4 >= (size_t)NAME_GROESSE) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, dvi, n);
    std::memcpy(out + n, ".prt", 5);
    return 1;
}

void seiten_geometrie(DVI_DOC* doc) {
    // Sums of lengths in hundredths of a pixel, kept within 32 bits: a
    // margin may be any length a setting can hold.
    doc->min_x = auf32((int64_t)read_pixel(D_RAND_L, doc->h_dpi) - read_pixel(RAND_L, doc->h_dpi));
    doc->min_y = auf32((int64_t)read_pixel(D_RAND_O, doc->v_dpi) - read_pixel(RAND_O, doc->v_dpi));
    doc->off_x = read_pixel(RAND_R, doc->h_dpi);
    doc->off_y = read_pixel(RAND_U, doc->v_dpi);
    // The paper a document names sets the size of a side the user left free.
    int32_t breite = 0, hoehe = 0;
    bool papier = (!BREITE_ON || !HOEHE_ON) && papier_der_datei(doc, &breite, &hoehe);
    if (BREITE_ON) breite = read_pixel(BREITE, doc->h_dpi);
    if (HOEHE_ON) hoehe = read_pixel(HOEHE, doc->v_dpi);
    doc->status.weite = BREITE_ON || papier ? 1 : 0;
    doc->status.hoehe = HOEHE_ON || papier ? 1 : 0;
    if (doc->status.weite) doc->max_x = h_pixel_sp(doc, auf32((int64_t)breite + doc->min_x + doc->off_x));
    if (doc->status.hoehe) doc->max_y = v_pixel_sp(doc, auf32((int64_t)hoehe + doc->min_y + doc->off_y));
    doc->min_x = h_pixel_sp(doc, doc->min_x);
    doc->off_x = h_pixel_sp(doc, doc->off_x);
    doc->min_y = v_pixel_sp(doc, doc->min_y);
    doc->off_y = v_pixel_sp(doc, doc->off_y);
    doc->grund_x = doc->max_x;
    doc->grund_y = doc->max_y;
    seiten_grenzen_setzen(doc);
}

int16_t lese_postamble(DVI_DOC* doc) {
    uint8_t b[1];
    if (!lies_bei(doc->fh, 0, 1, b) || b[0] != PRE) {
        Tos_Fatal(doc, 0, 3220);
        return 0;
    }
    int32_t laenge = Fseek(0, doc->fh, 2);
    doc->max_font = doc->limit_font = 0;
    int32_t id_pos = trailer_ende(doc->fh, laenge);
    ganze_datei(doc, laenge);
    int32_t q = postamble_zeiger(doc, id_pos);
    cache_zurueck(doc);

    int16_t r = 1;
    if (q > 0) {
        r = lese_datei(doc, -1, 0, q, id_pos - 4 - q + 5);
        if (r == 0) {
            datei_schliessen(doc);
            return 0;
        }
        pruefe_letzte_seite(doc, q);
        doc->last_len = (id_pos - 4) - doc->last_bop;
    }
    // A damaged postamble has been reported by the interpreter already.
    if (q <= 0 || r < 0) Tos_Fatal(doc, 0, 3210);
    if (q <= 0 || r < 0 || doc->fkt == 0) {
        if (!ohne_postamble(doc)) {
            Tos_Fatal(doc, 0, 3220);
            datei_schliessen(doc);
            return 0;
        }
    }
    int16_t weiter = 1;
    if (miss) {
        close_miss();
        miss = 0;
        // Yes to "abort?" ends the opening.
        weiter = frage_fehlende_fonts(doc, 3225, 1);
    }
    doc->status.all = 0;
    datei_schliessen(doc);
    return weiter ? 1 : 0;
}

int16_t lese_dvi_datei(DVI_DOC* doc) {
    FHANDLE fh = Fopen(doc->datei, 0);
    if (fh == INVALID_FHANDLE) {
        doc->fh = 0;
        protokoll_still();  // the tools name a file that does not open themselves
        Tos_Fatal_datei(doc, 3223, doc->datei);
        return 0;
    }
    doc->fh = fh;
    // A document read again goes on writing the protocol file it has.
    if (PROTOKOLL_DATEI && !doc->ph) {
        char name[NAME_GROESSE];
        FHANDLE ph = protokoll_name(doc->datei, name) ? Fcreate(name, 0) : INVALID_FHANDLE;
        if (ph == INVALID_FHANDLE) {
            doc->ph = 0;
            Warning(3236);
        } else {
            doc->ph = ph;
        }
    }
    protokoll_still();
    Message(doc, "Lese Datei: ");
    WriteLN(doc, doc->datei);
    return lese_postamble(doc);
}

int16_t neue_seitentabelle(DVI_DOC* doc) {
    if (doc->seiten) plat_free(doc->seiten);
    doc->limit_seiten = 0;
    doc->seiten = (SEITE**)alloc_retry(doc, sizeof(SEITE*) * ERSTE_SEITEN, 64000);
    if (!doc->seiten) return 0;
    doc->limit_seiten = ERSTE_SEITEN;
    return 1;
}

int32_t find_page(DVI_DOC* doc, int32_t nr, int16_t pos) {
    if (!doc->seiten) return KEINE_SEITE;
    for (int32_t i = 0; i < doc->limit_seiten; ++i) {
        SEITE* s = doc->seiten[i];
        if (s && (pos ? s->fpos : s->nr) == nr) return i;
    }
    return KEINE_SEITE;
}

namespace {

int16_t oeffne(DVI_DOC* doc, int32_t page) {
    baue_suchpfade(doc);
    if (!doc->info) doc->info = (char*)alloc_retry(doc, 128, 8000);
    doc->info_len = 0;
    job_window(0, "Blattwerk - Lese Postamble", "", 0);
    name_to_tos(doc->suchpfad1);
    name_to_tos(doc->suchpfad2);
    name_to_tos(doc->datei);
    if (!lese_dvi_datei(doc)) return abgebrochen(doc);
    doc->limit_x = doc->limit_y = -1;
    seiten_geometrie(doc);

    if (!neue_seitentabelle(doc)) return abgebrochen(doc);

    end_job_window();
    job_window(0, "Blattwerk - Lese Startseite", "", 0);
    int32_t index = goto_page(doc, page);
    if (index == KEINE_SEITE) index = 0;
    doc->status.reading = 0;
    int16_t abgebrochen_beim_lesen = read_page(doc, index);
    end_job_window();
    // An abandoned reading means the window is closing: nothing more to show.
    if (abgebrochen_beim_lesen == 1) return 1;

    plat_show_maximized(doc);
    doc->status.icon = 0;
    plat_set_window_text(doc, doc->titel);
    doc->old_x = doc->old_y = 0;
    UpdateMenu(doc);

    goto_page(doc, KEINE_SEITE);
    if (!UNSORT_ON) {
        job_window(0, "Blattwerk - Lese Titelseite", "", 0);
        read_page(doc, 0);
        end_job_window();
    }
    return 1;
}

}  // namespace

// Opening gathers what it says (one box per text, the missing fonts in
// one) until its first page is shown; the info line is set once with the
// last line said before the page (and shows the line a long step is at).
int16_t open_doc(DVI_DOC* doc, int32_t page) {
    meldungen_anfang();
    plat_info_sammeln(1);
    int16_t r = oeffne(doc, page);
    plat_info_sammeln(0);
    meldungen_ende(doc);
    return r;
}
