// The links of a document and its bookmarks, read from the specials that
// hyperref writes: for dvips the pdfmark texts (H.S ... H.R or H.A, then
// /ANN, /DEST and /OUT pdfmarks, and the bookmark package's PostScript
// file), in its hypertex mode the html: anchors. A link's box is the
// rectangle the pdfmarks give (the text's box with hyperref's margin); a
// hypertex link gets one box per line of its characters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DVI_DOC;

// A special of a page that the links are read from, kept while the page
// runs for its text: where it stands (pixels of the page bitmap), how
// many characters were set before it and the current font's size in
// pixels.
struct VERWEIS_MARKE {
    std::string text;
    int32_t x = 0, y = 0;
    int32_t zeichen = 0;
    int32_t groesse = 0;
};

// A box of a link on physical page `seite` (from 0), x1 and y1 past it.
// `intern`: ziel is the name of a place in the document; else the
// address as written.
struct VERWEIS {
    int32_t seite;
    int32_t x0, y0, x1, y1;
    bool intern;
    std::string ziel;
};

// A named place: its physical page and where it stands on it.
struct ZIEL {
    std::string name;
    int32_t seite;
    int32_t x, y;
};

// A bookmark: its depth from 1, the name of its place and its title in
// UTF-8.
struct LESEZEICHEN {
    int32_t tiefe;
    std::string ziel;
    std::string titel;
};

struct VERWEIS_DOK {
    std::vector<VERWEIS> verweise;
    std::vector<ZIEL> ziele;
    std::vector<LESEZEICHEN> lesezeichen;
};

// Kept by the text of pages for every special of a page run.
void verweis_marke(DVI_DOC* doc, const char* text, uint32_t len);

// Reads the links, places and bookmarks of all pages of the document
// into v (emptied first). 1 done, 0 abandoned (the yield asked to stop),
// -1 not possible (a page not read).
int16_t verweise_lesen(DVI_DOC* doc, VERWEIS_DOK* v);

// The place of that name; null when the document has none.
const ZIEL* ziel_suchen(const VERWEIS_DOK& v, const std::string& name);

// A title as pdfmarks write it: UTF-16 after the byte order mark FE FF
// (invalid sequences as U+FFFD), else PDFDocEncoding; into UTF-8.
std::string titel_utf8(const std::string& bytes);
