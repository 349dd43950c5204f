// Page images for files: the page bitmap as PBM or 1-bit PNG, and the
// display buffer of zoom steps 2 to 8 as a grey PNG.
#pragma once
#include <cstdint>
#include <vector>

struct DVI_DOC;
struct SEITE;

// An 8-bit grey image, top row first, 0 black, 255 white.
struct GRAU_BILD {
    int32_t breite = 0, hoehe = 0;
    std::vector<uint8_t> pixel;
};

// The displayed page's display buffer at zoom step f (2 to 8) as the
// window shows it: the 2- or 4-fold reduction, shrunk to the final size
// for steps 3 and 5 to 8, where the lighter grey prevails. 0 when the
// document holds no display buffer for its page.
int grey_from_display(DVI_DOC* doc, int32_t f, GRAU_BILD& bild);

// Results 1 written, 0 the file could not be written.
int write_pbm(const char* datei, const SEITE* seite);
int write_png_bits(const char* datei, const SEITE* seite);
int write_png_grey(const char* datei, const GRAU_BILD& bild);
