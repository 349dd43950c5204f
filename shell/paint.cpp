// Painting a document window: the display buffer stretched to the page's
// size at the zoom step, white right of and below it, and a black edge.
#include <cstring>

#include "core/dvi_doc.h"
#include "render/display_buffer.h"
#include "shell/shell.h"

namespace {

// Large enough for any window: everything right of and below the page.
const int WEISS_FLAECHE = 32000;

struct DIB_KOPF {
    BITMAPINFOHEADER kopf;
    RGBQUAD farben[16];
};

void beschreibe(DIB_KOPF& bi, const DISPLAY_FORMAT& fmt) {
    std::memset(&bi, 0, sizeof bi);
    bi.kopf.biSize = sizeof(BITMAPINFOHEADER);
    bi.kopf.biWidth = fmt.breite;
    bi.kopf.biHeight = fmt.zeilen;
    bi.kopf.biPlanes = 1;
    bi.kopf.biBitCount = static_cast<WORD>(fmt.bits);
    bi.kopf.biCompression = BI_RGB;
    if (fmt.bits == 1) {
        bi.farben[0] = {255, 255, 255, 0};
        bi.farben[1] = {0, 0, 0, 0};
        return;
    }
    for (int i = 0; i < 16; ++i) {
        BYTE g = display_grau[i];
        bi.farben[i] = {g, g, g, 0};
    }
}

// Size of the page in the window: X by Y display pixels.
void seiten_masse(const DVI_DOC* doc, const DISPLAY_FORMAT& fmt, int* x, int* y) {
    const SEITE* s = doc->seiten[doc->dseite];
    int32_t f = doc->status.vfaktor ? doc->status.vfaktor : 1;
    int32_t hf = doc->status.hfaktor ? doc->status.hfaktor : 1;
    *x = s->weite / hf;
    *y = fmt.teiler * fmt.zeilen / f;
}

}  // namespace

bool doc_zeichenbar(const DVI_DOC* doc) {
    return doc && doc->seiten && doc->dseite >= 0 && doc->dseite < doc->limit_seiten &&
           doc->seiten[doc->dseite] && doc->display;
}

void drawDoc(DVI_DOC* doc) {
    if (!doc_zeichenbar(doc)) return;
    HWND hwnd = reinterpret_cast<HWND>(doc->wh);
    const SEITE* s = doc->seiten[doc->dseite];
    DISPLAY_FORMAT fmt = display_format(doc->status.vfaktor, s->weite, s->hoehe);

    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SetWindowOrgEx(hdc, GetScrollPos(hwnd, SB_HORZ), GetScrollPos(hwnd, SB_VERT), nullptr);

    DIB_KOPF bi;
    beschreibe(bi, fmt);
    SetStretchBltMode(hdc, WHITEONBLACK);
    SetBrushOrgEx(hdc, 0, 0, nullptr);
    HGDIOBJ alter_stift = SelectObject(hdc, GetStockObject(BLACK_PEN));

    int x, y;
    seiten_masse(doc, fmt, &x, &y);
    StretchDIBits(hdc, 0, 0, x, y, 0, 0, fmt.breite, fmt.zeilen, doc->display,
                  reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, SRCCOPY);
    PatBlt(hdc, x, 0, WEISS_FLAECHE, WEISS_FLAECHE, WHITENESS);
    PatBlt(hdc, 0, y, WEISS_FLAECHE, WEISS_FLAECHE, WHITENESS);
    MoveToEx(hdc, x, 0, nullptr);
    LineTo(hdc, x, y);
    LineTo(hdc, 0, y);

    SelectObject(hdc, alter_stift);
    EndPaint(hwnd, &ps);
}
