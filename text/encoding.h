// From TeX font codes to characters: the encodings of TeX's text and math
// fonts, the encoding a font's name tells, the letters TeX builds from an
// accent and a letter, and the folding of letters for a search without
// case.
#pragma once
#include <cstdint>

enum KODIERUNG : uint8_t {
    KOD_ASCII = 0,  // a font of unknown encoding: printable ASCII as it is
    KOD_OT1,        // Computer Modern text fonts
    KOD_OT1_TT,     // Computer Modern typewriter fonts
    KOD_T1,         // Cork encoding: EC fonts, *8t
    KOD_TS1,        // text companion symbols: tc*, *8c
    KOD_8R,         // TeX's base encoding of PostScript fonts
    KOD_OML,        // math italic: cmmi*
    KOD_OMS,        // math symbols: cmsy*
    KOD_KEINE,      // fonts without text (math extension, logos): nothing
    KOD_ANZAHL
};

// The encoding a font's name tells (the name without path or extension,
// any case): cmr10 OT1, cmtt10 OT1_TT, ecrm1000 T1, tcrm1000 TS1, ptmr8r
// 8R, ptmr8t T1, cmmi10 OML, cmsy10 OMS, cmex10 KEINE; else ASCII.
KODIERUNG kodierung_von_name(const char* name);
// The encoding of a name as the table file writes it ("OT1", "T1", ...,
// any case); false for none.
bool kodierung_lesen(const char* text, KODIERUNG* k);

// The character of code `code` in encoding k: a Unicode code point, 0 for
// a code without text (a compound-word mark, an empty slot of a math
// font). Ligatures come as U+FB00 to U+FB04 (ff, fi, fl, ffi, ffl),
// accents as their spacing forms (U+00A8 for the dieresis).
uint32_t zeichen_von_code(KODIERUNG k, int32_t code);

// A Unicode scalar value: at most U+10FFFF and no surrogate (U+D800 to
// U+DFFF), the only code points UTF-8 can carry.
inline bool unicode_wert(uint32_t u) { return u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF); }

// The letters of a ligature code point: writes up to 3 into `aus` and
// returns their number; 0 when u is no ligature.
int ligatur_buchstaben(uint32_t u, uint32_t aus[3]);

// Whether u is a spacing accent that TeX puts over or under a letter.
bool ist_akzent(uint32_t u);
// The letter that accent `akzent` (a spacing form) over `basis` makes:
// 'a' with U+00A8 gives U+00E4. 0 when there is none.
uint32_t akzent_buchstabe(uint32_t basis, uint32_t akzent);

// A character folded for the search: letters small unless `gross_klein`,
// the typographic quotes, apostrophes and dashes as their ASCII forms.
uint32_t such_falten(uint32_t u, bool gross_klein);
