// The source specials among a page's specials, read from the file.
#include "engine/src_scan.h"

#include <cstring>

#include "core/alloc_retry.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/special_walk.h"
#include "engine/src_table.h"

namespace {

// A page longer than this is not read whole for its specials.
const int32_t LAENGSTE_SEITE = 16 * 1024 * 1024;

// The walk advances its own copy of `l`; names go through the local buffer into heap copies, so
// nothing in the table points into the page's bytes.
void specials(DVI_DOC* doc, SPECIAL_LAUF l, SRC_TABELLE* t) {
    char datei[SRC_NAME];
    const char* text;
    uint32_t k;
    while (naechstes_special(&l, &text, &k)) {
        SRC_STELLE s = {};
        // The length check keeps the cast to int32_t from turning negative.
        if (k < 0x7FFFFFFF && src_lesen(text, (int32_t)k, &s.zeile, datei, sizeof datei)) {
            // An empty name leaves `s.datei` null, which stands for the file named before.
            if (datei[0]) {
                size_t len = std::strlen(datei);
                s.datei = (char*)alloc_retry(doc, len + 1, 8000);
                if (s.datei) std::memcpy(s.datei, datei, len + 1);
            }
            // The table owns the name once appended; otherwise it is released here.
            if (!src_anhaengen(doc, t, s) && s.datei) plat_free(s.datei);
        }
    }
}

}  // namespace

int16_t src_scan_seite(DVI_DOC* doc, int32_t seite, SRC_TABELLE* t) {
    const SEITE* s = seite_bei(doc, seite);
    if (!s) return 0;
    int32_t laenge = s->end_pos - s->fpos;
    // Exactly 16777216 bytes is still accepted.
    if (s->end_pos <= 0 || s->fpos < 0 || laenge <= 0 || laenge > LAENGSTE_SEITE) return 0;
    FHANDLE fh = Fopen(doc->datei, 0);
    if (fh == INVALID_FHANDLE) return 0;
    uint8_t* bytes = (uint8_t*)alloc_retry(doc, (size_t)laenge, 64000);
    int16_t r = 0;
    // A short read appends nothing and returns 0.
    if (bytes && dvi_lesen(fh, s->fpos, laenge, bytes) == laenge) {
        specials(doc, SPECIAL_LAUF{bytes, bytes + laenge}, t);
        // A page without source specials also counts as done.
        r = 1;
    }
    if (bytes) plat_free(bytes);
    Fclose(fh);
    return r;
}
