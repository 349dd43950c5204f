// Changed areas of a page: runs of differing pixels row by row, runs that
// touch (also at a corner) joined by union-find, the areas' boxes, then
// the boxes merged by their gap.
#include "render/change_areas.h"

#include <algorithm>
#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"

namespace {

// More runs than this (a page of noise) make one box around every
// difference instead: 16 MB of runs at most.
const int32_t MAX_LAEUFE = 1 << 20;
const int32_t LAEUFE_ANFANG = 4096;

struct LAUF {
    int32_t x0, x1, y;
    int32_t eltern;  // union-find parent
};

struct LAEUFE {
    DVI_DOC* doc;
    LAUF* lauf;
    int32_t zahl, platz;
    bool voll;             // more than MAX_LAEUFE: only the box of all
    AENDERUNG alle;        // the box of every difference
    bool leer;             // no difference yet
    int32_t vorige_anfang, vorige_ende;  // runs of the row above
    int32_t zeile_anfang;  // first run of the current row
};

int32_t wurzel(LAUF* l, int32_t i) {
    while (l[i].eltern != i) {
        l[i].eltern = l[l[i].eltern].eltern;
        i = l[i].eltern;
    }
    return i;
}

void vereinige(LAUF* l, int32_t a, int32_t b) {
    a = wurzel(l, a);
    b = wurzel(l, b);
    if (a != b) l[a > b ? a : b].eltern = a > b ? b : a;
}

bool platz_fuer_einen(LAEUFE& r) {
    if (r.zahl < r.platz) return true;
    if (r.platz >= MAX_LAEUFE) return false;
    int32_t neu = r.platz ? 2 * r.platz : LAEUFE_ANFANG;
    LAUF* p = (LAUF*)alloc_retry(r.doc, sizeof(LAUF) * (size_t)neu, 64000);
    if (!p) return false;
    if (r.lauf) {
        std::memcpy(p, r.lauf, sizeof(LAUF) * (size_t)r.zahl);
        plat_free(r.lauf);
    }
    r.lauf = p;
    r.platz = neu;
    return true;
}

// A run [x0, x1] of row y: into the box of all, and joined with the runs
// of the row above that touch it.
void lauf_dazu(LAEUFE& r, int32_t x0, int32_t x1, int32_t y) {
    if (r.leer) {
        r.alle = {x0, y, x1, y};
        r.leer = false;
    } else {
        r.alle.x0 = std::min(r.alle.x0, x0);
        r.alle.x1 = std::max(r.alle.x1, x1);
        r.alle.y1 = y;
    }
    if (r.voll) return;
    if (!platz_fuer_einen(r)) {
        r.voll = true;
        return;
    }
    int32_t i = r.zahl++;
    r.lauf[i] = {x0, x1, y, i};
    // The runs above are in order of x; the ones wholly left are done for
    // this row's later runs too.
    while (r.vorige_anfang < r.vorige_ende && r.lauf[r.vorige_anfang].x1 < x0 - 1) r.vorige_anfang++;
    for (int32_t k = r.vorige_anfang; k < r.vorige_ende && r.lauf[k].x0 <= x1 + 1; ++k) vereinige(r.lauf, i, k);
}

uint8_t byte_bei(const SEITE* s, int32_t y, int32_t b) {
    if (!s || !s->bitmap || y >= s->hoehe || b >= 2 * s->wweite) return 0;
    return s->bitmap[(size_t)y * (size_t)(2 * s->wweite) + (size_t)b];
}

int32_t zeilen_bytes(const SEITE* s) { return s && s->bitmap ? 2 * s->wweite : 0; }
int32_t zeilen(const SEITE* s) { return s && s->bitmap ? s->hoehe : 0; }

void zeile_lesen(LAEUFE& r, const SEITE* alt, const SEITE* neu, int32_t y, int32_t bytes) {
    int32_t anfang = -1;
    for (int32_t b = 0; b < bytes; ++b) {
        uint32_t v = (uint32_t)(byte_bei(alt, y, b) ^ byte_bei(neu, y, b));
        if (v == 0 && anfang < 0) continue;
        if (v == 0xffu && anfang >= 0) continue;
        for (int32_t bit = 0; bit < 8; ++bit) {
            bool an = (v >> (7 - bit)) & 1u;
            int32_t x = 8 * b + bit;
            if (an && anfang < 0) anfang = x;
            if (!an && anfang >= 0) {
                lauf_dazu(r, anfang, x - 1, y);
                anfang = -1;
            }
        }
    }
    if (anfang >= 0) lauf_dazu(r, anfang, 8 * bytes - 1, y);
}

int32_t luecke(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    int32_t l = std::max(a0, b0) - std::min(a1, b1);
    return l > 0 ? l : 0;
}

bool nah(const AENDERUNG& a, const AENDERUNG& b, int32_t ax, int32_t ay) {
    return luecke(a.x0, a.x1, b.x0, b.x1) <= ax && luecke(a.y0, a.y1, b.y0, b.y1) <= ay;
}

// Merges boxes until no two lie within the gap. Each box in turn takes
// in every box near it, looking at all again after it grew; a box done
// is near none that exists then and stays so unless another one takes it
// in. The result does not depend on the order: a merged box only comes
// closer to others. x0 > x1 marks a box taken in.
int32_t zusammenfassen(AENDERUNG* b, int32_t n, int32_t ax, int32_t ay) {
    for (int32_t i = 0; i < n; ++i) {
        if (b[i].x0 > b[i].x1) continue;
        for (int32_t j = 0; j < n; ++j) {
            if (j == i || b[j].x0 > b[j].x1 || !nah(b[i], b[j], ax, ay)) continue;
            b[i] = {std::min(b[i].x0, b[j].x0), std::min(b[i].y0, b[j].y0), std::max(b[i].x1, b[j].x1),
                    std::max(b[i].y1, b[j].y1)};
            b[j].x0 = 1;
            b[j].x1 = 0;
            j = -1;
        }
    }
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i)
        if (b[i].x0 <= b[i].x1) b[m++] = b[i];
    return m;
}

