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

// An image made ahead, in idle time, for a page not yet shown: the page,
// the bitmap it was made from and the zoom steps.
struct VORRAT {
    int32_t seite;
    const uint8_t* bitmap;
    uint32_t hfaktor, vfaktor;
    ANZEIGE_BILD bild;
};

// The shrunk picture of a window and the buffer it was made from, and
// the one made ahead for the next page.
struct GESCHRUMPFT {
    const uint8_t* display;
    int32_t dseite;
    uint32_t hfaktor, vfaktor;
    ANZEIGE_BILD bild;
    VORRAT vorrat;
};
const char* const BILD_PROP = "BwBild";

GESCHRUMPFT* geschrumpft(HWND hwnd) { return static_cast<GESCHRUMPFT*>(GetPropA(hwnd, BILD_PROP)); }

GESCHRUMPFT* geschrumpft_anlegen(HWND hwnd) {
    if (GESCHRUMPFT* g = geschrumpft(hwnd)) return g;
    GESCHRUMPFT* g = new (std::nothrow) GESCHRUMPFT{};
    if (g) SetPropA(hwnd, BILD_PROP, g);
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

void vorrat_frei(VORRAT& v) {
    anzeige_bild_frei(&v.bild);
    v = VORRAT{};
}

// The picture of the page shown: kept, made ahead, or made now.
void bild_machen(GESCHRUMPFT* g, const DVI_DOC* doc) {
    anzeige_bild_frei(&g->bild);
    if (vorrat_fuer(g->vorrat, doc, doc->dseite)) {
        g->bild = g->vorrat.bild;
        g->vorrat = VORRAT{};
    } else {
        display_bild(doc, &g->bild);
    }
}

const ANZEIGE_BILD* schrumpfbild(HWND hwnd, const DVI_DOC* doc) {
    GESCHRUMPFT* g = geschrumpft(hwnd);
    if (g && g->display == doc->display && g->dseite == doc->dseite && g->hfaktor == doc->status.hfaktor &&
        g->vfaktor == doc->status.vfaktor)
        return g->bild.pixel ? &g->bild : nullptr;
    g = geschrumpft_anlegen(hwnd);
    if (!g) return nullptr;
    bild_machen(g, doc);
    g->display = doc->display;
    g->dseite = doc->dseite;
    g->hfaktor = doc->status.hfaktor;
    g->vfaktor = doc->status.vfaktor;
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
    vorrat_frei(g->vorrat);
    delete g;
}

int16_t bild_vorbereiten(HWND hwnd, const DVI_DOC* doc, int32_t seite) {
    uint32_t f = doc->status.vfaktor;
    if (unverkleinert(f) || doc->status.hfaktor != f || !bitmap_von(doc, seite)) return -1;
    GESCHRUMPFT* g = geschrumpft(hwnd);
    if (g && vorrat_fuer(g->vorrat, doc, seite)) return -1;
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
    return 1;
}

namespace {

BOOL CALLBACK vorrat_weg(HWND hwnd, LPARAM zaehler) {
    GESCHRUMPFT* g = geschrumpft(hwnd);
    if (g && g->vorrat.bild.pixel) {
        vorrat_frei(g->vorrat);
        ++*reinterpret_cast<int*>(zaehler);
    }
    return TRUE;
}

// A picture made ahead for another page or other zoom steps than the
// next page's at the steps now in force is not kept.
void vorrat_pruefen(HWND hwnd, const DVI_DOC* doc) {
    GESCHRUMPFT* g = geschrumpft(hwnd);
    if (g && g->vorrat.bild.pixel && !vorrat_fuer(g->vorrat, doc, doc->dseite + 1)) vorrat_frei(g->vorrat);
}

}  // namespace

int vorraete_frei() {
    int n = 0;
    if (client_hwnd()) EnumChildWindows(client_hwnd(), vorrat_weg, reinterpret_cast<LPARAM>(&n));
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
    vorrat_pruefen(hwnd, doc);
}
