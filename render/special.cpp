// Placeholder: to be replaced by the real module.
#include "render/special.h"
#include "core/dvi_doc.h"

void do_special(DVI_DOC* doc, SEITE* seite, int32_t len, char* str) {}
