// Colour the monochrome way: the colour specials of the dvips family
// ("color push", "color pop", "color", "background") decide whether what
// is drawn next is ink or paper. A colour whose luminance (0.299 R +
// 0.587 G + 0.114 B) is below one half is ink; a lighter one is paper and
// clears what lies below it. The stack belongs to the page: what it holds
// at the end of a page is where the next page starts, as with dvips.
#pragma once
#include <cstddef>
#include <cstdint>

struct DVI_DOC;
struct SEITE;

// Deepest colour stack kept; deeper pushes are counted, not stored.
const int32_t FARB_TIEFE = 256;

// The colour state at one place of the document.
struct FARB_ZUSTAND {
    int32_t tiefe;                    // entries on the stack
    uint8_t hell[FARB_TIEFE / 8];     // bit i: entry i is a light colour
    uint8_t hintergrund_dunkel;       // the page's background is ink
};

// The document's colour: the state of the page being read and the state
// each physical page starts with, where known.
struct FARB_DOC {
    FARB_ZUSTAND jetzt;
    int32_t seiten;              // entries of `anfang`
    FARB_ZUSTAND* anfang;        // start state by physical page
    uint8_t* bekannt;            // 1 where anfang holds the page's start
    uint8_t fehler_gemeldet;     // a bad colour text was logged
};

// A named colour of dvips' colour header, cmyk in thousandths.
struct FARB_NAME {
    const char* name;
    int16_t c, m, y, k;
};
// The colour called name (len characters), or null.
const FARB_NAME* farb_name(const char* name, size_t len);

// A colour text ("rgb 1 0 0", "cmyk 0 0 0 1", "gray 0.9", "hsb 0 1 1",
// "Red") to its class: 1 light (paper), 0 dark (ink), -1 not a colour.
// Values outside 0..1 are held at the nearer end.
int farbe_hell(const char* text);
// Luminance of an RGB colour in millionths, values in thousandths.
int32_t leuchtdichte(int32_t r, int32_t g, int32_t b);

// The special text after "color " / "background ": 1 when it was a colour
// special (obeyed), 0 when the text is not one.
int farb_special(DVI_DOC* doc, SEITE* seite, const char* text);
// True while what is drawn is paper (a light colour is current).
bool papierfarbe(const DVI_DOC* doc);

// The document's colour record, made on first use; null when memory is
// short.
FARB_DOC* farb_doc(DVI_DOC* doc);
// One special of len bytes applied to z without drawing (for the state a
// later page starts with); other specials change nothing.
void farbe_vorlauf(FARB_ZUSTAND* z, const char* text, size_t len);
// Releases the document's colour record.
void farbe_frei(DVI_DOC* doc);
