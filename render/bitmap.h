// Page bitmap: pixel conversion, page records, rules and glyphs.
#pragma once
#include <cstdint>

// The largest page side in pixels: the interpreter lets a page grow no
// further and an absurd size from a damaged postamble is cut to it (at
// 300 dpi about 2.7 m).
const int32_t MAX_SEITE_PIXEL = 32000;

struct DVI_DOC;
struct SEITE;

int32_t h_to_pixel(DVI_DOC* doc, int32_t mass);
int32_t v_to_pixel(DVI_DOC* doc, int32_t mass);
void neue_seite(DVI_DOC* doc);
void neue_bitmap(DVI_DOC* doc, SEITE* seite);
void put_box(DVI_DOC* doc, int32_t weite, int32_t hoehe, int16_t add, SEITE* seite);
void box_to_bitmap(uint8_t* dest, int32_t width, int32_t x, int32_t y, int32_t w, int32_t h);
void put_char(DVI_DOC* doc, int32_t nr, int16_t add, SEITE* seite);
// Releases a page bitmap (a locked movable block).
void free_bitmap(SEITE* seite);
