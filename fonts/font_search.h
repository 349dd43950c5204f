// Locating font files under the directory conventions.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;

int16_t finde_font(DVI_DOC* doc, fnts* font, int32_t mag);
int16_t find_font_datei(DVI_DOC* doc, int32_t mag, int16_t toleranz, fnts* font);
int16_t read_mags(DVI_DOC* doc, const char* s_pfad);
