// Documents without a window: the list of documents that the dispatcher
// opened, for the command-line tools and the tests.
#pragma once
#include <cstdint>
#include <vector>

struct DVI_DOC;

int headless_doc_count();
DVI_DOC* headless_doc(int i);
// Forgets the list (the records themselves belong to the caller).
void headless_forget_docs();
// Set by a tool that renders one document after the other: a document
// window made then releases the page bitmaps of the documents before it,
// so that the pages of one document at most are held at a time.
extern int headless_ein_dokument;
// Releases the page bitmaps and the display buffer of a document.
void headless_seiten_frei(DVI_DOC* doc);
// Counts of the window operations, for tests.
struct HEADLESS_CALLS {
    int show_maximized;
    int set_window_text;
    int recompute_scrollbars;
    int invalidate;
    int paint_now;
    int open_dialog_requests;
    int update_menu;
};
extern HEADLESS_CALLS headless_calls;

// The places marked by plat_mark_place, and the document windows that
// plat_find_doc_window offers (none unless a test sets them).
struct HEADLESS_MARKE {
    int anzahl;
    DVI_DOC* doc;
    int x, y;
};
extern HEADLESS_MARKE headless_marke;

// A print request: without a printer nothing is printed; the request
// is kept (for bwrender's exit status and for tests) and a protocol line
// says that nothing was printed.
struct HEADLESS_DRUCK {
    DVI_DOC* doc;
    std::vector<int32_t> seiten;  // physical indices, in the order asked for
    int16_t doppelt;
};
const std::vector<HEADLESS_DRUCK>& headless_print_requests();
void headless_forget_print_requests();
