// A page's PostScript pictures: the specials of the dvips family that
// draw (ps:, ps::, literal PostScript in "), with the colour specials
// between them, collected with their positions while the page is read
// and run through Ghostscript as one PostScript program at the page's end:
// dvips' prologues from the TeX installation, the document's own header
// files and literals (!), dvips' coordinates at the page's resolution,
// each special at its place as dvips writes it, no characters. The image
// is combined into the page bitmap as an image is, ink where Ghostscript
// drew dark; pictures drawn are kept by their program and released by
// memory reclamation, so an unchanged page is not drawn twice.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;

// At a begin of page: nothing collected yet.
void ps_seite_anfang();
// A special of the dvips family of len bytes at text (not terminated) at
// the current position: true when it draws and was taken for the page's
// picture, false when it draws nothing (header=, !, pdf:, hyperref's
// links and marks) and is passed over here.
bool ps_seite_special(DVI_DOC* doc, const char* text, uint32_t len);
// A colour special (terminated text): dvips' colour commands for the
// picture.
void ps_seite_farbe(const char* text);
// True when the page read so far has something to draw.
bool ps_seite_zeichnet();
// A character set after the first drawing special: its glyph `id` of
// w x h pixels (rows of (w + 7) / 8 bytes) with its top-left corner at
// page pixel x, y. Ghostscript draws it in the picture in the current
// colour; where the PostScript has moved, turned or scaled the
// coordinates (a node of TikZ, a rotated box), there alone, and the
// engine's own copy at x, y is taken away again.
void ps_seite_zeichen(const void* id, int64_t x, int64_t y, int32_t w, int32_t h, const uint8_t* bits);

// The document's prologue: forgotten (ps_vorspann_aktuell then says
// false), and each special of the whole file handed over in order.
void ps_vorspann_neu(const DVI_DOC* doc);
void ps_vorspann_special(const char* text, uint32_t len);
// True when the prologue was collected for this document as it is now.
bool ps_vorspann_aktuell(const DVI_DOC* doc);

// At the end of a page with something to draw: its picture of w x h
// pixels (the whole page, top-left corner at pixel 0, 0) into the strip
// of `seite` held.
void ps_seite_ende(DVI_DOC* doc, SEITE* seite, int32_t w, int32_t h);

// Releases one kept picture; 0 when none is kept (memory reclamation).
int ps_seite_frei();
// Releases every kept picture and forgets the failures.
void ps_seiten_vergessen();
// Pages of document `datei` whose pictures could not be drawn, and why
// (the last reason: 0 none).
long ps_seiten_ohne_bild(const char* datei, int* grund);
// A reason in English, for the command line, or in the system's words.
const char* ps_grund_text(int grund);
const char* ps_grund_meldung(int grund);
