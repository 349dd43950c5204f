// Placeholder: to be replaced by the real module.
#include "fonts/font_table.h"
#include "core/dvi_doc.h"

void lade_font(DVI_DOC* doc, int32_t fontnr) {}
void font_free(DVI_DOC* doc, fnts* fnt) {}
void font_message(DVI_DOC* doc, const char* str, fnts* fnt) {}
fnts* neuer_font(DVI_DOC* doc, int32_t id, int32_t chk, int32_t s, int32_t d, const char* name, int32_t nachgeladen) { return 0; }
int32_t suche_font(DVI_DOC* doc, int32_t id) { return 0; }
