// Shared between the two halves of the page interpreter: the command loop
// (interpreter.cpp) and the page, postamble and font-definition commands
// (interpreter_pages.cpp).
#pragma once
#include <cstdint>

#include "core/dvi_doc.h"

struct DVI_DOC;
struct SEITE;

// One run of lese_datei.
struct LAUF {
    int16_t layout_nummer;
    int32_t seite_nr;
    int32_t start_pos;
    int32_t laenge;
    bool zweiter;   // the second pass of an overrun page: no third one
    SEITE* seite;   // the target page record, chosen at the begin of page
    bool in_seite;  // between a begin and an end of page
    bool in_post;   // after a post command
    int32_t unbekannt;  // unknown command bytes met in this run
    int32_t ohne_font;  // characters without a font and undefined fonts selected
    // The emTeX graphics state as the page found it: a second pass starts
    // from it again, so that it draws what the first pass drew.
    EM_GRAPH emtex_anfang;
};

// Command results: WEITER goes on with the next command, any other value
// is lese_datei's result.
const int WEITER = 2;

// True when n more bytes can be read at cp.
bool verfuegbar(DVI_DOC* doc, uint32_t n);
// Unsigned number of n bytes (1-4) at cp; the caller checked the bytes.
uint32_t lies_unsigned(DVI_DOC* doc, int n);
// The yield: true when the reading is to be abandoned.
bool abbrechen();
// Gives the lock of the whole-file cache back (cache null again).
void cache_freigeben(DVI_DOC* doc);
// A damaged or truncated file: reports 3210 and ends the page with what
// was drawn.
int defekt(DVI_DOC* doc, LAUF* lauf);
// Largest page extent allowed, in DVI units of the axis.
int32_t seiten_grenze(DVI_DOC* doc, bool horizontal);

// Carries out the command at cp: WEITER, or the run's result.
int befehl_ausfuehren(DVI_DOC* doc, LAUF* lauf);
int lese_lauf(DVI_DOC* doc, LAUF* lauf);
int begin_of_page(DVI_DOC* doc, LAUF* lauf);
int end_of_page(DVI_DOC* doc, LAUF* lauf);
int post_befehl(DVI_DOC* doc, LAUF* lauf);
int post_post(DVI_DOC* doc, LAUF* lauf);
int font_definition(DVI_DOC* doc, LAUF* lauf, int n);
