// Decoding one glyph from its packed raster: the run-length form with
// repeat counts and the bitmap form (dyn_f 14). Every read is bounded by
// the end of the character's packet, every write by the glyph's rows.
#include <cstring>

#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "core/runtime.h"
#include "fonts/pk_font.h"
#include "fonts/pk_format.h"

// Decoder state: one glyph is decoded at a time.
static const uint8_t* decode_ptr;    // last raster byte consumed
static const uint8_t* decode_ende;   // last raster byte of the packet
static int32_t decode_bit;           // mask of the last bit read
static int32_t decode_gerade;        // 1 after a high nybble
static int32_t decode_leer;          // set once the raster ran out
static int32_t dyn_f;
static int32_t repeat_count;
static DVI_DOC* ph;

// Advances to the next raster byte; past the packet the raster reads as 0.
static int32_t naechstes_byte() {
    if (decode_leer || decode_ptr >= decode_ende) {
        decode_leer = 1;
        return 0;
    }
    return *++decode_ptr;
}

int32_t get_nib() {
    decode_gerade ^= 1;
    if (decode_gerade) return naechstes_byte() >> 4;
    if (decode_leer) return 0;
    return *decode_ptr & 0x0F;
}

int32_t get_bit() {
    if (decode_bit <= 1) {
        decode_bit = 0x80;
        return naechstes_byte() & 0x80;
    }
    decode_bit >>= 1;
    if (decode_leer) return 0;
    return *decode_ptr & decode_bit;
}

// A packed number without repeat codes, from the first nybble i.
static int32_t packed_wert(int32_t i) {
    if (i == 0) {
        int32_t j;
        do {
            j = get_nib();
            i++;
        } while (j == 0 && !decode_leer);
        if (decode_leer) return 0;
        uint32_t v = (uint32_t)j;
        while (i-- > 0) {
            // Too many nybbles for any row length: treat as a damaged raster.
            if (v > 0x07FFFFFF) {
                decode_leer = 1;
                return 0;
            }
            v = 16 * v + (uint32_t)get_nib();
        }
        // Longer than any glyph anyway: kept positive, a run to the end.
        uint64_t n = (uint64_t)v - 15 + (uint64_t)((13 - dyn_f) * 16 + dyn_f);
        return n > INT32_MAX ? INT32_MAX : (int32_t)n;
    }
    if (i <= dyn_f) return i;
    return (i - dyn_f - 1) * 16 + get_nib() + dyn_f + 1;
}

// One packed number. Repeat codes (14: the next number is the count, 15:
// count 1) set repeat_count and are followed by the number itself. Kept
// iterative so that a raster full of repeat codes cannot exhaust the stack;
// nested 14s take their counts innermost first.
int32_t pk_packed_number() {
    int32_t offen = 0;  // 14s still waiting for their count
    for (;;) {
        int32_t i = get_nib();
        if (decode_leer) return 0;
        if (i >= 14) {
            if (repeat_count != 0) WriteLN(ph, "Extra Repeat-Count!");
            if (i == 14)
                offen++;
            else
                repeat_count = 1;
            continue;
        }
        int32_t v = packed_wert(i);
        if (decode_leer) return 0;
        if (offen == 0) return v;
        repeat_count = v;
        offen--;
    }
}

// Bitmap form: w x h bits running on across rows; output rows padded.
static void bitmap_form(uint8_t* o, int32_t W, int32_t H) {
    decode_bit = 0;
    for (int32_t y = 0; y < H; ++y) {
        int32_t m = 0x80;
        for (int32_t x = 0; x < W; ++x) {
            if (get_bit()) *o |= (uint8_t)m;
            m >>= 1;
            if (m == 0) {
                m = 0x80;
                o++;
            }
        }
        if (m != 0x80) o++;
    }
}

// Run-length form with repeat counts.
static void run_form(uint8_t* daten, int32_t W, int32_t H, int black) {
    const int32_t zeile = (W + 7) / 8;
    uint8_t* o = daten;
    uint8_t* r = o;
    int32_t m = 0x80, c = 0;
    while (H > 0 && !decode_leer) {
        int32_t n = pk_packed_number();
        if (decode_leer) break;
        for (;;) {
            while (c < W && n > 0) {
                if (black) *o |= (uint8_t)m;
                m >>= 1;
                if (m == 0) {
                    m = 0x80;
                    o++;
                }
                c++;
                n--;
            }
            if (c == W) {
                H--;
                if (m != 0x80) {
                    o++;
                    m = 0x80;
                }
                // Repeats never reach past the last row, whatever the file says.
                while (repeat_count > 0 && H > 0) {
                    memcpy(o, r, (size_t)zeile);
                    r = o;
                    o += zeile;
                    repeat_count--;
                    H--;
                }
                repeat_count = 0;
                r = o;
                c = 0;
            }
            if (n > 0 && H > 0) continue;  // the run goes on in the next row
            break;
        }
        if (n == 0) black = !black;
    }
}

// End of the character's raster: the last byte of its packet inside img.
static const uint8_t* raster_ende(const fnts* f, const ZCHN* chr) {
    int64_t fl = (int64_t)chr->fpos - pk_kopf_laenge(chr->flag);
    PK_KOPF k;
    if (fl < 0 || !pk_kopf_lesen(f->img, f->len, fl, &k) || k.flag != (chr->flag & 0xFF) ||
        k.voff_pos != chr->fpos)
        return nullptr;
    return f->img + k.ende - 1;
}

void decode_pk_char(DVI_DOC* doc, ZCHN* chr) {
    if (chr->fpos == 0) return;
    fnts* f = doc->a_font;
    chr->i_tfm = h_to_pixel(doc, chr->tfm);
    if (!f || !f->img || !chr->daten || chr->w <= 0 || chr->h <= 0) return;
    decode_ende = raster_ende(f, chr);
    if (!decode_ende) {
        Tos_Fatal(doc, chr->nr, 3221);
        return;
    }
    ph = doc;
    decode_ptr = f->img + chr->fpos;
    decode_gerade = 0;
    decode_leer = 0;
    repeat_count = 0;
    int black = (chr->flag & 0x0F) > 7;
    dyn_f = (chr->flag >> 4) & 0x0F;
    if (dyn_f == 14)
        bitmap_form(chr->daten, chr->w, chr->h);
    else
        run_form(chr->daten, chr->w, chr->h, black);
    repeat_count = 0;
    if (decode_leer) Tos_Fatal(doc, chr->nr, 3221);
}
