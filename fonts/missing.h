// The missing-font file.
#pragma once
#include <cstdint>

#include "platform/platform.h"

struct DVI_DOC;

extern FHANDLE miss;  // 0 when no missing-font file is open
void add_to_miss(DVI_DOC* doc, const char* dvi, const char* font, int32_t mag);
// Closes the missing-font file; returns 1 when one was open.
int close_miss();

// Every font recorded as missing in this process, once per document file,
// font and magnification, also when the file could not take it.
struct FEHLENDER_FONT {
    char dvi[128];
    char font[64];
    int32_t dpi;  // the resolution sought
};
int fehlende_fonts();
// Font searches that failed in this process, each one counted (also those
// of a font and magnification recorded before).
long fehlgeschlagene_fontsuchen();
const FEHLENDER_FONT* fehlender_font(int i);  // null outside 0 .. fehlende_fonts() - 1
