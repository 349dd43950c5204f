// Rules: a filled rectangle with its bottom-left corner at the reference
// point, at least one pixel wide and high, clipped to the strip held.
#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "core/saturate.h"
#include "engine/interpreter.h"
#include "engine/placement.h"
#include "render/bitmap.h"
#include "render/colour.h"

namespace {

const int32_t GROSSE_REGEL = 0x200000;

// A rule side in pixels, truncated; one pixel is added by the caller.
// 64-bit products: fkt of a large magnification times 2^21 exceeds 32 bits.
int64_t regel_pixel(int32_t mass, int32_t fkt, int32_t nenner) {
    if (nenner == 0) return 0;
    int64_t betrag = mass < 0 ? -(int64_t)mass : mass;
    int32_t teiler = fkt != 0 ? nenner / fkt : 0;
    if (betrag < GROSSE_REGEL || teiler == 0) return (int64_t)mass * fkt / nenner;
    return mass / teiler;
}

}  // namespace

void put_box(DVI_DOC* doc, int32_t weite, int32_t hoehe, int16_t add, SEITE* seite) {
    if (weite <= 0 || hoehe <= 0) {
        if (add) move_h(doc, weite, h_to_pixel(doc, weite));
        return;
    }
    int64_t d = regel_pixel(weite, doc->fkt, doc->hfkt) + 1;
    // The rule stands where the reference point was before a set rule
    // moves it on by the rule's width.
    int32_t links = doc->i_cur_h;
    if (add) move_h(doc, weite, auf32(d));
    if (!seite || !seite->bitmap) return;
    int64_t f = regel_pixel(hoehe, doc->fkt, doc->vfkt) + 1;

    int64_t t = (int64_t)doc->i_cur_v - seite->y - f + 1;
    if (t < 0) {
        f += t;
        t = 0;
    }
    if (t + f > seite->hoehe) f = seite->hoehe - t;

    int64_t zeile = 16 * (int64_t)seite->wweite;
    int64_t l = (int64_t)links - seite->x;
    if (l < 0) {
        d += l;
        l = 0;
    }
    if (l + d > zeile) d = zeile - l;

    if (f <= 0 || d <= 0) return;
    box_in_bitmap(seite->bitmap, 2 * seite->wweite, (int32_t)l, (int32_t)t, (int32_t)d, (int32_t)f, papierfarbe(doc));
}
