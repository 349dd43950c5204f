// ORing a decoded glyph into a 1-bit image, and the TFM width scaling
// shared by PK and virtual fonts.
#include "fonts/pk_font.h"

// dest rows are `width` 16-bit words; x >= 0. Touches only the bytes that
// the glyph's w pixels fall into: a glyph ending in the last column of
// the image never reaches the byte beyond it, which on the last row
// would lie outside the image.
void copy_to_bitmap(uint8_t* dest, int32_t x, int32_t width, int32_t y, int32_t w, int32_t h,
                    const uint8_t* src) {
    const int64_t R = 2 * (int64_t)width;
    uint8_t* p = dest + R * y + x / 8;
    const int s = x % 8;
    for (int32_t zeile = 0; zeile < h; ++zeile) {
        uint8_t* q = p;
        for (int32_t n = w; n > 0; n -= 8) {
            if (s == 0) {
                *q++ |= *src++;
            } else {
                *q++ |= (uint8_t)(*src >> s);
                // Pixels of this source byte that spill into the next byte.
                if ((n < 8 ? n : 8) > 8 - s) *q |= (uint8_t)(*src << (8 - s));
                src++;
            }
        }
        p += R;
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
