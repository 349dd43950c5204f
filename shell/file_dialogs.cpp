// Thin wrappers around the common open and save dialogs. Cancelling is
// silent; a failure of the dialog machinery itself is shown in a box.
#include <cstdio>
#include <cstring>

#include "shell/shell.h"

namespace {

const int NAME_PUFFER = 256;

void kopiere(char* ziel, const char* quelle, size_t groesse) {
    std::strncpy(ziel, quelle, groesse - 1);
    ziel[groesse - 1] = 0;
}

void warnung(HWND hWnd, const char* text) {
    MessageBoxA(hWnd, text, "WARNUNG", MB_ICONSTOP | MB_OK);
}

}  // namespace

uint16_t CMUFileOpen(HWND hWnd, const char* Titel, char* szName, const char* szTemp) {
    char name[NAME_PUFFER];
    kopiere(name, szName, sizeof name);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hWnd;
    ofn.lpstrFilter = szTemp;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = Titel;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    ofn.lpstrDefExt = "*";

    uint16_t ergebnis = 0;
    if (GetOpenFileNameA(&ofn)) {
        std::strcpy(szName, name);
        ergebnis = static_cast<uint16_t>(ofn.nFilterIndex);
    } else if (DWORD fehler = CommDlgExtendedError()) {
        char text[80];
        std::snprintf(text, sizeof text, "GetOpenFileName meldet Fehler $%lx", static_cast<unsigned long>(fehler));
        warnung(hWnd, text);
    }
    InvalidateRect(hWnd, nullptr, TRUE);
    return ergebnis;
}

uint16_t CMUFileSave(HWND hWnd, const char* Titel, char* szName, const char* szTemp, uint16_t* wFilterIndex) {
    // Proposed name after the last "\" or ":"; directory before the last "\".
    char verzeichnis[NAME_PUFFER] = "";
    const char* trenner = std::strrchr(szName, '\\');
    const char* doppelpunkt = std::strrchr(szName, ':');
    const char* name_teil = szName;
    if (trenner) name_teil = trenner + 1;
    if (doppelpunkt && doppelpunkt + 1 > name_teil) name_teil = doppelpunkt + 1;
    if (trenner) {
        size_t n = static_cast<size_t>(trenner - szName);
        if (n >= sizeof verzeichnis) n = sizeof verzeichnis - 1;
        std::memcpy(verzeichnis, szName, n);
        verzeichnis[n] = 0;
    }
    char name[NAME_PUFFER];
    kopiere(name, name_teil, sizeof name);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hWnd;
    ofn.lpstrFilter = szTemp;
    ofn.nFilterIndex = wFilterIndex ? *wFilterIndex : 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrInitialDir = trenner ? verzeichnis : nullptr;
    ofn.lpstrTitle = Titel;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = "*";

    uint16_t ergebnis = 0;
    if (GetSaveFileNameA(&ofn)) {
        std::strcpy(szName, name);
        ergebnis = static_cast<uint16_t>(ofn.nFilterIndex);
    } else if (DWORD fehler = CommDlgExtendedError()) {
        char text[80];
        std::snprintf(text, sizeof text, "GetSaveFileName meldet Fehler #%ld", static_cast<long>(fehler));
        warnung(hWnd, text);
    }
    InvalidateRect(hWnd, nullptr, TRUE);
    if (wFilterIndex) *wFilterIndex = static_cast<uint16_t>(ofn.nFilterIndex);
    return ergebnis;
}
