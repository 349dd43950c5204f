// What the viewer remembers of its user between runs, apart from the
// parameter file: the last zoom step, the frame's place and size, the
// last folder of the open dialog and the last documents opened. Kept as
// lines "Name=Wert" (CR LF) in a file of the user's own settings.
#pragma once
#include <cstdint>
#include <string>

const int ZULETZT_ANZAHL = 8;  // documents listed under "Datei"

struct NUTZER_STAND {
    int32_t zoom = 0;  // 0: none remembered
    // The frame's place and size in screen pixels; breite 0: none.
    int32_t x = 0, y = 0, breite = 0, hoehe = 0;
    bool maximiert = false;
    std::string ordner;                      // of the open dialog
    std::string zuletzt[ZULETZT_ANZAHL];     // the newest first
    int anzahl = 0;
};

// Reads the lines of such a file; lines it does not know, and values out
// of range, are left out (the rest stands). 1 read, 0 empty text.
int stand_lesen(const char* text, size_t laenge, NUTZER_STAND* stand);
// The file's text, CR LF after each line.
std::string stand_text(const NUTZER_STAND& stand);
// A document opened: first in the list, once (names compared without
// regard to case, as the system's are), the oldest dropping off.
void zuletzt_geoeffnet(NUTZER_STAND* stand, const std::string& pfad);
