// The box shown while a print job is sent: its button asks the job to
// stop. The job looks at the request between sheets and then withdraws
// everything it has sent, so that no half job reaches the printer.
#include "resources/ids.h"
#include "shell/printing.h"
#include "shell/shell.h"

namespace {

HWND box = nullptr;
bool gewuenscht = false;

INT_PTR CALLBACK abbruch_proc(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        gewuenscht = true;
        EnableWindow(GetDlgItem(hdlg, IDCANCEL), FALSE);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void abbruch_anfang() {
    gewuenscht = false;
    if (box) return;
    HWND frame = frame_hwnd();
    box = CreateDialogParamA(hInst, MAKEINTRESOURCEA(DLG_DRUCK_ABBRUCH), frame && IsWindow(frame) ? frame : nullptr,
                             abbruch_proc, 0);
}

bool abbruch_gewuenscht() { return gewuenscht; }

void abbruch_blick() {
    MSG msg;
    while (!gewuenscht && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit request belongs to the main loop.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // Escape in the box presses its button.
        if (box && IsDialogMessageA(box, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void abbruch_ende() {
    if (box) DestroyWindow(box);
    box = nullptr;
    gewuenscht = false;
}

HWND abbruch_fenster() { return box; }
