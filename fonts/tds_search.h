// The font search in TDS roots. A document's search path is
// "<root>\<mode>"; an empty mode takes the files of any mode.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;

// The PK file of the font at magnification mag within the tolerance (as
// the size directories of the other conventions); 1 with datei = its path.
int16_t tds_font_datei(DVI_DOC* doc, int32_t mag, int16_t toleranz, fnts* font);
// A virtual font of that name; 1 with datei = its path and the vf bit set.
int16_t tds_vfont(DVI_DOC* doc, fnts* font);
// After a font was not found: reads again the roots that changed since.
int16_t tds_neu_lesen(DVI_DOC* doc);
