// Page records and their bitmaps.
#pragma once
#include <cstdint>

// The largest page side in pixels: the interpreter lets a page grow no
// further and an absurd size from a damaged postamble is cut to it (at
// 300 dpi about 2.7 m).
const int32_t MAX_SEITE_PIXEL = 32000;

struct DVI_DOC;
struct SEITE;

void neue_seite(DVI_DOC* doc);
void neue_bitmap(DVI_DOC* doc, SEITE* seite);
// The whole page's size in pixels, as its bitmap is made for it (before
// the rounding of its rows and a division into strips).
void seiten_pixel(DVI_DOC* doc, int32_t* w, int32_t* h);
// Releases a page bitmap (a locked movable block).
void free_bitmap(SEITE* seite);
