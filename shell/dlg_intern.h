// What the dialog files share among themselves.
#pragma once
#include <windows.h>

struct DVI_DOC;

// The layout dialog; afterwards every open document shows the layout in
// force, and the active document window has the keys.
void layout_dialog(HINSTANCE inst, HWND owner);
// The page dialog for `doc` shown in the document window `fenster`.
void gehe_zu_dialog(HINSTANCE inst, HWND fenster, DVI_DOC* doc);
// The dialog `vorlage` of a text command (search, dump) in the document
// window: true when it was confirmed. False when it was cancelled, or at
// once while the window's document is being read or searched: that work
// is then asked to stop.
bool text_dialog(HWND fenster, const DVI_DOC* doc, int vorlage, DLGPROC proc);
