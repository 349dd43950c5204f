// The range of magnifications the engine computes with.
#pragma once
#include <cstdint>

struct DVI_DOC;

// In thousandths. Below 10 the conversion factor (magnification / 10)
// would be 0; font sizes are magnifications of 16 bits.
const int32_t MIN_MAG = 10;
const int32_t MAX_MAG = 32767;

bool vergroesserung_gueltig(int32_t mag);
// MAG = wert when it lies in the range; otherwise the value is reported
// (box and protocol line) and MAG stays. 1 set, 0 refused.
int16_t setze_vergroesserung(int32_t wert);
// The report alone, for a magnification from elsewhere (a DVI file's).
void melde_vergroesserung(DVI_DOC* doc, int32_t wert);
