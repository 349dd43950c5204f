// A plain Win32 MDI program, nothing of the viewer in it: a frame, an MDI
// client made as the viewer makes it, and document windows that paint a
// page (black ink on white, a black edge) and show a vertical scroll bar.
// It carries out one of the window sequences below, the way the viewer
// carries them out (a window made minimised and then shown maximised, the
// menu commands sent to the client, the close by WM_MDIDESTROY), and
// then reports whether the client area is empty: every pixel of it, read
// back from the screen, the workspace colour.
//
//     mdi_probe.exe SEQUENCE [REPORT]
//
// Once done it writes one line, "SEQUENCE: leer" or "SEQUENCE: nicht
// leer N" (N pixels not the workspace colour) and the client's place on
// the screen, to the file REPORT (else to standard output), sets the
// frame's title to "mdi_probe fertig" for a script that takes its own
// screenshot, and runs on until it is closed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int ID_ERSTES_KIND = 5000;
const int SCHRITT_MS = 400;  // every step is followed by this much of the message loop
const UINT_PTR TIMER_SCHRITT = 1;

HWND frame, client;
std::vector<HWND> kinder;  // the open windows, oldest first
size_t naechster = 0;      // the step to do next
bool fertig = false;

// The steps. "neu": a window made minimised, then shown maximised (as a
// document opens); "kaskade", "nebeneinander": the client's commands;
// "max": the active window maximised; "box": a message box of the frame,
// answered after a moment (as the print dialog comes and goes);
// "naechstes": the next window
// activated; "zu": the active window closed; "zu_alle": each remaining
// window closed, the active one first, as Ctrl+U closes them;
// "ohne_neuzeichnen": the client told to stop redrawing (a fault put in
// on purpose: it shows what a client left so looks like).
struct ABLAUF {
    const char* name;
    std::vector<std::string> schritte;
};

const ABLAUF ABLAEUFE[] = {
    // Two documents maximised as opened, the page zoomed (repainted), the
    // windows cascaded, one maximised again, all closed.
    {"kaskade_max", {"neu", "neu", "box", "neu_zeichnen", "kaskade", "max", "zu_alle"}},
    // Three windows: the maximised one closed while others are open, so
    // that the client swaps the maximised window; then the rest.
    {"tausch", {"neu", "neu", "neu", "kaskade", "max", "zu", "naechstes", "zu_alle"}},
    // Side by side, closed restored.
    {"nebeneinander", {"neu", "neu", "nebeneinander", "zu_alle"}},
    // Closed as opened: maximised.
    {"maximiert", {"neu", "neu", "zu_alle"}},
    // The client stops redrawing before the last close.
    {"ohne_neuzeichnen", {"neu", "neu", "kaskade", "max", "zu", "ohne_neuzeichnen", "zu_alle"}},
};

const ABLAUF* ablauf = nullptr;
const char* bericht = nullptr;  // the report file, or null

HWND aktiv() { return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); }

