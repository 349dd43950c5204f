// Locating font files under the directory conventions.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;

// Sets the record's name (from datei, not yet searched) and size for the
// magnification mag, rounded as the search rounds it; returns that.
int32_t font_benennen(fnts* font, int32_t mag);
int16_t finde_font(DVI_DOC* doc, fnts* font, int32_t mag);
int16_t find_font_datei(DVI_DOC* doc, int32_t mag, int16_t toleranz, fnts* font);
int16_t read_mags(DVI_DOC* doc, const char* s_pfad);
