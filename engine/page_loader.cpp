// The page loader: renders a page alone or a multi-page layout sheet
// through the interpreter, and shows a page in the document's window with
// a fresh title and display buffer.
#include <cstdio>

#include "core/dvi_doc.h"
#include "core/recording.h"
#include "core/runtime.h"
#include "engine/interpreter.h"
#include "engine/message_summary.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/display_buffer.h"

namespace {

// A sheet is drawn again while one of its pages outgrows it. The sizes
// only grow and are bounded, so this is a guard, not a limit met in use.
const int MAX_DURCHGAENGE = 8;
const int16_t UNBEKANNTER_BUCHSTABE = 3243;

// The interpreter clears `reading` at every end of page, and yields
// before the next begin of page; the bit is set again before each run so
// that no second page request gets in between.
int16_t interpretiere(DVI_DOC* doc, int16_t slot, int32_t ziel, const SEITE* s) {
    doc->status.reading = 1;
    int32_t laenge = s->end_pos > s->fpos ? s->end_pos - s->fpos : 0;
    return lese_datei(doc, slot, ziel, s->fpos, laenge);
}

int16_t abgebrochen(DVI_DOC* doc) {
    mouse_form(ARROW_CURSOR);
    doc->status.reading = 0;
    return 1;
}

// The first page is the title page, whatever its number; in TeX's order
// so is any page numbered 0.
bool titelseite(DVI_DOC* doc, int32_t seite) {
    if (!doc->status.titel) return false;
    if (doc->status.unsort || seite == 0) return seite == 0;
    const SEITE* s = seite_bei(doc, seite);
    return s && s->nr == 0;
}

// The physical page of a slot, or KEINE_SEITE when the slot stays empty.
int32_t slot_seite(DVI_DOC* doc, int32_t seite, int w) {
    int32_t m = doc->modulo_fkt > 0 ? doc->modulo_fkt : 1;
    int32_t t = doc->status.titel ? 1 : 0;
    int32_t r = seite % m;
    int32_t g = seite - r + t;
    int64_t k = doc->layout[w].vom_ende ? (int64_t)g + m - 4 + t + w - r : (int64_t)seite + w;
    if (k < INT32_MIN + 1 || k > INT32_MAX) return KEINE_SEITE;
    if (!doc->status.unsort) {
        doc->status.reading = 1;
        return goto_page(doc, (int32_t)k);
    }
    return seite_bei(doc, (int32_t)k) ? (int32_t)k : KEINE_SEITE;
}

// One pass over the four slots; false when the reading was abandoned.
bool blatt_zeichnen(DVI_DOC* doc, int32_t seite) {
    for (int w = 0; w < 4; ++w) {
        if (!doc->layout[w].aktiv) continue;
        int32_t k = slot_seite(doc, seite, w);
        const SEITE* s = seite_bei(doc, k);
        if (!s || !seite_bei(doc, seite)) continue;
        doc->seite = k;
        if (interpretiere(doc, (int16_t)w, seite, s) == 0) return false;
    }
    return true;
}

bool blatt(DVI_DOC* doc, int32_t seite) {
    for (int n = 0; n < MAX_DURCHGAENGE; ++n) {
        doc->status.zugross = 0;
        if (!blatt_zeichnen(doc, seite)) return false;
        if (!doc->status.zugross) return true;
        SEITE* s = seite_bei(doc, seite);
        if (s) free_bitmap(s);
    }
    return true;
}

// The title is cut to 127 characters.
void titel_setzen(DVI_DOC* doc, const SEITE* s) {
    char t[256];
    long nr = (long)s->nr;
    if (doc->kommentar) {
        snprintf(t, sizeof t, "[%ld] (%.32s) %.64s", nr, doc->kommentar, doc->datei);
        plat_free(doc->kommentar);
        doc->kommentar = nullptr;
    } else {
        snprintf(t, sizeof t, "[%ld] %.127s", nr, doc->datei);
    }
    snprintf(doc->titel, sizeof doc->titel, "%.127s", t);
}

// The display buffer was built from this page's bitmap at the zoom step
// in force (opening shows page 1 again once the page table is complete).
bool puffer_aktuell(const DVI_DOC* doc, const SEITE* s) {
    return doc->display && doc->page_in_display == doc->dseite &&
           doc->display_weite == display_format(doc->status.vfaktor, s->weite, s->hoehe).weite;
}

}  // namespace

int32_t naechstes_blatt(const DVI_DOC* doc, int32_t seite, int richtung) {
    int32_t schritt = doc->status.layout ? doc->blaetter_fkt : 1;
    if (doc->status.layout && doc->status.titel && schritt > 1) {
        if (richtung > 0 && seite == 0) return 1;
        if (richtung < 0 && seite > 0 && seite - schritt < 1) return 0;
    }
    return seite + richtung * schritt;
}

