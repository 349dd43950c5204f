// The keys of a figure special and the figure's size in pixels at the
// resolutions and magnifications a document may have.
#include "core/dvi_doc.h"
#include "fuzz/fuzz_doc.h"
#include "render/ps_figure.h"

int fuzz_psfig(const uint8_t* data, size_t size) {
    std::vector<char> text = fuzz_text(data, size);
    PS_FIGUR f;
    if (!ps_figur_lesen(text.data(), &f)) return 0;
    DVI_DOC doc = {};
    for (int32_t dpi : {1, 101, 300, 2147483647})
        for (int32_t mag : {0, 1, 1000, 2147483647}) {
            doc.h_dpi = doc.v_dpi = dpi;
            doc.mag = mag;
            int32_t w, h;
            ps_figur_pixel(&doc, &f, &w, &h);
        }
    return 0;
}
