// Filled rectangles in a bitmap.
#include <cstddef>

#include "render/bitmap.h"

namespace {

// Masks with the n most significant bits of a byte set.
const uint16_t bits[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

}  // namespace

void box_to_bitmap(uint8_t* dest, int32_t width, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < 1 || h < 1 || x < 0 || y < 0) return;
    uint8_t* p = dest + (size_t)width * (size_t)y + (size_t)(x / 8);
    int32_t s = x % 8;
    for (int32_t r = 0; r < h; ++r, p += width) {
        if (w > 8) {
            uint8_t* q = p;
            *q++ |= (uint8_t)(0xFF >> s);
            int32_t n = w + s - 8;
            for (; n >= 8; n -= 8) *q++ = 0xFF;
            if (n > 0) *q |= (uint8_t)bits[n];
        } else if (s == 0) {
            *p |= (uint8_t)bits[w];
        } else {
            *p |= (uint8_t)(bits[w] >> s);
            if (s + w > 8) p[1] |= (uint8_t)bits[s + w - 8];
        }
    }
}
