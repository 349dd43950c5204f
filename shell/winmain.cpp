// Start-up: window classes, frame, info line and MDI client, the parameter
// file, the program's own command line, and the message loop.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config/param_file.h"
#include "core/settings.h"
#include "engine/dispatcher.h"
#include "engine/reclaim.h"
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

// PARA_DAT: the full path of "dvi.cnf" in the current directory.
void read_settings() {
    char voll[MAX_PATH];
    if (GetFullPathNameA("dvi.cnf", sizeof voll, voll, nullptr) == 0) std::strcpy(voll, "dvi.cnf");
    setze_text(PARA_DAT, sizeof PARA_DAT, voll);
    read_parameter_datei(PARA_DAT);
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

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR pCmdLine, int nCmdShow) {
    hInst = hInstance;
    init_reclaim();
    if (!hPrevInstance) {
        registriere_klassen(hInstance);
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
    liste_cnf_dateien();
    open_command_line(pCmdLine);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (TranslateMDISysAccel(client_hwnd(), &msg)) continue;
        if (TranslateAcceleratorA(frame_hwnd(), hAccel, &msg)) continue;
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
