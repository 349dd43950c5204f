// The missing-font file.
#pragma once
#include <cstdint>

#include "platform/platform.h"

struct DVI_DOC;

extern FHANDLE miss;  // 0 when no missing-font file is open
void add_to_miss(DVI_DOC* doc, const char* dvi, const char* font, int32_t mag);
// Closes the missing-font file; returns 1 when one was open.
int close_miss();
