// Painting a document window: the display buffer at the page's size for
// the zoom step, white right of and below it, and a black edge. Steps 1,
// 2 and 4 show the buffer pixel for pixel; the others show it shrunk by
// the same code as bwrender, made once per buffer and kept with the window.
// Only the part of the page a paint covers is handed to the system: it
// converts whatever it is given to the screen's format.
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

// An image made ahead, in idle time, for a page not yet shown: the page,
// the bitmap it was made from and the zoom steps; also in the screen's
// own format (or null), which is painted without a conversion.
struct VORRAT {
    int32_t seite;
    const uint8_t* bitmap;
    uint32_t hfaktor, vfaktor;
    ANZEIGE_BILD bild;
    HBITMAP schirm;
};

// The shrunk picture of a window (with its copy in the screen's format,
// when it was made ahead) and the buffer it was made from, and the one
// made ahead for the next page.
struct GESCHRUMPFT {
    const uint8_t* display;
    int32_t dseite;
    uint32_t hfaktor, vfaktor;
    ANZEIGE_BILD bild;
    HBITMAP schirm;
    VORRAT vorrat;
};

GESCHRUMPFT* geschrumpft(HWND hwnd) { return reinterpret_cast<GESCHRUMPFT*>(fach(hwnd, FACH_BILD)); }

GESCHRUMPFT* geschrumpft_anlegen(HWND hwnd) {
    if (GESCHRUMPFT* g = geschrumpft(hwnd)) return g;
    GESCHRUMPFT* g = new (std::nothrow) GESCHRUMPFT{};
    if (g) setze_fach(hwnd, FACH_BILD, reinterpret_cast<uintptr_t>(g));
    return g;
}

const uint8_t* bitmap_von(const DVI_DOC* doc, int32_t seite) {
    const SEITE* s = seite_bei(doc, seite);
    return s ? s->bitmap : nullptr;
}

bool vorrat_fuer(const VORRAT& v, const DVI_DOC* doc, int32_t seite) {
    const uint8_t* b = bitmap_von(doc, seite);
    return v.bild.pixel && b && v.seite == seite && v.bitmap == b && v.hfaktor == doc->status.hfaktor &&
           v.vfaktor == doc->status.vfaktor;
}

void schirm_frei(HBITMAP* b) {
    if (*b) DeleteObject(*b);
    *b = nullptr;
}

void vorrat_frei(VORRAT& v) {
    anzeige_bild_frei(&v.bild);
    schirm_frei(&v.schirm);
    v = VORRAT{};
}

// The picture of the page shown: kept, made ahead, or made now.
void bild_machen(GESCHRUMPFT* g, const DVI_DOC* doc) {
    anzeige_bild_frei(&g->bild);
    schirm_frei(&g->schirm);
    if (vorrat_fuer(g->vorrat, doc, doc->dseite)) {
        g->bild = g->vorrat.bild;
        g->schirm = g->vorrat.schirm;
        g->vorrat = VORRAT{};
    } else {
        display_bild(doc, &g->bild);
    }
}

// The window's shrunk picture of the page shown, or null.
const GESCHRUMPFT* schrumpfbild(HWND hwnd, const DVI_DOC* doc) {
    GESCHRUMPFT* g = geschrumpft(hwnd);
    if (g && g->display == doc->display && g->dseite == doc->dseite && g->hfaktor == doc->status.hfaktor &&
        g->vfaktor == doc->status.vfaktor)
        return g->bild.pixel ? g : nullptr;
    g = geschrumpft_anlegen(hwnd);
    if (!g) return nullptr;
    bild_machen(g, doc);
    g->display = doc->display;
    g->dseite = doc->dseite;
    g->hfaktor = doc->status.hfaktor;
    g->vfaktor = doc->status.vfaktor;
    return g->bild.pixel ? g : nullptr;
}

bool unverkleinert(uint32_t f) { return f == 1 || f == 2 || f == 4; }

// The part of a picture of breite x hoehe pixels at the window's origin
// that the paint covers, in picture pixels; empty when none.
struct AUSSCHNITT {
    int x, y, b, h;
};

AUSSCHNITT ausschnitt(const PAINTSTRUCT& ps, HDC hdc, int breite, int hoehe) {
    POINT o;
    GetWindowOrgEx(hdc, &o);
    RECT r = ps.rcPaint;
    OffsetRect(&r, o.x, o.y);
    RECT bild = {0, 0, breite, hoehe};
    RECT s;
    if (!IntersectRect(&s, &r, &bild)) return {0, 0, 0, 0};
    return {s.left, s.top, s.right - s.left, s.bottom - s.top};
}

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

// Part a of the buffer (bottom row first) pixel for pixel: its rows a.y
// to a.y + a.h - 1 from the top begin fmt.zeilen - a.y - a.h rows above
// the buffer's start.
void puffer_malen(HDC hdc, const AUSSCHNITT& a, const uint8_t* display, const DISPLAY_FORMAT& fmt, DIB_KOPF& bi) {
    if (a.b <= 0 || a.h <= 0) return;
    bi.kopf.biHeight = a.h;
    const uint8_t* zeilen = display + static_cast<size_t>(fmt.zeilen - a.y - a.h) * static_cast<size_t>(fmt.weite);
    StretchDIBits(hdc, a.x, a.y, a.b, a.h, a.x, 0, a.b, a.h, zeilen, reinterpret_cast<BITMAPINFO*>(&bi),
                  DIB_RGB_COLORS, SRCCOPY);
}

