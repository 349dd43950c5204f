// Page finder and page loader.
#pragma once
#include <cstdint>

struct DVI_DOC;

// Physical index of page `nr` (an index when the status bit physikal is
// set, else TeX's counter 0), building the page table as far as needed;
// KEINE_SEITE when there is no such page. KEINE_SEITE as request
// completes the table.
int32_t goto_page(DVI_DOC* doc, int32_t nr);
// The page whose TeX page number (counter 0) is `nr`, whatever the
// document's numbering mode; KEINE_SEITE when there is none.
int32_t goto_tex_page(DVI_DOC* doc, int32_t nr);
// The page at position `n` counted from 1, as the window shows it; the
// complete page table is built when it is needed. KEINE_SEITE when there
// is none.
int32_t goto_position(DVI_DOC* doc, int32_t n);
// Renders physical page `seite`, alone or as a layout sheet, and makes it
// the displayed page: 0 done, 1 reading abandoned.
int16_t read_it(DVI_DOC* doc, int32_t seite);
// Shows physical page `seite` in the document's window, rendering it when
// it has no bitmap: 1 reading abandoned, 0 otherwise.
int16_t read_page(DVI_DOC* doc, int32_t seite);
// The page shown after paging once from `seite` forward (richtung 1) or
// back (-1): by one page, or by a layout sheet; with a title page alone
// the first sheet begins on the page after it.
int32_t naechstes_blatt(const DVI_DOC* doc, int32_t seite, int richtung);
// Renders physical page `seite` ahead of time, alone (not in a layout),
// without showing it: what its reading says is kept with the page and
// said when read_page shows it. 1 done, 0 abandoned (the page left
// unread), -1 not possible (no such page in the table, rendered already,
// a reading under way).
int16_t lies_voraus(DVI_DOC* doc, int32_t seite);
// Set by a program without a window that writes page bitmaps itself:
// read_page then only drops the old display buffer, and the program
// builds one (copy_to_display_buffer) when it needs the reduced image.
extern int16_t ohne_anzeige;
// Set by the command-line renderer: every page starts from the document's
// own grid (grund_x, grund_y) and grows only by its own extent, so that a
// page comes out the same whichever pages were read before it. The viewer
// keeps the grid a page has grown to for the pages after it.
extern int16_t seite_fuer_sich;
