// Where the viewer's windows stand on the screen, as the windows
// themselves say: started on the viewer's Wine desktop, it finds the
// frame (class "FrameDVI") and writes the rectangles of its parts, in
// screen pixels, one line each ("NAME LEFT TOP WIDTH HEIGHT"):
//
//     rahmen   the frame window
//     menue    its menu bar (from the top of the frame's client area up,
//              as tall as the system's menu bars)
//     info     the info line with the toolbar (the frame's child that is
//              not the MDI client)
//     client   the MDI client window, its scroll bars included
//
//     window_places.exe REPORT
//
// The report is written under another name and renamed when complete, so
// that a script never reads half of it. Exit code 1 when there is no
// frame or a part cannot be found.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void zeile(FILE* f, const char* name, const RECT& r) {
    std::fprintf(f, "%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "window_places: BERICHT\n");
        return 2;
    }
    HWND frame = nullptr;
    for (int versuch = 0; versuch < 100 && !frame; ++versuch) {
        frame = FindWindowA("FrameDVI", nullptr);
        if (!frame) Sleep(100);
    }
    if (!frame) return 1;
    HWND client = FindWindowExA(frame, nullptr, "MDICLIENT", nullptr);
    HWND info = nullptr;
    for (HWND k = GetWindow(frame, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
        if (k != client) {
            info = k;
            break;
        }
    RECT rahmen, info_r, client_r;
    POINT innen = {0, 0};
    if (!client || !info || !GetWindowRect(frame, &rahmen) || !GetWindowRect(info, &info_r) ||
        !GetWindowRect(client, &client_r) || !ClientToScreen(frame, &innen))
        return 1;
    // The menu bar ends where the frame's client area begins; it is as
    // tall as the system's menu bars.
    int hoehe = GetSystemMetrics(SM_CYMENU);
    RECT menue = {rahmen.left, innen.y - hoehe, rahmen.right, innen.y};
    std::string neu = std::string(argv[1]) + ".neu";
    FILE* f = std::fopen(neu.c_str(), "w");
    if (!f) return 1;
    zeile(f, "rahmen", rahmen);
    zeile(f, "menue", menue);
    zeile(f, "info", info_r);
    zeile(f, "client", client_r);
    std::fclose(f);
    return MoveFileExA(neu.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
