// A dimension with its unit, at the resolutions a device may have, and
// back to DVI units.
#include "fuzz/fuzz_doc.h"
#include "render/units.h"
#include "tests/support/render_doc.h"

int fuzz_dim(const uint8_t* data, size_t size) {
    fuzz_einstellungen();
    std::vector<char> text = fuzz_text(data, size);
    RenderDoc r;
    for (int32_t dpi : {0, 1, 72, 300, 600, 32767, 2147483647}) {
        int32_t p = read_pixel(text.data(), dpi);
        h_pixel_sp(r.doc, p);
        v_pixel_sp(r.doc, p);
    }
    return 0;
}
