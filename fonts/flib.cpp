// emTeX font libraries: not read yet. No file is taken as a library, so
// every search goes on with the size directories.
#include "fonts/flib.h"

#include "core/dvi_doc.h"

int16_t open_m_flib(DVI_DOC* doc, const char* name) { return -1; }
int16_t find_m_flib(DVI_DOC* doc, fnts* font, int32_t mag, int16_t tol, int16_t fnr) { return 0; }
