// Page records and their bitmaps: the page table, a fresh blank bitmap
// sized for the document's page (split into strips when memory is short),
// and the one way a page bitmap is released.
#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/page_bitmap.h"
#include "engine/reclaim.h"
#include "platform/platform.h"
#include "render/display_buffer.h"

namespace {

const int32_t SEITEN_SCHRITT = 50;  // the page table grows by this many entries
const int16_t MAX_PARTS = 16;

// Grows the page table until it has an entry for doc->seite (a page far
// beyond the table needs more than one step of 50). 0 when memory cannot
// be had; the shortage has then been reported.
int seiten_wachsen(DVI_DOC* doc) {
    int64_t neu_limit = doc->limit_seiten > 0 ? doc->limit_seiten : 0;
    while (neu_limit <= doc->seite) neu_limit += SEITEN_SCHRITT;
    if ((uint64_t)neu_limit > SIZE_MAX / sizeof(SEITE*) || neu_limit > INT32_MAX) {
        Tos_Fatal(doc, 0, 3214);
        return 0;
    }
    SEITE** neu = (SEITE**)alloc_retry(doc, sizeof(SEITE*) * (size_t)neu_limit, 64000);
    if (!neu) return 0;
    if (doc->seiten && doc->limit_seiten > 0)
        std::memcpy(neu, doc->seiten, sizeof(SEITE*) * (size_t)doc->limit_seiten);
    if (doc->seiten) plat_free(doc->seiten);
    doc->seiten = neu;
    doc->limit_seiten = (int32_t)neu_limit;
    return 1;
}

// Only the page being read keeps its bitmap when memory is tight.
void andere_bitmaps_frei(DVI_DOC* doc) {
    if (!doc->seiten) return;
    for (int32_t i = 0; i < doc->limit_seiten; ++i) {
        SEITE* s = doc->seiten[i];
        if (s && i != doc->seite) free_bitmap(s);
    }
}

// Lowers the score of every loaded font and keeps at most
// MAX_NUMBER_OF_FONTS of them loaded.
void fonts_altern(DVI_DOC* doc) {
    int32_t n = 0;
    for (int32_t i = 0; doc->fonts && i < doc->max_font; ++i) {
        fnts* f = doc->fonts[i];
        if (!f || !f->status.geladen) continue;
        f->count = f->count > INT32_MIN + 2 ? f->count - 2 : INT32_MIN;
        ++n;
    }
    // free_font returns the number of candidates before its release; 0 ends
    // the loop also for a limit below zero.
    while (n > MAX_NUMBER_OF_FONTS && n > 0) n = free_font(doc, 0);
}

int32_t begrenzt(int64_t v) {
    if (v < 1) return 1;
    if (v > MAX_SEITE_PIXEL) return MAX_SEITE_PIXEL;
    return (int32_t)v;
}

// One of `teile` strips of a side of n pixels: a row more than the share,
// for the remainder, but never more than a page side holds.
int32_t streifen(int32_t n, int32_t teile) {
    int32_t s = n / teile + 1;
    return s < MAX_SEITE_PIXEL ? s : MAX_SEITE_PIXEL;
}

int32_t auf_int32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

// A zero-filled, locked movable block; null when it cannot be had.
uint8_t* global_block(uint32_t bytes) {
    MHANDLE h = plat_global_alloc(bytes);
    if (!h) return nullptr;
    uint8_t* p = (uint8_t*)plat_global_lock(h);
    if (!p) plat_global_free(h);
    return p;
}

}  // namespace

void free_bitmap(SEITE* seite) {
    if (!seite) return;
    plat_free(seite->voraus);
    seite->voraus = nullptr;
    free_display_vorrat(seite);
    if (!seite->bitmap) return;
    MHANDLE h = plat_global_handle(seite->bitmap);
    if (h) {
        plat_global_unlock(h);
        plat_global_free(h);
    }
    seite->bitmap = nullptr;
}

void neue_seite(DVI_DOC* doc) {
    if (doc->seite < 0) return;
    if ((doc->seite >= doc->limit_seiten || !doc->seiten) && !seiten_wachsen(doc)) return;
    SEITE*& s = doc->seiten[doc->seite];
    if (!s) {
        s = (SEITE*)alloc_retry(doc, sizeof(SEITE), 64000);
        if (!s) return;
        s->src_special = nullptr;
        s->voraus = nullptr;
    }
    neue_bitmap(doc, s);
}

void neue_bitmap(DVI_DOC* doc, SEITE* seite) {
    if (!seite) return;
    free_bitmap(seite);
    if (NO_BUFFER || !doc->cache_all) andere_bitmaps_frei(doc);
    if (!doc->cache_all || LESS_MEM) fonts_altern(doc);

    // Sums in 64 bits: a damaged postamble may give any 32-bit values.
    int32_t W = begrenzt(h_to_pixel(doc, auf_int32((int64_t)doc->max_x - doc->min_x + doc->off_x)));
    int32_t H = begrenzt(v_to_pixel(doc, auf_int32((int64_t)doc->max_y - doc->min_y + doc->off_y)));

    seite->parts = 1;
    seite->x = 0;
    seite->y = 0;
    if (SEITEN_VON_LINKS)
        seite->hoehe = H;
    else
        seite->weite = W;

    MEMORY_FREE = 0;
    int ohne_erfolg = 0;
    while (seite->parts < MAX_PARTS && (!NUR_GANZE_SEITEN || seite->parts == 1)) {
        if (SEITEN_VON_LINKS)
            seite->weite = streifen(W, seite->parts);
        else
            seite->hoehe = streifen(H, seite->parts);
        seite->wweite = (seite->weite + 15) >> 4;
        uint32_t bytes = 2u * (uint32_t)seite->wweite * (uint32_t)seite->hoehe;
        seite->bitmap = global_block(bytes);
        if (seite->bitmap) break;
        if (MEMORY_FREE) {
            ++seite->parts;
            MEMORY_FREE = 0;
            ohne_erfolg = 0;
            continue;
        }
        // Reclamation that neither frees anything nor says it is exhausted
        // counts as exhausted after the second try.
        if (!reclaim_for(doc, bytes, 32000) && !MEMORY_FREE && ++ohne_erfolg >= 2) MEMORY_FREE = 1;
    }
    if (!seite->bitmap) {
        Tos_Fatal(doc, 0, 3214);
        return;
    }
    seite->wweite = (seite->weite + 15) / 16;
    seite->weite = 16 * seite->wweite;
}
