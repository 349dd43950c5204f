// emTeX graphics: lines between reference points and numbered points,
// messages into the window title, image files.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;

// One command, `cmd` the text after "em:"; the offsets are the strip's.
void emtex_special(DVI_DOC* doc, SEITE* seite, int32_t x_offset, int32_t y_offset, const char* cmd);
// Opens the page's drawing surface unless it has one; 1.
int init_graph(DVI_DOC* doc, SEITE* seite);
// The end of a page: the page's drawing is complete and its surface
// closed (the lines are set into the page bitmap as they are drawn, so
// nothing is left to combine).
void emtex_seitenende(DVI_DOC* doc);
