// Memory reclamation: releasing what can be rebuilt.
#pragma once
#include <cstdint>

struct DVI_DOC;

// Hangs find_free_mem into the allocations below; once at start-up.
void init_reclaim();
void find_free_mem(DVI_DOC* doc, int32_t left);
int16_t free_font(DVI_DOC* doc, int16_t biggest);
int16_t free_page(DVI_DOC* doc);
