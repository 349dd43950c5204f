#include "engine/ps_prologue.h"

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/special_walk.h"
#include "platform/platform.h"
#include "render/ps_page.h"

namespace {

const int32_t PRE_LAENGE = 15;           // pre i[1] num[4] den[4] mag[4] k[1]
const int32_t GROESSTE_DATEI = 64 << 20;  // read no further for the prologue

// Every special from `ab` on, page after page: the walk stops at each end
// of page and goes on after it, and ends at the postamble.
void alle_specials(const uint8_t* bytes, int32_t n, int32_t ab) {
    if (ab >= n) return;
    SPECIAL_LAUF l = {bytes + ab, bytes + n};
    const uint8_t* zuletzt = nullptr;
    for (;;) {
        const char* text;
        uint32_t len;
        while (naechstes_special(&l, &text, &len)) ps_vorspann_special(text, len);
        // Stopped where the bytes ran out, or at anything but an eop.
        if (l.p == zuletzt || l.p >= l.ende || l.p <= bytes || l.p[-1] != 140) return;
        zuletzt = l.p;
    }
}

}  // namespace

void ps_vorspann_lesen(DVI_DOC* doc) {
    if (ps_vorspann_aktuell(doc)) return;
    ps_vorspann_neu(doc);
    FHANDLE fh = Fopen(doc->datei, 0);
    if (fh == INVALID_FHANDLE) return;
    int32_t n = Fseek(0, fh, 2);
    if (n > GROESSTE_DATEI) n = GROESSTE_DATEI;
    uint8_t* bytes = n > PRE_LAENGE ? (uint8_t*)alloc_retry(doc, (size_t)n, 64000) : nullptr;
    if (bytes && Fseek(0, fh, 0) == 0 && Fread(fh, n, bytes) == n)
        alle_specials(bytes, n, PRE_LAENGE + bytes[PRE_LAENGE - 1]);
    if (bytes) plat_free(bytes);
    Fclose(fh);
}
