// The baseline frame: its child paints white, its frame sets a title or
// repaints the child, nothing more.
#include "bench/baseline_window.h"

#include <cstdio>

const char BASIS_KIND_KLASSE[] = "BwBasisKind";

namespace {

const char RAHMEN_KLASSE[] = "BwBasisRahmen";
HWND client;
int titel_nr;

LRESULT CALLBACK kind_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        PatBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, WHITENESS);
        EndPaint(w, &ps);
        return 0;
    }
    return DefMDIChildProcA(w, m, wp, lp);
}

void kind_auf() {
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = BASIS_KIND_KLASSE;
    mcs.szTitle = "basis.dvi";
    mcs.hOwner = GetModuleHandleA(nullptr);
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    // The cheapest way found to a maximised child: made minimised, then
    // maximised with the frame's drawing off and painted once.
    mcs.style = WS_MINIMIZE | WS_HSCROLL | WS_VSCROLL;
    HWND k = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    if (!k) return;
    HWND rahmen = GetParent(client);
    SendMessageA(rahmen, WM_SETREDRAW, FALSE, 0);
    ShowWindow(k, SW_SHOWMAXIMIZED);
    SendMessageA(rahmen, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(rahmen, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
}

// The cheapest way found to show or hide a scroll bar (SB_HORZ or
// SB_VERT): with the child's drawing off, its frame painted once afterwards.
void balken_zeigen(HWND k, int balken, bool zeigen) {
    SendMessageA(k, WM_SETREDRAW, FALSE, 0);
    SetScrollRange(k, balken, 0, 100, FALSE);
    ShowScrollBar(k, balken, zeigen ? TRUE : FALSE);
    SendMessageA(k, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(k, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

LRESULT CALLBACK rahmen_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT ccs = {GetSubMenu(GetMenu(w), 1), 1000};
        client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, w,
                                 nullptr, GetModuleHandleA(nullptr), &ccs);
        return 0;
    }
    case BASIS_KIND_AUF: kind_auf(); return 0;
    case BASIS_KIND_ZU:
        if (HWND k = basis_kind(w)) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(k), 0);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (HWND k = basis_kind(w)) {
            char t[64];
            std::snprintf(t, sizeof t, "[%d] basis.dvi", ++titel_nr);
            // Key up: the title set plainly, which paints the frame's edge
            // several times; key down: the cheapest way found, set with the
            // frame's drawing off and its edge painted once.
            if (m == WM_KEYDOWN) SendMessageA(w, WM_SETREDRAW, FALSE, 0);
            SetWindowTextA(k, t);
            if (m == WM_KEYUP) return 0;
            SendMessageA(w, WM_SETREDRAW, TRUE, 0);
            RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        }
        return 0;
    case WM_CHAR:
        if (HWND k = basis_kind(w)) {
            if (wp == '(' || wp == ')') balken_zeigen(k, SB_HORZ, wp == ')');
            if (wp == '[' || wp == ']') balken_zeigen(k, SB_VERT, wp == ']');
            InvalidateRect(k, nullptr, FALSE);
            UpdateWindow(k);
        }
        return 0;
    }
    return DefFrameProcA(w, client, m, wp, lp);
}

HMENU menue() {
    HMENU bar = CreateMenu();
    const char* namen[] = {"&Datei", "&Fenster", "&Seite", "&Hilfe"};
    for (const char* n : namen) {
        HMENU p = CreatePopupMenu();
        AppendMenuA(p, MF_STRING, 100, "Eintrag");
        AppendMenuA(p, MF_STRING | MF_GRAYED, 101, "Grau");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(p), n);
    }
    return bar;
}

}  // namespace

HWND basis_anlegen(HINSTANCE inst) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = rahmen_proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = RAHMEN_KLASSE;
    RegisterClassA(&wc);
    wc.lpfnWndProc = kind_proc;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = BASIS_KIND_KLASSE;
    RegisterClassA(&wc);
    return CreateWindowExA(0, RAHMEN_KLASSE, "Basis", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1024, 768,
                           nullptr, menue(), inst, nullptr);
}

void basis_zeigen(HWND rahmen) {
    ShowWindow(rahmen, SW_SHOWNOACTIVATE);
    UpdateWindow(rahmen);
    RECT r;
    GetClientRect(rahmen, &r);
    MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
}

HWND basis_kind(HWND) { return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); }
