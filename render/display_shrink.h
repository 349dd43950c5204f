// The page as it finally appears at a zoom step: its size in window
// pixels, and the display buffer scaled to that size as an 8-bit grey
// image, the lighter colour prevailing where pixels are dropped. The
// window and bwrender both use it, so that screen and file agree.
#pragma once
#include <cstdint>

#include "render/display_buffer.h"

struct DVI_DOC;
struct SEITE;

struct DISPLAY_GROESSE {
    int32_t breite;  // X: right edge of the page in the window
    int32_t hoehe;   // Y: bottom edge
};

// Size of a page bitmap of w x h pixels at the horizontal and vertical
// zoom steps hf and vf. A step of 0 or below shows the buffer unscaled.
DISPLAY_GROESSE display_groesse(int32_t hf, int32_t vf, int32_t w, int32_t h);

// Grey image, top row first, one byte per pixel (255 white, 0 black),
// rows of `zeile` bytes (a multiple of 4). Owns `pixel` (heap memory).
struct ANZEIGE_BILD {
    int32_t breite;
    int32_t hoehe;
    int32_t zeile;
    uint8_t* pixel;
};

// Scales a display buffer of format fmt (rows of `weite` bytes, bottom
// row first) to ziel. 1 done, 0 nothing to scale (empty source or
// target), -1 no memory. On any result other than 1 bild is empty.
int16_t display_schrumpfen(const uint8_t* display, int32_t weite, const DISPLAY_FORMAT& fmt,
                           DISPLAY_GROESSE ziel, ANZEIGE_BILD* bild);
// The same for the document's display buffer of page dseite at its zoom
// steps: exactly what the window shows.
int16_t display_bild(const DVI_DOC* doc, ANZEIGE_BILD* bild);
// The image page s shows at the zoom steps hf and vf, made from the
// display buffer built ahead for it (display_vorbereiten) when it has
// that format, else through one of its own (ordinary heap memory,
// released at once): what display_bild gives once the page is displayed.
// Made ahead for a page not yet shown; results as display_schrumpfen's.
int16_t seiten_bild(const SEITE* s, int32_t hf, int32_t vf, ANZEIGE_BILD* bild);
void anzeige_bild_frei(ANZEIGE_BILD* bild);
