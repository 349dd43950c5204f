// Placeholder: to be replaced by the real module.
#include "render/units.h"
#include "core/dvi_doc.h"

int32_t read_pixel(const char* c, int32_t DPI) { return 0; }
int32_t h_pixel_sp(DVI_DOC* doc, int32_t pixel) { return 0; }
int32_t v_pixel_sp(DVI_DOC* doc, int32_t pixel) { return 0; }
