// Fingerprints of the pages: each page's DVI commands with its fonts
// resolved, so that after TeX ran again the pages that changed are known
// without drawing a single one.
#pragma once
#include <cstdint>

struct DVI_DOC;

// Takes a fingerprint of every page in one pass over the file (or the
// whole-file cache), completing the page table first. Counters and the
// back pointer of a page's bop, nop and font definitions do not count:
// a page that only moved in the file or got another number is the same
// page. 1 done, -1 not possible (no table, the file cannot be read, no
// memory); the document then has no fingerprints.
int16_t seiten_abdruecke(DVI_DOC* doc);

// Whether physical page `seite` of `neu` differs from the same page of
// `alt`: also when it exists in only one of them or either has no
// fingerprints.
bool seite_geaendert(const DVI_DOC* alt, const DVI_DOC* neu, int32_t seite);

// The pages that changed from `alt` to `neu` (added and removed pages
// at the end included); the first of them in *erste (-1 when none).
int32_t geaenderte_seiten(const DVI_DOC* alt, const DVI_DOC* neu, int32_t* erste);

// The info line's text for the changes from `alt` to `neu`: "Keine Seite
// geändert!", "Seite 5 geändert!", "Seiten 2 bis 8 geändert, 1 Seite
// mehr!", "Seite 3 und 4 weitere geändert!"; physical pages from 1.
void aenderungs_meldung(const DVI_DOC* alt, const DVI_DOC* neu, char* text, int groesse);