// Part a of the shrunk picture (top row first), from its copy in the
// screen's format when there is one.
void bild_malen(HDC hdc, const AUSSCHNITT& a, const GESCHRUMPFT& g) {
    if (a.b <= 0 || a.h <= 0) return;
    HDC quelle = g.schirm ? CreateCompatibleDC(hdc) : nullptr;
    if (quelle) {
        HGDIOBJ alt = SelectObject(quelle, g.schirm);
        BitBlt(hdc, a.x, a.y, a.b, a.h, quelle, a.x, a.y, SRCCOPY);
        SelectObject(quelle, alt);
        DeleteDC(quelle);
        return;
    }
    DIB_KOPF grau;
    grau_palette(grau, g.bild.breite, a.h);
    const uint8_t* zeilen = g.bild.pixel + static_cast<size_t>(a.y) * static_cast<size_t>(g.bild.zeile);
    StretchDIBits(hdc, a.x, a.y, a.b, a.h, a.x, 0, a.b, a.h, zeilen, reinterpret_cast<BITMAPINFO*>(&grau),
                  DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

void vergiss_bild(HWND hwnd) {
    GESCHRUMPFT* g = reinterpret_cast<GESCHRUMPFT*>(nimm_fach(hwnd, FACH_BILD));
    if (!g) return;
    anzeige_bild_frei(&g->bild);
    schirm_frei(&g->schirm);
    vorrat_frei(g->vorrat);
    delete g;
}

namespace {

// A copy in the screen's format takes up to four bytes a pixel; a page
// whose copy would take more than this is painted from its picture.
const int64_t SCHIRM_HOECHSTENS = 16 << 20;

// The picture in the screen's own format, or null.
HBITMAP schirmbild(const ANZEIGE_BILD& b) {
    if (4 * static_cast<int64_t>(b.breite) * b.hoehe > SCHIRM_HOECHSTENS) return nullptr;
    DIB_KOPF grau;
    grau_palette(grau, b.breite, b.hoehe);
    HDC schirm = GetDC(nullptr);
    HBITMAP h = schirm ? CreateCompatibleBitmap(schirm, b.breite, b.hoehe) : nullptr;
    if (h && SetDIBits(schirm, h, 0, static_cast<UINT>(b.hoehe), b.pixel, reinterpret_cast<BITMAPINFO*>(&grau),
                       DIB_RGB_COLORS) != b.hoehe)
        schirm_frei(&h);
    if (schirm) ReleaseDC(nullptr, schirm);
    return h;
}

}  // namespace

int16_t bild_vorbereiten(HWND hwnd, DVI_DOC* doc, int32_t seite) {
    int16_t puffer = display_vorbereiten(doc, seite);
    uint32_t f = doc->status.vfaktor;
    if (puffer != 1 || unverkleinert(f) || doc->status.hfaktor != f) return puffer == 1 ? 1 : -1;
    GESCHRUMPFT* g = geschrumpft(hwnd);
    if (g && vorrat_fuer(g->vorrat, doc, seite)) return 1;
    g = geschrumpft_anlegen(hwnd);
    if (!g) return -1;
    vorrat_frei(g->vorrat);
    const SEITE* s = doc->seiten[seite];
    if (seiten_bild(s, static_cast<int32_t>(doc->status.hfaktor), static_cast<int32_t>(f), &g->vorrat.bild) != 1)
        return -1;
    g->vorrat.seite = seite;
    g->vorrat.bitmap = s->bitmap;
    g->vorrat.hfaktor = doc->status.hfaktor;
    g->vorrat.vfaktor = f;
    g->vorrat.schirm = schirmbild(g->vorrat.bild);
    return 1;
}

namespace {

// A picture made ahead for another page or other zoom steps than the
// next page's at the steps now in force is not kept.
void vorrat_pruefen(HWND hwnd, const DVI_DOC* doc) {
    GESCHRUMPFT* g = geschrumpft(hwnd);
    if (g && g->vorrat.bild.pixel && !vorrat_fuer(g->vorrat, doc, doc->dseite + 1)) vorrat_frei(g->vorrat);
}

}  // namespace

int vorraete_frei() {
    int n = 0;
    for (HWND w : dokument_fenster()) {
        GESCHRUMPFT* g = geschrumpft(w);
        if (g && g->vorrat.bild.pixel) {
            vorrat_frei(g->vorrat);
            ++n;
        }
        n += free_display_vorraete(doc_of(w));
    }
    return n;
}

bool doc_zeichenbar(const DVI_DOC* doc) { return gezeigte_seite(doc) && doc->display; }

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
    if (doc->status.hfaktor != doc->status.vfaktor) {
        StretchDIBits(hdc, 0, 0, x, y, 0, 0, fmt.breite, fmt.zeilen, doc->display,
                      reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, SRCCOPY);
    } else if (unverkleinert(doc->status.vfaktor)) {
        puffer_malen(hdc, ausschnitt(ps, hdc, x, y), doc->display, fmt, bi);
    } else if (const GESCHRUMPFT* b = schrumpfbild(hwnd, doc)) {
        x = b->bild.breite;
        y = b->bild.hoehe;
        bild_malen(hdc, ausschnitt(ps, hdc, x, y), *b);
    }
    PatBlt(hdc, x, 0, WEISS_FLAECHE, WEISS_FLAECHE, WHITENESS);
    PatBlt(hdc, 0, y, WEISS_FLAECHE, WEISS_FLAECHE, WHITENESS);
    MoveToEx(hdc, x, 0, nullptr);
    LineTo(hdc, x, y);
    LineTo(hdc, 0, y);

    SelectObject(hdc, alter_stift);
    EndPaint(hwnd, &ps);
    vorrat_pruefen(hwnd, doc);
}
