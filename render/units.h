// Dimensions with units.
#pragma once
#include <cstdint>

struct DVI_DOC;

// With DPI 0 the unit is ignored: "1.5" gives 15000.
int32_t read_pixel(const char* c, int32_t DPI);
int32_t h_pixel_sp(DVI_DOC* doc, int32_t pixel);
int32_t v_pixel_sp(DVI_DOC* doc, int32_t pixel);
