// The window operations for a document without a window: creating the
// "window" binds the record as the document window would; everything
// else only counts the call.
#include "tools/display_headless.h"

#include <cstring>
#include <vector>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/page_bitmap.h"
#include "render/display_buffer.h"
#include "platform/display.h"

// Starts at zero as a global and is only added to below, so the calls of a single step are the
// difference of two readings.
HEADLESS_CALLS headless_calls;
HEADLESS_MARKE headless_marke;

namespace {
// Borrowed pointers in order of creation; clearing the list frees no document.
std::vector<DVI_DOC*> docs;
std::vector<HEADLESS_DRUCK> druckauftraege;
const char* const KEIN_DRUCKER = "Kein Drucker: es wird nichts gedruckt!";
}  // namespace

int headless_ein_dokument = 0;

// Goes through all limit_seiten entries, since any of them may be null; a document without a page
// table only loses its display buffer.
void headless_seiten_frei(DVI_DOC* doc) {
    if (!doc) return;
    for (int32_t i = 0; doc->seiten && i < doc->limit_seiten; i++)
        if (doc->seiten[i]) free_bitmap(doc->seiten[i]);
    free_display_buffer(doc);
}

uintptr_t plat_create_doc_window(DVI_DOC* doc, const char* title) {
    // Runs before the new document joins the list, so only earlier ones lose their bitmaps; they
    // stay listed.
    if (headless_ein_dokument)
        for (DVI_DOC* vorher : docs) headless_seiten_frei(vorher);
    std::strncpy(doc->datei, title, sizeof doc->datei - 1);
    // strncpy writes no terminator when the title fills the space.
    doc->datei[sizeof doc->datei - 1] = 0;
    docs.push_back(doc);
    // The handle is the position counted from 1, so headless_doc(0) has handle 1 and 0 is not
    // given out. After headless_forget_docs the numbers start at 1 again.
    doc->wh = docs.size();
    return doc->wh;
}

void plat_show_maximized(DVI_DOC*) { headless_calls.show_maximized++; }
void plat_set_window_text(DVI_DOC*, const char*) { headless_calls.set_window_text++; }
void plat_recompute_scrollbars(DVI_DOC*) { headless_calls.recompute_scrollbars++; }
void plat_invalidate(DVI_DOC*) { headless_calls.invalidate++; }
void plat_paint_now(DVI_DOC*) { headless_calls.paint_now++; }
void plat_request_open_dialog(uintptr_t) { headless_calls.open_dialog_requests++; }
int16_t plat_drucke_seiten(DVI_DOC* doc, const int32_t* seiten, int32_t anzahl, int16_t doppelt) {
    // The page indices are copied, so the request outlives the caller's array; the document is
    // only pointed to.
    druckauftraege.push_back({doc, std::vector<int32_t>(seiten, seiten + anzahl), doppelt});
    WriteLN(doc, KEIN_DRUCKER);
    return -1;
}
void UpdateMenu(DVI_DOC*) { headless_calls.update_menu++; }

int headless_doc_count() { return static_cast<int>(docs.size()); }
DVI_DOC* headless_doc(int i) { return i >= 0 && i < headless_doc_count() ? docs[i] : nullptr; }
void headless_forget_docs() { docs.clear(); }

// Without windows no document is open for another start.
DVI_DOC* plat_find_doc_window(const char*) { return nullptr; }
DVI_DOC* plat_bring_to_front(DVI_DOC* doc) { return doc; }
// Keeps just the latest place, while anzahl counts every call.
void plat_mark_place(DVI_DOC* doc, int32_t x, int32_t y) {
    headless_marke.anzahl++;
    headless_marke.doc = doc;
    headless_marke.x = x;
    headless_marke.y = y;
}

// Refers to the live list: later requests or headless_forget_print_requests change what the caller
// sees.
const std::vector<HEADLESS_DRUCK>& headless_print_requests() { return druckauftraege; }
void headless_forget_print_requests() { druckauftraege.clear(); }
