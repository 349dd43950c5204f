// Placeholder: to be replaced by the real module.
#include "core/document.h"
#include "core/dvi_doc.h"

DVI_DOC* neues_doc() { return 0; }
void init_treiber(DVI_DOC* doc) {}
void read_layout(DVI_DOC* doc, DLAYOUT* l) {}
int FreeDoc(DVI_DOC* doc) { return 0; }
