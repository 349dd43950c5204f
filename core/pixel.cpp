// DVI distances to device pixels: rounded to the nearest pixel, halves away
// from zero, exact below max_mass and overflow-free beyond it.
#include "core/pixel.h"

#include "core/dvi_doc.h"

namespace {

int32_t auf_int32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

int32_t zu_pixel(int32_t mass, int32_t halb, int32_t fkt, int32_t nenner, int32_t max_mass) {
    // Saturated: mass + halb must not wrap for distances near the 32-bit limit.
    int64_t m = auf_int32(mass > 0 ? (int64_t)mass + halb : (int64_t)mass - halb);
    if (nenner == 0) return 0;
    if (-(int64_t)max_mass < m && m < max_mass) return auf_int32(m * fkt / nenner);
    int32_t teiler = fkt != 0 ? nenner / fkt : 0;
    // Factors of a damaged postamble (nenner < fkt) leave only the exact way.
    if (teiler == 0) return auf_int32(m * fkt / nenner);
    return auf_int32(m / teiler);
}

}  // namespace

int32_t h_to_pixel(DVI_DOC* doc, int32_t mass) {
    return zu_pixel(mass, doc->hrfkt, doc->fkt, doc->hfkt, doc->max_mass);
}

int32_t v_to_pixel(DVI_DOC* doc, int32_t mass) {
    return zu_pixel(mass, doc->vrfkt, doc->fkt, doc->vfkt, doc->max_mass);
}
