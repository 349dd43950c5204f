// Font records, character records and font-library headers.
#pragma once
#include <cstdint>

// Status byte of a font record.
struct FSTATUS {
    uint8_t aktuell : 1;  // currently selected
    uint8_t geladen : 1;  // img and zeichen are valid
    uint8_t flib : 1;     // data is an entry of a font library
    uint8_t flib_nr : 4;  // index of that library
    uint8_t vf : 1;       // virtual font
};

// One character of a font.
struct ZCHN {
    int32_t nr;      // character code
    int32_t w;       // glyph width in pixels (VF: 0)
    int32_t h;       // glyph height in pixels (VF: 0)
    int32_t dx;      // PK hoff (VF: packet length)
    int32_t dy;      // PK voff (VF: 0)
    int32_t tfm;     // width in DVI units
    int32_t i_tfm;   // width in pixels, 0 until decoded
    int32_t fpos;    // offset in img just before the raster (VF: of the packet)
    int16_t flag;    // PK flag byte
    uint8_t* daten;  // decoded glyph, rows of ceil(w/8) bytes; null until drawn
};

struct fnts {
    FSTATUS status;
    char name[16];       // first 9 characters of the DVI font name
    uint16_t size;       // magnification sought, in thousandths
    char datei[128];     // font name, after the search the file's path
    int32_t start;       // lowest code present
    int32_t ende;        // one more than the highest code
    ZCHN* zeichen;       // character table
    int32_t id;          // DVI font number
    int32_t chk_sum;
    int32_t at_size;     // scaled size (VF: width shift)
    int32_t de_size;     // design size (VF: width factor)
    int32_t font_space;  // at_size / 6
    uint8_t* img;        // the font's data
    int32_t len;         // bytes in img
    int32_t count;       // use score
    int32_t nachgeladen; // reload bonus
    int32_t offset;      // offset in a library file
    fnts** vfonts;       // local fonts of a virtual font
    int32_t max_vfonts;
    // Virtual font: the sizes of its definition, kept while at_size and
    // de_size hold the width scaling, so that a new reading after a
    // release scales from the same sizes. Valid when vf_groessen is set.
    int32_t vf_at_size;
    int32_t vf_de_size;
    uint8_t vf_groessen;
    // Virtual font: the number each of its local fonts has in its packets.
    // The records themselves are the document's (one per font and size,
    // shared by every virtual font that uses it).
    int32_t* vf_nummern;
    // Local font: its name and sizes as the definitions give them (reading
    // the font changes at_size and de_size), and the magnification at
    // which it is located on its first selection.
    char lokal_name[128];
    int32_t lokal_at, lokal_de;
    int32_t such_mag;
    uint8_t gesucht;
    // Packets of this virtual font being interpreted now: while any runs,
    // memory reclamation leaves its data alone.
    int16_t benutzt;
};

// Font-library headers, as read.
struct FLIB_HEAD {
    char magic[4];
    int16_t version;
    int16_t dir_len;
    int16_t nsizes;
    int16_t nfonts;
    int16_t com_len;
};

struct SIZE_HEAD {
    int16_t len;
    int16_t nfonts;
    int32_t dpi;
};

struct FONT_HEAD {
    int32_t len;
    int32_t start;
    uint8_t namelen;
};
