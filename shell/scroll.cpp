// Scroll bars of a document window: shown only when the page at the zoom
// step does not fit; positions are display pixels of the page.
#include "core/dvi_doc.h"
#include "render/display_shrink.h"
#include "shell/shell.h"

namespace {

const int ZEILE = 32;       // one line up or down
const int SEITEN_REST = 16;  // a page step keeps this much in view

const SEITE* aktuelle_seite(const DVI_DOC* doc) {
    if (!doc || !doc->seiten || doc->seite < 0 || doc->seite >= doc->limit_seiten) return nullptr;
    return doc->seiten[doc->seite];
}

void balken(HWND hwnd, int bar, bool zeigen) {
    ShowScrollBar(hwnd, bar, zeigen ? TRUE : FALSE);
    if (!zeigen) SetScrollPos(hwnd, bar, 0, FALSE);
}

int32_t nicht_negativ(int32_t x) { return x < 0 ? 0 : x; }

}  // namespace

// The bars follow the client area the window has without them, and the
// size of the page as painted at the zoom step, so that every row and
// column of it can be brought into view. The sizes the messages carry
// are not used: the outer size includes the caption and the frame.
void berechne_rollbalken(HWND hwnd, DVI_DOC* doc, uint16_t, uint16_t) {
    // A minimised window shows no bars, and a bar changed on it repaints
    // its frame: they follow at the size change that restores it.
    if (IsIconic(hwnd)) return;
    const SEITE* s = aktuelle_seite(doc);
    if (!s) {
        ShowScrollBar(hwnd, SB_BOTH, FALSE);
        return;
    }
    RECT r;
    GetClientRect(hwnd, &r);
    LONG stil = GetWindowLongA(hwnd, GWL_STYLE);
    int32_t sb = GetSystemMetrics(SM_CXVSCROLL), hb = GetSystemMetrics(SM_CYHSCROLL);
    int32_t cx = r.right + ((stil & WS_VSCROLL) ? sb : 0);
    int32_t cy = r.bottom + ((stil & WS_HSCROLL) ? hb : 0);
    DISPLAY_GROESSE g = display_groesse(static_cast<int32_t>(doc->status.hfaktor),
                                        static_cast<int32_t>(doc->status.vfaktor), s->weite, s->hoehe);
    bool senkrecht = g.hoehe > cy;
    bool waagrecht = g.breite > cx - (senkrecht ? sb : 0);
    if (waagrecht && !senkrecht) senkrecht = g.hoehe > cy - hb;
    int32_t sicht_x = cx - (senkrecht ? sb : 0);
    int32_t sicht_y = cy - (waagrecht ? hb : 0);

    SetScrollRange(hwnd, SB_HORZ, 0, nicht_negativ(g.breite - sicht_x), FALSE);
    balken(hwnd, SB_HORZ, waagrecht);
    SetScrollRange(hwnd, SB_VERT, 0, nicht_negativ(g.hoehe - sicht_y), FALSE);
    balken(hwnd, SB_VERT, senkrecht);
}

int32_t rollgrenze(HWND hwnd, int bar) {
    int lo = 0, hi = 0;
    GetScrollRange(hwnd, bar, &lo, &hi);
    LONG stil = GetWindowLongA(hwnd, GWL_STYLE);
    bool sichtbar = (stil & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    return sichtbar ? hi : 0;
}

void rolle(HWND hwnd, DVI_DOC* doc, int bar, int anfrage, int daumen) {
    const SEITE* s = aktuelle_seite(doc);
    if (!s) return;
    int32_t alt = GetScrollPos(hwnd, bar);
    RECT r;
    GetClientRect(hwnd, &r);
    int32_t ausdehnung = bar == SB_HORZ ? r.right : r.bottom;
    int32_t neu = alt;
    switch (anfrage) {
    case SB_LINEUP: neu = alt - ZEILE; break;
    case SB_LINEDOWN: neu = alt + ZEILE; break;
    case SB_PAGEUP: neu = alt - (ausdehnung - SEITEN_REST); break;
    case SB_PAGEDOWN: neu = alt + (ausdehnung - SEITEN_REST); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The 32-bit track position; the message's own is only 16 bits.
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        neu = GetScrollInfo(hwnd, bar, &si) ? si.nTrackPos : daumen;
        break;
    }
    case SB_TOP: neu = 0; break;
    case SB_BOTTOM: neu = rollgrenze(hwnd, bar); break;
    default: return;
    }
    SetScrollPos(hwnd, bar, nicht_negativ(neu), TRUE);
    neu = GetScrollPos(hwnd, bar);
    if (neu == alt) return;
    if (bar == SB_HORZ) ScrollWindowEx(hwnd, alt - neu, 0, nullptr, nullptr, nullptr, nullptr, SW_ERASE | SW_INVALIDATE);
    else ScrollWindowEx(hwnd, 0, alt - neu, nullptr, nullptr, nullptr, nullptr, SW_ERASE | SW_INVALIDATE);
}
