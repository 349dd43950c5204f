// Scroll bars of a document window: shown only when the page at the zoom
// step does not fit; positions are display pixels of the page.
#include "core/dvi_doc.h"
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

void berechne_rollbalken(HWND hwnd, DVI_DOC* doc, uint16_t cx_aussen, uint16_t cy_aussen) {
    // A minimised window shows no bars, and a bar changed on it repaints
    // its frame: they follow at the size change that restores it.
    if (IsIconic(hwnd)) return;
    const SEITE* s = aktuelle_seite(doc);
    if (!s) {
        ShowScrollBar(hwnd, SB_BOTH, FALSE);
        return;
    }
    // The frame widths are taken off in 16 bits, as the sizes arrive.
    int32_t cx = static_cast<uint16_t>(cx_aussen - GetSystemMetrics(SM_CXFRAME));
    int32_t cy = static_cast<uint16_t>(cy_aussen - GetSystemMetrics(SM_CYFRAME));
    int32_t hf = doc->status.hfaktor ? doc->status.hfaktor : 1;
    int32_t vf = doc->status.vfaktor ? doc->status.vfaktor : 1;

    bool senkrecht = s->hoehe > cy * vf;
    int32_t w = s->weite + (senkrecht ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    bool waagrecht = w > cx * hf;
    int32_t balken_hoehe = waagrecht ? GetSystemMetrics(SM_CYHSCROLL) : 0;

    SetScrollRange(hwnd, SB_HORZ, 0, nicht_negativ(w / hf - cx), FALSE);
    balken(hwnd, SB_HORZ, waagrecht);
    SetScrollRange(hwnd, SB_VERT, 0, nicht_negativ(s->hoehe / vf + balken_hoehe - cy), FALSE);
    balken(hwnd, SB_VERT, s->hoehe + balken_hoehe > cy * vf);
}

void rolle(HWND hwnd, DVI_DOC* doc, int bar, int anfrage, int daumen) {
    const SEITE* s = aktuelle_seite(doc);
    if (!s) return;
    int32_t alt = GetScrollPos(hwnd, bar);
    RECT r;
    GetClientRect(hwnd, &r);
    int32_t ausdehnung = bar == SB_HORZ ? r.right : r.bottom;
    int32_t hf = doc->status.hfaktor ? doc->status.hfaktor : 1;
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
    case SB_BOTTOM:
        neu = bar == SB_VERT ? s->hoehe - r.bottom - SEITEN_REST : s->weite - r.right * hf - SEITEN_REST;
        break;
    default: return;
    }
    SetScrollPos(hwnd, bar, nicht_negativ(neu), TRUE);
    neu = GetScrollPos(hwnd, bar);
    if (neu == alt) return;
    if (bar == SB_HORZ) ScrollWindowEx(hwnd, alt - neu, 0, nullptr, nullptr, nullptr, nullptr, SW_ERASE | SW_INVALIDATE);
    else ScrollWindowEx(hwnd, 0, alt - neu, nullptr, nullptr, nullptr, nullptr, SW_ERASE | SW_INVALIDATE);
}
