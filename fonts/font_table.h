// Font table: selecting, releasing and reporting fonts.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;

// Bytes asked of memory reclamation after a failed font allocation.
const int32_t FONT_FREI = 8000;
// Byte of `name` after its nine characters; '*' marks the substitute font.
const int FONT_ERSATZ = 9;

void lade_font(DVI_DOC* doc, int32_t fontnr);
void font_free(DVI_DOC* doc, fnts* fnt);
void font_message(DVI_DOC* doc, const char* str, fnts* fnt);
// Makes a font record for a definition (interpreter and page scan).
// Returns the record, or null when the font array cannot grow.
fnts* neuer_font(DVI_DOC* doc, int32_t id, int32_t chk, int32_t s, int32_t d, const char* name, int32_t nachgeladen);
// Index of the first record with this id, or -1.
int32_t suche_font(DVI_DOC* doc, int32_t id);
