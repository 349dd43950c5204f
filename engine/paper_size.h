// The paper size that a document names with papersize=W,H specials on
// its first page (geometry and hyperref write them): of several, the last
// wins, as dvips decides by default.
#pragma once
#include <cstdint>

struct DVI_DOC;

// A papersize value ("597.50787pt,845.04684pt", units pt, bp, in, cm,
// mm, pc, dd, cc, sp, each optionally "true") in hundredths of a pixel at
// h_dpi and v_dpi; false when it is not one or absurd.
bool papier_lesen(const char* text, int32_t h_dpi, int32_t v_dpi, int32_t* breite, int32_t* hoehe);
// The paper size of the document's first page in hundredths of a pixel;
// false when it names none.
bool papier_der_datei(DVI_DOC* doc, int32_t* breite, int32_t* hoehe);
