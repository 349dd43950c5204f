// The document record and its companions: register set, layout slot,
// status word and page record. Every operation on a document takes the
// record as its first argument.
#pragma once
#include <cstdint>

#include "core/fnts.h"
#include "platform/platform.h"

// "No such page" as a result; "complete the table" as a request.
const int32_t KEINE_SEITE = INT32_MIN;
// Bits of DVI_DOC::ueber_grenze.
const uint8_t UEBER_BREITE = 1;
const uint8_t UEBER_HOEHE = 2;
// page_in_display when the display buffer holds no page.
const int32_t KEINE_ANZEIGE = 2147483647;

// The DVI registers, in DVI units.
struct KOORD {
    int32_t h, v, w, x, y, z;
};

// One slot of the multi-page layout.
struct DLAYOUT {
    int32_t x;         // left offset on the sheet, hundredths of a pixel
    int32_t y;         // top offset
    uint8_t aktiv;     // the slot shows a page
    uint8_t vom_ende;  // the slot counts from the end of the sheet's group
};

// The document's status word; bit 0 is hfaktor's lowest bit.
struct DSTATUS {
    uint32_t hfaktor : 5;
    uint32_t vfaktor : 5;
    uint32_t fulled : 1;
    uint32_t reading : 1;
    uint32_t dumping : 1;
    uint32_t layout : 1;
    uint32_t sync : 1;
    uint32_t update : 1;
    uint32_t all : 1;
    uint32_t hoehe : 1;
    uint32_t weite : 1;
    uint32_t hslider : 1;
    uint32_t icon : 1;
    uint32_t zugross : 1;
    uint32_t titel : 1;
    uint32_t unsort : 1;
    uint32_t physikal : 1;
    uint32_t unused_bits : 7;
};

struct SRC_TABELLE;  // the page's source positions (engine/src_table.h)
struct FARB_DOC;     // the document's colour stacks (render/colour.h)
struct BILD_GESPEICHERT;  // the images of the page being read (render/image.h)
struct TEXT_SAMMLUNG;  // characters of a page run for its text (text/page.h)
struct TEXT_DOK;       // the document's page texts for the search (text/search.h)

// One page.
struct SEITE {
    int32_t fpos;       // offset of the page's bop
    int32_t end_pos;    // offset just past the page; 0 while unknown
    int32_t last_fpos;  // previous page's bop; -1 for the first page
    int32_t nr;         // TeX's counter 0
    int16_t unused;     // age of the bitmap in reclamation passes
    int32_t doppel;     // always 0
    int16_t parts;      // strips the page was divided into; 1 = whole
    int32_t x, y;       // pixel position of the strip held
    int32_t weite;      // bitmap width in pixels, multiple of 16
    int32_t hoehe;      // bitmap height in pixels
    int32_t wweite;     // row length in 16-bit words
    char* src_special;  // source file of the first source special
    int32_t src_zeile;
    uint8_t* bitmap;    // the page bitmap, or null
    // Not in the original record: every source special of the page with
    // its position, built when the page is interpreted; or null.
    SRC_TABELLE* src_tabelle;
    // Also not in the original record: the characters its last reading
    // did not know (for the status line when it is shown again).
    int32_t unbekannte;
    // A page read ahead: what its reading said (core/recording.h), said
    // when the page is first shown; released with the bitmap. Or null.
    char* voraus;
    // A display buffer built ahead for the page (render/display_buffer.h),
    // with the reduction and row length it was built for; released with
    // the bitmap. Or null.
    uint8_t* vorrat;
    int16_t vorrat_teiler, vorrat_weite;
};

// emTeX graphics state of the page being read.
struct EM_GRAPH {
    int32_t rx, ry;
    int16_t width;
    int16_t no_of_points;
    int16_t fill_it;
    int16_t points[256];
    void* bmp;
    uintptr_t h_bmp;
    uintptr_t dc;  // drawing surface; 0 while the page has none
    // The surface's pen position; (0, 0) when a page's surface is made.
    int32_t stift_x, stift_y;
};

