// What changed after a document was read again: the window turns to the
// first changed page when the page shown stayed the same, the info line
// says what changed, and frames mark the changed areas of the page shown
// until another page is shown (they follow zoom and scroll meanwhile).
#pragma once
#include <windows.h>

struct DVI_DOC;

// After `neu` replaced `alt` in the window, before `alt` is freed.
void zeige_aenderungen(HWND hwnd, DVI_DOC* alt, DVI_DOC* neu);
// The fingerprints of a document just opened in the window.
void merke_seiten(DVI_DOC* doc);
// Drops them again.
void vergiss_seiten(DVI_DOC* doc);
// Draws the frames over the painted page, or ends them when the window
// shows another page now.
void zeichne_aenderungen(HWND hwnd);
// The scroll position (window pixels) changed so that the first frame is
// in view, when it is not.
void aenderung_ins_bild(HWND hwnd, int* x, int* y);
void vergiss_aenderungen(HWND hwnd);
