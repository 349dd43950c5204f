// Magnifications outside the engine's range are refused with a message.
#include "config/magnification.h"

#include <cstdio>

#include "core/runtime.h"
#include "core/settings.h"

namespace {

const int16_t MSG_VERGROESSERUNG = 3245;

}  // namespace

// Both ends belong to the range: 10 and 32767 pass, 9 and 32768 do not.
bool vergroesserung_gueltig(int32_t mag) { return mag >= MIN_MAG && mag <= MAX_MAG; }

void melde_vergroesserung(DVI_DOC* doc, int32_t wert) {
    Error(MSG_VERGROESSERUNG, 0);
    // Even with -2147483648 as wert the text stays under 60 bytes, so nothing is cut.
    char zeile[80];
    std::snprintf(zeile, sizeof zeile, "Vergrößerung %ld außerhalb von %ld bis %ld!", (long)wert, (long)MIN_MAG,
                  (long)MAX_MAG);
    WriteLN(doc, zeile);
}

int16_t setze_vergroesserung(int32_t wert) {
    if (!vergroesserung_gueltig(wert)) {
        // No document is known here, so the line is written with a null one.
        melde_vergroesserung(nullptr, wert);
        return 0;
    }
    MAG = wert;
    return 1;
}
