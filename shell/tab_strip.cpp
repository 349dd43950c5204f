// The tab strip "Wechselknopf": up to four file-card tabs in a row. It
// tells its parent about a new selection before taking it, so the parent
// can still save what the old tab showed.
#include "shell/dialog_fields.h"
#include "shell/dialogs.h"

namespace {

// Labels and selection live in this one record, which the window procedure fills and queries for
// the parent's messages and male draws from. A selection comes by WK_WAEHLE through waehle or by
// mouse through klick; both call melde before they change wk.state, so the parent still finds the
// old tab in force while it handles the notification.
WK_STAND wk = {{{0}}, 0, KEINE_WAHL};  // one strip at a time
bool meldung;                          // a notification is on its way

void melde(HWND hwnd, uint16_t neu) {
    // The earlier value is put back, not false, so that a selection made while the parent handles
    // a notification does not end the outer one's flag.
    bool vorher = meldung;
    meldung = true;
    SendMessageA(GetParent(hwnd), WK_WAEHLE, neu, wk.state);
    meldung = vorher;
}

LRESULT waehle(HWND hwnd, WPARAM i) {
    // The range is tested before the cast to 16 bits, which would turn 0x10000 into tab 0.
    if (i > 0xFFFFu || !wk_waehlbar(&wk, static_cast<uint32_t>(i))) return -1;
    melde(hwnd, static_cast<uint16_t>(i));
    wk.state = static_cast<uint16_t>(i);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

void klick(HWND hwnd, int32_t x) {
    RECT r;
    GetClientRect(hwnd, &r);
    int32_t label = wk_label_bei(&wk, x, r.right);
    InvalidateRect(hwnd, nullptr, TRUE);
    // A click beside the labels, on the selected tab or on a lone tab tells the parent nothing.
    if (label < 0 || label == wk.state || wk.maxstate < 2) return;
    melde(hwnd, static_cast<uint16_t>(label));
    wk.state = static_cast<uint16_t>(label);
}

// Leaves the pen at (x1, y1); male carries on from there with LineTo.
void linie(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void male(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    const int w = r.right, h = r.bottom;
    HRGN rgn = CreateRectRgnIndirect(&r);
    HBRUSH flaeche = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HGDIOBJ alter_pinsel = SelectObject(dc, flaeche);
    PaintRgn(dc, rgn);
    SelectObject(dc, alter_pinsel);
    HFONT font = CreateFontA(8, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_RASTER_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    HGDIOBJ alter_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ weiss = GetStockObject(WHITE_PEN), schwarz = GetStockObject(BLACK_PEN);
    HGDIOBJ alter_stift = SelectObject(dc, weiss);
    const int n = wk.maxstate;
    if (n == 0) {
        linie(dc, 0, h - 1, w, h - 1);
    } else {
        for (int i = 0; i < n; ++i) {
            int x = wk_tab_x(&wk, i, w), x_naechst = wk_tab_x(&wk, i + 1, w);
            SelectObject(dc, weiss);
            linie(dc, x, h - 1, x + 5, 4);
            TextOutA(dc, x + 10, 6, wk.text[i], lstrlenA(wk.text[i]));
            // TextOutA leaves the pen position alone by default, so the top edge starts where the
            // left slope ended. With x = 0, the next tab at 80 and h = 24, the outline runs
            // (0,23), (5,4), (75,4), (80,23).
            LineTo(dc, x_naechst - 5, 4);
            SelectObject(dc, schwarz);
            LineTo(dc, x_naechst, h - 1);
        }
        // The bottom row, open under the selected tab.
        SelectObject(dc, weiss);
        // With four tabs and tab 1 selected, the row is drawn from 0 to tab 1 and from tab 2 to w.
        // A state of n or more selects no tab: this line then spans the whole width and the next
        // draws nothing.
        if (wk.state != 0) linie(dc, 0, h - 1, wk.state < n ? wk_tab_x(&wk, wk.state, w) : w, h - 1);
        if (wk.state < n - 1) linie(dc, wk_tab_x(&wk, wk.state + 1, w), h - 1, w, h - 1);
    }
    // The old pen and font go back first, because a GDI object must not be deleted while it is
    // selected.
    SelectObject(dc, alter_stift);
    SelectObject(dc, alter_font);
    DeleteObject(font);
    DeleteObject(flaeche);
    DeleteObject(rgn);
    EndPaint(hwnd, &ps);
}

}  // namespace

bool wk_meldet() { return meldung; }

LRESULT CALLBACK WechselknopfWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WK_RESET: wk_reset(&wk); return 0;
    case WK_ANHAENGEN: return wk_append(&wk, reinterpret_cast<const char*>(lParam));
    case WK_WAEHLE: return waehle(hwnd, wParam);
    case WK_FRAGE: return wk.state;
    case WM_LBUTTONUP: klick(hwnd, static_cast<int16_t>(LOWORD(lParam))); return 0;
    case WM_PAINT: male(hwnd); return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void registriere_wechselknopf(HINSTANCE inst) {
    WNDCLASSA wc;
    if (GetClassInfoA(inst, "Wechselknopf", &wc)) return;
    wc = WNDCLASSA();
    // Tab positions depend on the width, so a change of size has to repaint the whole strip.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WechselknopfWndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Wechselknopf";
    RegisterClassA(&wc);
}
