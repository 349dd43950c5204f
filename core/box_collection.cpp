// Message boxes while a document is opened or a page read: a text is shown
// in a box at most once; every request is counted, so that the end of the
// work can say how often each text came. The fonts that were not found
// are gathered for one box at the end.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/runtime.h"

namespace {

const int16_t ERSTER_TEXT = 3200;  // the message texts are 3205 to 3248
const int TEXTE = 64;
const int FONTS = 32;

bool einmal;  // off: every box shows, as the command-line tools want it
int tiefe;    // nested collections: opening reads its first page
int32_t anzahl[TEXTE];
bool gezeigt[TEXTE];
FEHLT_FONT fonts[FONTS];
int32_t font_anzahl;  // also those beyond the list's room

int platz(int16_t was) {
    int i = was - ERSTER_TEXT;
    return i >= 0 && i < TEXTE ? i : -1;
}

}  // namespace

void boxen_einmal(int an) { einmal = an != 0; }

bool boxen_einmal_an() { return einmal; }

void sammlung_anfang() {
    if (tiefe++ > 0) return;
    std::memset(anzahl, 0, sizeof anzahl);
    std::memset(gezeigt, 0, sizeof gezeigt);
    font_anzahl = 0;
}

bool sammlung_ende() {
    if (tiefe == 0) return false;
    return --tiefe == 0;
}

bool sammlung_laeuft() { return tiefe > 0; }

bool box_erlaubt(int16_t was) {
    int i = platz(was);
    if (i < 0) return true;
    if (anzahl[i] < INT32_MAX) anzahl[i]++;
    if (tiefe == 0 || !einmal) return true;
    if (gezeigt[i]) return false;
    gezeigt[i] = true;
    return true;
}

int32_t box_anzahl(int16_t was) {
    int i = platz(was);
    return i < 0 ? 0 : anzahl[i];
}

void font_fehlt(const char* name, int32_t dpi) {
    if (tiefe == 0) return;
    for (int32_t i = 0; i < font_anzahl && i < FONTS; ++i)
        if (fonts[i].dpi == dpi && std::strcmp(fonts[i].name, name) == 0) return;
    if (font_anzahl < FONTS) {
        std::snprintf(fonts[font_anzahl].name, sizeof fonts[font_anzahl].name, "%s", name);
        fonts[font_anzahl].dpi = dpi;
    }
    if (font_anzahl < INT32_MAX) font_anzahl++;
}

int32_t fehlende_anzahl() { return font_anzahl; }

const FEHLT_FONT* fehlender(int32_t i) { return i >= 0 && i < font_anzahl && i < FONTS ? &fonts[i] : nullptr; }
