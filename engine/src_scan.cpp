// Walking a page's commands for its specials only: every command is
// skipped by its parameter length.
#include "engine/src_scan.h"

#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/src_table.h"

namespace {

// A page longer than this is not read whole for its specials.
const int32_t LAENGSTE_SEITE = 16 * 1024 * 1024;

struct Leser {
    const uint8_t* p;
    const uint8_t* ende;
};

bool hat(const Leser& l, uint32_t n) { return (uint32_t)(l.ende - l.p) >= n; }

uint32_t zahl(Leser& l, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | *l.p++;
    return v;
}

// Parameter bytes of the commands with a fixed length; -1 for xxx and
// fnt_def (their length follows), -2 for bytes that end the page.
int32_t fest(int c) {
    if (c < 128 || c == 138 || c == 140 || c == 141 || c == 142 || c == 147 || c == 152 || c == 161 ||
        c == 166 || (c >= 171 && c <= 234))
        return 0;
    // set1..4 128, put1..4 133, right 143, w 148, x 153, down 157, y 162, z 167, fnt 235
    static const int gruppen[] = {128, 133, 143, 148, 153, 157, 162, 167, 235};
    for (int g : gruppen)
        if (c >= g && c < g + 4) return c - g + 1;
    if (c == 132 || c == 137) return 8;  // set_rule, put_rule a[4] b[4]
    if (c == 139) return 44;             // bop c0..c9[4] p[4]
    if (c >= 239 && c <= 246) return -1;
    return -2;                           // pre, post, post_post, 250..255
}

void specials(DVI_DOC* doc, Leser l, SRC_TABELLE* t) {
    char datei[SRC_NAME];
    while (l.p < l.ende) {
        int c = *l.p++;
        int32_t n = fest(c);
        if (n == -2) return;
        if (n >= 0) {
            if (!hat(l, (uint32_t)n)) return;
            l.p += n;
            continue;
        }
        if (c <= 242) {  // xxx1..4 k[1..4] x[k]
            int m = c - 238;
            if (!hat(l, (uint32_t)m)) return;
            uint32_t k = zahl(l, m);
            if (!hat(l, k)) return;
            SRC_STELLE s = {};
            if (k < 0x7FFFFFFF && src_lesen((const char*)l.p, (int32_t)k, &s.zeile, datei, sizeof datei)) {
                if (datei[0]) {
                    size_t len = std::strlen(datei);
                    s.datei = (char*)alloc_retry(doc, len + 1, 8000);
                    if (s.datei) std::memcpy(s.datei, datei, len + 1);
                }
                if (!src_anhaengen(doc, t, s) && s.datei) plat_free(s.datei);
            }
            l.p += k;
            continue;
        }
        // fnt_def1..4 k[1..4] c[4] s[4] d[4] a[1] l[1] n[a+l]
        int m = c - 242;
        if (!hat(l, (uint32_t)m + 14)) return;
        l.p += m + 12;
        uint32_t a = *l.p++, b = *l.p++;
        if (!hat(l, a + b)) return;
        l.p += a + b;
    }
}

}  // namespace

int16_t src_scan_seite(DVI_DOC* doc, int32_t seite, SRC_TABELLE* t) {
    if (!doc->seiten || seite < 0 || seite >= doc->limit_seiten || !doc->seiten[seite]) return 0;
    const SEITE* s = doc->seiten[seite];
    int32_t laenge = s->end_pos - s->fpos;
    if (s->end_pos <= 0 || s->fpos < 0 || laenge <= 0 || laenge > LAENGSTE_SEITE) return 0;
    FHANDLE fh = Fopen(doc->datei, 0);
    if (fh == INVALID_FHANDLE) return 0;
    uint8_t* bytes = (uint8_t*)alloc_retry(doc, (size_t)laenge, 64000);
    int16_t r = 0;
    if (bytes && Fseek(s->fpos, fh, 0) >= 0 && Fread(fh, laenge, bytes) == laenge) {
        specials(doc, Leser{bytes, bytes + laenge}, t);
        r = 1;
    }
    if (bytes) plat_free(bytes);
    Fclose(fh);
    return r;
}
