// The text of a page: the page interpreted without drawing, its
// characters collected with their positions and boxes, and turned into
// lines and words.
#pragma once
#include <cstdint>
#include <vector>

#include "text/encoding.h"
#include "text/links.h"

struct DVI_DOC;
struct ZCHN;
struct fnts;

// One character as the page sets it.
struct TEXT_ZEICHEN {
    uint32_t u;              // its code point (zeichen_von_code), 0 for none
    int32_t h, v;            // reference point, DVI units
    int32_t weite;           // width, DVI units
    int32_t raum;            // its font's space (a sixth of its size), DVI units
    int32_t x0, y0, x1, y1;  // box in pixels of the page bitmap; x1, y1 past it
};

// The characters of one run of a page.
struct TEXT_SAMMLUNG {
    std::vector<TEXT_ZEICHEN> zeichen;
    // The characters of a virtual font's character go into this entry's
    // box (its own code stands for them); -1 outside such a character.
    int32_t vf_zeichen = -1;
    // Fonts seen in the run with their encodings.
    std::vector<const fnts*> fonts;
    std::vector<KODIERUNG> kodierungen;
    // The specials that links are read from, in the page's order.
    std::vector<VERWEIS_MARKE> marken;
};

// A page's text: code points with, for each, the character it came from
// (-1 for a space or line end the rule put in).
struct TEXT_TEXT {
    std::vector<uint32_t> u;
    std::vector<int32_t> herkunft;
    std::vector<TEXT_ZEICHEN> zeichen;
};

// Hangs the text of pages into the interpreter's hook (engine/text_hook.h).
void text_einhaengen();

// Called by the interpreter for every character placed while a
// collection runs (doc->text set): the current font f, its glyph record
// z (null for a virtual font's character or a code the font lacks) and
// the code. The position is the reference point before the character.
void text_zeichen(DVI_DOC* doc, const fnts* f, const ZCHN* z, int32_t code, int32_t tfm);
// A virtual character begins or ends (from the virtual-font interpreter);
// its packet's characters add to its box when its font has an encoding.
bool text_vf_anfang(DVI_DOC* doc, const fnts* vf, int32_t code, int32_t tfm);
void text_vf_ende(DVI_DOC* doc, bool war_anfang);

// Interprets physical page `seite` without drawing and collects its
// characters into t (emptied first). The page's bitmap, source places
// and the document's page size stay as they are. 1 done, 0 abandoned
// (the yield asked to stop), -1 not possible (unknown page, no bytes).
int16_t text_sammeln(DVI_DOC* doc, int32_t seite, TEXT_SAMMLUNG* t);

// The text of collected characters: ligatures as their letters, accents
// over letters as the accented letters, a space where the gap to the next
// character is more than RAUM_ANTEIL_ZAEHLER/RAUM_ANTEIL_NENNER of the
// font's space, a line end where the baseline moves by more than half
// the larger font's size. With `fuer_suche` a word hyphenated at a line
// end is joined into one; else the hyphen and the line end stay.
void text_aufbauen(const TEXT_SAMMLUNG& s, bool fuer_suche, TEXT_TEXT* t);

// The rule for a space between two characters on one line.
const int32_t RAUM_ANTEIL_ZAEHLER = 3;
const int32_t RAUM_ANTEIL_NENNER = 4;
bool ist_wortabstand(const TEXT_ZEICHEN& vorher, const TEXT_ZEICHEN& nachher);
// The rule for a line end: the baseline moved by more than three times
// the larger of the two fonts' spaces (half its size); smaller moves are
// sub- and superscripts within the line.
bool ist_zeilenwechsel(const TEXT_ZEICHEN& vorher, const TEXT_ZEICHEN& nachher);

// UTF-8 of code points.
void text_utf8_anhaengen(uint32_t u, std::vector<char>* aus);
