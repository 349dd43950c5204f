// Placeholder: to be replaced by the real module.
#include "core/dispatcher.h"
#include "core/dvi_doc.h"

int16_t process_cmd(int16_t argc, char* argument_v, uintptr_t hwnd) { return 0; }
DVI_DOC* last_doc() { return 0; }
