// The picture push button of the info line. It looks disabled after
// WM_ENABLE(FALSE) but stays a working window: a click still sends its
// command, and the document window decides what the command can do.
#include <initializer_list>

#include "resources/ids.h"
#include "shell/shell.h"

namespace {

// Window extra words.
const int ZUSTAND = 0;   // KNOPF_GEDRUECKT | KNOPF_GRAU | KNOPF_FANG
const int BILD_NORMAL = 4;
const int BILD_GEDRUECKT = 8;
const int EXTRA_BYTES = 12;

const LONG KNOPF_GEDRUECKT = 1;
const LONG KNOPF_GRAU = 2;
const LONG KNOPF_FANG = 4;  // the mouse went down on the button

// Raster operation: where the source is white keep the destination,
// where it is black paint the brush ((D xor P) and S) xor P.
const DWORD ROP_PSDPXAX = 0x00B8074A;

LONG zustand(HWND hwnd) { return GetWindowLongA(hwnd, ZUSTAND); }

// `bit` may combine several flags, which are set or cleared together: state 2 with mask 5 switched
// on becomes 7, and switched off again 2. An unchanged state returns early, so repeated mouse
// moves cause no repaint.
void setze_zustand(HWND hwnd, LONG bit, bool an) {
    LONG alt = zustand(hwnd);
    LONG neu = an ? (alt | bit) : (alt & ~bit);
    if (neu == alt) return;
    SetWindowLongA(hwnd, ZUSTAND, neu);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The control id selects both pictures, so the button must be created with its final id. A picture
// that fails to load is stored as null, and the button is then drawn without a glyph.
void lade_bilder(HWND hwnd) {
    int id = GetDlgCtrlID(hwnd);
    HBITMAP normal = LoadBitmapA(hInst, MAKEINTRESOURCEA(id + BMP_NORMAL));
    HBITMAP gedrueckt = LoadBitmapA(hInst, MAKEINTRESOURCEA(id + BMP_GEDRUECKT));
    SetWindowLongPtrA(hwnd, BILD_NORMAL, reinterpret_cast<LONG_PTR>(normal));
    SetWindowLongPtrA(hwnd, BILD_GEDRUECKT, reinterpret_cast<LONG_PTR>(gedrueckt));
}

void gib_bilder_frei(HWND hwnd) {
    for (int wo : {BILD_NORMAL, BILD_GEDRUECKT}) {
        HGDIOBJ b = reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(hwnd, wo));
        if (b) DeleteObject(b);
        // Zeroing the slot keeps a deleted handle from being drawn or deleted again.
        SetWindowLongPtrA(hwnd, wo, 0);
    }
}

// The glyph, centred; black ink, or grey ink for the disabled look.
void zeichne_bild(HDC hdc, const RECT& r, HBITMAP bild, bool grau) {
    if (!bild) return;
    BITMAP bm;
    GetObjectA(bild, sizeof bm, &bm);
    // A client area 24 wide and a bitmap 16 wide give x = 4; a bitmap larger than the button
    // starts at a negative offset and is clipped.
    int x = (r.left + r.right - bm.bmWidth) / 2;
    int y = (r.top + r.bottom - bm.bmHeight) / 2;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ alt = SelectObject(mem, bild);
    // For a monochrome bitmap GDI maps 0 bits to the text colour and 1 bits to the background
    // colour; both raster operations below rely on ink being black and the rest white.
    SetTextColor(hdc, RGB(0, 0, 0));
    SetBkColor(hdc, RGB(255, 255, 255));
    if (grau) {
        HGDIOBJ pinsel_alt = SelectObject(hdc, GetSysColorBrush(COLOR_GRAYTEXT));
        BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, ROP_PSDPXAX);
        SelectObject(hdc, pinsel_alt);
    } else {
        BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
    }
    // The bitmap must leave the memory context, since DeleteObject fails on one that is still
    // selected.
    SelectObject(mem, alt);
    DeleteDC(mem);
}

void male(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    LONG z = zustand(hwnd);
    bool gedrueckt = (z & KNOPF_GEDRUECKT) != 0;
    // Fills the whole client area, which is why setze_zustand can invalidate without erasing.
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(hdc, &r, gedrueckt ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    HBITMAP bild = reinterpret_cast<HBITMAP>(
        GetWindowLongPtrA(hwnd, gedrueckt ? BILD_GEDRUECKT : BILD_NORMAL));
    zeichne_bild(hdc, r, bild, (z & KNOPF_GRAU) != 0);
    EndPaint(hwnd, &ps);
}

bool im_knopf(HWND hwnd, LPARAM lParam) {
    RECT r;
    GetClientRect(hwnd, &r);
    // While the mouse is captured, positions left of or above the button are negative: -3 arrives
    // as 65533, and the cast to short restores it.
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&r, p) != 0;
}

void klick_ende(HWND hwnd, LPARAM lParam) {
    // Decided before the flags are cleared, as the next line removes KNOPF_FANG.
    bool senden = (zustand(hwnd) & KNOPF_FANG) && im_knopf(hwnd, lParam);
    setze_zustand(hwnd, KNOPF_FANG | KNOPF_GEDRUECKT, false);
    // Releasing sends WM_CAPTURECHANGED at once; the flags are already clear, so that case changes
    // nothing.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!senden) return;
    int id = GetDlgCtrlID(hwnd);
    SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK KnopfWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(hwnd, ZUSTAND, 0);
        lade_bilder(hwnd);
        return 0;
    case WM_DESTROY:
        gib_bilder_frei(hwnd);
        return 0;
    case WM_PAINT:
        male(hwnd);
        return 0;
    case WM_ENABLE:
        setze_zustand(hwnd, KNOPF_GRAU, wParam == FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(hwnd);
        setze_zustand(hwnd, KNOPF_FANG | KNOPF_GEDRUECKT, true);
        return 0;
    case WM_MOUSEMOVE:
        // KNOPF_FANG stays set while the mouse is dragged outside, so the button rises there and
        // sinks again on return.
        if (zustand(hwnd) & KNOPF_FANG) setze_zustand(hwnd, KNOPF_GEDRUECKT, im_knopf(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        klick_ende(hwnd, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken by another window drops the click without sending a command.
        if (reinterpret_cast<HWND>(lParam) != hwnd) setze_zustand(hwnd, KNOPF_FANG | KNOPF_GEDRUECKT, false);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

bool knopf_grau(HWND knopf) { return knopf && (zustand(knopf) & KNOPF_GRAU) != 0; }

void register_bitmap_button(HINSTANCE inst) {
    WNDCLASSA wc = {};
    // Without CS_DBLCLKS a quick second press arrives as another WM_LBUTTONDOWN, so each click
    // sends its command.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = KnopfWndProc;
    wc.cbWndExtra = EXTRA_BYTES;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = KNOPF_KLASSE;
    RegisterClassA(&wc);
}
