// Printing a range of pages: the command dispatcher's print options.
#pragma once
#include <cstdint>

struct DVI_DOC;

// The protocol line when a range holds no page.
extern const char* const KEINE_SEITE_IM_BEREICH;

// Prints the pages numbered `start` to `ende` (physical indices when the
// document counts pages physically, else TeX's counter 0) in one job:
// from `start` towards `ende`, so backwards when `start` is the larger;
// in file order when `unsort`, else by number (pages of equal number in
// file order); two pages side by side on a sheet when `double_it`.
// 1 printed; 0 nothing printed (no page in the range, or a page that
// cannot be printed); -1 no printer, or the printer failed. A protocol
// line says why when nothing was printed.
int16_t drucke_von_bis(DVI_DOC* doc, int32_t start, int32_t ende, int16_t double_it, int16_t unsort);

// The physical indices of the pages that drucke_von_bis prints, in the
// order it prints them, into `seiten` (room for doc->limit_seiten
// entries); their number. The page table must be complete.
int32_t druckbereich(const DVI_DOC* doc, int32_t start, int32_t ende, int16_t unsort, int32_t* seiten);
