// The dialog commands of the frame and the document window.
#include "core/dvi_doc.h"
#include "shell/dialogs.h"
#include "shell/dlg_intern.h"
#include "shell/shell.h"

// Runs the modal dialog belonging to a command number and returns after it has ended; control
// texts are read into a caller's buffer, cut to groesse - 1 characters plus the closing zero, so
// groesse must be at least 1.
void lies_feld(HWND hdlg, int id, char* ziel, int groesse) {
    ziel[0] = 0;
    GetDlgItemTextA(hdlg, id, ziel, groesse);
    ziel[groesse - 1] = 0;
}

int dialog_befehl(HWND owner, int befehl, DVI_DOC* doc) {
    HINSTANCE inst = hInst ? hInst : GetModuleHandleA(nullptr);
    registriere_wechselknopf(inst);
    switch (befehl) {
    case 2118: DialogBoxParamA(inst, "AboutDialog", owner, StdDialog, 0); return 1;
    case 2120: DialogBoxParamA(inst, "RandDialog", owner, RandDialog, 0); return 1;
    case 2122: DialogBoxParamA(inst, MAKEINTRESOURCEA(7300), owner, SpecialDialog, 0); return 1;
    case 2123: DialogBoxParamA(inst, "LayoutSetup", owner, LayoutSetup, 0); return 1;
    case 2115:
        // Without a document no dialog opens, yet the command still counts as handled.
        if (doc) gehe_zu_dialog(inst, owner, doc);
        return 1;
    }
    return 0;
}
