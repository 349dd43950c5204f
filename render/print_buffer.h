// The display buffer at full size for printing: one printer pixel per
// page pixel. The window's zoom step is put back afterwards.
#pragma once
#include <cstdint>

struct DVI_DOC;

// What goes to the printer: the displayed page as a bottom-up 1-bit
// image (set bit = ink), rows of `weite` bytes.
struct DRUCK_PUFFER {
    uint32_t alter_faktor;  // vfaktor before printing
    const uint8_t* pixel;   // the document's display buffer, or null
    int32_t breite;         // pixels per row
    int32_t hoehe;          // rows
    int32_t weite;          // bytes per row, a multiple of 4
};

// Makes doc->display a full-size copy of the displayed page: at zoom
// step 1 the existing buffer, otherwise rebuilt from the page bitmap
// with vfaktor 1. 1: `p` describes it; call druck_puffer_ende after
// printing. 0: nothing to print (no document, page table, page record
// or display buffer; a reduced buffer whose page bitmap was released;
// no memory for the full-size buffer); the zoom step is as before and
// druck_puffer_ende changes nothing.
int16_t druck_puffer_anfang(DVI_DOC* doc, DRUCK_PUFFER* p);
// Whether druck_puffer_anfang can give the page, memory permitting:
// the page record and display buffer exist, and either the buffer is the
// full-size one or the page bitmap is there to rebuild it from.
bool druck_puffer_moeglich(const DVI_DOC* doc);
// Back to the zoom step before printing, rebuilding the buffer for it.
void druck_puffer_ende(DVI_DOC* doc, const DRUCK_PUFFER* p);
