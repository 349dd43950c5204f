// The document's file cache (whole file or one page) and the stream
// reader used by forward page scans.
#pragma once
#include <cstdint>

struct DVI_DOC;

extern uint8_t* scache;
extern int32_t sclen;
extern int32_t sposition;

void fill_cache(DVI_DOC* doc, int32_t start, int32_t laenge);
void readstr(DVI_DOC* doc, int32_t lng, char* str);
int16_t sgetchar(DVI_DOC* doc, uint8_t** ptr);
void sgetmulti(DVI_DOC* doc, uint8_t** ptr, uint8_t* ziel, int32_t len);
// Releases the stream buffer.
void free_scache();
