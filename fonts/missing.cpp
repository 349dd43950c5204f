// Placeholder: to be replaced by the real module.
#include "fonts/missing.h"
#include "core/dvi_doc.h"

FHANDLE miss;
void add_to_miss(DVI_DOC* doc, const char* dvi, const char* font, int32_t mag) {}
int close_miss() { return 0; }
