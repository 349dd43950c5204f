// Scaling the display buffer to the page's final size at a zoom step.
// Where a shrink drops pixels their grey values are ORed into the kept
// one, as the window's stretch mode does; with the palette's values 255,
// 160, 128 and 0 the OR is always the lighter of them.
#include "render/display_shrink.h"

#include <cstring>

#include "core/dvi_doc.h"
#include "platform/platform.h"

namespace {

// Grey values of the pixels of one buffer byte, leftmost first: eight at
// one bit per pixel (ink black, paper white), two at four bits.
struct GRAUWERTE {
    uint8_t eins[256][8];
    uint8_t vier[256][2];
    GRAUWERTE() {
        for (unsigned b = 0; b < 256; ++b) {
            for (int i = 0; i < 8; ++i) eins[b][i] = ((b >> (7 - i)) & 1u) ? 0 : 255;
            vier[b][0] = display_grau[b >> 4];
            vier[b][1] = display_grau[b & 15];
        }
    }
};
const GRAUWERTE grauwerte;

// Four buffer bytes without ink: their pixels are paper white (255), which
// wins every OR.
bool leer(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w == 0;
}

// The grey values of the first n pixels of a buffer row ORed into
// spalten, N pixels a byte looked up in tabelle; false when the row is
// blank (all of it paper white).
template <int N>
bool odern(const uint8_t* zeile, const uint8_t (*tabelle)[N], int32_t n, uint8_t* spalten) {
    const int32_t block = 4 * N;  // the pixels of four bytes
    int32_t x = 0;
    bool tinte = false;
    for (; x + block <= n; x += block) {
        const uint8_t* q = zeile + x / N;
        if (leer(q)) {
            std::memset(spalten + x, 255, (size_t)block);
            continue;
        }
        tinte = true;
        for (int32_t k = 0; k < 4; ++k) {
            const uint8_t* g = tabelle[q[k]];
            for (int i = 0; i < N; ++i) spalten[x + N * k + i] |= g[i];
        }
    }
    for (; x < n; ++x) {
        uint8_t g = tabelle[zeile[x / N]][x % N];
        tinte |= g != 255;
        spalten[x] |= g;
    }
    return tinte;
}

bool zeile_odern(const uint8_t* zeile, int32_t bits, int32_t n, uint8_t* spalten) {
    return bits == 1 ? odern<8>(zeile, grauwerte.eins, n, spalten) : odern<2>(zeile, grauwerte.vier, n, spalten);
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
    // The source columns ORed over the rows of one target row, and the
    // source columns of every target column, the same for all rows.
    uint8_t* spalten = (uint8_t*)plat_alloc((size_t)n_x);
    int32_t* bereiche = (int32_t*)plat_alloc(2 * sizeof(int32_t) * (size_t)ziel.breite);
    if (!pixel || !spalten || !bereiche) {
        plat_free(pixel);
        plat_free(spalten);
        plat_free(bereiche);
        return -1;
    }
    for (int32_t dx = 0; dx < ziel.breite; ++dx) quellbereich(dx, n_x, ziel.breite, &bereiche[2 * dx], &bereiche[2 * dx + 1]);
    for (int32_t dy = 0; dy < ziel.hoehe; ++dy) {
        int32_t von, bis;
        quellbereich(dy, n_y, ziel.hoehe, &von, &bis);
        std::memset(spalten, 0, (size_t)n_x);
        // Row sy from the top is buffer row n_y - 1 - sy.
        bool tinte = false;
        for (int32_t sy = von; sy < bis; ++sy)
            tinte |= zeile_odern(display + (size_t)(n_y - 1 - sy) * (size_t)weite, fmt.bits, n_x, spalten);
        uint8_t* z = pixel + (size_t)dy * (size_t)zeile;
        if (!tinte) {
            std::memset(z, 255, (size_t)ziel.breite);
            continue;
        }
        for (int32_t dx = 0; dx < ziel.breite; ++dx) {
            uint8_t g = 0;
            for (int32_t x = bereiche[2 * dx]; x < bereiche[2 * dx + 1]; ++x) g |= spalten[x];
            z[dx] = g;
        }
    }
    plat_free(spalten);
    plat_free(bereiche);
    *bild = ANZEIGE_BILD{ziel.breite, ziel.hoehe, (int32_t)zeile, pixel};
    return 1;
}

int16_t display_bild(const DVI_DOC* doc, ANZEIGE_BILD* bild) {
    *bild = ANZEIGE_BILD{0, 0, 0, nullptr};
    const SEITE* s = gezeigte_seite(doc);
    if (!s || !doc->display) return 0;
    int32_t f = doc->status.vfaktor;
    DISPLAY_FORMAT fmt = display_format(f, s->weite, s->hoehe);
    if (fmt.weite != doc->display_weite) return 0;  // built for another page size
    DISPLAY_GROESSE ziel = display_groesse(doc->status.hfaktor, f, s->weite, s->hoehe);
    return display_schrumpfen(doc->display, doc->display_weite, fmt, ziel, bild);
}

int16_t seiten_bild(const SEITE* s, int32_t hf, int32_t vf, ANZEIGE_BILD* bild) {
    *bild = ANZEIGE_BILD{0, 0, 0, nullptr};
    if (!s) return 0;
    DISPLAY_FORMAT fmt = display_format(vf, s->weite, s->hoehe);
    if (!display_baubar(s, fmt)) return 0;
    DISPLAY_GROESSE ziel = display_groesse(hf, vf, s->weite, s->hoehe);
    if (const uint8_t* vorrat = display_vorrat(s, fmt)) return display_schrumpfen(vorrat, fmt.weite, fmt, ziel, bild);
    size_t bytes = (size_t)fmt.weite * (size_t)fmt.zeilen_block;
    uint8_t* puffer = (uint8_t*)plat_alloc(bytes);
    if (!puffer) return -1;
    std::memset(puffer, 0, bytes);
    display_fuellen(s, fmt, puffer);
    int16_t r = display_schrumpfen(puffer, fmt.weite, fmt, ziel, bild);
    plat_free(puffer);
    return r;
}
