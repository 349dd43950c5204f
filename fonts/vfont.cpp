// Placeholder: to be replaced by the real module.
#include "fonts/vfont.h"
#include "core/dvi_doc.h"

void lese_vfont(DVI_DOC* doc, fnts* fnt) {}
void setze_vf_char(DVI_DOC* doc, SEITE* seite, int32_t nr, int16_t add) {}
