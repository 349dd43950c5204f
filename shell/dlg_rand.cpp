// The margins dialog: four dimension texts, stored as typed (a document
// reads them when it opens).
#include "config/settings.h"
#include "shell/dialog_fields.h"
#include "shell/dialogs.h"

namespace {

struct RAND_FELD {
    int id;
    char* setting;  // text[8]
};

const RAND_FELD RAND_FELDER[] = {{10, D_RAND_L}, {11, D_RAND_O}, {12, RAND_L}, {13, RAND_O}};

}  // namespace

INT_PTR CALLBACK RandDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (const RAND_FELD& f : RAND_FELDER) SetDlgItemTextA(hdlg, f.id, f.setting);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (wParam == IDOK) {
        for (const RAND_FELD& f : RAND_FELDER) lies_feld(hdlg, f.id, f.setting, 8);
        EndDialog(hdlg, 0);
        return TRUE;
    }
    if (wParam == IDCANCEL) {
        EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}
