// Monochrome bitmap images from files (PCX, GEM IMG, Windows BMP), read
// into an image descriptor and combined into a page bitmap.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

struct DVI_DOC;
struct SEITE;

// Memory form definition block: pixel rows top row first, 2 * fd_wdwidth
// bytes each, most significant bit leftmost, in the polarity of the file.
struct MFDB {
    uint8_t* fd_addr;  // null when no pixels were loaded
    int32_t fd_w, fd_h;
    int32_t fd_wdwidth;  // (fd_w + 15) / 16
    int32_t fd_stand;
    int32_t fd_nplanes;
};

// ZSoft PCX header, 128 bytes, little-endian.
struct PCX_HEADER {
    uint8_t id, version, comp, bps;
    uint16_t xoff, yoff, pixelw, pixelh;
    uint16_t hr, vr;
    uint8_t colors;
    uint16_t bytewidth;
};
const int32_t PCX_KOPF = 128;

// GEM IMG header, eight big-endian words.
struct IMGHEADER {
    uint16_t version, headlen, nplanes, patlen;
    uint16_t pixelw, pixelh;  // pixel size in micrometres
    uint16_t linew, lineh;
};
const int32_t IMG_KOPF = 16;

// Windows bitmap: BITMAPFILEHEADER (14 bytes) and BITMAPINFOHEADER (40
// bytes or one of its longer successors), little-endian, then the palette.
struct BM_HEADER {
    uint32_t hdrlen;   // offset of the pixel data (bfOffBits)
    uint32_t infolen;  // biSize
    int32_t pixelw, pixelh;  // biWidth, biHeight (negative: rows top down)
    uint16_t planes, colors;  // biPlanes, biBitCount
    uint32_t kompression;     // biCompression
    uint32_t bildlaenge;      // biSizeImage
};
const int32_t BM_KOPF = 54;

// The IMG line decoder's state between the lines of one image. The data
// ends at `ende`; nothing is read from there on.
struct IMG_LESER {
    const uint8_t* buffer;
    const uint8_t* ende;
    int32_t nlines;
    int32_t recurse;
    uint8_t* last_line;
    bool defekt;  // scanline runs nested too deeply: the rest stays blank
};

// Largest pixel buffer of one image. A damaged header may claim any size;
// beyond this the image counts as too large ("Bild zu groß!").
const uint32_t MAX_BILD_BYTES = 64u << 20;
// The images a page keeps together hold at most this many pixel bytes;
// beyond it the oldest is let go (and read again when named again).
const uint32_t MAX_BILDER_BYTES = 64u << 20;

// An image as read: the descriptor with its pixels, the resolution, and
// the reading's result (0 not read).
struct BILD {
    MFDB img;
    int32_t h_img, v_img;
    bool invert;  // a clear bit is ink (PCX, BMP)
    int16_t ergebnis;
    bool ganz;    // the pixels were read (or tried), not the header alone
};

// One image kept for the page being read, by its path and magnification.
struct BILD_GESPEICHERT {
    BILD_GESPEICHERT* naechstes;
    char name[128];
    int32_t scaled;
    BILD bild;
};

// The image kept for name and scaled, or null.
BILD* bild_gespeichert(DVI_DOC* doc, const char* name, int32_t scaled);
// Keeps *b (its pixels now belong to the store) and returns the kept
// copy; null when it cannot be kept (*b stays the caller's).
BILD* bild_speichern(DVI_DOC* doc, const char* name, int32_t scaled, const BILD* b);
// Lets every kept image go; 1 when there was one.
int16_t bilder_frei(DVI_DOC* doc);
// Lets the oldest kept images but `bleibt` go until `dazu` more pixel
// bytes fit.
void bilder_platz(DVI_DOC* doc, uint64_t dazu, const BILD* bleibt);
// While set, the readers read the header alone (as with SHOW_IMG off):
// an image placed wholly beside the page is never decoded.
void bilder_nur_kopf(bool an);

