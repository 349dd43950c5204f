// The paths dialog: font paths, device, resolutions, TeX version and the
// graphics resolution. Numbers pass through 16 bits on their way in.
#include <cstdio>

#include "config/settings.h"
#include "shell/dialog_fields.h"
#include "shell/dialogs.h"

namespace {

uint16_t version;  // chosen so far
bool geklickt;     // a version button was clicked

constexpr int ERSTER_KNOPF = 7301, LETZTER_KNOPF = 7304;

struct TEXT_FELD {
    int id;
    char* setting;
    int groesse;
};
const TEXT_FELD TEXTE[] = {{7306, FONTPATH1, 128}, {7307, FONTPATH2, 128}, {7312, TREIBER_NAME, 16}};

// Numbers kept modulo 65536, and those kept as signed 16-bit numbers.
struct U16_FELD {
    int id;
    int32_t* setting;
};
const U16_FELD U16_FELDER[] = {{7308, &H_DPI}, {7309, &V_DPI}, {7314, &MAG}};
struct S16_FELD {
    int id;
    int16_t* setting;
};
const S16_FELD S16_FELDER[] = {{7310, &EM_X}, {7311, &EM_Y}, {7313, &TOLERANZ}};

// Shown as the unsigned decimal numbers the dialog manager writes.
void zeige_zahl(HWND hdlg, int id, uint32_t n) {
    char text[16];
    snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(n));
    SetDlgItemTextA(hdlg, id, text);
}

void markiere(HWND hdlg, int knopf) {
    for (int id = ERSTER_KNOPF; id <= LETZTER_KNOPF; ++id)
        CheckDlgButton(hdlg, id, id == knopf ? BST_CHECKED : BST_UNCHECKED);
}

void anfang(HWND hdlg) {
    version = static_cast<uint16_t>(VERSION);
    geklickt = false;
    markiere(hdlg, version_knopf(VERSION));
    for (const U16_FELD& f : U16_FELDER) zeige_zahl(hdlg, f.id, static_cast<uint32_t>(*f.setting));
    for (const S16_FELD& f : S16_FELDER) zeige_zahl(hdlg, f.id, static_cast<uint32_t>(static_cast<int32_t>(*f.setting)));
    for (const TEXT_FELD& f : TEXTE) SetDlgItemTextA(hdlg, f.id, f.setting);
    CheckDlgButton(hdlg, 7305, SKAL_EMTEX ? BST_CHECKED : BST_UNCHECKED);
}

void uebernimm(HWND hdlg) {
    for (const TEXT_FELD& f : TEXTE) lies_feld(hdlg, f.id, f.setting, f.groesse);
    char text[64];
    for (const U16_FELD& f : U16_FELDER) {
        lies_feld(hdlg, f.id, text, sizeof text);
        feld_zu_u16(text, f.setting);
    }
    for (const S16_FELD& f : S16_FELDER) {
        lies_feld(hdlg, f.id, text, sizeof text);
        feld_zu_s16(text, f.setting);
    }
    // A version outside 1..4 stays unless a button was clicked, even one
    // that 16 bits cannot hold.
    if (geklickt) VERSION = version;
    SKAL_EMTEX = IsDlgButtonChecked(hdlg, 7305) == BST_CHECKED ? 1 : 0;
}

}  // namespace

INT_PTR CALLBACK SpecialDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        anfang(hdlg);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (wParam >= ERSTER_KNOPF && wParam <= LETZTER_KNOPF) {
        markiere(hdlg, static_cast<int>(wParam));
        version = static_cast<uint16_t>(wParam - 7300);
        geklickt = true;
        return TRUE;
    }
    if (wParam == IDOK) {
        uebernimm(hdlg);
        EndDialog(hdlg, 1);
        return TRUE;
    }
    if (wParam == IDCANCEL) {
        EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}
