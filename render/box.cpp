// Filled rectangles in a bitmap.
#include <cstddef>

#include "render/bitmap.h"

namespace {

// Masks with the n most significant bits of a byte set.
const uint16_t bits[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

// Only the bits in maske change, so pixels that share the byte with the box's edge keep their
// value.
void setzen(uint8_t* p, uint8_t maske, bool loeschen) {
    if (loeschen)
        *p &= (uint8_t)~maske;
    else
        *p |= maske;
}

}  // namespace

void box_to_bitmap(uint8_t* dest, int32_t width, int32_t x, int32_t y, int32_t w, int32_t h) {
    box_in_bitmap(dest, width, x, y, w, h, false);
}

void box_in_bitmap(uint8_t* dest, int32_t width, int32_t x, int32_t y, int32_t w, int32_t h, bool loeschen) {
    if (w < 1 || h < 1 || x < 0 || y < 0) return;
    // width is the row stride in bytes, while x and w count pixels.
    uint8_t* p = dest + (size_t)width * (size_t)y + (size_t)(x / 8);
    int32_t s = x % 8;
    uint8_t voll = loeschen ? 0x00 : 0xFF;
    for (int32_t r = 0; r < h; ++r, p += width) {
        if (w > 8) {
            uint8_t* q = p;
            setzen(q++, (uint8_t)(0xFF >> s), loeschen);
            // Pixels left after the first byte: x = 5, w = 12 gives mask 0x07, n = 9, one full
            // byte, then bits[1].
            int32_t n = w + s - 8;
            for (; n >= 8; n -= 8) *q++ = voll;
            if (n > 0) setzen(q, (uint8_t)bits[n], loeschen);
        } else if (s == 0) {
            setzen(p, (uint8_t)bits[w], loeschen);
        } else {
            setzen(p, (uint8_t)(bits[w] >> s), loeschen);
            // At s = 6, w = 5 the masks are 0x03 and 0xE0; a box ending within the first byte must
            // not touch the next.
            if (s + w > 8) setzen(p + 1, (uint8_t)bits[s + w - 8], loeschen);
        }
    }
}
