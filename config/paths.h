// Path helpers: separators, joining with a default extension, and the
// candidate locations of a graphics file.
#pragma once
#include <cstdint>

void name_to_tos(char* name);
int16_t cat_pfad(char* ziel, const char* pfad, const char* datei, const char* ext);
int16_t pfad_convert(char* ziel, char* src, const char* pfad, const char* dvi_dat, const char* ext);
