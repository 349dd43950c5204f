// A colour special's text: its class, the stack and the background
// applied to a page with a bitmap, and the stack of a page read ahead.
#include "fuzz/fuzz_doc.h"
#include "render/colour.h"
#include "tests/support/render_doc.h"

int fuzz_colour(const uint8_t* data, size_t size) {
    fuzz_einstellungen();
    std::vector<char> text = fuzz_text(data, size);
    farbe_hell(text.data());
    RenderDoc r;
    SEITE* s = r.seite(0, 64, 32);
    farb_special(r.doc, s, text.data());
    papierfarbe(r.doc);
    FARB_ZUSTAND z = {};
    for (int i = 0; i < 3; ++i) farbe_vorlauf(&z, (const char*)data, size);
    return 0;
}
