// Memory reclamation: after a failed allocation, release something that
// can be rebuilt later, in a fixed order of preference, as little as
// possible per call.
#include "engine/reclaim.h"

#include "core/alloc_retry.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/page_bitmap.h"
#include "fonts/font_table.h"
#include "platform/platform.h"
#include "render/image.h"
#include "render/ps_figure.h"
#include "render/ps_page.h"

namespace {

// Releases the first font-library directory in memory; 0 when none is.
int flib_frei(DVI_DOC* doc) {
    int n = doc->no_of_flib < 16 ? doc->no_of_flib : 16;
    for (int i = 0; i < n; ++i) {
        if (!doc->flib[i]) continue;
        plat_free(doc->flib[i]);
        doc->flib[i] = nullptr;
        return 1;
    }
    return 0;
}

bool frei_waehlbar(DVI_DOC* doc, const fnts* f) {
    return f && f->status.geladen && !f->status.aktuell && !f->benutzt && f != doc->a_font;
}

// Of equal sizes the first wins.
bool groesser(const fnts* f, const fnts* best) { return !best || f->len > best->len; }

// Lowest score; of equal scores the larger file image; then the first.
bool weniger_benutzt(const fnts* f, const fnts* best) {
    if (!best) return true;
    if (f->count != best->count) return f->count < best->count;
    return f->len > best->len;
}

// File offset just past the page being read, as far as it is known.
int32_t seiten_ende(DVI_DOC* doc, const SEITE* s) {
    if (s && s->end_pos > s->fpos) return s->end_pos;
    int32_t n = doc->seite + 1;
    if (s && doc->seiten && n > 0 && n < doc->limit_seiten) {
        const SEITE* next = doc->seiten[n];
        if (next && next->fpos > s->fpos) return next->fpos;
    }
    return doc->clen;
}

// Gives up the whole-file cache; a page being read goes on from a
// single-page cache at the same file position.
void nur_noch_seite(DVI_DOC* doc) {
    int32_t pos = -1;
    if (doc->cache && doc->cp && doc->cp >= doc->cache && doc->cp - doc->cache <= doc->clen)
        pos = (int32_t)(doc->cp - doc->cache);
    if (doc->cache_hdl) {
        if (doc->cache) plat_global_unlock(doc->cache_hdl);
        plat_global_free(doc->cache_hdl);
    }
    doc->cache_hdl = 0;
    doc->cache = doc->cp = doc->cache_end = nullptr;
    doc->cache_all = 0;
    doc->fpos = 0;
    if (pos < 0) return;  // nothing is being read: the next page fills its own cache

    const SEITE* s = (doc->seiten && doc->seite >= 0 && doc->seite < doc->limit_seiten)
                         ? doc->seiten[doc->seite] : nullptr;
    int32_t start = (s && s->fpos >= 0 && s->fpos <= pos) ? s->fpos : pos;
    int32_t ende = seiten_ende(doc, s);
    if (ende <= pos) ende = doc->clen;
    if (ende < start) ende = start;
    fill_cache(doc, start, ende - start);
    if (!doc->cache) return;
    uint8_t* cp = doc->cache + (pos - doc->fpos);
    doc->cp = cp < doc->cache_end ? cp : doc->cache_end;
}

}  // namespace

int16_t free_font(DVI_DOC* doc, int16_t biggest) {
    int32_t anzahl = 0;
    fnts* best = nullptr;
    for (int32_t i = 0; doc->fonts && i < doc->max_font; ++i) {
        fnts* f = doc->fonts[i];
        if (!frei_waehlbar(doc, f)) continue;
        ++anzahl;
        if (biggest ? groesser(f, best) : weniger_benutzt(f, best)) best = f;
    }
    if (best) {
        protokoll_still();
        font_message(doc, "Lagere Zeichensatz aus:", best);
        font_free(doc, best);
    }
    return (int16_t)(anzahl > INT16_MAX ? INT16_MAX : anzahl);
}

int16_t free_page(DVI_DOC* doc) {
    SEITE* best = nullptr;
    int32_t alter = -1;
    for (int32_t i = 0; doc->seiten && i < doc->limit_seiten; ++i) {
        SEITE* s = doc->seiten[i];
        if (!s || !s->bitmap) continue;
        if (s->unused > alter && i != doc->seite && i != doc->dseite) {
            best = s;
            alter = s->unused;
        }
        // Saturating: a wrapped age would make the oldest page look new.
        if (s->unused < INT16_MAX) ++s->unused;
    }
    if (!best) return 0;
    protokoll_still();
    WriteLN(doc, "Lagere älteste Seite aus!");
    free_bitmap(best);
    return 1;
}

void find_free_mem(DVI_DOC* doc, int32_t left) {
    if (bilder_frei(doc)) return;  // read again when named again
    if (flib_frei(doc)) return;
    if (spar_modus(doc) && free_font(doc, 1) != 0) return;
    uint32_t gewuenscht = (uint32_t)left;
    while (plat_largest_free(gewuenscht) < gewuenscht) {
        if (free_page(doc)) continue;
        if (ps_figur_frei()) continue;
        if (ps_seite_frei()) continue;
        if (free_font(doc, 1)) continue;
        if (doc->cache_all) {
            nur_noch_seite(doc);
            return;
        }
        if (MEMORY_FREE == 1) Tos_Fatal(doc, 0, 3214);
        MEMORY_FREE = 1;
        return;
    }
}

void init_reclaim() { set_reclaim_hook(find_free_mem); }
