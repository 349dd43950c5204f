// Long work: the yield to the message loop, the wait cursor and the hooks
// for a progress window and for printing a range of pages.
#include "core/runtime.h"

namespace {

const int MAX_DRUCK_AUFRUFE = 16;
DRUCK_AUFRUF aufrufe[MAX_DRUCK_AUFRUFE];
int anzahl_aufrufe = 0;

}  // namespace

// Non-zero asks the reading in progress to stop.
int LetTheOtherDoSomething() { return plat_yield(); }

int mouse_form(int cursor) { return plat_set_cursor(cursor); }

int16_t job_window(int16_t, const char*, const char*, int16_t) { return 0; }

int16_t is_job_window() { return 0; }

void end_job_window() {}

int16_t drucke_von_bis(DVI_DOC* doc, int32_t start, int32_t ende, int16_t double_it, int16_t unsort) {
    if (anzahl_aufrufe < MAX_DRUCK_AUFRUFE) aufrufe[anzahl_aufrufe++] = {doc, start, ende, double_it, unsort};
    return 1;
}

int druck_aufrufe() { return anzahl_aufrufe; }

const DRUCK_AUFRUF* druck_aufruf(int i) { return i >= 0 && i < anzahl_aufrufe ? &aufrufe[i] : nullptr; }

void druck_aufrufe_vergessen() { anzahl_aufrufe = 0; }
