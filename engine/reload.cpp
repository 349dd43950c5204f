// Reading a rewritten DVI file again.
#include "engine/reload.h"

#include <cstring>

#include "config/paths.h"
#include "core/alloc_retry.h"
#include "core/bytes.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/document.h"
#include "engine/open_doc.h"
#include "engine/pages.h"

namespace {

const uint8_t FUELLBYTE = 223;
const uint8_t BOP = 139, POST = 248, POST_POST = 249;
const int32_t MIN_FUELLUNG = 4;
// post p[4] num[4] den[4] mag[4] l[4] u[4] s[2] t[2]; post_post q[4] i[1]
const int32_t POST_LAENGE = 29;
const int32_t PRE_LAENGE = 15;
const int16_t MSG_ZUWENIG_SPEICHER = 3214;

// A short read counts as failure, so callers never look at a partly filled buffer.
bool lies_bei(FHANDLE fh, int32_t pos, int32_t n, uint8_t* ziel) {
    return dvi_lesen(fh, pos, n, ziel) == n;
}

// Works backwards from the end of the file: padding, identification byte, post_post, postamble,
// last bop. Only a failed read of the tail gives -1; a later read that fails counts as incomplete.
int16_t pruefe_ende(FHANDLE fh) {
    int32_t laenge = Fseek(0, fh, 2);
    if (laenge < PRE_LAENGE + POST_LAENGE + 5 + MIN_FUELLUNG) return 0;
    uint8_t ende[16];
    int32_t n = laenge < (int32_t)sizeof ende ? laenge : (int32_t)sizeof ende;
    if (!lies_bei(fh, laenge - n, n, ende)) return -1;
    int32_t i = n - 1, fuellung = 0;
    while (i >= 0 && ende[i] == FUELLBYTE) --i, ++fuellung;
    // TeX pads to a multiple of four with four to seven bytes 223.
    if (fuellung < MIN_FUELLUNG || i < 5) return 0;
    // With 1000 bytes, four of them padding, n is 16 and i stops at 11: the identification byte is
    // at 995, post_post at 990 and its pointer q at 991 to 994.
    int32_t id_pos = laenge - n + i;
    uint8_t b[5];
    if (!lies_bei(fh, id_pos - 5, 5, b) || b[0] != POST_POST) return 0;
    uint8_t* p = b + 1;
    int32_t q = get_long(&p);
    // The sum is taken in 64 bits because q comes from the file and may lie near the 32-bit limit.
    if (q < PRE_LAENGE || (int64_t)q + POST_LAENGE > id_pos - 5) return 0;
    uint8_t post[5];
    if (!lies_bei(fh, q, 5, post) || post[0] != POST) return 0;
    p = post + 1;
    int32_t letzte = get_long(&p);
    if (letzte == -1) return 1;  // a file without pages
    uint8_t bop;
    if (letzte < PRE_LAENGE || letzte >= q || !lies_bei(fh, letzte, 1, &bop) || bop != BOP) return 0;
    return 1;
}

// Hands the protocol file back to `alt` and clears the window handle, both before FreeDoc, so that
// `neu` no longer holds what `alt` goes on using. The null result lets lies_neu return it
// directly.
DVI_DOC* aufgeben(DVI_DOC* alt, DVI_DOC* neu) {
    alt->ph = neu->ph;
    neu->ph = 0;
    neu->wh = 0;
    FreeDoc(neu);
    WriteLN(alt, "Datei nicht neu gelesen!");
    return nullptr;
}

}  // namespace

int16_t dvi_vollstaendig(const char* datei) {
    FHANDLE fh = Fopen(datei, 0);
    if (fh == INVALID_FHANDLE) return -1;
    int16_t r = pruefe_ende(fh);
    Fclose(fh);
    return r;
}

DVI_DOC* lies_neu(DVI_DOC* alt) {
    DVI_DOC* neu = neues_doc();
    // Nothing has been taken from `alt` yet, so there is nothing to hand back here.
    if (!neu) {
        Tos_Fatal(alt, 0, MSG_ZUWENIG_SPEICHER);
        return nullptr;
    }
    init_treiber(neu);
    layout_kopieren(neu, alt);
    neu->status.hfaktor = alt->status.hfaktor;
    neu->status.vfaktor = alt->status.vfaktor;
    std::memcpy(neu->datei, alt->datei, sizeof neu->datei);
    neu->wh = alt->wh;
    neu->ph = alt->ph;
    // From here on only `neu` holds the protocol file; each later failure must go through
    // aufgeben.
    alt->ph = 0;
    neu->status.reading = 1;
    baue_suchpfade(neu);
    name_to_tos(neu->suchpfad1);
    name_to_tos(neu->suchpfad2);
    neu->info = (char*)alloc_retry(neu, 128, 8000);
    if (!lese_dvi_datei(neu)) return aufgeben(alt, neu);
    neu->limit_x = neu->limit_y = -1;
    seiten_geometrie(neu);
    if (!neue_seitentabelle(neu)) return aufgeben(alt, neu);
    // Completes the page table, which the clamping below relies on.
    goto_page(neu, KEINE_SEITE);
    // Index 9 becomes 6 when seven pages are left; a negative index becomes 0.
    int32_t seite = alt->dseite;
    if (seite >= neu->limit_seiten) seite = neu->limit_seiten - 1;
    if (seite < 0) seite = 0;
    if (neu->limit_seiten <= 0 || !neu->seiten[seite]) return aufgeben(alt, neu);
    neu->status.reading = 0;
    int16_t abgebrochen = read_page(neu, seite);
    neu->status.reading = 0;
    // read_page also returns 0 when it was not abandoned but left no bitmap, hence the second
    // test.
    if (abgebrochen || !neu->seiten[seite]->bitmap) return aufgeben(alt, neu);
    return neu;
}
