// Creating, initialising and releasing a document record.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct DLAYOUT;

// A zero-filled, locked movable block of the record's size; null on failure.
DVI_DOC* neues_doc();
void init_treiber(DVI_DOC* doc);
// The zoom step a new record starts at: the printer's resolution over
// the screen's (1 when that is below 1 or a multiple of 32).
uint32_t standard_zoom();
void read_layout(DVI_DOC* doc, DLAYOUT* l);
// The layout settings in force for an open document: its pages are drawn
// afresh (their bitmaps released) the next time they are shown.
void layout_uebernehmen(DVI_DOC* doc);
// A document read again keeps the layout of its earlier reading, so that
// its pages are compared like with like.
void layout_kopieren(DVI_DOC* ziel, const DVI_DOC* quelle);
int FreeDoc(DVI_DOC* doc);
