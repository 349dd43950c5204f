// Placeholder: to be replaced by the real module.
#include "fonts/font_search.h"
#include "core/dvi_doc.h"

int16_t finde_font(DVI_DOC* doc, fnts* font, int32_t mag) { return 0; }
int16_t find_font_datei(DVI_DOC* doc, int32_t mag, int16_t toleranz, fnts* font) { return 0; }
int16_t read_mags(DVI_DOC* doc, const char* s_pfad) { return 0; }
