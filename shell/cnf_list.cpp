// The parameter files beside "dvi.cnf", listed in the "Optionen" popup.
#include <cstring>
#include <string>

#include "config/param_file.h"
#include "core/settings.h"
#include "resources/ids.h"
#include "shell/shell.h"

char cnf_verzeichnis[MAX_PATH];
char cnf_gelesen[MAX_PATH];

namespace {

const int OPTIONEN_POPUP = 2;  // "&Optionen"
// The highest number of parameter files the popup lists: their ids must
// stay below those of the window list.
const int CNF_HOECHSTENS = ID_ERSTES_KIND - CM_CNF_LISTE;

}  // namespace

// Lists the "*.cnf" files beside "dvi.cnf" in the "Optionen" popup; leaves
// that pattern in PARA_DAT for the settings load and save dialogs.
void liste_cnf_dateien() {
    char muster[sizeof PARA_DAT];
    std::strcpy(muster, PARA_DAT);
    char* name = std::strrchr(muster, '\\');
    if (!name) name = std::strrchr(muster, ':');
    name = name ? name + 1 : muster;
    *name = 0;
    if (std::strlen(muster) + 5 >= sizeof muster) return;
    setze_text(cnf_verzeichnis, sizeof cnf_verzeichnis, muster);
    std::strcat(muster, "*.cnf");
    setze_text(PARA_DAT, sizeof PARA_DAT, muster);

    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(muster, &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    HMENU optionen = GetSubMenu(hMenuDVI, OPTIONEN_POPUP);
    int n = 0;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (n == 0) AppendMenuA(optionen, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(optionen, MF_STRING, CM_CNF_LISTE + n, fd.cFileName);
        n++;
    } while (n < CNF_HOECHSTENS && FindNextFileA(h, &fd));
    FindClose(h);
}

// A parameter file chosen from the list in "Optionen": loaded, and from
// then on the file that the settings dialogs propose.
void lade_gelistete_cnf(int nr) {
    char name[MAX_PATH];
    if (!GetMenuStringA(hMenuDVI, CM_CNF_LISTE + nr, name, sizeof name, MF_BYCOMMAND)) return;
    std::string pfad = std::string(cnf_verzeichnis) + name;
    if (pfad.size() >= sizeof PARA_DAT) return;
    setze_text(PARA_DAT, sizeof PARA_DAT, pfad.c_str());
    read_parameter_datei(PARA_DAT);
}


bool cnf_beim_programm(char* pfad, size_t groesse) {
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    if (n == 0 || n >= sizeof exe) return false;
    char* name = std::strrchr(exe, '\\');
    if (!name) return false;
    name[1] = 0;
    std::string voll = std::string(exe) + "dvi.cnf";
    if (voll.size() >= groesse) return false;
    std::strcpy(pfad, voll.c_str());
    return true;
}

const char* vorschlag_zum_sichern() {
    if (std::strchr(PARA_DAT, '*') && cnf_gelesen[0] != 0) return cnf_gelesen;
    return PARA_DAT;
}