// A page: white, a black block of "text" and a black edge; right of and
// below it white.
void male(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT text = {60, 60, 360, 90};
    FillRect(hdc, &text, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int y = 120; y < 600; y += 24) {
        RECT zeile = {60, y, 380, y + 8};
        FillRect(hdc, &zeile, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    MoveToEx(hdc, 420, 0, nullptr);
    LineTo(hdc, 420, 700);
    LineTo(hdc, 0, 700);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK KindProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT:
        male(hwnd);
        return 0;
    case WM_SIZE:
        // A page longer than the window: the vertical scroll bar shows.
        SetScrollRange(hwnd, SB_VERT, 0, 400, FALSE);
        ShowScrollBar(hwnd, SB_VERT, TRUE);
        break;
    }
    return DefMDIChildProcA(hwnd, msg, wp, lp);
}

void neu() {
    static int nummer = 0;
    char titel[32];
    std::snprintf(titel, sizeof titel, "Seite %d", ++nummer);
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = "ProbeKind";
    mcs.szTitle = titel;
    mcs.hOwner = GetModuleHandleA(nullptr);
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = WS_MINIMIZE | WS_HSCROLL | WS_VSCROLL;
    HWND w = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    if (!w) return;
    kinder.push_back(w);
    ShowWindow(w, SW_SHOWMAXIMIZED);
}

BOOL CALLBACK finde_box(HWND w, LPARAM ergebnis) {
    char klasse[16];
    if (GetClassNameA(w, klasse, sizeof klasse) && std::strcmp(klasse, "#32770") == 0 && IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(ergebnis) = w;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK beantworte_box(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), finde_box, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    KillTimer(nullptr, id);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// A box owned by the frame; the steps wait while it is open.
void box() {
    KillTimer(frame, TIMER_SCHRITT);
    UINT_PTR t = SetTimer(nullptr, 0, SCHRITT_MS, beantworte_box);
    MessageBoxA(frame, "Schicke Daten an den Drucker", "mdi_probe", MB_OK);
    KillTimer(nullptr, t);
    SetTimer(frame, TIMER_SCHRITT, SCHRITT_MS, nullptr);
}

void zu(HWND w) {
    if (!w) return;
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    for (size_t i = 0; i < kinder.size(); ++i)
        if (kinder[i] == w) kinder.erase(kinder.begin() + static_cast<long>(i));
}

void fuehre_aus(const std::string& s) {
    if (s == "neu") neu();
    else if (s == "box") box();
    else if (s == "neu_zeichnen" && aktiv()) InvalidateRect(aktiv(), nullptr, FALSE);
    else if (s == "kaskade") SendMessageA(client, WM_MDICASCADE, 0, 0);
    else if (s == "nebeneinander") SendMessageA(client, WM_MDITILE, 0, 0);
    else if (s == "max" && aktiv()) SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(aktiv()), 0);
    else if (s == "naechstes") SendMessageA(client, WM_MDINEXT, 0, 0);
    else if (s == "zu") zu(aktiv());
    else if (s == "ohne_neuzeichnen") SendMessageA(client, WM_SETREDRAW, FALSE, 0);
    else if (s == "zu_alle")
        while (!kinder.empty()) zu(aktiv() ? aktiv() : kinder.back());
}

// Pixels of the client area on the screen that are not the workspace
// colour (its scroll bars included: they must be gone).
long nicht_leer(RECT& schirm) {
    GetWindowRect(client, &schirm);
    int w = schirm.right - schirm.left, h = schirm.bottom - schirm.top;
    if (w <= 0 || h <= 0) return -1;
    HDC bildschirm = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(bildschirm);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ alt = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, bildschirm, schirm.left, schirm.top, SRCCOPY);
    COLORREF soll = GetSysColor(COLOR_APPWORKSPACE);
    DWORD soll_dib = (GetRValue(soll) << 16) | (GetGValue(soll) << 8) | GetBValue(soll);
    long falsch = 0;
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (long i = 0; i < static_cast<long>(w) * h; ++i)
        if ((p[i] & 0xFFFFFF) != soll_dib) ++falsch;
    SelectObject(mem, alt);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, bildschirm);
    return falsch;
}

void melde() {
    RECT r;
    long falsch = nicht_leer(r);
    char zeile[160];
    if (falsch == 0) std::snprintf(zeile, sizeof zeile, "%s: leer", ablauf->name);
    else std::snprintf(zeile, sizeof zeile, "%s: nicht leer %ld", ablauf->name, falsch);
    FILE* f = bericht ? std::fopen(bericht, "w") : stdout;
    if (!f) return;
    std::fprintf(f, "%s (client %ld %ld %ld %ld)\n", zeile, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (f != stdout) std::fclose(f);
    else std::fflush(f);
    SetWindowTextA(frame, "mdi_probe fertig");
}

void naechster_schritt() {
    if (naechster < ablauf->schritte.size()) {
        fuehre_aus(ablauf->schritte[naechster++]);
        return;
    }
    if (!fertig) {
        // One more round of the message loop after the last step, then
        // the check.
        fertig = true;
        return;
    }
    KillTimer(frame, TIMER_SCHRITT);
    melde();
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT ccs = {};
        ccs.idFirstChild = ID_ERSTES_KIND;
        client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL |
                                 WS_VISIBLE, 0, 0, 0, 0, hwnd, nullptr, GetModuleHandleA(nullptr), &ccs);
        return 0;
    }
    case WM_TIMER:
        if (wp == TIMER_SCHRITT) naechster_schritt();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProcA(hwnd, client, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
    for (const ABLAUF& a : ABLAEUFE)
        if (argc > 1 && std::strcmp(argv[1], a.name) == 0) ablauf = &a;
    if (!ablauf) {
        std::fprintf(stderr, "mdi_probe: ein Ablauf von:");
        for (const ABLAUF& a : ABLAEUFE) std::fprintf(stderr, " %s", a.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    if (argc > 2) bericht = argv[2];
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "ProbeRahmen";
    RegisterClassA(&wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = KindProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ProbeKind";
    RegisterClassA(&wc);

    frame = CreateWindowExA(0, "ProbeRahmen", "mdi_probe", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 760, 560,
                            nullptr, nullptr, inst, nullptr);
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    SetTimer(frame, TIMER_SCHRITT, SCHRITT_MS, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
