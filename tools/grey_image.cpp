// The display buffer as the window shows it, turned into a grey image.
#include "core/dvi_doc.h"
#include "render/display_buffer.h"
#include "tools/page_image.h"

namespace {

// Palette index of pixel x in a 4-bit row: the high nibble is the even pixel.
uint8_t index_at(const uint8_t* zeile, int32_t x) {
    uint8_t b = zeile[x / 2];
    return (x & 1) ? (b & 0x0F) : (b >> 4);
}

}  // namespace

int grey_from_display(DVI_DOC* doc, int32_t f, GRAU_BILD& bild) {
    if (!doc || !doc->display || !doc->seiten || doc->dseite < 0 || doc->dseite >= doc->limit_seiten) return 0;
    const SEITE* s = doc->seiten[doc->dseite];
    if (!s || f < 2) return 0;
    DISPLAY_FORMAT fmt = display_format(f, s->weite, s->hoehe);
    if (fmt.bits != 4 || fmt.breite <= 0 || fmt.zeilen <= 0) return 0;
    // The final size: the reduction by teiler, scaled by teiler / f.
    bild.breite = s->weite / f;
    bild.hoehe = fmt.teiler * (s->hoehe / fmt.teiler) / f;
    if (bild.breite <= 0 || bild.hoehe <= 0) return 0;
    bild.pixel.assign((size_t)bild.breite * bild.hoehe, 255);
    for (int32_t y = 0; y < bild.hoehe; y++) {
        // Source rows covered by target row y, counted from the page's top;
        // the buffer holds the bottom row first.
        int32_t y0 = (int32_t)((int64_t)y * fmt.zeilen / bild.hoehe);
        int32_t y1 = (int32_t)((int64_t)(y + 1) * fmt.zeilen / bild.hoehe);
        if (y1 <= y0) y1 = y0 + 1;
        for (int32_t x = 0; x < bild.breite; x++) {
            int32_t x0 = (int32_t)((int64_t)x * fmt.breite / bild.breite);
            int32_t x1 = (int32_t)((int64_t)(x + 1) * fmt.breite / bild.breite);
            if (x1 <= x0) x1 = x0 + 1;
            uint8_t hell = 0;
            for (int32_t sy = y0; sy < y1 && sy < fmt.zeilen; sy++) {
                const uint8_t* zeile = doc->display + (size_t)(fmt.zeilen - 1 - sy) * fmt.weite;
                for (int32_t sx = x0; sx < x1 && sx < fmt.breite; sx++) {
                    uint8_t g = display_grau[index_at(zeile, sx)];
                    if (g > hell) hell = g;
                }
            }
            bild.pixel[(size_t)y * bild.breite + x] = hell;
        }
    }
    return 1;
}
