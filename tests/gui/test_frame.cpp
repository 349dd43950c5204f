/*
 * Builds a hidden frame from the shell's own classes and menu, reached afterwards through
 * frame_hwnd(), and packs file names into a drop block.
 */
#include "tests/gui/test_frame.h"

#include <shlobj.h>

#include <cstring>

#include "engine/reclaim.h"
#include "shell/shell.h"

void testrahmen_anlegen(bool mit_infozeile) {
    hInst = GetModuleHandleA(nullptr);
    init_reclaim();
    registriere_klassen(hInst);
    hMenuDVI = LoadMenuA(hInst, "MenuDVI");
    hMenuDVIWindow = GetSubMenu(hMenuDVI, FENSTER_POPUP);
    CreateWindowExA(0, "FrameDVI", "Blattwerk 0.2", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600,
                    nullptr, hMenuDVI, hInst, nullptr);
    if (!mit_infozeile) return;
    HWND info = CreateDialogParamA(hInst, "InfoZeile", frame_hwnd(), InfoDlgProc, 0);
    hwndInfo = reinterpret_cast<uintptr_t>(info);
    RECT r;
    GetClientRect(frame_hwnd(), &r);
    // The info line is created after the frame, so the frame is sent its unchanged client size to
    // lay out again.
    SendMessageA(frame_hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

HGLOBAL abwurf(const std::vector<std::string>& namen) {
    // The extra byte ends the list: two five-character names take 20 + 1 + 6 + 6 = 33 bytes.
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& n : namen) bytes += n.size() + 1;
    // Zero fill supplies that final NUL and leaves fWide 0, marking the names as ANSI.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!h) return nullptr;
    DROPFILES* df = static_cast<DROPFILES*>(GlobalLock(h));
    df->pFiles = sizeof(DROPFILES);
    char* p = reinterpret_cast<char*>(df) + sizeof(DROPFILES);
    for (const std::string& n : namen) {
        std::memcpy(p, n.c_str(), n.size() + 1);
        p += n.size() + 1;
    }
    GlobalUnlock(h);
    return h;
}
