// Start-up: window classes, frame, info line and MDI client, the parameter
// file, the program's own command line, and the message loop.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/param_file.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/dispatcher.h"
#include "text/table.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "resources/ids.h"
#include "shell/shell.h"

namespace {


// The default printer's set-up, without a dialog.
void default_printer() {
    std::memset(&PDlg, 0, sizeof PDlg);
    PDlg.lStructSize = sizeof PDlg;
    PDlg.Flags = PD_RETURNDEFAULT;
    PrintDlgA(&PDlg);
}

// PARA_DAT: the full path of "dvi.cnf" in the current directory; when
// there is none, the one beside the program (a start by a double click on
// a document, or from a shortcut, has another current directory).
void read_settings() {
    char voll[MAX_PATH];
    if (GetFullPathNameA("dvi.cnf", sizeof voll, voll, nullptr) == 0) std::strcpy(voll, "dvi.cnf");
    char beim_programm[MAX_PATH];
    if (Fattrib(voll, 0, 0) != 1 && cnf_beim_programm(beim_programm, sizeof beim_programm) &&
        Fattrib(beim_programm, 0, 0) == 1)
        std::strcpy(voll, beim_programm);
    setze_text(PARA_DAT, sizeof PARA_DAT, voll);
    if (Fattrib(PARA_DAT, 0, 0) == 1) setze_text(cnf_gelesen, sizeof cnf_gelesen, PARA_DAT);
    read_parameter_datei(PARA_DAT);
    text_tabelle_laden(PARA_DAT);
}

// The program's own command line, as the dispatcher takes it: words split
// at blanks, double quotes grouping a name with blanks (as the Explorer
// and shortcuts pass them); file names, and the parameter file of -zd,
// made full paths, so that another start's line means the same files in
// the running frame. A word with a blank goes on in quotes.
std::vector<std::string> woerter(const char* cmd) {
    std::vector<std::string> liste;
    std::string wort;
    bool in_anfuehrung = false, angefangen = false;
    for (const char* p = cmd ? cmd : "";; ++p) {
        bool blank = *p == ' ' || *p == '\t';
        if (*p != 0 && (in_anfuehrung || !blank)) {
            if (*p == '"') in_anfuehrung = !in_anfuehrung;
            else wort += *p;
            angefangen = true;
            continue;
        }
        if (angefangen && !wort.empty()) liste.push_back(wort);
        wort.clear();
        angefangen = false;
        if (*p == 0) break;
    }
    return liste;
}

std::string voller_name(std::string wort) {
    bool zd = wort.size() > 3 && wort[0] == '-' && (wort[1] == 'z' || wort[1] == 'Z') &&
              (wort[2] == 'd' || wort[2] == 'D');
    size_t ab = wort[0] != '-' ? 0 : zd ? 3 : std::string::npos;
    char voll[MAX_PATH];
    if (ab != std::string::npos && GetFullPathNameA(wort.c_str() + ab, sizeof voll, voll, nullptr))
        wort = wort.substr(0, ab) + voll;
    return wort;
}

std::string befehlszeile(const char* cmd) {
    std::string zeile;
    for (const std::string& w : woerter(cmd)) {
        std::string wort = voller_name(w);
        if (!zeile.empty()) zeile += ' ';
        if (wort.find_first_of(" \t") != std::string::npos) zeile += '"' + wort + '"';
        else zeile += wort;
    }
    return zeile;
}

// -zn: a frame of its own, whatever runs already.
bool eigener_rahmen(const std::string& zeile) {
    size_t p = 0;
    while ((p = zeile.find('-', p)) != std::string::npos) {
        bool anfang = p == 0 || zeile[p - 1] == ' ';
        if (anfang && p + 2 < zeile.size() + 1 && (zeile[p + 1] == 'z' || zeile[p + 1] == 'Z') &&
            (zeile[p + 2] == 'n' || zeile[p + 2] == 'N') && (p + 3 == zeile.size() || zeile[p + 3] == ' '))
            return true;
        ++p;
    }
    return false;
}

// One viewer for all: a frame that runs already takes the command line;
// true when it did.
bool uebergib(const std::string& zeile) {
    if (eigener_rahmen(zeile) || zeile.size() + 1 > KOPIE_GROESSTE) return false;
    HWND anderer = FindWindowA("FrameDVI", nullptr);
    if (!anderer) return false;
    DWORD prozess = 0;
    GetWindowThreadProcessId(anderer, &prozess);
    AllowSetForegroundWindow(prozess);
    COPYDATASTRUCT cds;
    cds.dwData = KOPIE_KENNUNG;
    cds.cbData = static_cast<DWORD>(zeile.size() + 1);
    cds.lpData = const_cast<char*>(zeile.c_str());
    DWORD_PTR antwort = 0;
    LRESULT r = SendMessageTimeoutA(anderer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds),
                                    SMTO_ABORTIFHUNG | SMTO_BLOCK, 10000, &antwort);
    return r != 0 && antwort == TRUE;
}

