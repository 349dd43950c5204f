// Long work: the yield to the message loop, the wait cursor and the hooks
// for a progress window.
#include "core/runtime.h"

// Non-zero asks the reading in progress to stop.
int LetTheOtherDoSomething() { return plat_yield(); }

int mouse_form(int cursor) { return plat_set_cursor(cursor); }

int16_t job_window(int16_t, const char*, const char*, int16_t) { return 0; }

int16_t is_job_window() { return 0; }

void end_job_window() {}
