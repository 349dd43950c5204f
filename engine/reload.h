// Reading a document's file again after it was rewritten (TeX ran once
// more): the new file into a new record for the same window, on the same
// physical page and at the same zoom step.
#pragma once
#include <cstdint>

struct DVI_DOC;

// 1 when the DVI file is complete: its trailer (at least four bytes 223
// after the identification byte) points at a postamble before it, whose
// last page lies before the postamble. 0 while it is not (TeX is still
// writing it, or its end is damaged); -1 when it cannot be read.
int16_t dvi_vollstaendig(const char* datei);

// The document of `alt`'s file read anew: a new record bound to the same
// window (not yet to the window itself), showing the same physical page,
// or the last one when the new file has fewer. null when the file could
// not be read; `alt` is then as it was, and the messages have gone to the
// info line. The protocol file passes to the new record.
DVI_DOC* lies_neu(DVI_DOC* alt);
