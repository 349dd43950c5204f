// The layout dialog: four slots edited one at a time under the tab strip,
// and the global options. Only "Anwenden" stores, and switches the layout
// on; "Abschalten" only switches it off.
#include "core/settings.h"
#include "resources/dialog_ids.h"
#include "shell/dialog_fields.h"
#include "shell/dialogs.h"

namespace {

constexpr int STRIP = IDC_STRIP, GRUPPE = IDC_SLOT_GRUPPE;
constexpr int AKTIV = IDC_LAY_ON, HINTEN = IDC_LAY_BACK, LINKS = IDC_LAY_X, OBEN = IDC_LAY_Y;
constexpr int TITEL = IDC_TITEL_ON, MODULO = IDC_MODULO, BLAETTERN = IDC_BLAETTERN, ABSCHALTEN = IDC_ABSCHALTEN;

// The slots being edited.
int32_t lLAY_ON[4], lLAY_BACK[4];
// Each text has room for 7 characters and the terminating zero, the same 8 bytes that every copy
// and field read here passes as its limit.
char lLAY_X[4][8], lLAY_Y[4][8];

// The value is widened with its sign and then shown unsigned, so 12 appears as 12 but -1 would
// appear as 4294967295.
void zeige_zahl(HWND hdlg, int id, int16_t n) {
    SetDlgItemInt(hdlg, id, static_cast<UINT>(static_cast<int32_t>(n)), FALSE);
}

void slot_speichern(HWND hdlg, uint32_t n) {
    // Callers cast message values to uint32_t, so a -1 arrives as 4294967295 and is dropped here
    // instead of indexing outside the arrays.
    if (n >= 4) return;
    lLAY_ON[n] = IsDlgButtonChecked(hdlg, AKTIV) == BST_CHECKED ? 1 : 0;
    lLAY_BACK[n] = IsDlgButtonChecked(hdlg, HINTEN) == BST_CHECKED ? 1 : 0;
    lies_feld(hdlg, LINKS, lLAY_X[n], 8);
    lies_feld(hdlg, OBEN, lLAY_Y[n], 8);
}

void slot_zeigen(HWND hdlg, uint32_t n) {
    char label[32];
    slot_label(label, static_cast<int>(n));
    SetDlgItemTextA(hdlg, GRUPPE, label);
    CheckDlgButton(hdlg, AKTIV, lLAY_ON[n] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hdlg, HINTEN, lLAY_BACK[n] ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(hdlg, LINKS, lLAY_X[n]);
    SetDlgItemTextA(hdlg, OBEN, lLAY_Y[n]);
}

void anfang(HWND hdlg) {
    SendDlgItemMessageA(hdlg, STRIP, WK_RESET, 0, 0);
    for (int n = 0; n < 4; ++n) {
        char label[32];
        slot_label(label, n);
        SendDlgItemMessageA(hdlg, STRIP, WK_ANHAENGEN, 0, reinterpret_cast<LPARAM>(label));
        // The working copies must be filled before the selection below, because its notification
        // makes slot_zeigen read them.
        lLAY_ON[n] = LAY_ON[n];
        lLAY_BACK[n] = LAY_BACK[n];
        kopiere_gekuerzt(lLAY_X[n], 8, LAY_X[n]);
        kopiere_gekuerzt(lLAY_Y[n], 8, LAY_Y[n]);
    }
    // Selecting notifies the dialog, which shows slot 0.
    SendDlgItemMessageA(hdlg, STRIP, WK_WAEHLE, 0, 0);
    CheckDlgButton(hdlg, TITEL, TITEL_ON ? BST_CHECKED : BST_UNCHECKED);
    // The correction goes into the setting itself, so it remains even when the dialog is
    // cancelled.
    MODULO_FAKTOR = modulo_korrigiert(MODULO_FAKTOR);
    zeige_zahl(hdlg, MODULO, MODULO_FAKTOR);
    zeige_zahl(hdlg, BLAETTERN, BLAETTER_FAKTOR);
    EnableWindow(GetDlgItem(hdlg, ABSCHALTEN), LAYOUT_ON ? TRUE : FALSE);
}

void anwenden(HWND hdlg) {
    LAYOUT_ON = 1;
    // The slot on show may have edits that exist only in the controls; they must reach the working
    // copies before the loop below stores all four.
    slot_speichern(hdlg, static_cast<uint32_t>(SendDlgItemMessageA(hdlg, STRIP, WK_FRAGE, 0, 0)));
    TITEL_ON = IsDlgButtonChecked(hdlg, TITEL) == BST_CHECKED ? 1 : 0;
    char text[64];
    lies_feld(hdlg, MODULO, text, sizeof text);
    MODULO_FAKTOR = modulo_aus_feld(text);
    lies_feld(hdlg, BLAETTERN, text, sizeof text);
    BLAETTER_FAKTOR = blaetter_aus_feld(text);
    for (int n = 0; n < 4; ++n) {
        LAY_ON[n] = lLAY_ON[n];
        LAY_BACK[n] = lLAY_BACK[n];
        kopiere_gekuerzt(LAY_X[n], 8, lLAY_X[n]);
        kopiere_gekuerzt(LAY_Y[n], 8, lLAY_Y[n]);
    }
}

}  // namespace

INT_PTR CALLBACK LayoutSetup(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        anfang(hdlg);
        return TRUE;
    }
    // 1025 is also the dialog manager's DM_SETDEFID: only the strip's own
    // notification switches slots, and it counts as handled, or the
    // default button would become the slot's number.
    if (message == WK_WAEHLE && wk_meldet()) {
        uint32_t neu = static_cast<uint32_t>(wParam), alt = static_cast<uint32_t>(lParam);
        if (neu < 4) {
            // All slots share one set of controls, so the old one is saved before the new one
            // overwrites them: going from 1 to 2 reads the controls into copy 1, then fills them
            // from copy 2.
            slot_speichern(hdlg, alt);
            slot_zeigen(hdlg, neu);
        }
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    // The whole wParam is compared, so a notification with a nonzero code in its high word matches
    // no case.
    switch (wParam) {
    case IDOK:
        anwenden(hdlg);
        EndDialog(hdlg, 0);
        return TRUE;
    case ABSCHALTEN:
        LAYOUT_ON = 0;
        // Only switching off returns 1; applying and cancelling both return 0. Slot edits are
        // dropped here, as anwenden is not called.
        EndDialog(hdlg, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}
