// The display buffer built from the page bitmap for the screen: a
// bottom-up device-independent bitmap, 1 bit per pixel at zoom step 1,
// a 16-grey reduction by 2 (steps 2, 3) or by 4 (steps 4 and above).
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;

// Builds doc->display for the page shown at the zoom step in force, or
// takes over the one built ahead for it in that format.
void copy_to_display_buffer(DVI_DOC* doc);
// Releases doc->display (a locked movable block) and sets it to null.
void free_display_buffer(DVI_DOC* doc);

// Shape of the buffer for zoom step f and a page bitmap of w x h pixels.
struct DISPLAY_FORMAT {
    int32_t teiler;  // reduction: 1, 2 or 4
    int32_t bits;    // bits per pixel: 1 or 4
    int32_t breite;  // width in pixels
    int32_t zeilen;  // rows that hold the page
    int32_t weite;   // bytes per row, a multiple of 4
    int32_t zeilen_block;  // rows allocated
};
DISPLAY_FORMAT display_format(int32_t f, int32_t w, int32_t h);

// Whether a buffer of format d can be built from page s (a bitmap whose
// rows hold its width, a row length and a size the format can carry).
bool display_baubar(const SEITE* s, const DISPLAY_FORMAT& d);
// Fills the zero-filled block dst (d.weite x d.zeilen_block bytes) with
// the buffer of page s in format d.
void display_fuellen(const SEITE* s, const DISPLAY_FORMAT& d, uint8_t* dst);

// Builds, in idle time, the display buffer of page `seite` at the zoom
// step in force into the page record (SEITE::vorrat), so that showing
// the page costs no build; a buffer built ahead for any other page is
// released, so one is held at a time. 1 built or held already, 0 nothing
// to build, -1 no memory.
int16_t display_vorbereiten(DVI_DOC* doc, int32_t seite);
// The buffer built ahead for page s when it has format d, or null.
uint8_t* display_vorrat(const SEITE* s, const DISPLAY_FORMAT& d);
// Releases the buffer built ahead for page s, or those of every page of
// doc (how many).
void free_display_vorrat(SEITE* s);
int free_display_vorraete(DVI_DOC* doc);

// Grey value (red = green = blue) of the 4-bit palette index i.
extern const uint8_t display_grau[16];
// Four neighbouring pixels of a row (bit 3 leftmost) to a run of grey bits.
extern const uint8_t copy_4_zu_1a[16];
extern const uint8_t copy_4_zu_1b[16];
