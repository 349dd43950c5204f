// Documents, pages and fonts made by hand for the rendering and memory
// tests: a record with the conversion factors of a 300-dpi device and a
// protocol file, page records with bitmaps, and PK fonts built in memory
// from glyphs drawn as ASCII art ('#' ink, '.' paper), read by the fonts'
// own table builder so that glyphs are decoded the real way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/test_doc.h"

struct DVI_DOC;
struct SEITE;
struct fnts;
struct ZCHN;

typedef std::vector<std::string> Art;

// Protocol lines of t's document written so far (complete lines only).
std::vector<std::string> protokoll_bisher(const TestDoc& t);

// Pixels of a 1-bit image with rows of `zeile` bytes, `spalten` wide.
Art bild_art(const uint8_t* bild, int32_t zeile, int32_t spalten, int32_t zeilen);
// A page record's bitmap as art, its full width.
Art seiten_art(const SEITE* s);
// Gives s a page bitmap drawn from art rows, a locked movable block as the
// engine makes them, `weite` pixels wide (0: the rows rounded up to 16).
// The caller releases the block.
MHANDLE art_bitmap(SEITE* s, const Art& art, int32_t weite = 0);
// Ink pixels of a page record's bitmap.
int32_t tinte(const SEITE* s);

struct ArtGlyph {
    int32_t code;
    int32_t hoff, voff;  // reference point, from the top-left pixel
    Art art;
    uint32_t tfm_fix = 0x80000;  // width as a fraction of the design size (2^-20 units)
};

// The bytes of a PK file with these glyphs as raw-bitmap packets.
std::vector<uint8_t> pk_bytes(const std::vector<ArtGlyph>& glyphen);

struct RenderDoc {
    TestDoc t;
    DVI_DOC* doc = nullptr;

    // A record for a document of `dpi` (num/den of TeX, magnification
    // 1000), with its protocol file open.
    explicit RenderDoc(int32_t dpi = 300);
    // Protocol lines written so far.
    std::vector<std::string> zeilen() const;

    // A font record in doc->fonts, loaded from art glyphs (geladen set).
    fnts* font(const std::vector<ArtGlyph>& glyphen, const char* name = "artfont");
    // The same from the bytes of a PK file.
    fnts* font_bytes(const std::vector<uint8_t>& bytes, const char* name);
    // The same read from a file by the font reader itself (lese_font).
    fnts* font_datei(const std::string& pfad, const char* name);
    // A loaded font of `len` bytes of image and use score `count`.
    fnts* font_der_groesse(int32_t len, int32_t count, const char* name = "f");
    // Makes f the current font (a_font, aktuell).
    void waehle(fnts* f);

    // Page record i with a blank bitmap of w (multiple of 16) x h pixels.
    SEITE* seite(int32_t i, int32_t w, int32_t h);
    // Page record i without bitmap.
    SEITE* seite_ohne_bitmap(int32_t i);
};

// Page record i of r with a w x h strip (w a multiple of 16) whose bitmap
// lies between `rand` guard rows above and below it, in one block: what
// a drawing puts outside the strip lands in the guard rows, where it is
// counted, instead of in memory of others. The block goes with this
// object, which must go before r.
struct RandSeite {
    std::vector<uint8_t> block;
    SEITE* s = nullptr;
    int32_t rand = 0;
    RandSeite(RenderDoc& r, int32_t i, int32_t w, int32_t h, int32_t rand_zeilen = 4);
    ~RandSeite();
    // Ink pixels in the guard rows.
    int32_t rand_tinte() const;
};
