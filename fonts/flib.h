// emTeX font libraries: files that bundle the PK data of many fonts at
// many resolutions, with a directory after their header.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;
struct FONT_HEAD;
struct FLIB_HEAD;

// Libraries a document can hold.
const int16_t FLIB_MAX = 16;
// Bytes of the library header: magic[4] version[2] dir_len[2] nsizes[2]
// nfonts[2] com_len[2].
const int FLIB_KOPF = 14;

// Adds file `name` to the document's libraries: its version when added,
// 0 when it is no library, -1 when the list is full or the file cannot
// be opened.
int16_t open_m_flib(DVI_DOC* doc, const char* name);
// Looks in library fnr for the font of record `font` at magnification mag
// (thousandths) within tol (thousandths of the resolution); on success
// the record names the library, its offset and length. 1 found, 0 not.
int16_t find_m_flib(DVI_DOC* doc, fnts* font, int32_t mag, int16_t tol, int16_t fnr);
// Compares the nfonts font entries from pos on (none reaching past
// `ende`) with `name`; on a match the entry is in *fn. 1 found, 0 not.
int16_t find_m_flib_font(const char* name, const uint8_t* pos, const uint8_t* ende, int32_t nfonts, FONT_HEAD* fn);
// The header of a library from its first FLIB_KOPF bytes: 1 when they
// are one ("FLIB", version byte 2), 0 otherwise.
int flib_kopf(const uint8_t* bytes, FLIB_HEAD* kopf);
// Reads the directory of library i (name and header in the list) into
// flib[i] again after it was released. 1 when it is in memory.
int flib_nachladen(DVI_DOC* doc, int16_t i);
