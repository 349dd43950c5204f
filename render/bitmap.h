// Operations on monochrome bitmaps: rows of bytes, leftmost pixel in the
// most significant bit, set bit = ink.
#pragma once
#include <cstdint>

// Sets the pixels of a w x h rectangle at (x, y) in a bitmap of `width`
// bytes per row; nothing for an empty or negative rectangle.
void box_to_bitmap(uint8_t* dest, int32_t width, int32_t x, int32_t y, int32_t w, int32_t h);
// The same, clearing the pixels instead when `loeschen` (a light colour).
void box_in_bitmap(uint8_t* dest, int32_t width, int32_t x, int32_t y, int32_t w, int32_t h, bool loeschen);
