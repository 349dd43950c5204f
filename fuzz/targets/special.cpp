// A special as the interpreter hands it over (at most 254 bytes), on a
// page with a bitmap.
#include <cstring>

#include "fuzz/fuzz_doc.h"
#include "render/special.h"
#include "tests/support/render_doc.h"

int fuzz_special(const uint8_t* data, size_t size) {
    fuzz_einstellungen();
    RenderDoc r;
    SEITE* s = r.seite(0, 320, 200);
    char text[256] = {};
    size_t n = size < 254 ? size : 254;
    std::memcpy(text, data, n);
    do_special(r.doc, s, (int32_t)n, text);
    return 0;
}
