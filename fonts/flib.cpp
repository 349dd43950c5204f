// Placeholder: to be replaced by the real module.
#include "fonts/flib.h"
#include "core/dvi_doc.h"

int16_t open_m_flib(DVI_DOC* doc, const char* name) { return 0; }
int16_t find_m_flib(DVI_DOC* doc, fnts* font, int32_t mag, int16_t tol, int16_t fnr) { return 0; }
