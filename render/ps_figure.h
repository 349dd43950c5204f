// PostScript figures: PSfile= (graphicx's dvips driver) and psfile=
// (epsf), rendered by Ghostscript into a 1-bit image at the page's
// resolution and size, placed with the bounding box's lower-left corner
// at the reference point. Ghostscript is started directly, never through
// a shell, with -dSAFER, shut in and bounded, once per file and size; its
// images are kept for the next showing (ps_figure_cache.h) until memory
// reclamation or the document's end takes them. Without Ghostscript, or
// when it fails or runs out of time, the bounding box is drawn as a thin
// frame and the protocol says why, once per file under whatever name.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;
struct MFDB;

// The figure's placement, from the special's keys: the bounding box and
// the size wanted, in thousandths of a big point (1/72 in).
struct PS_FIGUR {
    char name[128];
    int64_t llx, lly, urx, ury;
    int64_t breite, hoehe;  // the size on the page; 0 where not given
    int64_t hscale, vscale; // without a size: per cent in thousandths (100000 as the box)
    bool bbox;              // the special named a bounding box
};

// 1 when str is a figure special (obeyed), 0 when it is not one.
int ps_figur_special(DVI_DOC* doc, SEITE* seite, const char* str);
// Reads the keys of a figure special (text after "PSfile=" or "psfile=");
// false when the name is missing.
bool ps_figur_lesen(const char* text, PS_FIGUR* f);
// The figure's size in pixels at the document's resolution and
// magnification; false when it has no usable size.
bool ps_figur_pixel(const DVI_DOC* doc, const PS_FIGUR* f, int32_t* w, int32_t* h);

// Releases one kept figure image; 0 when none is kept (memory
// reclamation).
int ps_figur_frei();
// Releases every kept image and forgets the failures (tests, and a
// changed Ghostscript setting).
void ps_figuren_vergessen();
// While on, figure specials are passed over: no Ghostscript, nothing
// drawn, nothing counted (bwrender's --text and --find, which need the
// characters of pages, not their pixels).
void ps_figuren_nur_text(bool an);
// Figures that could not be drawn since the start of the process.
long ps_figuren_fehlend();
// Runs Ghostscript once over the PostScript file `pfad`, after the code
// `vorspann`, into a 1-bit image of w x h pixels at the document's
// resolution: PROG_OK with the image in img, or why not (PROG_FEHLT
// without Ghostscript, PROG_ZEIT after the longest wait). The way every
// picture and figure is drawn.
int ghostscript_lauf(const DVI_DOC* doc, const char* pfad, const char* vorspann, int32_t w, int32_t h, MFDB* img);
// The most memory one Ghostscript run held since the start of the
// process, in bytes (as far as the system tells).
int64_t ps_ghostscript_spitze();
// The longest wait for Ghostscript in milliseconds (0: the usual one).
void ps_wartezeit(int32_t ms);
