// The about box, with the program's version as the frame's title has it.
#include "resources/dialog_ids.h"
#include "shell/dialogs.h"

INT_PTR CALLBACK StdDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetWindowTextA(hdlg, "Info über Blattwerk " BW_VERSION);
        SetDlgItemTextA(hdlg, IDC_VERSION_TEXT, "Version " BW_VERSION);
        return TRUE;
    }
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(hdlg, wParam == IDOK ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}
