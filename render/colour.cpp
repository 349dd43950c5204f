// Colour specials: the colour text to ink or paper, the colour stack and
// the page background. Integer arithmetic throughout: colour values in
// thousandths, luminance in millionths.
#include "render/colour.h"

#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "render/bitmap.h"
#include "render/special_text.h"

namespace {

const int32_t EINS = 1000;             // a colour value of 1
const int32_t HALBE_LEUCHTE = 500000;  // luminance one half

bool blank(char c) { return c == ' ' || c == '\t'; }

const char* ueber_blanks(const char* p) {
    while (blank(*p)) ++p;
    return p;
}

bool wort(const char** p, const char* w) {
    size_t n = std::strlen(w);
    if (std::strncmp(*p, w, n) != 0 || ((*p)[n] != 0 && !blank((*p)[n]))) return false;
    *p = ueber_blanks(*p + n);
    return true;
}

int32_t halten(int64_t v) { return v < 0 ? 0 : v > EINS ? EINS : (int32_t)v; }

// A colour value in thousandths, held to 0..1; false unless a number
// ends at a blank or the end.
bool wert(const char** p, int32_t* v) {
    const char* s = ueber_blanks(*p);
    int64_t t = 0;
    if (!tausendstel(&s, 1000000, &t) || (*s != 0 && !blank(*s))) return false;
    *v = halten(t);
    *p = ueber_blanks(s);
    return true;
}

bool werte(const char** p, int32_t* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!wert(p, &v[i])) return false;
    return true;
}

int32_t weniger(int32_t a, int32_t b) { return halten((int64_t)a - b); }

// cmyk to rgb as PostScript's setcmykcolor does: 1 - min(1, c + k).
int cmyk_hell(int32_t c, int32_t m, int32_t y, int32_t k) {
    int32_t r = weniger(EINS, halten((int64_t)c + k));
    int32_t g = weniger(EINS, halten((int64_t)m + k));
    int32_t b = weniger(EINS, halten((int64_t)y + k));
    return leuchtdichte(r, g, b) >= HALBE_LEUCHTE;
}

// hsb to rgb in sixths of the hue circle.
int hsb_hell(int32_t h, int32_t s, int32_t v) {
    int32_t h6 = h * 6;  // 0..6000
    int32_t i = (h6 / EINS) % 6, f = h6 % EINS;
    int32_t p = v * (EINS - s) / EINS;
    int32_t q = v * (EINS - s * f / EINS) / EINS;
    int32_t t = v * (EINS - s * (EINS - f) / EINS) / EINS;
    const int32_t rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return leuchtdichte(rgb[i][0], rgb[i][1], rgb[i][2]) >= HALBE_LEUCHTE;
}

bool bit(const FARB_ZUSTAND& z, int32_t i) { return (z.hell[i / 8] >> (i % 8)) & 1; }

void setze_bit(FARB_ZUSTAND* z, int32_t i, bool an) {
    uint8_t m = (uint8_t)(1u << (i % 8));
    if (an)
        z->hell[i / 8] |= m;
    else
        z->hell[i / 8] &= (uint8_t)~m;
}

// The colour in force is light; an empty stack (or one deeper than kept)
// draws ink.
bool oben_hell(const FARB_ZUSTAND& z) { return z.tiefe > 0 && z.tiefe <= FARB_TIEFE && bit(z, z.tiefe - 1); }

void push(FARB_ZUSTAND* z, bool hell) {
    if (z->tiefe < FARB_TIEFE) setze_bit(z, z->tiefe, hell);
    if (z->tiefe < INT32_MAX) ++z->tiefe;
}

// The colour commands on a state; `hell` is the class of the colour text
// (-1 for one not understood, which changes nothing). Returns the kind:
// 1 colour, 2 background, 0 none.
int anwenden(FARB_ZUSTAND* z, const char* text, int* hell) {
    const char* p = ueber_blanks(text);
    if (wort(&p, "background")) {
        // PostScript instead of a colour (xcolor's \nopagecolor writes
        // "newpath clip ...): no colour of its own, the paper as it is.
        if (*p == '"') {
            *hell = 1;
            z->hintergrund_dunkel = 0;
            return 2;
        }
        *hell = farbe_hell(p);
        if (*hell >= 0) z->hintergrund_dunkel = *hell != 1;
        return 2;
    }
    if (!wort(&p, "color")) return 0;
    if (wort(&p, "pop")) {
        if (z->tiefe > 0) --z->tiefe;  // an empty stack stays empty
        *hell = 0;
        return 1;
    }
    bool mit_push = wort(&p, "push");
    *hell = farbe_hell(p);
    if (*hell < 0) {
        // The colour in force stays; a push pushes it again, so that the
        // pop that follows finds the stack as it was.
        if (mit_push) push(z, oben_hell(*z));
        return 1;
    }
    if (!mit_push) z->tiefe = 0;  // a plain colour replaces the stack
    push(z, *hell == 1);
    return 1;
}

