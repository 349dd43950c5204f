// The page's table of source positions and the nearest-special rule.
#include "engine/src_table.h"

#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"

namespace {

const int32_t ERSTER_PLATZ = 16;
const int32_t HOECHSTE_ZEILE = 99999999;

char klein(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }
bool blank(char c) { return c == ' ' || c == '\t'; }

// The copy belongs to the place that stores it and goes back through plat_free; null when
// alloc_retry yields no memory.
char* kopie(DVI_DOC* doc, const char* text) {
    size_t n = std::strlen(text);
    char* k = (char*)alloc_retry(doc, n + 1, 8000);
    if (k) std::memcpy(k, text, n + 1);
    return k;
}

// Two nulls match, but a null never matches a name: "src:12" and "src:12 a.tex" at one position
// are two places.
bool gleiche_datei(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

bool schon_da(const SRC_TABELLE* t, const SRC_STELLE& s, const char* datei) {
    for (int32_t i = 0; i < t->anzahl; ++i) {
        const SRC_STELLE& e = t->stellen[i];
        if (e.zeile == s.zeile && e.h == s.h && e.v == s.v && gleiche_datei(e.datei, datei)) return true;
    }
    return false;
}

}  // namespace

// Writes `zeile` and `datei` only on success, so a special that is refused leaves the caller's
// values alone. Blanks around the number and the name are optional: "src:12main.tex" gives 12 and
// "main.tex".
bool src_lesen(const char* text, int32_t len, int32_t* zeile, char* datei, size_t groesse) {
    int32_t i = 0;
    while (i < len && blank(text[i])) ++i;
    const char* wort = "src:";
    for (int k = 0; k < 4; ++k, ++i)
        if (i >= len || klein(text[i]) != wort[k]) return false;
    while (i < len && blank(text[i])) ++i;
    if (i >= len || text[i] < '0' || text[i] > '9') return false;
    int32_t z = 0;
    // Saturates instead of overflowing: for 123456789 the ninth digit finds z = 12345678, above
    // 9999999, and z becomes 99999999 and stays there.
    for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i) z = z > HOECHSTE_ZEILE / 10 ? HOECHSTE_ZEILE : z * 10 + (text[i] - '0');
    while (i < len && blank(text[i])) ++i;
    int32_t ende = len;
    while (ende > i && blank(text[ende - 1])) --ende;
    size_t n = (size_t)(ende - i);
    if (n >= groesse) n = groesse - 1;  // the caller's buffer; SRC_NAME holds every special
    std::memcpy(datei, text + i, n);
    datei[n] = 0;
    *zeile = z;
    return true;
}

// On failure the table is unchanged and s.datei still belongs to the caller; on success the table
// owns it. Room grows 16, 32, 64 and so on.
bool src_anhaengen(DVI_DOC* doc, SRC_TABELLE* t, const SRC_STELLE& s) {
    if (t->anzahl == t->platz) {
        int32_t platz = t->platz ? t->platz * 2 : ERSTER_PLATZ;
        SRC_STELLE* neu = (SRC_STELLE*)alloc_retry(doc, sizeof(SRC_STELLE) * (size_t)platz, 8000);
        if (!neu) return false;
        if (t->stellen) {
            std::memcpy(neu, t->stellen, sizeof(SRC_STELLE) * (size_t)t->anzahl);
            plat_free(t->stellen);
        }
        t->stellen = neu;
        t->platz = platz;
    }
    t->stellen[t->anzahl++] = s;
    return true;
}

void src_merke(DVI_DOC* doc, SEITE* seite, const char* text, int32_t len) {
    if (!seite) return;
    char datei[SRC_NAME];
    SRC_STELLE s = {};
    if (!src_lesen(text, len, &s.zeile, datei, sizeof datei)) return;
    s.h = doc->koord.h;
    s.v = doc->koord.v;
    s.x = doc->i_cur_h;
    s.y = doc->i_cur_v;
    if (!seite->src_tabelle) {
        seite->src_tabelle = (SRC_TABELLE*)alloc_retry(doc, sizeof(SRC_TABELLE), 8000);
        if (!seite->src_tabelle) return;
    }
    SRC_TABELLE* t = seite->src_tabelle;
    // Tested before the name is copied, so a repeated place costs no allocation and leaves nothing
    // to release.
    if (schon_da(t, s, datei[0] ? datei : nullptr)) return;
    if (datei[0]) {
        s.datei = kopie(doc, datei);
        if (!s.datei) return;
    }
    if (!src_anhaengen(doc, t, s) && s.datei) plat_free(s.datei);
}

// Releases the names and the array but not `t` itself. With counts and pointer at zero the next
// src_anhaengen starts again at ERSTER_PLATZ.
void src_tabelle_frei(SRC_TABELLE* t) {
    for (int32_t i = 0; i < t->anzahl; ++i)
        if (t->stellen[i].datei) plat_free(t->stellen[i].datei);
    if (t->stellen) plat_free(t->stellen);
    t->stellen = nullptr;
    t->anzahl = t->platz = 0;
}

void src_leeren(SEITE* seite) {
    if (seite && seite->src_tabelle) src_tabelle_frei(seite->src_tabelle);
}

void src_frei(SEITE* seite) {
    if (!seite || !seite->src_tabelle) return;
    src_tabelle_frei(seite->src_tabelle);
    plat_free(seite->src_tabelle);
    seite->src_tabelle = nullptr;
}

int32_t src_zeilen_toleranz(int32_t v_dpi) {
    // At 600 dpi this is 4800 / 72 = 66 pixels; very small resolutions round to 0 and are raised
    // to 1.
    int32_t t = v_dpi > 0 ? v_dpi * 8 / 72 : 1;
    return t > 0 ? t : 1;
}

int32_t src_naechste(const SRC_TABELLE* t, int32_t x, int32_t y, int32_t toleranz) {
    if (!t || t->anzahl == 0) return -1;
    // All three candidates come from one pass, because the table is in the order of recording, not
    // in reading order.
    int32_t auf_zeile = -1, darueber = -1, erste = 0;
    for (int32_t i = 0; i < t->anzahl; ++i) {
        const SRC_STELLE& s = t->stellen[i];
        const SRC_STELLE& e = t->stellen[erste];
        if (s.y < e.y || (s.y == e.y && s.x < e.x)) erste = i;
        // In 64 bits, since the difference of two 32-bit positions can overflow.
        int64_t abstand = (int64_t)s.y - y;
        if (abstand >= -toleranz && abstand <= toleranz) {
            // A place on the line but right of the point is no candidate, and it does not count as
            // above either. Among equal x the later recorded one wins.
            if (s.x <= x && (auf_zeile < 0 || s.x >= t->stellen[auf_zeile].x)) auf_zeile = i;
        } else if (abstand < -toleranz) {
            const SRC_STELLE* d = darueber < 0 ? nullptr : &t->stellen[darueber];
            if (!d || s.y > d->y || (s.y == d->y && s.x >= d->x)) darueber = i;
        }
    }
    if (auf_zeile >= 0) return auf_zeile;
    // `erste` is reached only when the point lies before every place of the page.
    return darueber >= 0 ? darueber : erste;
}
