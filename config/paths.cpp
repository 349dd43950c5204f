// Placeholder: to be replaced by the real module.
#include "config/paths.h"
#include "core/dvi_doc.h"

void name_to_tos(char* name) {}
int16_t cat_pfad(char* ziel, const char* pfad, const char* datei, const char* ext) { return 0; }
int16_t pfad_convert(char* ziel, char* src, const char* pfad, const char* dvi_dat, const char* ext) { return 0; }