// Fills or clears the whole strip for a background that changes class.
void hintergrund(SEITE* s, bool dunkel) {
    if (!s || !s->bitmap) return;
    size_t n = 2 * (size_t)s->wweite * (size_t)s->hoehe;
    std::memset(s->bitmap, dunkel ? 0xFF : 0x00, n);
}

}  // namespace

FARB_DOC* farb_doc(DVI_DOC* doc) {
    if (!doc->farben) doc->farben = (FARB_DOC*)alloc_retry(doc, sizeof(FARB_DOC), 8000);
    return doc->farben;
}

int32_t leuchtdichte(int32_t r, int32_t g, int32_t b) { return 299 * halten(r) + 587 * halten(g) + 114 * halten(b); }

int farbe_hell(const char* text) {
    const char* p = ueber_blanks(text);
    int32_t v[4];
    if (wort(&p, "rgb")) {
        if (!werte(&p, v, 3)) return -1;
        return *p == 0 ? leuchtdichte(v[0], v[1], v[2]) >= HALBE_LEUCHTE : -1;
    }
    if (wort(&p, "cmyk")) {
        if (!werte(&p, v, 4)) return -1;
        return *p == 0 ? cmyk_hell(v[0], v[1], v[2], v[3]) : -1;
    }
    if (wort(&p, "gray") || wort(&p, "grey")) {
        if (!werte(&p, v, 1)) return -1;
        return *p == 0 ? (int)(leuchtdichte(v[0], v[0], v[0]) >= HALBE_LEUCHTE) : -1;
    }
    if (wort(&p, "hsb")) {
        if (!werte(&p, v, 3)) return -1;
        return *p == 0 ? hsb_hell(v[0], v[1], v[2]) : -1;
    }
    size_t n = 0;
    while (p[n] != 0 && !blank(p[n])) ++n;
    const FARB_NAME* f = n > 0 && *ueber_blanks(p + n) == 0 ? farb_name(p, n) : nullptr;
    return f ? cmyk_hell(f->c, f->m, f->y, f->k) : -1;
}

bool papierfarbe(const DVI_DOC* doc) { return doc->farben && oben_hell(doc->farben->jetzt); }

int farb_special(DVI_DOC* doc, SEITE* seite, const char* text) {
    const char* p = ueber_blanks(text);
    if (std::strncmp(p, "color", 5) != 0 && std::strncmp(p, "background", 10) != 0) return 0;
    FARB_DOC* f = farb_doc(doc);
    if (!f) return 1;
    bool dunkel_vorher = f->jetzt.hintergrund_dunkel != 0;
    int hell = 0;
    int art = anwenden(&f->jetzt, text, &hell);
    if (art == 0) return 0;
    if (hell < 0 && !f->fehler_gemeldet) {
        f->fehler_gemeldet = 1;
        Message(doc, text);
        WriteLN(doc, " ist eine unbekannte Farbe, wird übergangen!");
    }
    if (art == 2 && dunkel_vorher != (f->jetzt.hintergrund_dunkel != 0))
        hintergrund(seite, f->jetzt.hintergrund_dunkel != 0);
    return 1;
}

void farbe_vorlauf(FARB_ZUSTAND* z, const char* text, size_t len) {
    char puffer[256];
    if (len >= sizeof puffer) return;  // colour specials are short
    std::memcpy(puffer, text, len);
    puffer[len] = 0;
    int hell = 0;
    anwenden(z, puffer, &hell);
}

void farbe_frei(DVI_DOC* doc) {
    FARB_DOC* f = doc->farben;
    if (!f) return;
    if (f->anfang) plat_free(f->anfang);
    if (f->bekannt) plat_free(f->bekannt);
    plat_free(f);
    doc->farben = nullptr;
}
