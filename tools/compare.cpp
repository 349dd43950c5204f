// Comparing two versions of a document page by page: fingerprints first,
// pixels only where they differ.
#include "tools/compare.h"

#include "core/dvi_doc.h"
#include "engine/page_bitmap.h"
#include "engine/page_prints.h"
#include "engine/pages.h"
#include "render/change_areas.h"
#include "render/display_buffer.h"

namespace {

// Three conditions must hold together: read_page returned 0, the page entry has a bitmap, and that
// bitmap is in one part. A page in several parts counts as not rendered.
bool ganz_gerendert(DVI_DOC* doc, int32_t seite) {
    int16_t r = read_page(doc, seite);
    SEITE* s = doc->seiten[seite];
    return r == 0 && s && s->bitmap && s->parts == 1;
}

// Copes with a missing page entry, so it can also clean up after a failed read.
void seite_frei(DVI_DOC* doc, int32_t seite) {
    free_display_buffer(doc);
    if (doc->seiten[seite]) free_bitmap(doc->seiten[seite]);
}

void setze(SEITE* s, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= s->weite || y >= s->hoehe) return;
    // A row takes 2 * wweite bytes and the leftmost pixel is the highest bit: x = 10 sets 0x20 in
    // byte 1 of its row.
    s->bitmap[(size_t)y * (size_t)(2 * s->wweite) + (size_t)(x / 8)] |= (uint8_t)(0x80u >> (x % 8));
}

// Both corners are inclusive; clipping the start and end keeps the loops on the page.
void rechteck(SEITE* s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0 < 0 ? 0 : y0; y <= y1 && y < s->hoehe; ++y)
        for (int32_t x = x0 < 0 ? 0 : x0; x <= x1 && x < s->weite; ++x) setze(s, x, y);
}

}  // namespace

VERGLEICH vergleiche_seite(DVI_DOC* alt, DVI_DOC* neu, int32_t seite, AENDERUNGEN* a, DVI_DOC** welche) {
    // Emptied before the first return, so the early results also leave a valid list without boxes.
    a->box = nullptr;
    a->zahl = 0;
    if (seite >= alt->abdruck_zahl) return HINZU;
    if (seite >= neu->abdruck_zahl) return WEG;
    if (!seite_geaendert(alt, neu, seite)) return GLEICH;
    *welche = alt;
    // *welche is set before each attempt, so on failure it already names the right document.
    if (!ganz_gerendert(alt, seite)) {
        seite_frei(alt, seite);
        return NICHT_GERENDERT;
    }
    *welche = neu;
    if (!ganz_gerendert(neu, seite)) {
        seite_frei(alt, seite);
        seite_frei(neu, seite);
        return NICHT_GERENDERT;
    }
    int16_t r = aenderungs_flaechen(neu, alt->seiten[seite], neu->seiten[seite], aenderungs_abstand(neu->h_dpi),
                                    aenderungs_abstand(neu->v_dpi), a);
    // Only the boxes are needed from here on, so the old page goes before the result is examined
    // and the branches below release just the new one.
    seite_frei(alt, seite);
    if (r != 1) {
        seite_frei(neu, seite);
        return NICHT_GERENDERT;
    }
    if (a->zahl == 0) {
        seite_frei(neu, seite);
        return GLEICH;  // other commands, the same pixels
    }
    return GEAENDERT;
}

std::string vergleichs_zeile(int32_t seite, VERGLEICH v, const AENDERUNGEN& a) {
    std::string z = std::to_string(seite + 1);
    if (v == HINZU) return z + " added";
    if (v == WEG) return z + " removed";
    for (int32_t i = 0; i < a.zahl; ++i)
        z += " " + std::to_string(a.box[i].x0) + " " + std::to_string(a.box[i].y0) + " " +
             std::to_string(a.box[i].x1) + " " + std::to_string(a.box[i].y1);
    return z;
}

void rahmen_zeichnen(SEITE* s, const AENDERUNGEN& a, int32_t dpi) {
    // 300 dpi gives 3 pixels; below 100 dpi the width stays at 1 instead of vanishing.
    int32_t d = dpi >= 100 ? dpi / 100 : 1;
    for (int32_t i = 0; i < a.zahl; ++i) {
        // The frame's inner edge one frame width outside the box.
        int32_t x0 = a.box[i].x0 - 2 * d, y0 = a.box[i].y0 - 2 * d;
        // With d = 3 and a box from 100 to 200, the left bar covers 94 to 96 and the right bar 204
        // to 206, leaving three clear pixels on either side.
        int32_t x1 = a.box[i].x1 + 2 * d, y1 = a.box[i].y1 + 2 * d;
        rechteck(s, x0, y0, x1, y0 + d - 1);
        rechteck(s, x0, y1 - d + 1, x1, y1);
        rechteck(s, x0, y0, x0 + d - 1, y1);
        rechteck(s, x1 - d + 1, y0, x1, y1);
    }
}
