// The about box.
#include "shell/dialogs.h"

INT_PTR CALLBACK StdDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    // The whole wParam is compared, so only a notification code of 0, a click, matches.
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(hdlg, wParam == IDOK ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}
