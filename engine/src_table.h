// Source positions: every source special of a page (src:LINE FILE, or
// src:LINE for the file named before) with its place on the page, in one
// table per page record. Built while the page is interpreted, released
// with the page record. Also the rule that finds the special nearest
// before a point of the page in reading order.
#pragma once
#include <cstddef>
#include <cstdint>

struct DVI_DOC;
struct SEITE;

struct SRC_STELLE {
    int32_t zeile;
    char* datei;   // as the special names it; null: the file named before
    int32_t h, v;  // DVI position
    int32_t x, y;  // pixel position on the page grid
};

struct SRC_TABELLE {
    int32_t anzahl;
    int32_t platz;
    SRC_STELLE* stellen;
};

// The largest file name a source special may carry (with its terminator).
const size_t SRC_NAME = 256;

// Whether the text of a special (len bytes, not terminated) is a source
// special; then its line and the file it names ("" when it names none).
bool src_lesen(const char* text, int32_t len, int32_t* zeile, char* datei, size_t groesse);

// A special met by the interpreter on `seite` at the document's current
// position: recorded when it is a source special. A place recorded
// already (a page drawn again in strips, or a layout sheet) is not
// recorded twice.
void src_merke(DVI_DOC* doc, SEITE* seite, const char* text, int32_t len);
// Appends one place; false when there is no memory for it.
bool src_anhaengen(DVI_DOC* doc, SRC_TABELLE* t, const SRC_STELLE& s);
// Empties the page's table (the page is interpreted afresh).
void src_leeren(SEITE* seite);
// Releases the page's table.
void src_frei(SEITE* seite);
void src_tabelle_frei(SRC_TABELLE* t);

// Pixels above and below a special's line within which a point counts as
// on that line, for a page of `v_dpi` (about 8 points).
int32_t src_zeilen_toleranz(int32_t v_dpi);
// The place nearest before the point (x, y) in reading order: the last
// one to its left on its line, else the lowest one above that line (the
// rightmost of those), else the first of the page. -1 for an empty table.
int32_t src_naechste(const SRC_TABELLE* t, int32_t x, int32_t y, int32_t toleranz);
