// Placeholder: to be replaced by the real module.
#include "core/cache.h"
#include "core/dvi_doc.h"

uint8_t* scache;
int32_t sclen;
int32_t sposition;
void fill_cache(DVI_DOC* doc, int32_t start, int32_t laenge) {}
void readstr(DVI_DOC* doc, int32_t lng, char* str) {}
int16_t sgetchar(DVI_DOC* doc, uint8_t** ptr) { return 0; }
void sgetmulti(DVI_DOC* doc, uint8_t** ptr, uint8_t* ziel, int32_t len) {}
void free_scache() {}
