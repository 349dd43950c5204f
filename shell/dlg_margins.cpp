// The margins dialog: four dimension texts, stored as typed (a document
// reads them when it opens).
#include "core/settings.h"
#include "resources/dialog_ids.h"
#include "shell/dialogs.h"

namespace {

struct RAND_FELD {
    int id;
    char* setting;  // text[8]
};

const RAND_FELD RAND_FELDER[] = {
    {IDC_D_RAND_L, D_RAND_L}, {IDC_D_RAND_O, D_RAND_O}, {IDC_RAND_L, RAND_L}, {IDC_RAND_O, RAND_O}};

void uebernimm(HWND hdlg) {
    for (const RAND_FELD& f : RAND_FELDER) lies_feld(hdlg, f.id, f.setting, 8);
}

}  // namespace

INT_PTR CALLBACK RandDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (const RAND_FELD& f : RAND_FELDER) SetDlgItemTextA(hdlg, f.id, f.setting);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    return ok_oder_abbruch(hdlg, wParam, uebernimm, 0);
}
