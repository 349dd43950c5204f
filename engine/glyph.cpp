// Characters: a glyph of the current font placed at the reference point,
// decoded on its first visible placement, clipped bit-exactly to the strip.
#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "core/runtime.h"
#include "engine/interpreter.h"
#include "engine/placement.h"
#include "engine/text_hook.h"
#include "engine/vf_char.h"
#include "fonts/pk_font.h"
#include "platform/platform.h"
#include "render/colour.h"

namespace {

const size_t LOKAL_PUFFER = 200;  // a clipped glyph normally fits here

// The glyph record of code nr, or null when the font lacks it.
ZCHN* zeichen_von(fnts* f, int32_t nr) {
    if (!f->zeichen || nr < f->start || nr >= f->ende) return nullptr;
    ZCHN* z = &f->zeichen[(int64_t)nr - f->start];
    return z->nr == nr ? z : nullptr;
}

long unbekannte;
int einzeln = 1;

void unbekannt(DVI_DOC* doc, int32_t nr) {
    unbekannte++;
    if (!einzeln) return;
    char text[2] = {(char)(uint8_t)nr, 0};
    Message(doc, text);
    WriteLN(doc, " ist unbekannter Buchstabe!");
    Warning(3243);
}

// Bytes of a decoded glyph; 0 for an empty or absurd one.
size_t glyph_bytes(const ZCHN* z) {
    if (z->w <= 0 || z->h <= 0) return 0;
    uint64_t n = (uint64_t)((z->w + 7) / 8) * (uint64_t)z->h;
    return n > (uint64_t)INT32_MAX ? 0 : (size_t)n;
}

// Decodes the glyph on first use; false when there is nothing to draw.
bool dekodiert(DVI_DOC* doc, ZCHN* z) {
    if (z->daten) return true;
    size_t n = glyph_bytes(z);
    if (n == 0) return false;
    z->daten = (uint8_t*)alloc_retry(doc, n, 8000);
    if (!z->daten) return false;
    decode_pk_char(doc, z);
    return true;
}

// A glyph cut at the left or right edge: laid into a buffer with the bit
// alignment it has on the page, then only its visible bytes ORed over.
void geclippt(SEITE* seite, int32_t x, int32_t y, int32_t vw, const ZCHN* z, int32_t rows, const uint8_t* src) {
    int32_t tmp_worte = (z->w + 15) / 16 + 1;
    size_t tmp_zeile = 2 * (size_t)tmp_worte;
    size_t n = tmp_zeile * (size_t)rows;
    uint8_t lokal[LOKAL_PUFFER];
    uint8_t* tmp = lokal;
    if (n > LOKAL_PUFFER) {
        tmp = (uint8_t*)plat_alloc(n);
        if (!tmp) return;
    } else {
        std::memset(lokal, 0, n);
    }
    int32_t rest = ((x % 8) + 8) % 8;
    copy_to_bitmap(tmp, rest, tmp_worte, 0, z->w, rows, src);
    int32_t skip = 0;
    if (x < 0) {
        skip = (7 - x) / 8;
        x = 0;
    }
    size_t zeile = 2 * (size_t)seite->wweite;
    int32_t spalten = (vw + 7) / 8;
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* ziel = seite->bitmap + zeile * (size_t)(y + r) + (size_t)(x / 8);
        const uint8_t* quelle = tmp + tmp_zeile * (size_t)r + (size_t)skip;
        for (int32_t j = 0; j < spalten; ++j) ziel[j] |= quelle[j];
    }
    if (tmp != lokal) plat_free(tmp);
}

// A glyph in a light colour clears the pixels it covers, one by one
// (white text is rare enough not to need the byte-wise path).
void geloescht(SEITE* seite, int64_t x, int64_t y, const ZCHN* z, int64_t rows, const uint8_t* src) {
    int64_t zeile = 16 * (int64_t)seite->wweite;
    size_t bytes = (size_t)((z->w + 7) / 8);
    for (int64_t r = 0; r < rows; ++r) {
        uint8_t* ziel = seite->bitmap + 2 * (size_t)seite->wweite * (size_t)(y + r);
        for (int32_t c = 0; c < z->w; ++c) {
            int64_t px = x + c;
            if (px < 0 || px >= zeile || !(src[(size_t)r * bytes + (size_t)(c / 8)] & (0x80 >> (c % 8)))) continue;
            ziel[px / 8] &= (uint8_t)~(0x80 >> (px % 8));
        }
    }
}

}  // namespace

void put_char(DVI_DOC* doc, int32_t nr, int16_t add, SEITE* seite) {
    fnts* f = doc->a_font;
    if (!f) {
        Tos_Fatal(doc, nr, 3205);
        return;
    }
    if (f->status.vf) {
        setze_vf_char(doc, seite, nr, add);
        return;
    }
    ZCHN* z = zeichen_von(f, nr);
    if (doc->text) text_haken()->zeichen(doc, f, z, nr, z ? z->tfm : 0);
    if (!z) {
        // Reported when the page was drawn; a run for its text is silent.
        if (!doc->text) unbekannt(doc, nr);
        return;
    }
    int64_t x = (int64_t)doc->i_cur_h - z->dx;
    int64_t y = (int64_t)doc->i_cur_v - z->dy;
    if (add) {
        // The pixel width is known before decoding, so the first placement
        // of a glyph advances like every later one.
        if (z->i_tfm == 0) z->i_tfm = h_to_pixel(doc, z->tfm);
        move_h(doc, z->tfm, z->i_tfm);
    }
    if (!seite || !seite->bitmap) return;

    int64_t zeile = 16 * (int64_t)seite->wweite;
    x -= seite->x;
    int64_t rechts = x + z->w < zeile ? x + z->w : zeile;
    int64_t vw = rechts - (x > 0 ? x : 0);
    if (vw <= 0) return;
    if (!dekodiert(doc, z)) return;

    y -= seite->y;
    int64_t rows = z->h;
    const uint8_t* src = z->daten;
    if (y < 0) {
        rows += y;
        if (rows <= 0) return;
        src += (size_t)(-y) * (size_t)((z->w + 7) / 8);
        y = 0;
    }
    if (y + rows > seite->hoehe) rows = seite->hoehe - y;
    if (rows <= 0) return;

    if (papierfarbe(doc))
        geloescht(seite, x, y, z, rows, src);
    else if (x >= 0 && x + z->w <= zeile)
        copy_to_bitmap(seite->bitmap, (int32_t)x, seite->wweite, (int32_t)y, z->w, (int32_t)rows, src);
    else
        geclippt(seite, (int32_t)x, (int32_t)y, (int32_t)vw, z, (int32_t)rows, src);
}

void zeichen_nicht_gezeichnet() { unbekannte++; }

void unbekannte_einzeln(int an) { einzeln = an != 0; }

long unbekannte_zeichen() { return unbekannte; }
