// The areas where two page bitmaps differ: the pixels set in one and not
// in the other, joined into connected areas (neighbours across edges and
// corners), each area's box, and boxes merged while two lie closer than
// a given gap.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;

// A box of pixels, both corners inside it.
struct AENDERUNG {
    int32_t x0, y0, x1, y1;
};

struct AENDERUNGEN {
    AENDERUNG* box;  // sorted by top edge, then left edge; null when none
    int32_t zahl;
};

// Two boxes are merged (into the box around both) while the gap between
// them is at most `abstand_x` pixels across and `abstand_y` down; the gap
// of boxes that touch or overlap is 0. Pixels outside a smaller bitmap
// count as white. 1 done, -1 no memory (nothing in *ergebnis).
int16_t aenderungs_flaechen(DVI_DOC* doc, const SEITE* alt, const SEITE* neu, int32_t abstand_x, int32_t abstand_y,
                            AENDERUNGEN* ergebnis);
// The gap a document's page uses: a tenth of an inch.
int32_t aenderungs_abstand(int32_t dpi);
void aenderungen_frei(AENDERUNGEN* a);
