// The paths dialog: font paths, device, resolutions, TeX version, the
// graphics resolution, the switches of the dvips family with Ghostscript,
// the editor of the inverse search and whether the changes are shown
// after a new reading. Numbers pass through 16 bits on their way in.
#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "render/ps_figure.h"
#include "render/ps_page.h"
#include "resources/dialog_ids.h"
#include "shell/dialog_fields.h"
#include "shell/dialogs.h"

namespace {

uint16_t version;  // chosen so far
bool geklickt;     // a version button was clicked


struct TEXT_FELD {
    int id;
    char* setting;
    int groesse;
};
const TEXT_FELD TEXTE[] = {
    {IDC_FONTPATH1, FONTPATH1, 128}, {IDC_FONTPATH2, FONTPATH2, 128}, {IDC_TREIBER, TREIBER_NAME, 16},
    {IDC_FONT_MAKER, FONT_MAKER, 128}, {IDC_EDITOR, EDITOR, 128}, {IDC_GHOSTSCRIPT, GHOSTSCRIPT, 128}};

// The switches of the special families shown here.
struct SCHALTER {
    int id;
    int32_t* setting;
};
const SCHALTER SCHALTER_FELDER[] = {
    {IDC_SKAL_EMTEX, &SKAL_EMTEX}, {IDC_FARB_SPEC, &FARB_SPEC}, {IDC_PSFIG_SPEC, &PSFIG_SPEC}, {IDC_PS_SPEC, &PS_SPEC},
    {IDC_PS_BILDER, &PS_BILDER}, {IDC_AENDERUNGEN, &AENDERUNGEN_ZEIGEN}};

// Numbers kept modulo 65536, and those kept as signed 16-bit numbers.
struct U16_FELD {
    int id;
    int32_t* setting;
};
const U16_FELD U16_FELDER[] = {{IDC_H_DPI, &H_DPI}, {IDC_V_DPI, &V_DPI}, {IDC_MAG, &MAG}};
struct S16_FELD {
    int id;
    int16_t* setting;
};
const S16_FELD S16_FELDER[] = {{IDC_EM_X, &EM_X}, {IDC_EM_Y, &EM_Y}, {IDC_TOLERANZ, &TOLERANZ}};

// Shown as the unsigned decimal numbers the dialog manager writes.
void zeige_zahl(HWND hdlg, int id, uint32_t n) {
    char text[16];
    snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(n));
    SetDlgItemTextA(hdlg, id, text);
}

void markiere(HWND hdlg, int knopf) {
    for (int v = 1; v <= TDS_TEX; ++v)
        CheckDlgButton(hdlg, version_knopf(v), version_knopf(v) == knopf ? BST_CHECKED : BST_UNCHECKED);
}

void anfang(HWND hdlg) {
    version = static_cast<uint16_t>(VERSION);
    geklickt = false;
    markiere(hdlg, version_knopf(VERSION));
    for (const U16_FELD& f : U16_FELDER) zeige_zahl(hdlg, f.id, static_cast<uint32_t>(*f.setting));
    for (const S16_FELD& f : S16_FELDER) zeige_zahl(hdlg, f.id, static_cast<uint32_t>(static_cast<int32_t>(*f.setting)));
    for (const TEXT_FELD& f : TEXTE) SetDlgItemTextA(hdlg, f.id, f.setting);
    for (const SCHALTER& f : SCHALTER_FELDER) CheckDlgButton(hdlg, f.id, *f.setting ? BST_CHECKED : BST_UNCHECKED);
}

void uebernimm(HWND hdlg) {
    char gs_vorher[sizeof GHOSTSCRIPT];
    std::memcpy(gs_vorher, GHOSTSCRIPT, sizeof gs_vorher);
    for (const TEXT_FELD& f : TEXTE) lies_feld(hdlg, f.id, f.setting, f.groesse);
    // Another Ghostscript may draw what the last one could not.
    if (std::strcmp(gs_vorher, GHOSTSCRIPT) != 0) {
        ps_figuren_vergessen();
        ps_seiten_vergessen();
    }
    char text[64];
    for (const U16_FELD& f : U16_FELDER) {
        lies_feld(hdlg, f.id, text, sizeof text);
        feld_zu_u16(text, f.setting);
    }
    for (const S16_FELD& f : S16_FELDER) {
        lies_feld(hdlg, f.id, text, sizeof text);
        feld_zu_s16(text, f.setting);
    }
    // A version outside 1..5 stays unless a button was clicked, even one
    // that 16 bits cannot hold.
    if (geklickt) VERSION = version;
    for (const SCHALTER& f : SCHALTER_FELDER) *f.setting = IsDlgButtonChecked(hdlg, f.id) == BST_CHECKED ? 1 : 0;
}

}  // namespace

INT_PTR CALLBACK SpecialDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        anfang(hdlg);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (wParam <= 0xFFFF && knopf_version(static_cast<int>(wParam))) {
        markiere(hdlg, static_cast<int>(wParam));
        version = static_cast<uint16_t>(knopf_version(static_cast<int>(wParam)));
        geklickt = true;
        return TRUE;
    }
    return ok_oder_abbruch(hdlg, wParam, uebernimm, 1);
}
