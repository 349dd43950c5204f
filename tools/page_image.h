// Page images for files: the page bitmap as PBM or 1-bit PNG, and the
// display buffer of zoom steps 2 to 8 as a grey PNG.
#pragma once
#include <cstdint>

struct SEITE;
struct ANZEIGE_BILD;

// Results 1 written, 0 the file could not be written.
int write_pbm(const char* datei, const SEITE* seite);
int write_png_bits(const char* datei, const SEITE* seite);
// The grey image of a smaller zoom step, as the window shows it.
int write_png_grey(const char* datei, const ANZEIGE_BILD& bild);
