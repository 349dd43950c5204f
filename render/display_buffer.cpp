// Placeholder: to be replaced by the real module.
#include "render/display_buffer.h"
#include "core/dvi_doc.h"

void copy_to_display_buffer(DVI_DOC* doc) {}