// Images that could not be shown (not found, refused, too large or no
// memory), each once per document, for the command-line tool: as missing
// fonts are.
struct FEHLENDES_BILD {
    char dvi[128];
    char datei[128];
    const char* grund;  // "not found", "refused", "too large", "no memory"
};
int fehlende_bilder();
const FEHLENDES_BILD* fehlendes_bild(int i);
void bild_fehlt(DVI_DOC* doc, const char* datei, const char* grund);

// Work done with images since the start, for the figures of bwrender's
// --stats: files read, pixel bytes decoded, page bytes combined.
struct BILD_ARBEIT {
    int64_t gelesen;
    int64_t dekodiert;
    int64_t gesetzt;
};
extern BILD_ARBEIT bild_arbeit;

// Loads image file `name` and combines it into page record `dseite` at
// the reference point (`hochsetzen`: bottom-left corner there, else
// top-left). `scaled` is the magnification in thousandths (IMG only).
// 0 when the file cannot be opened or read, else 1.
int16_t set_img_datei(DVI_DOC* doc, SEITE* dseite, int32_t scaled, const char* name, int16_t hochsetzen);

// Combines an image read already into page record `dseite` at the
// reference point, as set_img_datei does; `invert` for images in which a
// clear bit is ink.
void bild_setzen(DVI_DOC* doc, SEITE* dseite, const MFDB* img, int32_t h_img, int32_t v_img, int16_t hochsetzen,
                 bool invert);

// The readers: 0 not loaded, 1 descriptor filled (with or without
// pixels). Each closes the file.
int read_pcx_img(DVI_DOC* doc, FHANDLE fh, MFDB* img, int32_t scaled, int32_t* h_img, int32_t* v_img);
int read_img_img(DVI_DOC* doc, FHANDLE fh, MFDB* img, int32_t scaled, int32_t* h_img, int32_t* v_img);
int read_bm_img(DVI_DOC* doc, FHANDLE fh, MFDB* img, int32_t scaled, int32_t* h_img, int32_t* v_img);

// Decodes one IMG line of `bytes` bytes into dest.
void read_img_line(IMG_LESER* l, uint8_t* dest, int32_t patlen, int32_t bytes);

// Shared by the readers (image_file.cpp).
// The descriptor for w x h pixels, without pixels.
void bild_beschreiben(MFDB* img, int32_t w, int32_t h);
// Zero-filled pixel buffer for the descriptor; false when it is too large
// or memory is short. An empty image gets none and counts as done.
bool bild_pixel(MFDB* img);
// More pixel bytes than one image may have (MAX_BILD_BYTES).
bool bild_zu_gross(const MFDB* img);
// Releases the pixel buffer.
void bild_frei(MFDB* img);
// Bytes of a pixel row.
inline size_t bild_zeile(const MFDB* img) { return 2 * (size_t)img->fd_wdwidth; }
// Reads the rest of the file from `ab` into a heap buffer of *laenge
// bytes; null when memory is short (*laenge is then the size wanted).
uint8_t* datei_rest(FHANDLE fh, int32_t ab, int32_t* laenge);
// The first n bytes of the file into b; false (file closed, the fault
// reported) when the file is shorter.
bool kopf_lesen(DVI_DOC* doc, FHANDLE fh, uint8_t* b, int32_t n);
// The image data from `ab` to the end of the file, with the pixel buffer
// made for the descriptor; the file is closed. Null when there is nothing
// to decode: images not shown, or memory short (reported, with the line
// ended when `zeile_ende`), or an empty image.
uint8_t* bild_daten(DVI_DOC* doc, FHANDLE fh, MFDB* img, int32_t ab, int32_t* laenge, bool zeile_ende);
// The messages of the readers.
void melde_monochrom(DVI_DOC* doc);
void melde_defekt(DVI_DOC* doc);
void melde_speicher(DVI_DOC* doc, bool zeile_ende);
void melde_zu_gross(DVI_DOC* doc);
// The resolution of PCX and BMP images: the emTeX one when scaling for
// emTeX, else the page's.
void bild_aufloesung(DVI_DOC* doc, int32_t* h_img, int32_t* v_img);
