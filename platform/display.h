// Window-side operations that the document core calls. The Windows shell
// implements them on the document's MDI child; display_headless.cpp gives
// the command-line tools and the tests a document without a window, for
// which they do nothing (creating the "window" only binds the record).
#pragma once
#include <cstdint>

struct DVI_DOC;

// Creates the document window for `doc` with `title` (the file path),
// minimised; binds the record (doc->wh, doc->datei from the title).
// Returns 0 when no window could be made.
uintptr_t plat_create_doc_window(DVI_DOC* doc, const char* title);
void plat_show_maximized(DVI_DOC* doc);
void plat_set_window_text(DVI_DOC* doc, const char* text);
// Message 1035 to the document window: recompute the scroll bars.
void plat_recompute_scrollbars(DVI_DOC* doc);
void plat_invalidate(DVI_DOC* doc);
// Paints the invalid part of the document's window now, when the window
// shows this record and is not minimised.
void plat_paint_now(DVI_DOC* doc);
// Posts WM_COMMAND 2133 to the frame: show the open dialog.
void plat_request_open_dialog(uintptr_t frame);
// Prints the pages `seiten` (physical indices, in this order) of `doc`
// in one job named by the document's title, two side by side on a sheet
// when `doppelt`, into the file PRINT_FILE when DATEI_DRUCKEN is on; the
// page shown before is shown again afterwards. 1 printed; 0 nothing
// printed (a page could not be drawn); -1 no printer, or it failed. A
// protocol line says what happened.
int16_t plat_drucke_seiten(DVI_DOC* doc, const int32_t* seiten, int32_t anzahl, int16_t doppelt);
// Menu and toolbar follow the document's state.
void UpdateMenu(DVI_DOC* doc);

// Another start of the program handed its command line on: the document
// open for file `datei`, or null.
DVI_DOC* plat_find_doc_window(const char* datei);
// Brings the document's window to the front and reads its file again when
// it changed; the document that the window shows afterwards.
DVI_DOC* plat_bring_to_front(DVI_DOC* doc);
// Scrolls a place of the shown page (pixels on the page grid) into view
// and marks it for a moment.
void plat_mark_place(DVI_DOC* doc, int32_t x, int32_t y);
