// What opening a document or reading a page had to say, said once at the
// end: the texts that came more than once, with their number, the fonts
// that were not found in one box, and the page now shown.
#pragma once
#include <cstdint>

struct DVI_DOC;

void meldungen_anfang();
// At the end of the outermost collection: a protocol line "TEXT (N mal)"
// for every text asked for more than once; the missing fonts in one box
// (unless the user level is EX) and one protocol line; and, when a page
// was shown meanwhile, its line (seiten_zeile).
void meldungen_ende(DVI_DOC* doc);
// The question whether to go on although fonts are missing (Frage with
// text `was`), naming them as the box at the end would; that box is then
// left out. Without missing fonts, or in the command-line tools, Frage.
int16_t frage_fehlende_fonts(DVI_DOC* doc, int16_t was, int16_t def);
// Noted by the page loader when it has shown a page.
void seite_gezeigt();
// The status line of the page shown: "Seite n von N" (N once the page
// table is complete), and whether fonts are missing in the document or
// characters on the page.
void seiten_zeile(DVI_DOC* doc);
// The line's text, in a buffer of `groesse` bytes.
void seiten_text(const DVI_DOC* doc, char* text, int32_t groesse);
