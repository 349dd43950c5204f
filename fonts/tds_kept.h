// What the TDS search learned about a root, kept between runs: the index
// of its ls-R in a file of its own in a folder the user may write
// (TEXMFVAR), valid while ls-R keeps its size and time. Reading it parses
// no ls-R.
#pragma once
#include <cstdint>

#include "platform/platform.h"

// The folder for those files; "" (the start) keeps nothing.
void tds_merkordner(const char* ordner);
const char* tds_merkordner_name();
// The records of root `wurzel` (each `satz` bytes) kept for the ls-R of
// stamp `st`: 1 with them in `daten` (plat_alloc, the caller frees them)
// and their number in `anzahl`; 0 when no valid file is kept.
int tds_merk_lesen(const char* wurzel, const PLAT_STEMPEL* st, int32_t satz, void** daten, int32_t* anzahl);
// Keeps them; 1 when the file was written.
int tds_merk_schreiben(const char* wurzel, const PLAT_STEMPEL* st, int32_t satz, const void* daten, int32_t anzahl);
