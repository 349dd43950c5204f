// From the characters of a page to its text: spaces and line ends from
// the positions, ligatures into letters, accents onto their letters,
// hyphenated words joined for the search.
#include <cstdint>
#include <cstdlib>

#include "text/page.h"

namespace {

const uint32_t LEER = ' ';
const uint32_t ZEILENENDE = '\n';
const uint32_t BINDESTRICH = '-';

bool ist_buchstabe(uint32_t u) {
    if (u < 0x80) return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (u >= 0xC0 && u <= 0x24F) return u != 0xD7 && u != 0xF7;
    if (u >= 0xFB00 && u <= 0xFB04) return true;
    return u >= 0x386 && u <= 0x3FF;
}

int32_t groesser(int32_t a, int32_t b) { return a > b ? a : b; }

void anhaengen(TEXT_TEXT* t, uint32_t u, int32_t herkunft) {
    t->u.push_back(u);
    t->herkunft.push_back(herkunft);
}

// The accent at a and the letter at b overlap: TeX has put the accent
// over the letter (the letter's box reaches under the accent's middle).
bool ueber(const TEXT_ZEICHEN& akzent, const TEXT_ZEICHEN& b) {
    int64_t mitte = (int64_t)akzent.h + akzent.weite / 2;
    return (int64_t)b.h <= mitte && mitte <= (int64_t)b.h + b.weite && !ist_zeilenwechsel(akzent, b);
}

// The next character with text after index i, or -1.
int32_t naechstes(const std::vector<TEXT_ZEICHEN>& z, int32_t i) {
    for (size_t j = (size_t)i + 1; j < z.size(); ++j)
        if (z[j].u) return (int32_t)j;
    return -1;
}

void box_dazu(TEXT_ZEICHEN* z, const TEXT_ZEICHEN& b) {
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    if (z->x1 <= z->x0 || z->y1 <= z->y0) {
        z->x0 = b.x0, z->y0 = b.y0, z->x1 = b.x1, z->y1 = b.y1;
        return;
    }
    if (b.x0 < z->x0) z->x0 = b.x0;
    if (b.y0 < z->y0) z->y0 = b.y0;
    if (b.x1 > z->x1) z->x1 = b.x1;
    if (b.y1 > z->y1) z->y1 = b.y1;
}

// Before the character at i: a line end, a space or nothing. A word
// broken at the line end by a hyphen is joined for the search.
void trenner(TEXT_TEXT* t, const TEXT_ZEICHEN& vorher, const TEXT_ZEICHEN& z, bool fuer_suche) {
    if (ist_zeilenwechsel(vorher, z)) {
        size_t n = t->u.size();
        bool getrennt = n >= 2 && t->u[n - 1] == BINDESTRICH && ist_buchstabe(t->u[n - 2]) &&
                        (ist_buchstabe(z.u) || ist_akzent(z.u));
        if (fuer_suche && getrennt) {
            t->u.pop_back();
            t->herkunft.pop_back();
            return;
        }
        anhaengen(t, ZEILENENDE, -1);
    } else if (ist_wortabstand(vorher, z)) {
        anhaengen(t, LEER, -1);
    }
}

// The character at i into the text: its letters, or the letter it makes
// with an accent. Returns the index of the last character used.
int32_t zeichen_dazu(TEXT_TEXT* t, int32_t i) {
    std::vector<TEXT_ZEICHEN>& z = t->zeichen;
    uint32_t u = z[(size_t)i].u;
    if (ist_akzent(u)) {
        // \accent: the accent, then the letter under it.
        int32_t j = naechstes(z, i);
        uint32_t b = j >= 0 && ueber(z[(size_t)i], z[(size_t)j]) ? akzent_buchstabe(z[(size_t)j].u, u) : 0;
        if (b) {
            box_dazu(&z[(size_t)j], z[(size_t)i]);
            anhaengen(t, b, j);
            return j;
        }
        // The letter first, the accent laid over it (a cedilla by \ooalign).
        size_t n = t->u.size();
        int32_t k = n > 0 ? t->herkunft[n - 1] : -1;
        b = k >= 0 && ueber(z[(size_t)i], z[(size_t)k]) ? akzent_buchstabe(t->u[n - 1], u) : 0;
        if (b) {
            box_dazu(&z[(size_t)k], z[(size_t)i]);
            t->u[n - 1] = b;
            return i;
        }
    }
    uint32_t buchstaben[3];
    int m = ligatur_buchstaben(u, buchstaben);
    if (m == 0) anhaengen(t, u, i);
    for (int k = 0; k < m; ++k) anhaengen(t, buchstaben[k], i);
    return i;
}

}  // namespace

bool ist_wortabstand(const TEXT_ZEICHEN& vorher, const TEXT_ZEICHEN& nachher) {
    int64_t luecke = (int64_t)nachher.h - ((int64_t)vorher.h + vorher.weite);
    int64_t raum = groesser(vorher.raum, nachher.raum);
    return luecke * RAUM_ANTEIL_NENNER > raum * RAUM_ANTEIL_ZAEHLER;
}

bool ist_zeilenwechsel(const TEXT_ZEICHEN& vorher, const TEXT_ZEICHEN& nachher) {
    int64_t schritt = std::llabs((int64_t)nachher.v - vorher.v);
    return schritt > 3 * (int64_t)groesser(vorher.raum, nachher.raum);
}

void text_aufbauen(const TEXT_SAMMLUNG& s, bool fuer_suche, TEXT_TEXT* t) {
    t->u.clear();
    t->herkunft.clear();
    t->zeichen = s.zeichen;
    // A character without text (a big operator, a compound-word mark)
    // still counts as what stands before the next one.
    int32_t vorher = -1;
    for (int32_t i = 0; i < (int32_t)t->zeichen.size(); ++i) {
        bool stumm = t->zeichen[(size_t)i].u == 0;
        if (vorher >= 0 && !stumm) trenner(t, t->zeichen[(size_t)vorher], t->zeichen[(size_t)i], fuer_suche);
        if (!stumm) i = zeichen_dazu(t, i);
        vorher = i;
    }
}

void text_utf8_anhaengen(uint32_t u, std::vector<char>* aus) {
    if (!unicode_wert(u)) u = 0xFFFD;  // no code of UTF-8: the replacement character
    if (u < 0x80) {
        aus->push_back((char)u);
    } else if (u < 0x800) {
        aus->push_back((char)(0xC0 | (u >> 6)));
        aus->push_back((char)(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        aus->push_back((char)(0xE0 | (u >> 12)));
        aus->push_back((char)(0x80 | ((u >> 6) & 0x3F)));
        aus->push_back((char)(0x80 | (u & 0x3F)));
    } else {
        aus->push_back((char)(0xF0 | (u >> 18)));
        aus->push_back((char)(0x80 | ((u >> 12) & 0x3F)));
        aus->push_back((char)(0x80 | ((u >> 6) & 0x3F)));
        aus->push_back((char)(0x80 | (u & 0x3F)));
    }
}
