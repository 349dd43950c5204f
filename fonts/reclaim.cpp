// Placeholder: to be replaced by the real module.
#include "fonts/reclaim.h"
#include "core/dvi_doc.h"

int32_t MEMORY_FREE;
void find_free_mem(DVI_DOC* doc, int32_t left) {}
int16_t free_font(DVI_DOC* doc, int16_t biggest) { return 0; }
int16_t free_page(DVI_DOC* doc) { return 0; }
