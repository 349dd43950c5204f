// Start-up: window classes, frame, info line and MDI client, the parameter
// file, the program's own command line, and the message loop.
#include <windows.h>

#include <cstring>
#include <string>

#include "config/param_file.h"
#include "config/settings.h"
#include "core/dispatcher.h"
#include "platform/display.h"
#include "resources/ids.h"
#include "shell/shell.h"

HINSTANCE hInst;
HMENU hMenuDVI;
HMENU hMenuDVIWindow;
PRINTDLGA PDlg;
bool quit_pending;
char cnf_verzeichnis[MAX_PATH];

namespace {

const int OPTIONEN_POPUP = 2;  // "&Optionen"
const int FENSTER_POPUP = 3;   // "&Fenster"

void register_classes(HINSTANCE inst) {
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FrameWndProc;
    wc.cbWndExtra = 4;
    wc.hInstance = inst;
    wc.hIcon = LoadIconA(inst, "DVIIcon");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "FrameDVI";
    RegisterClassA(&wc);

    wc.style = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DVIWndProc;
    wc.cbWndExtra = 4;  // the document pointer
    wc.hIcon = LOBYTE(LOWORD(GetVersion())) >= 3 ? LoadIconA(inst, "DVIIconDoc") : nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ChildDVI";
    RegisterClassA(&wc);

    register_bitmap_button(inst);
}

// The default printer's set-up, without a dialog.
void default_printer() {
    std::memset(&PDlg, 0, sizeof PDlg);
    PDlg.lStructSize = sizeof PDlg;
    PDlg.Flags = PD_RETURNDEFAULT;
    PrintDlgA(&PDlg);
}

// PARA_DAT: the full path of "dvi.cnf" in the current directory.
void read_settings() {
    char voll[MAX_PATH];
    if (GetFullPathNameA("dvi.cnf", sizeof voll, voll, nullptr) == 0) std::strcpy(voll, "dvi.cnf");
    setze_text(PARA_DAT, sizeof PARA_DAT, voll);
    read_parameter_datei(PARA_DAT);
}

// The highest number of parameter files the "Optionen" popup lists: their
// ids must stay below those of the window list.
const int CNF_HOECHSTENS = ID_ERSTES_KIND - CM_CNF_LISTE;

// Lists the "*.cnf" files beside "dvi.cnf" in the "Optionen" popup; leaves
// that pattern in PARA_DAT for the settings load and save dialogs.
void list_parameter_files() {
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

// The program's own command line is opened like a dropped file. Quotes
// around paths (as the Explorer passes them) are dropped: the dispatcher
// splits at blanks and would take them as part of the name.
void open_command_line(const char* cmd) {
    if (!cmd) return;
    std::string zeile;
    for (const char* p = cmd; *p; ++p)
        if (*p != '"') zeile += *p;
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

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR pCmdLine, int nCmdShow) {
    hInst = hInstance;
    if (!hPrevInstance) {
        register_classes(hInstance);
        default_printer();
    }

    hMenuDVI = LoadMenuA(hInstance, "MenuDVI");
    hMenuDVIWindow = GetSubMenu(hMenuDVI, FENSTER_POPUP);
    HACCEL hAccel = LoadAcceleratorsA(hInstance, "AccMenuDVI");
    hAccelFrame = reinterpret_cast<uintptr_t>(hAccel);

    HWND frame = CreateWindowExA(WS_EX_ACCEPTFILES, "FrameDVI", "Blattwerk 0.2",
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, hMenuDVI, hInstance, nullptr);
    hwndFrame = reinterpret_cast<uintptr_t>(frame);
    DragAcceptFiles(frame, TRUE);

    HWND info = CreateDialogParamA(hInstance, "InfoZeile", frame, InfoDlgProc, 0);
    hwndInfo = reinterpret_cast<uintptr_t>(info);

    lege_aus(frame);
    UpdateMenu(nullptr);
    ShowWindow(frame, nCmdShow);
    UpdateWindow(frame);

    read_settings();
    list_parameter_files();
    open_command_line(pCmdLine);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (TranslateMDISysAccel(client_hwnd(), &msg)) continue;
        if (TranslateAcceleratorA(frame_hwnd(), hAccel, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyMenu(hMenuDVI);
    return static_cast<int>(msg.wParam);
}
