// emTeX font libraries.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;
struct FONT_HEAD;

int16_t open_m_flib(DVI_DOC* doc, const char* name);
int16_t find_m_flib(DVI_DOC* doc, fnts* font, int32_t mag, int16_t tol, int16_t fnr);
