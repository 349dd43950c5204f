// What the viewer remembers of its user between runs: a file
// "blattwerk.ini" in the folder "Blattwerk" of the user's application
// data (%APPDATA%), never beside the program, which a user may not be
// allowed to write to. Read at start-up, written when the frame goes.
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "config/user_state.h"
#include "core/dvi_doc.h"
#include "engine/document.h"
#include "resources/ids.h"
#include "shell/shell.h"

namespace {

NUTZER_STAND stand;
const int DATEI_POPUP = 0;  // "&Datei" in MenuDVI
const size_t GROESSTE_DATEI = 64 * 1024;

// The file's path, and with anlegen its folder made; "" when the system
// names no application data folder.
std::string stand_datei(bool anlegen) {
    char ordner[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, ordner) != S_OK) return "";
    std::string pfad = std::string(ordner) + "\\Blattwerk";
    if (anlegen) CreateDirectoryA(pfad.c_str(), nullptr);
    return pfad + "\\blattwerk.ini";
}

// "&1 C:\texte\brief.dvi": an ampersand of the name shown as itself.
std::string eintrag(int nr, const std::string& pfad) {
    std::string t = "&" + std::to_string(nr) + " ";
    for (char c : pfad) {
        if (c == '&') t += '&';
        t += c;
    }
    return t;
}

// The list under "Datei", above "Beenden" and a line of its own.
void zeige_liste() {
    HMENU datei = hMenuDVI ? GetSubMenu(hMenuDVI, DATEI_POPUP) : nullptr;
    if (!datei) return;
    for (int i = 0; i < ZULETZT_ANZAHL; ++i) DeleteMenu(datei, CM_ZULETZT + i, MF_BYCOMMAND);
    DeleteMenu(datei, CM_ZULETZT_TRENNER, MF_BYCOMMAND);
    if (stand.anzahl == 0) return;
    int beenden = -1;
    for (int i = 0; i < GetMenuItemCount(datei); ++i)
        if (GetMenuItemID(datei, i) == CM_BEENDEN) beenden = i;
    if (beenden < 0) return;
    for (int i = 0; i < stand.anzahl; ++i)
        InsertMenuA(datei, static_cast<UINT>(beenden + i), MF_BYPOSITION | MF_STRING, CM_ZULETZT + i,
                    eintrag(i + 1, stand.zuletzt[i]).c_str());
    InsertMenuA(datei, static_cast<UINT>(beenden + stand.anzahl), MF_BYPOSITION | MF_SEPARATOR, CM_ZULETZT_TRENNER,
                nullptr);
}

}  // namespace

void stand_laden() {
    std::string pfad = stand_datei(false);
    std::FILE* f = pfad.empty() ? nullptr : std::fopen(pfad.c_str(), "rb");
    if (f) {
        std::string text(GROESSTE_DATEI, '\0');
        size_t n = std::fread(&text[0], 1, text.size(), f);
        std::fclose(f);
        stand_lesen(text.data(), n, &stand);
    }
    zeige_liste();
}

void stand_sichern() {
    HWND frame = frame_hwnd();
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    if (frame && GetWindowPlacement(frame, &wp) && wp.showCmd != SW_SHOWMINIMIZED) {
        const RECT& r = wp.rcNormalPosition;
        stand.x = r.left;
        stand.y = r.top;
        stand.breite = r.right - r.left;
        stand.hoehe = r.bottom - r.top;
        stand.maximiert = wp.showCmd == SW_SHOWMAXIMIZED;
    }
    std::string pfad = stand_datei(true);
    std::FILE* f = pfad.empty() ? nullptr : std::fopen(pfad.c_str(), "wb");
    if (!f) return;
    std::string text = stand_text(stand);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void stand_vergessen() {
    stand = NUTZER_STAND{};
    zeige_liste();
}

bool gemerkter_rahmen(RECT* r, bool* maximiert) {
    if (stand.breite <= 0) return false;
    *r = RECT{stand.x, stand.y, stand.x + stand.breite, stand.y + stand.hoehe};
    *maximiert = stand.maximiert;
    return true;
}

// Only where the command line set no zoom of its own.
void zoom_fuer_neues_fenster(DVI_DOC* doc) {
    if (stand.zoom <= 0 || doc->status.hfaktor != standard_zoom()) return;
    doc->status.hfaktor = static_cast<uint32_t>(stand.zoom);
    doc->status.vfaktor = static_cast<uint32_t>(stand.zoom);
}

void merke_zoom(uint32_t stufe) { stand.zoom = static_cast<int32_t>(stufe); }

const char* gemerkter_ordner() { return stand.ordner.c_str(); }

void merke_ordner(const char* datei) {
    std::string pfad = datei;
    size_t trenner = pfad.find_last_of('\\');
    // A root keeps its backslash: "C:" alone is the drive's current folder.
    if (trenner != std::string::npos) stand.ordner = pfad.substr(0, trenner == 2 && pfad[1] == ':' ? 3 : trenner);
}

void merke_dokument(const char* datei) {
    if (!datei || !datei[0] || GetFileAttributesA(datei) == INVALID_FILE_ATTRIBUTES) return;
    zuletzt_geoeffnet(&stand, datei);
    zeige_liste();
}

bool zuletzt_oeffnen(int id) {
    int i = id - CM_ZULETZT;
    if (i < 0 || i >= ZULETZT_ANZAHL) return false;
    if (i < stand.anzahl) {
        std::string pfad = stand.zuletzt[i];  // the list changes as it opens
        oeffne_datei(pfad.c_str());
    }
    return true;
}
