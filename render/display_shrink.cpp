// Scaling the display buffer to the page's final size at a zoom step.
// Where a shrink drops pixels their grey values are ORed into the kept
// one, as the window's stretch mode does; with the palette's values 255,
// 160, 128 and 0 the OR is always the lighter of them.
#include "render/display_shrink.h"

#include "core/dvi_doc.h"
#include "platform/platform.h"

namespace {

// Grey value of buffer pixel x in a buffer row.
uint8_t grau(const uint8_t* zeile, int32_t bits, int32_t x) {
    if (bits == 1) return ((zeile[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
    uint8_t b = zeile[x / 2];
    return display_grau[(x & 1) ? (b & 15) : (b >> 4)];
}

// Source pixels [*von, *bis) that land on target pixel d when n source
// pixels become m: those with s * m / n = d. A stretch (m > n) leaves some
// targets without such a pixel; they repeat the one below.
void quellbereich(int32_t d, int32_t n, int32_t m, int32_t* von, int32_t* bis) {
    int64_t a = ((int64_t)d * n + m - 1) / m;
    int64_t b = ((int64_t)(d + 1) * n + m - 1) / m;
    if (b > n) b = n;
    if (a >= b) {
        a = (int64_t)d * n / m;
        b = a + 1;
    }
    *von = (int32_t)a;
    *bis = (int32_t)b;
}

const SEITE* angezeigte_seite(const DVI_DOC* doc) {
    if (!doc || !doc->seiten || doc->dseite < 0 || doc->dseite >= doc->limit_seiten) return nullptr;
    return doc->seiten[doc->dseite];
}

}  // namespace

DISPLAY_GROESSE display_groesse(int32_t hf, int32_t vf, int32_t w, int32_t h) {
    DISPLAY_FORMAT fmt = display_format(vf, w, h);
    if (hf <= 0) hf = fmt.teiler;
    if (vf <= 0) vf = fmt.teiler;
    DISPLAY_GROESSE g;
    g.breite = w / hf;
    g.hoehe = fmt.teiler * fmt.zeilen / vf;
    return g;
}

void anzeige_bild_frei(ANZEIGE_BILD* bild) {
    if (!bild) return;
    plat_free(bild->pixel);
    *bild = ANZEIGE_BILD{0, 0, 0, nullptr};
}

int16_t display_schrumpfen(const uint8_t* display, int32_t weite, const DISPLAY_FORMAT& fmt,
                           DISPLAY_GROESSE ziel, ANZEIGE_BILD* bild) {
    *bild = ANZEIGE_BILD{0, 0, 0, nullptr};
    int32_t n_x = fmt.breite, n_y = fmt.zeilen;
    if (!display || n_x <= 0 || n_y <= 0 || ziel.breite <= 0 || ziel.hoehe <= 0) return 0;
    if ((int64_t)n_x * fmt.bits > 8 * (int64_t)weite) return 0;  // rows shorter than the format

    int64_t zeile = ((int64_t)ziel.breite + 3) / 4 * 4;
    uint8_t* pixel = (uint8_t*)plat_alloc((size_t)(zeile * ziel.hoehe));
    // The source columns ORed over the rows of one target row.
    uint8_t* spalten = (uint8_t*)plat_alloc((size_t)n_x);
    if (!pixel || !spalten) {
        plat_free(pixel);
        plat_free(spalten);
        return -1;
    }
    for (int32_t dy = 0; dy < ziel.hoehe; ++dy) {
        int32_t von, bis;
        quellbereich(dy, n_y, ziel.hoehe, &von, &bis);
        for (int32_t x = 0; x < n_x; ++x) spalten[x] = 0;
        for (int32_t sy = von; sy < bis; ++sy) {
            // Row sy from the top is buffer row n_y - 1 - sy.
            const uint8_t* q = display + (size_t)(n_y - 1 - sy) * (size_t)weite;
            for (int32_t x = 0; x < n_x; ++x) spalten[x] |= grau(q, fmt.bits, x);
        }
        uint8_t* z = pixel + (size_t)dy * (size_t)zeile;
        for (int32_t dx = 0; dx < ziel.breite; ++dx) {
            int32_t a, b;
            quellbereich(dx, n_x, ziel.breite, &a, &b);
            uint8_t g = 0;
            for (int32_t x = a; x < b; ++x) g |= spalten[x];
            z[dx] = g;
        }
    }
    plat_free(spalten);
    *bild = ANZEIGE_BILD{ziel.breite, ziel.hoehe, (int32_t)zeile, pixel};
    return 1;
}

int16_t display_bild(const DVI_DOC* doc, ANZEIGE_BILD* bild) {
    *bild = ANZEIGE_BILD{0, 0, 0, nullptr};
    const SEITE* s = angezeigte_seite(doc);
    if (!s || !doc->display) return 0;
    int32_t f = doc->status.vfaktor;
    DISPLAY_FORMAT fmt = display_format(f, s->weite, s->hoehe);
    if (fmt.weite != doc->display_weite) return 0;  // built for another page size
    DISPLAY_GROESSE ziel = display_groesse(doc->status.hfaktor, f, s->weite, s->hoehe);
    return display_schrumpfen(doc->display, doc->display_weite, fmt, ziel, bild);
}
