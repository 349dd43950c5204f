// What the dialog files share among themselves.
#pragma once
#include <windows.h>

struct DVI_DOC;

// The page dialog for `doc` shown in the document window `fenster`.
void gehe_zu_dialog(HINSTANCE inst, HWND fenster, DVI_DOC* doc);