int16_t ohne_anzeige = 0;
int16_t seite_fuer_sich = 0;

int16_t read_it(DVI_DOC* doc, int32_t seite) {
    SEITE* s = seite_bei(doc, seite);
    if (!s) return 0;
    doc->status.reading = 1;
    UpdateMenu(doc);
    if (!doc->status.layout || titelseite(doc, seite)) {
        doc->seite = seite;
        if (interpretiere(doc, -1, seite, s) == 0) return abgebrochen(doc);
    } else if (!blatt(doc, seite)) {
        return abgebrochen(doc);
    }
    doc->dseite = seite;
    doc->status.reading = 0;
    UpdateMenu(doc);
    return 0;
}

namespace {

int16_t zeige_seite(DVI_DOC* doc, int32_t seite) {
    mouse_form(WAIT_CURSOR);
    if (!seite_bei(doc, seite)) {
        goto_page(doc, KEINE_SEITE);
        // The complete table may be shorter than the one it replaced.
        if (!seite_bei(doc, seite)) {
            mouse_form(ARROW_CURSOR);
            Warning(doc->status.all ? 3216 : 3215);
            WriteLN(doc, "Unbekannte Seite!");
            return 0;
        }
    }
    bool gelesen = false;
    if (!seite_bei(doc, seite)->bitmap) {
        int32_t vorher = box_anzahl(UNBEKANNTER_BUCHSTABE);
        if (read_it(doc, seite) != 0) return 1;
        if (SEITE* s = seite_bei(doc, seite)) s->unbekannte = box_anzahl(UNBEKANNTER_BUCHSTABE) - vorher;
        gelesen = true;
    } else if (char* gesagt = seite_bei(doc, seite)->voraus) {
        // Read ahead: what its reading said is said now, when it is shown.
        seite_bei(doc, seite)->voraus = nullptr;
        aufnahme_abspielen(doc, gesagt);
        plat_free(gesagt);
        gelesen = true;
    }
    SEITE* s = seite_bei(doc, seite);
    if (!s) {
        mouse_form(ARROW_CURSOR);
        return 0;
    }
    doc->dseite = seite;
    titel_setzen(doc, s);
    plat_recompute_scrollbars(doc);
    if (ohne_anzeige) {
        free_display_buffer(doc);
    } else if (gelesen || !puffer_aktuell(doc, s)) {
        copy_to_display_buffer(doc);
    }
    plat_invalidate(doc);
    // The page before the title: a new title repaints the frame's caption
    // and menu bar, which takes longer than the page.
    if (!ohne_anzeige) plat_paint_now(doc);
    plat_set_window_text(doc, doc->titel);
    mouse_form(ARROW_CURSOR);
    seite_gezeigt();
    return 0;
}

}  // namespace

// A page request gathers what its reading says (one box per text).
int16_t read_page(DVI_DOC* doc, int32_t seite) {
    if (doc->status.reading || seite < 0 || seite >= doc->limit_seiten) return 0;
    meldungen_anfang();
    int16_t r = zeige_seite(doc, seite);
    meldungen_ende(doc);
    return r;
}

int16_t lies_voraus(DVI_DOC* doc, int32_t seite) {
    SEITE* s = seite_bei(doc, seite);
    if (!s || s->bitmap || doc->status.reading || doc->status.layout || ohne_anzeige) return -1;
    int32_t gezeigt = doc->seite;
    doc->seite = seite;
    int32_t unbekannte = box_anzahl(UNBEKANNTER_BUCHSTABE);
    int32_t fonts = fehlende_anzahl();
    aufnahme_anfang();
    int16_t r = interpretiere(doc, -1, seite, s);
    bool fehlt = false;
    char* gesagt = aufnahme_ende(&fehlt);
    doc->status.reading = 0;
    doc->seite = gezeigt;
    s = seite_bei(doc, seite);
    // A page with boxes, unknown characters or missing fonts is summed up
    // by the reading of the page request (one box per text, the status
    // line), so it is left to that.
    bool still = !aufnahme_mit_boxen(gesagt) && box_anzahl(UNBEKANNTER_BUCHSTABE) == unbekannte &&
                 fehlende_anzahl() == fonts;
    // Abandoned half-way, or its messages could not be kept: the page is
    // read again when it is shown, and says everything then.
    if (r == 0 || fehlt || !still || !s || !s->bitmap) {
        if (s) free_bitmap(s);
        plat_free(gesagt);
        return 0;
    }
    s->voraus = gesagt;
    return 1;
}
