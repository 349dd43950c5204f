/*
 * Steps through DVI commands by their length and stops at the specials, without keeping any page
 * state. naechstes_special asks dvi_parameter_laenge how far to skip and reads the length itself
 * where it is stored in the command. The cursor in SPECIAL_LAUF moves on with each call, so
 * repeated calls deliver the specials in file order, and the text points into the caller's buffer.
 */
#include "engine/special_walk.h"

namespace {

bool hat(const SPECIAL_LAUF& l, uint32_t n) { return (uintptr_t)(l.ende - l.p) >= n; }

// Big-endian and without a bounds test: hat must have confirmed n bytes first.
uint32_t zahl(SPECIAL_LAUF& l, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | *l.p++;
    return v;
}

}  // namespace

int32_t dvi_parameter_laenge(int c) {
    if (c < 128 || c == 138 || c == 141 || c == 142 || c == 147 || c == 152 || c == 161 || c == 166 ||
        (c >= 171 && c <= 234))
        return 0;
    // set1..4 128, put1..4 133, right 143, w 148, x 153, down 157, y 162, z 167, fnt 235
    static const int gruppen[] = {128, 133, 143, 148, 153, 157, 162, 167, 235};
    // The four commands of a group take 1 to 4 bytes: 130 belongs to 128 and gives 130 - 128 + 1 =
    // 3.
    for (int g : gruppen)
        if (c >= g && c < g + 4) return c - g + 1;
    if (c == 132 || c == 137) return 8;  // set_rule, put_rule a[4] b[4]
    if (c == 139) return 44;             // bop c0..c9[4] p[4]
    if (c >= 239 && c <= 246) return -1;
    return -2;                           // eop, pre, post, post_post, 250..255
}

bool naechstes_special(SPECIAL_LAUF* l, const char** text, uint32_t* len) {
    while (l->p < l->ende) {
        int c = *l->p++;
        int32_t n = dvi_parameter_laenge(c);
        if (n == -2) return false;
        if (n >= 0) {
            if (!hat(*l, (uint32_t)n)) return false;
            l->p += n;
            continue;
        }
        if (c <= 242) {  // xxx1..4 k[1..4] x[k]
            int m = c - 238;
            if (!hat(*l, (uint32_t)m)) return false;
            uint32_t k = zahl(*l, m);
            if (!hat(*l, k)) return false;
            *text = (const char*)l->p;
            *len = k;
            l->p += k;
            return true;
        }
        // fnt_def1..4 k[1..4] c[4] s[4] d[4] a[1] l[1] n[a+l]
        int m = c - 242;
        // m number bytes, 12 bytes for c, s and d, and the two name lengths: 15 for fnt_def1.
        if (!hat(*l, (uint32_t)m + 14)) return false;
        l->p += m + 12;
        uint32_t a = *l->p++, b = *l->p++;
        if (!hat(*l, a + b)) return false;
        l->p += a + b;
    }
    return false;
}
