// Dimensions with units, in hundredths of a pixel, and their conversion
// to DVI units. Intermediate products are taken in 64 bits (saturated),
// so that a long number in a special or a setting cannot overflow.
#include "render/units.h"

#include <cstdint>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/saturate.h"

namespace {

const int16_t MSG_UNBEKANNTE_EINHEIT = 3238;
const int64_t INT64_GRENZE = INT64_MAX;

// a * b, held at the int64 limits instead of overflowing.
int64_t mal(int64_t a, int64_t b) {
    if (a == 0 || b == 0) return 0;
    int64_t ba = b < 0 ? -b : b, aa = a < 0 ? -a : a;
    if (aa > INT64_GRENZE / ba) return ((a < 0) != (b < 0)) ? -INT64_GRENZE : INT64_GRENZE;
    return a * b;
}

bool ziffer(char c) { return c >= '0' && c <= '9'; }

// (v * zaehler / nenner) * d / 100: the unit's factor, then the resolution.
int32_t pixel(int64_t v, int64_t zaehler, int64_t nenner, int64_t d) {
    return auf32(mal(mal(v, zaehler) / nenner, d) / 100);
}

// Hundredths of a pixel to DVI units with the given denominator, rounded
// to the nearest unit. The quotient of the factors is not taken first: cut
// to an integer it would set a 1in margin at 300 dpi a quarter pixel short,
// and every glyph whose position falls in that quarter one pixel off.
int32_t pixel_sp(const DVI_DOC* doc, int32_t p, int32_t nenner) {
    int64_t teiler = 100 * int64_t(doc->fkt);
    if (teiler == 0) return 0;  // no conversion known yet
    if (teiler < 0) teiler = -teiler;
    int64_t z = int64_t(p) * nenner;
    int64_t halb = teiler / 2;
    return auf32((z >= 0 ? z + halb : z - halb) / teiler);
}

}  // namespace

// [blanks][-]digits[.digits]unit, unit one of sp cm mm pt pc in.
int32_t read_pixel(const char* c, int32_t DPI) {
    while (*c == ' ') c++;
    bool negativ = *c == '-';
    if (negativ) c++;
    int64_t i = 0;
    for (; ziffer(*c); c++)
        if (i < INT32_MAX) i = i * 10 + (*c - '0');
    if (i > INT32_MAX) i = INT32_MAX;
    int64_t bruch = 0;
    if (*c == '.') {
        c++;
        for (int stelle = 0; stelle < 4; stelle++) {
            bruch *= 10;
            if (ziffer(*c)) bruch += *c++ - '0';
        }
        while (ziffer(*c)) c++;
    }
    if (i == 0 && bruch == 0) return 0;
    int64_t v = i * 10000 + bruch;
    if (DPI == 0) return auf32(negativ ? -v : v);

    int64_t d = negativ ? -int64_t(DPI) : int64_t(DPI);
    char e0 = c[0], e1 = e0 != 0 ? c[1] : 0;
    if (e0 == 's' && e1 == 'p') return pixel((i / 65536) * 10000, 100, 7227, d);
    if (e0 == 'c' && e1 == 'm') return pixel(v, 100, 254, d);
    if (e0 == 'm' && e1 == 'm') return pixel(v, 10, 254, d);
    if (e0 == 'p' && e1 == 't') return pixel(v, 100, 7227, d);
    if (e0 == 'p' && e1 == 'c') return pixel(v, 1200, 7227, d);
    if (!(e0 == 'i' && e1 == 'n')) Warning(MSG_UNBEKANNTE_EINHEIT);
    return pixel(v, 1, 1, d);
}

int32_t h_pixel_sp(DVI_DOC* doc, int32_t pixel) { return pixel_sp(doc, pixel, doc->hfkt); }

int32_t v_pixel_sp(DVI_DOC* doc, int32_t pixel) { return pixel_sp(doc, pixel, doc->vfkt); }
