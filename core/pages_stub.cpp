// Placeholder: to be replaced by the real module.
#include "core/pages.h"
#include "core/dvi_doc.h"

int32_t goto_page(DVI_DOC* doc, int32_t nr) { return 0; }
int16_t read_it(DVI_DOC* doc, int32_t seite) { return 0; }
int16_t read_page(DVI_DOC* doc, int32_t seite) { return 0; }
