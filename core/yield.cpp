// Long work: the yield to the message loop, the wait cursor and the hooks
// for a progress window and for printing a range of pages.
#include "core/runtime.h"

// Non-zero asks the reading in progress to stop.
int LetTheOtherDoSomething() { return plat_yield(); }

int mouse_form(int cursor) { return plat_set_cursor(cursor); }

int16_t job_window(int16_t attr, const char* name, const char* info, int16_t slidew) { return 0; }

int16_t is_job_window() { return 0; }

void end_job_window() {}

int16_t drucke_von_bis(DVI_DOC* doc, int32_t start, int32_t ende, int16_t double_it, int16_t unsort) {
    return 1;
}
