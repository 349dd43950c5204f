// Printing a range of pages: which pages, and in which order. The
// platform draws them (plat_drucke_seiten), as it prints the displayed
// page.
#include "engine/print_range.h"

#include <algorithm>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "engine/pages.h"
#include "core/runtime.h"
#include "platform/display.h"

const char* const KEINE_SEITE_IM_BEREICH = "Im Druckbereich liegt keine Seite!";

namespace {

int32_t nummer(const DVI_DOC* doc, int32_t i) { return doc->status.physikal ? i : doc->seiten[i]->nr; }

}  // namespace

// The limits may come in either order: the filter uses the smaller and the larger, and the final
// reversal looks at which one was the start. A request of 5 to 3 collects 3, 4, 5 and returns 5,
// 4, 3. Collecting stops at the first empty slot, so an incomplete table would cut the range
// short.
int32_t druckbereich(const DVI_DOC* doc, int32_t start, int32_t ende, int16_t unsort, int32_t* seiten) {
    int32_t von = std::min(start, ende), bis = std::max(start, ende);
    int32_t n = 0;
    for (int32_t i = 0; i < doc->limit_seiten && doc->seiten[i]; i++) {
        int32_t nr = nummer(doc, i);
        if (nr >= von && nr <= bis) seiten[n++] = i;
    }
    if (!unsort)
        std::stable_sort(seiten, seiten + n,
                         [doc](int32_t a, int32_t b) { return nummer(doc, a) < nummer(doc, b); });
    if (start > ende) std::reverse(seiten, seiten + n);
    return n;
}

int16_t drucke_von_bis(DVI_DOC* doc, int32_t start, int32_t ende, int16_t double_it, int16_t unsort) {
    if (!doc || !doc->seiten) return 0;
    goto_page(doc, KEINE_SEITE);  // the whole table
    // Tested again because completing the table may change both fields, and the buffer below takes
    // its size from the limit.
    if (!doc->seiten || doc->limit_seiten <= 0) return 0;
    // One entry per table slot is enough, as druckbereich writes an index at most once.
    int32_t* seiten =
        static_cast<int32_t*>(alloc_retry(doc, sizeof(int32_t) * static_cast<size_t>(doc->limit_seiten), 8000));
    if (!seiten) return -1;
    int32_t anzahl = druckbereich(doc, start, ende, unsort, seiten);
    int16_t r = 0;
    if (anzahl == 0)
        WriteLN(doc, KEINE_SEITE_IM_BEREICH);
    else
        r = plat_drucke_seiten(doc, seiten, anzahl, double_it);
    plat_free(seiten);
    return r;
}
