// The dialog commands of the frame and the document window.
#include "core/dvi_doc.h"
#include "resources/dialog_ids.h"
#include "resources/ids.h"
#include "shell/dialogs.h"
#include "shell/dlg_intern.h"
#include "shell/shell.h"

// Opens the modal dialog a command asks for, and gives the dialog procedures their shared OK and
// Cancel handling and a bounded read of text fields.
void lies_feld(HWND hdlg, int id, char* ziel, int groesse) {
    ziel[0] = 0;
    GetDlgItemTextA(hdlg, id, ziel, groesse);
    ziel[groesse - 1] = 0;
}

BOOL ok_oder_abbruch(HWND hdlg, WPARAM wParam, void (*uebernimm)(HWND), INT_PTR ok_wert) {
    // The whole wParam is compared: a button click has 0 in the high word, while a notification
    // with another code there matches neither id.
    if (wParam == IDOK) {
        uebernimm(hdlg);
        EndDialog(hdlg, ok_wert);
        return TRUE;
    }
    if (wParam == IDCANCEL) {
        EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}

int dialog_befehl(HWND owner, int befehl, DVI_DOC* doc) {
    HINSTANCE inst = hInst ? hInst : GetModuleHandleA(nullptr);
    // Comes before any dialog opens, since a dialog whose template names an unregistered window
    // class cannot be created.
    registriere_wechselknopf(inst);
    switch (befehl) {
    case CM_INFO: DialogBoxParamA(inst, "AboutDialog", owner, StdDialog, 0); return 1;
    case CM_RAENDER: DialogBoxParamA(inst, "RandDialog", owner, RandDialog, 0); return 1;
    case CM_TEX_VERSION: DialogBoxParamA(inst, MAKEINTRESOURCEA(DLG_TEX_VERSION), owner, SpecialDialog, 0); return 1;
    case CM_LAYOUT: DialogBoxParamA(inst, "LayoutSetup", owner, LayoutSetup, 0); return 1;
    case CM_GEHE_ZU:
        if (doc) gehe_zu_dialog(inst, owner, doc);
        return 1;
    }
    return 0;
}
