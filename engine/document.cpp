// The document record: making a new one, setting it up from the settings,
// and releasing it with everything it owns.
#include "engine/document.h"

#include "core/cache.h"
#include "render/colour.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/page_bitmap.h"
#include "engine/src_table.h"
#include "engine/text_hook.h"
#include "fonts/font_table.h"
#include "fonts/vfont.h"
#include "render/display_buffer.h"
#include "render/image.h"
#include "render/ps_figure_cache.h"
#include "render/units.h"

// Makes a document record, fills it from the settings and takes it apart again. The record lives
// in a locked global block whose handle is not returned, so FreeDoc finds it again from the
// record's address. init_treiber follows neues_doc and copies the settings into the record,
// calling read_layout when the layout is on. FreeDoc releases what the record owns, then the
// record itself, after which the pointer must not be used.
DVI_DOC* neues_doc() {
    MHANDLE h = plat_global_alloc(sizeof(DVI_DOC));
    if (!h) return nullptr;
    DVI_DOC* doc = (DVI_DOC*)plat_global_lock(h);
    if (!doc) plat_global_free(h);
    return doc;
}

uint32_t standard_zoom() {
    int32_t scr = SCRDPI > 0 ? SCRDPI : 1;
    uint32_t faktor = (uint32_t)(H_DPI / scr) % 32u;
    return faktor == 0 ? 1 : faktor;
}

void init_treiber(DVI_DOC* doc) {
    uint32_t faktor = standard_zoom();
    doc->status.hfaktor = faktor;
    doc->status.vfaktor = faktor;

    doc->seiten = nullptr;
    doc->page_in_display = KEINE_ANZEIGE;
    doc->display = nullptr;
    doc->step = 4;
    doc->info = nullptr;
    doc->info_len = 0;
    doc->cache = nullptr;
    doc->cache_all = 0;

    doc->blaetter_fkt = BLAETTER_FAKTOR;
    doc->modulo_fkt = MODULO_FAKTOR;
    doc->status.layout = LAYOUT_ON ? 1 : 0;

    doc->h_dpi = H_DPI;
    doc->v_dpi = V_DPI;
    if (LAYOUT_ON) read_layout(doc, doc->layout);

    doc->status.unsort = UNSORT_ON ? 1 : 0;
    doc->status.physikal = PHYSIKAL ? 1 : 0;
    doc->mag = MAG;
    doc->groessen[0] = 0;
}

void read_layout(DVI_DOC* doc, DLAYOUT* l) {
    doc->status.titel = TITEL_ON ? 1 : 0;
    doc->modulo_fkt = MODULO_FAKTOR;
    doc->blaetter_fkt = BLAETTER_FAKTOR;
    for (int i = 0; i < 4; ++i) {
        l[i].aktiv = (uint8_t)LAY_ON[i];
        l[i].vom_ende = (uint8_t)LAY_BACK[i];
        // For an entry that is off, x and y keep whatever they held before; only the two flags are
        // renewed.
        if (LAY_ON[i] && doc->h_dpi > 0) {
            l[i].x = read_pixel(LAY_X[i], doc->h_dpi);
            l[i].y = read_pixel(LAY_Y[i], doc->v_dpi);
        }
    }
}

void layout_uebernehmen(DVI_DOC* doc) {
    doc->status.layout = LAYOUT_ON ? 1 : 0;
    if (LAYOUT_ON) read_layout(doc, doc->layout);
    for (int32_t i = 0; doc->seiten && i < doc->limit_seiten; ++i)
        if (doc->seiten[i]) free_bitmap(doc->seiten[i]);
}

void layout_kopieren(DVI_DOC* ziel, const DVI_DOC* quelle) {
    ziel->status.layout = quelle->status.layout;
    ziel->status.titel = quelle->status.titel;
    ziel->modulo_fkt = quelle->modulo_fkt;
    ziel->blaetter_fkt = quelle->blaetter_fkt;
    for (int i = 0; i < 4; ++i) ziel->layout[i] = quelle->layout[i];
}

namespace {

// Releases the pages and clears their entries, but not the table that holds them; FreeDoc does
// that later.
void free_seiten(DVI_DOC* doc) {
    if (!doc->seiten) return;
    for (int32_t i = doc->limit_seiten - 1; i >= 0; --i) {
        SEITE* s = doc->seiten[i];
        if (!s) continue;
        free_bitmap(s);  // with what a page read ahead said
        if (s->src_special) plat_free(s->src_special);
        src_frei(s);
        plat_free(s);
        doc->seiten[i] = nullptr;
    }
}

void free_cache(DVI_DOC* doc) {
    // The cache has one of two owners: a global block, unlocked before it is freed, or plain
    // memory from plat_free's side. cache_all tells which, so it must not change while a cache is
    // held.
    if (doc->cache_all) {
        if (doc->cache_hdl) {
            if (doc->cache) plat_global_unlock(doc->cache_hdl);
            plat_global_free(doc->cache_hdl);
        }
        doc->cache_hdl = 0;
    } else if (doc->cache) {
        plat_free(doc->cache);
    }
    // All three pointers led into the same memory and are cleared together.
    doc->cache = doc->cp = doc->cache_end = nullptr;
}

// A font record with its loaded data and its table of local fonts.
void free_font_record(DVI_DOC* doc, fnts* f) {
    if (!f) return;
    font_free(doc, f);
    vf_lokale_freigeben(doc, f);
    plat_free(f);
}

void free_fonts(DVI_DOC* doc) {
    for (int32_t i = 0; doc->fonts && i < doc->max_font; ++i) free_font_record(doc, doc->fonts[i]);
    vf_lokale_alle_freigeben(doc);
    plat_free(doc->fonts);
    doc->fonts = nullptr;
    doc->max_font = doc->limit_font = 0;
}

void free_if(void* p) {
    if (p) plat_free(p);
}

}  // namespace

int FreeDoc(DVI_DOC* doc) {
    if (!doc) return 0;
    doc->wh = 0;
    free_seiten(doc);
    bilder_frei(doc);
    figuren_des_dokuments_frei(doc);
    if (doc->text_dok) text_haken()->dok_frei(doc);
    free_cache(doc);
    if (doc->fh) Fclose(doc->fh);
    if (doc->ph) Fclose(doc->ph);
    doc->fh = doc->ph = 0;
    int n = doc->no_of_flib < 16 ? doc->no_of_flib : 16;
    for (int i = 0; i < n; ++i) {
        free_if(doc->flib[i]);
        doc->flib[i] = nullptr;
    }
    free_fonts(doc);
    free_if(doc->info);
    free_if(doc->kommentar);
    free_if(doc->stack);
    free_if(doc->seiten);
    free_if(doc->abdruecke);
    farbe_frei(doc);
    if (doc->display) free_display_buffer(doc);
    MHANDLE h = plat_global_handle(doc);
    if (h) {
        plat_global_unlock(h);
        plat_global_free(h);
    }
    return 1;
}
