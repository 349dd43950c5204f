// A stand-in for mktexpk, for the previewer under Wine: takes mktexpk's
// arguments (--mfmode M --bdpi B --mag G --dpi D NAME), records them as one
// line in "macher.txt" beside the program, and "makes" the font by copying
// "vorrat\NAME.Dpk" from beside the program into the TDS root "texmf-var"
// there, at fonts\pk\M\public\macher\NAME.Dpk, as mktexpk files it under
// TEXMFVAR. Exit status 0 when the font is in place, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string eigener_ordner() {
    char pfad[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, pfad, sizeof pfad);
    if (n == 0 || n >= sizeof pfad) return ".";
    std::string s(pfad, n);
    size_t schnitt = s.find_last_of("\\/");
    return schnitt == std::string::npos ? "." : s.substr(0, schnitt);
}

void protokolliere(const std::string& ordner, int argc, char** argv) {
    FILE* f = std::fopen((ordner + "\\macher.txt").c_str(), "ab");
    if (!f) return;
    for (int i = 1; i < argc; ++i) std::fprintf(f, "%s%s", i > 1 ? " " : "", argv[i]);
    std::fprintf(f, "\n");
    std::fclose(f);
}

// The value after option `name`, or "".
std::string wert(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return "";
}

// Creates each folder of `pfad` below `basis` (parts separated by '\').
bool ordner_anlegen(std::string basis, const std::string& pfad) {
    size_t a = 0;
    while (a < pfad.size()) {
        size_t e = pfad.find('\\', a);
        if (e == std::string::npos) e = pfad.size();
        basis += "\\" + pfad.substr(a, e - a);
        if (!CreateDirectoryA(basis.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
        a = e + 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string ordner = eigener_ordner();
    protokolliere(ordner, argc, argv);
    std::string modus = wert(argc, argv, "--mfmode"), dpi = wert(argc, argv, "--dpi");
    if (argc < 2 || modus.empty() || dpi.empty()) return 1;
    std::string datei = std::string(argv[argc - 1]) + "." + dpi + "pk";
    std::string teil = "texmf-var\\fonts\\pk\\" + modus + "\\public\\macher";
    if (!ordner_anlegen(ordner, teil)) return 1;
    std::string ziel = ordner + "\\" + teil + "\\" + datei;
    if (!CopyFileA((ordner + "\\vorrat\\" + datei).c_str(), ziel.c_str(), TRUE)) return 1;
    std::printf("%s\n", ziel.c_str());
    return 0;
}
