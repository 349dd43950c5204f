// The document's file cache (whole file or one page) and the stream
// reader used by forward page scans.
#pragma once
#include <cstdint>

#include "platform/platform.h"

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

// Files up to this size are held whole in memory (the whole-file cache);
// larger ones are read a page at a time, so that a document's memory does
// not grow with its file. Up to here the whole file is read in well under
// a millisecond from the system's file cache, less than its page table
// costs read bop by bop.
const int32_t GANZE_DATEI_GRENZE = 4 * 1024 * 1024;

// Bytes the engine has read from DVI files since the process started: a
// figure for the tests and benchmarks.
extern int64_t dvi_bytes_gelesen;
// n bytes of the DVI file fh from offset pos into ziel, counted in
// dvi_bytes_gelesen: the number read (fewer at the end of the file), or
// -1 when the position cannot be set.
int32_t dvi_lesen(FHANDLE fh, int32_t pos, int32_t n, void* ziel);
