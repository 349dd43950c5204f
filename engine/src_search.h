// Forward and inverse search between a place on a page and a line of the
// TeX source, through the source specials of the pages.
#pragma once
#include <cstddef>
#include <cstdint>

struct DVI_DOC;

// Whether the file a special names is the file asked for: the shorter
// path equals the last components of the longer one, letters compared
// without case, and without the extensions when either of the last
// components has none.
bool src_datei_passt(const char* gesucht, const char* special);

// The page that holds the last source special at or before `zeile` of
// `datei` (the greatest such line; the first of several equal ones), with
// that special's line and named file. KEINE_SEITE when there is none.
int32_t src_finde_seite(DVI_DOC* doc, int32_t zeile, const char* datei, int32_t* gefunden_zeile);

// Forward search: shows that page, scrolls the special's place into view
// and marks it. 1 found, 0 no such special (said in the info line).
int16_t vorwaerts_suche(DVI_DOC* doc, int32_t zeile, const char* datei);

// The source file of the special at `index` of the shown page's table:
// its own name or the one carried over from an earlier special, made a
// path against the DVI file's folder. false when none is named before it
// or the path does not fit.
bool src_quelldatei(DVI_DOC* doc, int32_t index, char* pfad, size_t groesse);

// Inverse search at a point of the shown page (pixels on the page grid):
// the editor of the setting EDITOR on the file and line of the nearest
// source special before it. 1 started; 0 nothing to do (no editor set,
// no special on the page); -1 refused or not started. Every outcome is
// said in the info line.
int16_t rueckwaerts_suche(DVI_DOC* doc, int32_t x, int32_t y);
