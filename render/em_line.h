// Lines of the emTeX graphics in a page bitmap.
#pragma once
#include <cstdint>

struct SEITE;

// A line from (x0, y0) to (x1, y1), strip pixels, `breite` pixels wide
// (1 or less: the one-pixel line without its end point), cut at the
// strip's edges; the last column of the bitmap takes no ink. `loeschen`:
// a line in a light colour, clearing what it covers.
void em_linie(SEITE* seite, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t breite, bool loeschen = false);
