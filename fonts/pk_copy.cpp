// ORing a decoded glyph into a 1-bit image, and the TFM width scaling
// shared by PK and virtual fonts.
#include "fonts/pk_font.h"

// dest rows are `width` 16-bit words; x >= 0. Touches only the bytes that
// the glyph's w pixels fall into: a glyph ending in the last column of
// the image never reaches the byte beyond it, which on the last row
// would lie outside the image.
void copy_to_bitmap(uint8_t* dest, int32_t x, int32_t width, int32_t y, int32_t w, int32_t h,
                    const uint8_t* src) {
    if (w <= 0 || h <= 0) return;
    const int64_t R = 2 * (int64_t)width;
    uint8_t* p = dest + R * y + x / 8;
    const int s = x % 8;
    const int32_t n = (w + 7) / 8;  // source bytes per row
    // Only the last source byte of a row may end before the next page
    // byte; all others spill into it whenever the glyph is shifted.
    const bool letzter_ueber = s > 0 && w - 8 * (n - 1) > 8 - s;
    for (int32_t zeile = 0; zeile < h; ++zeile, p += R, src += n) {
        if (s == 0) {
            for (int32_t j = 0; j < n; ++j) p[j] |= src[j];
            continue;
        }
        uint8_t uebertrag = 0;  // pixels of the previous source byte for p[j]
        for (int32_t j = 0; j < n; ++j) {
            p[j] |= (uint8_t)((src[j] >> s) | uebertrag);
            uebertrag = (uint8_t)(src[j] << (8 - s));
        }
        if (letzter_ueber) p[n] |= uebertrag;
    }
}

// (p[1] z + ((p[2] z) >> 8) + ((p[3] z) >> 16)) >> b; p[0] is not read.
// 32-bit wrap-around as in the width rule, computed without signed overflow;
// a negative b (an at size above 2^27) shifts left.
int32_t get_vf_long(int32_t b, int32_t z, const uint8_t* p) {
    uint32_t uz = (uint32_t)z;
    int32_t t1 = (int32_t)(p[1] * uz);
    int32_t t2 = (int32_t)(p[2] * uz) >> 8;
    int32_t t3 = (int32_t)(p[3] * uz) >> 16;
    int32_t sum = (int32_t)((uint32_t)t1 + (uint32_t)t2 + (uint32_t)t3);
    if (b >= 0) return b > 31 ? (sum < 0 ? -1 : 0) : sum >> b;
    int32_t l = -b;
    return l > 31 ? 0 : (int32_t)((uint32_t)sum << l);
}
