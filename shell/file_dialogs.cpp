// Thin wrappers around the common open and save dialogs. Cancelling is
// silent; a failure of the dialog machinery itself is shown in a box.
#include <cstdio>
#include <cstring>

#include "shell/shell.h"

namespace {

const int NAME_PUFFER = 256;

// strncpy writes no terminator when the source fills the space, so the last byte is set by hand;
// groesse must be at least 1.
void kopiere(char* ziel, const char* quelle, size_t groesse) {
    std::strncpy(ziel, quelle, groesse - 1);
    ziel[groesse - 1] = 0;
}

void warnung(HWND hWnd, const char* text) {
    MessageBoxA(hWnd, text, "WARNUNG", MB_ICONSTOP | MB_OK);
}

}  // namespace

// Cuts at the last backslash or colon, whichever comes later: "C:\tex\a.dvi" gives "C:\tex" and
// "a.dvi". Both buffers must hold groesse bytes, and longer parts are cut. False means the path
// has no backslash; verzeichnis is then empty, but name is still filled.
bool teile_pfad(const char* pfad, char* verzeichnis, char* name, size_t groesse) {
    const char* trenner = std::strrchr(pfad, '\\');
    const char* doppelpunkt = std::strrchr(pfad, ':');
    const char* name_teil = pfad;
    if (trenner) name_teil = trenner + 1;
    if (doppelpunkt && doppelpunkt + 1 > name_teil) name_teil = doppelpunkt + 1;
    kopiere(name, name_teil, groesse);
    verzeichnis[0] = 0;
    if (!trenner) return false;
    // "C:" alone would be the drive's current directory, "" no directory:
    // a root keeps its backslash.
    size_t n = static_cast<size_t>(trenner - pfad);
    // For "C:\a.dvi" n is 2 and grows to 3, giving "C:\"; for "\a.dvi" it grows from 0 to 1.
    if (n == 0 || pfad[n - 1] == ':') n++;
    if (n >= groesse) n = groesse - 1;
    std::memcpy(verzeichnis, pfad, n);
    verzeichnis[n] = 0;
    return true;
}

// Returns the chosen filter's index, counted from 1, or 0 after a cancel or an error. szName
// changes only on success and must have room for NAME_PUFFER bytes.
uint16_t CMUFileOpen(HWND hWnd, const char* Titel, char* szName, const char* szTemp, const char* ordner) {
    char name[NAME_PUFFER];
    // The dialog edits this copy, so a cancel leaves the caller's name as it was.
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
    if (ordner && ordner[0]) ofn.lpstrInitialDir = ordner;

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

// Results and szName behave as in CMUFileOpen; wFilterIndex may be null, and the first filter is
// then preselected.
uint16_t CMUFileSave(HWND hWnd, const char* Titel, char* szName, const char* szTemp, uint16_t* wFilterIndex) {
    char verzeichnis[NAME_PUFFER];
    char name[NAME_PUFFER];
    // The dialog gets folder and bare name separately; on success name comes back as the full
    // path.
    bool mit_verzeichnis = teile_pfad(szName, verzeichnis, name, NAME_PUFFER);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hWnd;
    ofn.lpstrFilter = szTemp;
    ofn.nFilterIndex = wFilterIndex ? *wFilterIndex : 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrInitialDir = mit_verzeichnis ? verzeichnis : nullptr;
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
    // Written back after a cancel too, so only the return value tells whether a name was chosen.
    if (wFilterIndex) *wFilterIndex = static_cast<uint16_t>(ofn.nFilterIndex);
    return ergebnis;
}