struct DVI_DOC {
    char datei[128];
    int32_t font;
    int32_t max_font;
    int32_t limit_font;
    fnts** fonts;
    fnts* a_font;
    KOORD koord;
    int32_t i_cur_h;
    int32_t i_cur_v;
    int32_t font_space;
    int32_t max_drift;
    int32_t max_mass;
    int32_t min_x, min_y;
    int32_t off_x, off_y;
    int32_t limit_x, limit_y;
    int32_t max_x, max_y;
    int32_t old_max_x, old_max_y;
    // Not in the original record: the grid a page starts from, before it
    // grows (the postamble's extent, or the fixed width and height).
    int32_t grund_x, grund_y;
    int32_t h_dpi, v_dpi;
    int32_t fkt, hfkt, vfkt;
    int32_t vrfkt, hrfkt;
    int32_t mag;
    int16_t groessen[64];
    FLIB_HEAD flib_head[16];
    char suchpfad1[128];
    char suchpfad2[128];
    char flib_name[16][128];
    uint8_t* flib[16];
    int16_t no_of_flib;
    KOORD* stack;
    int32_t stack_ptr;
    int16_t max_ptr;
    SEITE** seiten;
    int32_t seite;
    int32_t limit_seiten;
    int32_t last_bop;
    int32_t last_len;
    int16_t modulo_fkt;
    int16_t blaetter_fkt;
    DLAYOUT layout[4];
    int32_t fpos;
    int32_t clen;
    uint8_t* cache;
    uint8_t* cp;
    uint8_t cache_all;
    FHANDLE fh;
    FHANDLE ph;
    MHANDLE cache_hdl;
    uintptr_t wh;
    int16_t wx, wy;
    char titel[128];
    char* info;
    int16_t info_len;
    char* kommentar;
    DSTATUS status;
    int32_t page_in_display;
    uint8_t* display;
    int16_t display_weite;
    int32_t x_start, y_start, start_x, start_y;
    int32_t old_x, old_y;
    int16_t step;
    int32_t dseite;
    EM_GRAPH emtex;
    // Not in the original record: the end of the bytes the interpreter may
    // read (cache + the cached length); readers never pass it.
    uint8_t* cache_end;
    // Set when the window asked to close while the document was being
    // read; the window closes once the reader has returned.
    uint8_t close_pending;
    // The page being read reached beyond the page limit (UEBER_BREITE,
    // UEBER_HOEHE); reported once at its end.
    uint8_t ueber_grenze;
    // Not in the original record: the images the page being read has
    // loaded, each read once per page; released at its end and by memory
    // reclamation.
    BILD_GESPEICHERT* bilder;
    // Virtual characters being interpreted one inside the other, and the
    // mark that ends them all once their nesting went too deep.
    int16_t vf_tiefe;
    uint8_t vf_abbruch;
    // The colour specials' state, made when the first one is met; null
    // for a document without colour.
    FARB_DOC* farben;
    // PostScript and PDF specials passed over on the page being read.
    int32_t ps_specials;
    // Local fonts of the document's virtual fonts, one record per font
    // name and size, and the packet commands the virtual character being
    // set has cost so far, nested characters included.
    fnts** lokale;
    int32_t max_lokale, limit_lokale;
    int32_t vf_arbeit;
    // A fingerprint of each page (engine/page_prints.h), taken for the
    // window's next reading and by bwrender --compare; null until then.
    uint64_t* abdruecke;
    int32_t abdruck_zahl;
    // Set while a page runs for its text only: characters go there, and
    // nothing is drawn. Null otherwise.
    TEXT_SAMMLUNG* text;
    // The page texts a search has made, kept for the next one; or null.
    TEXT_DOK* text_dok;
};

// The record of physical page i, or null (no page table, i outside it, or
// the page not entered yet).
inline SEITE* seite_bei(const DVI_DOC* doc, int32_t i) {
    if (!doc || !doc->seiten || i < 0 || i >= doc->limit_seiten) return nullptr;
    return doc->seiten[i];
}

// The record of the displayed page, or null.
inline SEITE* gezeigte_seite(const DVI_DOC* doc) { return doc ? seite_bei(doc, doc->dseite) : nullptr; }
