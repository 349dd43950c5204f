// Special commands.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;

// Interprets the special of `len` bytes in str (a buffer of 256 bytes,
// terminated here at len) for page record `seite`.
void do_special(DVI_DOC* doc, SEITE* seite, int32_t len, char* str);
// The CS! image special; cmd is the text after "CS!".
void CS_special(DVI_DOC* doc, SEITE* seite, const char* cmd);
// GEM metafiles are not read: logged, 0.
int16_t read_metafile(DVI_DOC* doc, const char* fname, int32_t mag);
