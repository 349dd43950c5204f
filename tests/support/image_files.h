// Monochrome image files written for the tests from ASCII art ('#' ink,
// '.' paper): PCX, GEM IMG and Windows BMP, encoded the way the formats'
// own writers do. An independent reader (PIL, gemtopnm) checks them in
// the integration tests; tools/bilder writes the same files for those.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<std::string> Art;

// An asymmetric pattern of w x h pixels: a frame missing its right
// column, a diagonal and a block in the top-left corner, so that a
// mirrored, shifted or cut picture shows.
Art muster_art(int32_t w, int32_t h);

struct PcxOptionen {
    bool runs_over_rows = false;  // runs of equal bytes go on into the next row
    uint16_t mehr_bytes = 0;      // encoded rows longer than the image's, by zero bytes
    uint8_t id = 0x0A;
    uint8_t bps = 1, planes = 1;
};
std::vector<uint8_t> pcx_datei(const Art& art, const PcxOptionen& o = PcxOptionen());

struct ImgOptionen {
    uint16_t mikrometer = 85;  // pixel size: 299 dpi, the same as 300
    uint16_t mikrometer_v = 0;  // pixel height when it differs from the width
    uint16_t nplanes = 1;
    uint16_t headlen = 8;
    uint16_t patlen = 2;
    bool muster = true;  // pattern runs for repeated byte pairs
    bool wiederholen = true;  // scanline runs for repeated lines
};
std::vector<uint8_t> img_datei(const Art& art, const ImgOptionen& o = ImgOptionen());

struct BmpOptionen {
    bool von_oben = false;      // negative height, top row first
    bool eins_ist_tinte = false;  // palette: index 1 black, index 0 white
    uint16_t bits = 1;
    uint32_t kompression = 0;
};
std::vector<uint8_t> bmp_datei(const Art& art, const BmpOptionen& o = BmpOptionen());

// Writes bytes to a file; false on failure.
bool datei_schreiben(const std::string& path, const std::vector<uint8_t>& bytes);
