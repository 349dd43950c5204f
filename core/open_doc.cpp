// Placeholder: to be replaced by the real module.
#include "core/open_doc.h"
#include "core/dvi_doc.h"

int16_t open_doc(DVI_DOC* doc, int32_t page) { return 0; }
int16_t lese_dvi_datei(DVI_DOC* doc) { return 0; }
int16_t lese_postamble(DVI_DOC* doc) { return 0; }
int32_t find_page(DVI_DOC* doc, int32_t nr, int16_t pos) { return 0; }
int protokoll_name(const char* dvi, char* out) { return 0; }
