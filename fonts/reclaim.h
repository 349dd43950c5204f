// Memory reclamation: releasing what can be rebuilt.
#pragma once
#include <cstdint>

struct DVI_DOC;

extern int32_t MEMORY_FREE;
void find_free_mem(DVI_DOC* doc, int32_t left);
int16_t free_font(DVI_DOC* doc, int16_t biggest);
int16_t free_page(DVI_DOC* doc);
