// Painting a document window: the display buffer at the page's size for
// the zoom step, white right of and below it, and a black edge. Steps 1,
// 2 and 4 show the buffer pixel for pixel; the others show it shrunk by
// the same code as bwrender, made once per buffer and kept with the window.
#include <cstring>
#include <new>

#include "core/dvi_doc.h"
#include "render/display_buffer.h"
#include "render/display_shrink.h"
#include "shell/shell.h"

namespace {

// Large enough for any window: everything right of and below the page.
const int WEISS_FLAECHE = 32000;

struct DIB_KOPF {
    BITMAPINFOHEADER kopf;
    RGBQUAD farben[256];
};

// The shrunk picture of a window and the buffer it was made from.
struct GESCHRUMPFT {
    const uint8_t* display;
    int32_t dseite;
    uint32_t hfaktor, vfaktor;
    ANZEIGE_BILD bild;
};
const char* const BILD_PROP = "BwBild";

GESCHRUMPFT* geschrumpft(HWND hwnd) { return static_cast<GESCHRUMPFT*>(GetPropA(hwnd, BILD_PROP)); }

const ANZEIGE_BILD* schrumpfbild(HWND hwnd, const DVI_DOC* doc) {
    GESCHRUMPFT* g = geschrumpft(hwnd);
    if (g && g->display == doc->display && g->dseite == doc->dseite && g->hfaktor == doc->status.hfaktor &&
        g->vfaktor == doc->status.vfaktor)
        return g->bild.pixel ? &g->bild : nullptr;
    if (!g) {
        g = new (std::nothrow) GESCHRUMPFT{};
        if (!g) return nullptr;
        SetPropA(hwnd, BILD_PROP, g);
    }
    anzeige_bild_frei(&g->bild);
    g->display = doc->display;
    g->dseite = doc->dseite;
    g->hfaktor = doc->status.hfaktor;
    g->vfaktor = doc->status.vfaktor;
    display_bild(doc, &g->bild);
    return g->bild.pixel ? &g->bild : nullptr;
}

bool unverkleinert(uint32_t f) { return f == 1 || f == 2 || f == 4; }

void grau_palette(DIB_KOPF& bi, int breite, int hoehe) {
    std::memset(&bi, 0, sizeof bi);
    bi.kopf.biSize = sizeof(BITMAPINFOHEADER);
    bi.kopf.biWidth = breite;
    bi.kopf.biHeight = -hoehe;  // top row first
    bi.kopf.biPlanes = 1;
    bi.kopf.biBitCount = 8;
    bi.kopf.biCompression = BI_RGB;
    for (int i = 0; i < 256; ++i) bi.farben[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
}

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

}  // namespace

void vergiss_bild(HWND hwnd) {
    GESCHRUMPFT* g = static_cast<GESCHRUMPFT*>(RemovePropA(hwnd, BILD_PROP));
    if (!g) return;
    anzeige_bild_frei(&g->bild);
    delete g;
}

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

    DISPLAY_GROESSE g = display_groesse(doc->status.hfaktor, doc->status.vfaktor, s->weite, s->hoehe);
    int x = g.breite, y = g.hoehe;
    if (unverkleinert(doc->status.vfaktor) || doc->status.hfaktor != doc->status.vfaktor) {
        StretchDIBits(hdc, 0, 0, x, y, 0, 0, fmt.breite, fmt.zeilen, doc->display,
                      reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, SRCCOPY);
    } else if (const ANZEIGE_BILD* b = schrumpfbild(hwnd, doc)) {
        DIB_KOPF grau;
        grau_palette(grau, b->breite, b->hoehe);
        x = b->breite;
        y = b->hoehe;
        StretchDIBits(hdc, 0, 0, x, y, 0, 0, x, y, b->pixel, reinterpret_cast<BITMAPINFO*>(&grau),
                      DIB_RGB_COLORS, SRCCOPY);
    }
    PatBlt(hdc, x, 0, WEISS_FLAECHE, WEISS_FLAECHE, WHITENESS);
    PatBlt(hdc, 0, y, WEISS_FLAECHE, WEISS_FLAECHE, WHITENESS);
    MoveToEx(hdc, x, 0, nullptr);
    LineTo(hdc, x, y);
    LineTo(hdc, 0, y);

    SelectObject(hdc, alter_stift);
    EndPaint(hwnd, &ps);
}
