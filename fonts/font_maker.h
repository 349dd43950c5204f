// Making a missing font with the program named by FONT_MAKER, started
// directly (never through a shell), once per font, mode and resolution.
#pragma once
#include <cstdint>

struct DVI_DOC;

// What the placeholders of a maker line stand for.
struct MAKER_WERTE {
    char modus[32];  // %m: METAFONT mode
    int32_t bdpi;    // %b: base resolution of the mode
    char mag[48];    // %g: magnification as "<dpi / bdpi>+<dpi mod bdpi>/<bdpi>"
    int32_t dpi;     // %d: resolution of the font
};

// 1 when `name` may be passed to a program: a letter or digit, then
// letters, digits, '-' and '_', at most 63 characters.
int schlichter_fontname(const char* name);
// The mode: the document's device name, else the one usual for its
// resolution, else cx at 300 dpi, magnified. For magnification m.
void maker_werte(const DVI_DOC* doc, int32_t m, MAKER_WERTE* w);
// `vorlage` with its placeholders replaced (%n by `name`); 0 when the
// result does not fit into `groesse` bytes.
int maker_zeile(const char* vorlage, const MAKER_WERTE* w, const char* name, char* ziel, int groesse);
// The line of the missing-font file that makes the font with mktexpk.
int mktexpk_zeile(const DVI_DOC* doc, const char* name, int32_t m, char* ziel, int groesse);
// Runs FONT_MAKER for font `name` at magnification m, unless it is empty,
// the name is not plain or this font was tried before. Result 1 when the
// program ran and reported success, else 0 (the reason is in the protocol).
// A font that failed is recorded (fonts/failed_fonts.h) and not made
// again while the record holds.
int16_t mache_font(DVI_DOC* doc, const char* name, int32_t m);
// Records font `name` at magnification m as failed: the maker reported
// success, yet the font is not found.
void mache_font_vergeblich(const DVI_DOC* doc, const char* name, int32_t m);

// Tests: the longest wait for the program (milliseconds; 0 = the normal
// wait) and forgetting which fonts were tried.
void maker_wartezeit(int32_t ms);
void maker_vergessen();
