#include "engine/paper_size.h"

#include <cstring>

#include "core/alloc_retry.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/special_walk.h"
#include "platform/platform.h"
#include "render/special_text.h"

namespace {

// The first page is read for its specials up to this many bytes: the
// paper size stands at its beginning.
const int32_t ERSTE_SEITE_BYTES = 256 * 1024;
const int32_t ERSTES_STUECK = 4096;
const int32_t PRE_LAENGE = 15;  // pre i[1] num[4] den[4] mag[4] k[1], then x[k]
const int64_t GROESSTE_ZAHL = 1000000000000LL;  // thousandths of a unit
const int64_t GROESSTE_PAPIER = 1000000000;      // millionths of an inch: 1000 in

// Inches per unit as a fraction.
struct EINHEIT {
    const char* name;
    int64_t zaehler, nenner;
};
const EINHEIT EINHEITEN[] = {
    {"pt", 100, 7227},        {"bp", 1, 72},   {"in", 1, 1},
    {"cm", 100, 254},         {"mm", 10, 254}, {"pc", 1200, 7227},
    {"dd", 123800, 8361639},  {"cc", 1485600, 8361639},  // 1157 dd = 1238 pt
    {"sp", 100, 7227LL * 65536},
};

// One length into hundredths of a pixel at dpi; p moves past it.
bool laenge(const char** p, int32_t dpi, int32_t* ziel) {
    const char* s = *p;
    while (*s == ' ') ++s;
    int64_t n = 0;
    if (*s == '-' || *s == '+' || !tausendstel(&s, GROESSTE_ZAHL, &n) || n <= 0 || n >= GROESSTE_ZAHL) return false;
    while (*s == ' ') ++s;
    if (std::strncmp(s, "true", 4) == 0) s += 4;
    for (const EINHEIT& e : EINHEITEN) {
        if (std::strncmp(s, e.name, 2) != 0) continue;
        // millionths of an inch, in two steps that stay within 64 bits;
        // then hundredths of a pixel
        int64_t tausend_n = n * 1000;
        int64_t mikro = tausend_n / e.nenner * e.zaehler + tausend_n % e.nenner * e.zaehler / e.nenner;
        if (mikro > GROESSTE_PAPIER) return false;
        int64_t hp = mikro * dpi / 10000;
        if (hp <= 0 || hp > INT32_MAX) return false;
        *ziel = (int32_t)hp;
        *p = s + 2;
        return true;
    }
    return false;
}

}  // namespace

bool papier_lesen(const char* text, int32_t h_dpi, int32_t v_dpi, int32_t* breite, int32_t* hoehe) {
    if (h_dpi <= 0 || v_dpi <= 0 || h_dpi > 10000 || v_dpi > 10000) return false;
    const char* p = text;
    int32_t b = 0, h = 0;
    if (!laenge(&p, h_dpi, &b)) return false;
    while (*p == ' ') ++p;
    if (*p++ != ',') return false;
    if (!laenge(&p, v_dpi, &h)) return false;
    while (*p == ' ') ++p;
    if (*p != 0) return false;
    *breite = b;
    *hoehe = h;
    return true;
}

namespace {

// The papersize specials of the first page in bytes[0..n); *ganz when the
// walk reached the page's end (or the end of the file's bytes), so that
// more bytes would not find more.
bool papier_in(DVI_DOC* doc, const uint8_t* bytes, int32_t n, bool datei_ende, bool* ganz, int32_t* breite,
               int32_t* hoehe) {
    *ganz = true;
    if (n <= PRE_LAENGE) return false;
    int32_t ab = PRE_LAENGE + bytes[PRE_LAENGE - 1];  // after the preamble's comment
    SPECIAL_LAUF l = {bytes + (ab < n ? ab : n), bytes + n};
    const char* text;
    uint32_t len;
    char wert[256];
    bool gefunden = false;
    while (naechstes_special(&l, &text, &len)) {
        if (len < 10 || len - 10 >= sizeof wert || std::memcmp(text, "papersize=", 10) != 0) continue;
        std::memcpy(wert, text + 10, len - 10);
        wert[len - 10] = 0;
        int32_t b, h;
        if (papier_lesen(wert, doc->h_dpi, doc->v_dpi, &b, &h)) {
            *breite = b;
            *hoehe = h;
            gefunden = true;
        }
    }
    // The walk stops after a command that ends the page, or where the
    // bytes run out.
    bool am_ende = l.p > bytes && dvi_parameter_laenge(l.p[-1]) == -2 && l.p - bytes > ab;
    *ganz = datei_ende || am_ende;
    return gefunden;
}

}  // namespace

// The first page's bytes are read in growing pieces until its end is
// among them: a long file is not read further than its first page.
bool papier_der_datei(DVI_DOC* doc, int32_t* breite, int32_t* hoehe) {
    FHANDLE fh = Fopen(doc->datei, 0);
    if (fh == INVALID_FHANDLE) return false;
    bool gefunden = false;
    for (int32_t stueck = ERSTES_STUECK; stueck <= ERSTE_SEITE_BYTES; stueck *= 2) {
        uint8_t* bytes = (uint8_t*)alloc_retry(doc, (size_t)stueck, 64000);
        int32_t n = bytes ? dvi_lesen(fh, 0, stueck, bytes) : 0;
        bool ganz = true;
        int32_t b = 0, h = 0;
        if (n > 0 && papier_in(doc, bytes, n, n < stueck, &ganz, &b, &h)) {
            *breite = b;
            *hoehe = h;
            gefunden = true;
        }
        if (bytes) plat_free(bytes);
        if (ganz || n <= 0) break;
        gefunden = false;  // the walk of the longer piece decides
    }
    Fclose(fh);
    return gefunden;
}
