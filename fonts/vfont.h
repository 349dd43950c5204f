// Virtual fonts.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;
struct SEITE;

void lese_vfont(DVI_DOC* doc, fnts* fnt);
int16_t setze_vf_char(DVI_DOC* doc, SEITE* seite, int32_t nr, int16_t add);