int16_t boxen_der_flaechen(LAEUFE& r, AENDERUNGEN* e) {
    int32_t wurzeln = 0;
    for (int32_t i = 0; i < r.zahl; ++i)
        if (wurzel(r.lauf, i) == i) wurzeln++;
    AENDERUNG* box = (AENDERUNG*)alloc_retry(r.doc, sizeof(AENDERUNG) * (size_t)wurzeln, 16000);
    if (!box) return -1;
    // A root is its area's first run, so areas come in order of their
    // roots; x1 < x0 marks a box not yet started.
    int32_t n = 0;
    for (int32_t i = 0; i < r.zahl; ++i) {
        LAUF& l = r.lauf[i];
        int32_t w = wurzel(r.lauf, i);
        if (w == i) {
            box[n] = {l.x0, l.y, l.x1, l.y};
            l.y = n++;  // the root's row is no longer needed: its box's index
            continue;
        }
        AENDERUNG& b = box[r.lauf[w].y];
        b.x0 = std::min(b.x0, l.x0);
        b.x1 = std::max(b.x1, l.x1);
        b.y1 = std::max(b.y1, l.y);
    }
    e->box = box;
    e->zahl = n;
    return 1;
}

}  // namespace

int32_t aenderungs_abstand(int32_t dpi) { return dpi >= 10 ? dpi / 10 : 1; }

int16_t aenderungs_flaechen(DVI_DOC* doc, const SEITE* alt, const SEITE* neu, int32_t abstand_x, int32_t abstand_y,
                            AENDERUNGEN* ergebnis) {
    ergebnis->box = nullptr;
    ergebnis->zahl = 0;
    LAEUFE r = {};
    r.doc = doc;
    r.leer = true;
    int32_t bytes = std::max(zeilen_bytes(alt), zeilen_bytes(neu));
    int32_t hoehe = std::max(zeilen(alt), zeilen(neu));
    for (int32_t y = 0; y < hoehe; ++y) {
        // Runs of the row before are the neighbours; older rows are not.
        r.zeile_anfang = r.zahl;
        zeile_lesen(r, alt, neu, y, bytes);
        r.vorige_anfang = r.zeile_anfang;
        r.vorige_ende = r.zahl;
        if (r.voll) r.vorige_anfang = r.vorige_ende = r.zahl;
    }
    int16_t gut = 1;
    if (r.leer) {
    } else if (r.voll) {
        ergebnis->box = (AENDERUNG*)alloc_retry(doc, sizeof(AENDERUNG), 8000);
        if (ergebnis->box) {
            ergebnis->box[0] = r.alle;
            ergebnis->zahl = 1;
        } else {
            gut = -1;
        }
    } else {
        gut = boxen_der_flaechen(r, ergebnis);
    }
    if (r.lauf) plat_free(r.lauf);
    if (gut == 1 && ergebnis->zahl > 1) {
        ergebnis->zahl = zusammenfassen(ergebnis->box, ergebnis->zahl, abstand_x, abstand_y);
        std::sort(ergebnis->box, ergebnis->box + ergebnis->zahl, [](const AENDERUNG& a, const AENDERUNG& b) {
            return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
        });
    }
    return gut;
}

void aenderungen_frei(AENDERUNGEN* a) {
    if (a->box) plat_free(a->box);
    a->box = nullptr;
    a->zahl = 0;
}
