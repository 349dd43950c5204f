// Placeholder: to be replaced by the real module.
#include "platform/display.h"
#include "core/dvi_doc.h"

// Always 0, the result for no window made; doc and title are not read, so the record stays as it
// was.
uintptr_t plat_create_doc_window(DVI_DOC* doc, const char* title) { return 0; }
void plat_show_maximized(DVI_DOC* doc) {}
void plat_set_window_text(DVI_DOC* doc, const char* text) {}
void plat_recompute_scrollbars(DVI_DOC* doc) {}
void plat_invalidate(DVI_DOC* doc) {}
void plat_request_open_dialog(uintptr_t frame) {}
void UpdateMenu(DVI_DOC* doc) {}
