/*
 * Recognises specials by their opening bytes and keeps a running count in doc->ps_specials, which
 * ps_seitenende turns into one protocol line and sets back to zero.
 */
#include "render/ps_family.h"

#include <cstdio>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"

namespace {

const char* const PRAEFIXE[] = {"ps:", "PS:", "\"", "!", "header=", "pdf:", "PDF:"};

}  // namespace

bool ps_familie(const char* text, uint32_t len) {
    for (const char* p : PRAEFIXE) {
        size_t n = std::strlen(p);
        // The length is tested first, so memcmp stays within the len bytes.
        if (len >= n && std::memcmp(text, p, n) == 0) return true;
    }
    return false;
}

void ps_uebergangen(DVI_DOC* doc) {
    if (doc->ps_specials < INT32_MAX) ++doc->ps_specials;
}

void ps_seitenende(DVI_DOC* doc) {
    if (doc->ps_specials <= 0) return;
    char zeile[64];
    std::snprintf(zeile, sizeof zeile, "%ld PostScript-Specials übergangen", (long)doc->ps_specials);
    protokoll_still();
    WriteLN(doc, zeile);
    doc->ps_specials = 0;
}
