// The search through a document's text, and its text written out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct DVI_DOC;

// The page texts of a document as the search reads them (hyphenated
// words joined), made on first use and kept with the document.
struct TEXT_DOK {
    std::vector<std::vector<uint32_t>> texte;
    std::vector<uint8_t> gemacht;
};
void text_dok_frei(DVI_DOC* doc);

// A match: its physical page (from 0), its place in the page's search
// text and its box in pixels of the page bitmap (x1, y1 past it).
struct TEXT_FUND {
    int32_t seite;
    int32_t anfang, ende;
    int32_t x0, y0, x1, y1;
};

// Where a search starts: before the first page going forward, after the
// last going back.
const int32_t TEXT_VOR_ANFANG = -1;

// The next match of `muster` (code points, folded by such_falten) after
// the place (seite, pos) going forward (a match beginning at pos + 1 or
// later on that page, then the following pages), or before it going back
// (a match beginning before pos, then the earlier pages). seite
// TEXT_VOR_ANFANG starts at the document's first or last page. 1 found,
// 0 abandoned (the yield asked to stop, or the window closes), -1 not
// found up to the end (or the start).
int16_t text_finden(DVI_DOC* doc, const std::vector<uint32_t>& muster, bool gross_klein, bool vorwaerts,
                    int32_t seite, int32_t pos, TEXT_FUND* fund);

// Asks the search or the writing of text in progress to stop after its
// page (the user pressed Escape); it then returns 0. Each new search and
// writing starts unstopped.
void text_anhalten();

// The pages of the document, the table completed first.
int32_t text_seitenzahl(DVI_DOC* doc);

// The text of physical page `seite` as the page shows it (lines as set,
// hyphens kept), appended to `aus`: UTF-8 with LF, or Windows-1252 with
// CR LF and "?" for the characters it lacks. 1, 0 abandoned, -1 not
// possible.
int16_t text_der_seite(DVI_DOC* doc, int32_t seite, bool ansi, std::vector<char>* aus);

// The pages von to bis (physical, from 0) written to `datei`, a form
// feed between two pages. 1 written, 0 abandoned, -1 the file cannot be
// written (or a page not read).
int16_t text_schreiben(DVI_DOC* doc, int32_t von, int32_t bis, const char* datei, bool ansi);

// The search text typed by the user: UTF-8 (or Windows-1252 when it is
// no valid UTF-8) into code points, folded as the search folds.
std::vector<uint32_t> text_muster(const char* text, bool gross_klein);
// One code point into Windows-1252; '?' when the code page lacks it.
char text_cp1252(uint32_t u);