void open_command_line(const std::string& zeile) {
    if (zeile.find_first_not_of(" \t") == std::string::npos) return;
    oeffne_befehl(zeile.c_str());
}

// The frame's layout once the info line exists.
void lege_aus(HWND frame) {
    RECT r;
    GetClientRect(frame, &r);
    SendMessageA(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR pCmdLine, int nCmdShow) {
    hInst = hInstance;
    std::string zeile = befehlszeile(pCmdLine);
    if (uebergib(zeile)) return 0;
    init_voraus();
    boxen_einmal(1);
    if (!hPrevInstance) {
        registriere_klassen(hInstance);
        default_printer();
    }

    hMenuDVI = LoadMenuA(hInstance, "MenuDVI");
    hMenuDVIWindow = GetSubMenu(hMenuDVI, FENSTER_POPUP);
    stand_laden();  // with the last documents under "Datei"
    HACCEL hAccel = LoadAcceleratorsA(hInstance, "AccMenuDVI");
    hAccelFrame = reinterpret_cast<uintptr_t>(hAccel);

    HWND frame = CreateWindowExA(WS_EX_ACCEPTFILES, "FrameDVI", "Blattwerk " BW_VERSION,
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, hMenuDVI, hInstance, nullptr);
    hwndFrame = reinterpret_cast<uintptr_t>(frame);
    // The frame where the user left it last time.
    RECT platz;
    bool maximiert = false;
    if (gemerkter_rahmen(&platz, &maximiert))
        MoveWindow(frame, platz.left, platz.top, platz.right - platz.left, platz.bottom - platz.top, FALSE);
    DragAcceptFiles(frame, TRUE);

    HWND info = CreateDialogParamA(hInstance, "InfoZeile", frame, InfoDlgProc, 0);
    hwndInfo = reinterpret_cast<uintptr_t>(info);

    lege_aus(frame);
    UpdateMenu(nullptr);
    ShowWindow(frame, maximiert ? SW_SHOWMAXIMIZED : nCmdShow);
    UpdateWindow(frame);

    read_settings();
    liste_cnf_dateien();
    SetTimer(frame, TIMER_DATEIEN, 500, nullptr);
    open_command_line(zeile);

    MSG msg;
    for (;;) {
        // Idle time reads ahead, a step at a time.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && lies_voraus_im_leerlauf()) continue;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
        // The program's keys first: Ctrl+Tab is its own, not the MDI client's.
        if (TranslateAcceleratorA(frame_hwnd(), hAccel, &msg)) continue;
        if (TranslateMDISysAccel(client_hwnd(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyMenu(hMenuDVI);
    // Every document is freed by now: what is still held is a leak. Told
    // to a debugger only (the soak test reads it under Wine).
    char rest[64];
    std::snprintf(rest, sizeof rest, "Blattwerk: %lu Bytes belegt am Ende\n",
                  static_cast<unsigned long>(plat_memory_in_use()));
    OutputDebugStringA(rest);
    return static_cast<int>(msg.wParam);
}
