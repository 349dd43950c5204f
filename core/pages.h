// Page finder and page loader.
#pragma once
#include <cstdint>

struct DVI_DOC;

int32_t goto_page(DVI_DOC* doc, int32_t nr);
int16_t read_it(DVI_DOC* doc, int32_t seite);
int16_t read_page(DVI_DOC* doc, int32_t seite);
