// DVI distances to device pixels with the document's conversion factors.
#pragma once
#include <cstdint>

struct DVI_DOC;

int32_t h_to_pixel(DVI_DOC* doc, int32_t mass);
int32_t v_to_pixel(DVI_DOC* doc, int32_t mass);
