#include "engine/colour_pages.h"

#include <cstring>

#include "core/alloc_retry.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/special_walk.h"
#include "platform/platform.h"
#include "render/colour.h"

namespace {

// The pages before a page are read for their colour only up to this many
// bytes at once; beyond, the page starts from the state known last.
const int32_t LAENGSTER_VORLAUF = 16 * 1024 * 1024;
// They are read in pieces of about this many bytes.
const int32_t VORLAUF_STUECK = 256 * 1024;

// Room for the start state of page i.
bool platz(DVI_DOC* doc, FARB_DOC* f, int32_t i) {
    if (i < f->seiten) return true;
    int64_t n = (int64_t)i + 64;
    if (n > doc->limit_seiten + 64) n = (int64_t)doc->limit_seiten + 64;
    if (n <= i || n > (1 << 24)) return false;
    FARB_ZUSTAND* a = (FARB_ZUSTAND*)alloc_retry(doc, sizeof(FARB_ZUSTAND) * (size_t)n, 8000);
    uint8_t* b = a ? (uint8_t*)alloc_retry(doc, (size_t)n, 8000) : nullptr;
    if (!b) {
        if (a) plat_free(a);
        return false;
    }
    if (f->anfang) {
        std::memcpy(a, f->anfang, sizeof(FARB_ZUSTAND) * (size_t)f->seiten);
        std::memcpy(b, f->bekannt, (size_t)f->seiten);
        plat_free(f->anfang);
        plat_free(f->bekannt);
    }
    f->anfang = a;
    f->bekannt = b;
    f->seiten = (int32_t)n;
    return true;
}

void merken(DVI_DOC* doc, FARB_DOC* f, int32_t i, const FARB_ZUSTAND& z) {
    if (i < 0 || !platz(doc, f, i)) return;
    f->anfang[i] = z;
    f->bekannt[i] = 1;
}

int32_t fpos(DVI_DOC* doc, int32_t i) {
    if (!doc->seiten || i < 0 || i >= doc->limit_seiten || !doc->seiten[i]) return -1;
    return doc->seiten[i]->fpos;
}

// The start of page `ziel` from the nearest page k before it whose start
// is known: the colour specials of pages k .. ziel - 1 applied in order,
// each page's end recorded as the next one's start.
FARB_ZUSTAND vorlauf(DVI_DOC* doc, FARB_DOC* f, int32_t ziel) {
    int32_t k = ziel;
    while (k > 0 && !(k < f->seiten && f->bekannt[k])) --k;
    FARB_ZUSTAND z = k > 0 ? f->anfang[k] : FARB_ZUSTAND{};
    int32_t von = fpos(doc, k), bis = fpos(doc, ziel);
    if (von < 0 || bis <= von || bis - von > LAENGSTER_VORLAUF) return z;
    for (int32_t i = k; i < ziel; ++i)
        if (fpos(doc, i) < 0) return z;
    FHANDLE fh = Fopen(doc->datei, 0);
    if (fh == INVALID_FHANDLE) return z;
    // In pieces of whole pages, so that a long file costs no more memory
    // than a short one.
    for (int32_t i = k; i < ziel;) {
        int32_t j = i + 1;
        while (j < ziel && fpos(doc, j + 1) - fpos(doc, i) <= VORLAUF_STUECK) ++j;
        int32_t a = fpos(doc, i), n = fpos(doc, j) - a;
        uint8_t* bytes = n > 0 ? (uint8_t*)alloc_retry(doc, (size_t)n, 64000) : nullptr;
        bool gelesen = bytes && dvi_lesen(fh, a, n, bytes) == n;
        for (int32_t p = i; gelesen && p < j; ++p) {
            SPECIAL_LAUF l = {bytes + (fpos(doc, p) - a), bytes + (fpos(doc, p + 1) - a)};
            const char* text;
            uint32_t len;
            while (naechstes_special(&l, &text, &len)) farbe_vorlauf(&z, text, len);
            merken(doc, f, p + 1, z);
        }
        if (bytes) plat_free(bytes);
        if (!gelesen) break;
        i = j;
    }
    Fclose(fh);
    return z;
}

}  // namespace

void farbe_seitenanfang(DVI_DOC* doc, int32_t seite, SEITE* ziel) {
    // Without the colour specials there is no state to carry from the
    // pages before: a page far into a long file reads only its own bytes.
    if (!FARB_SPEC) {
        if (doc->farben) doc->farben->jetzt = FARB_ZUSTAND{};
        return;
    }
    FARB_DOC* f = farb_doc(doc);
    if (!f) return;
    bool bekannt = seite <= 0 || (seite < f->seiten && f->bekannt[seite]);
    if (seite <= 0)
        f->jetzt = FARB_ZUSTAND{};
    else
        f->jetzt = bekannt ? f->anfang[seite] : vorlauf(doc, f, seite);
    if (f->jetzt.hintergrund_dunkel && ziel && ziel->bitmap)
        std::memset(ziel->bitmap, 0xFF, 2 * (size_t)ziel->wweite * (size_t)ziel->hoehe);
}

void farbe_seitenende(DVI_DOC* doc, int32_t seite) {
    FARB_DOC* f = doc->farben;
    if (f && seite >= 0 && seite < INT32_MAX) merken(doc, f, seite + 1, f->jetzt);
}
