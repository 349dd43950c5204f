// Keys and the mouse wheel in a document window: Page Up and Page Down
// scroll by a window and turn the page at its end, the arrows scroll,
// Home and End show the first and the last page; the wheel scrolls, with
// Ctrl it zooms.
#include "core/dvi_doc.h"
#include "engine/pages.h"
#include "resources/ids.h"
#include "shell/shell.h"

namespace {

const int RAD_ZEILEN = 3;  // lines scrolled per notch of the wheel

// The window still shows this document (a close may have waited for the
// reading and happened meanwhile).
bool noch_da(HWND hwnd, const DVI_DOC* doc) { return IsWindow(hwnd) && doc_of(hwnd) == doc; }

void setze_senkrecht(HWND hwnd, int32_t pos) {
    SetScrollPos(hwnd, SB_VERT, pos, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A new page, from its top (oben) or from its bottom.
void umblaettern(HWND hwnd, DVI_DOC* doc, int32_t ziel, bool oben) {
    bool da = ziel == doc->dseite;  // Home on the first page: its top
    if (!da && (!zeige_seite_im_fenster(hwnd, doc, ziel) || !noch_da(hwnd, doc))) return;
    setze_senkrecht(hwnd, oben ? 0 : rollgrenze(hwnd, SB_VERT));
}

void seite_ab(HWND hwnd, DVI_DOC* doc) {
    if (GetScrollPos(hwnd, SB_VERT) < rollgrenze(hwnd, SB_VERT)) rolle(hwnd, doc, SB_VERT, SB_PAGEDOWN, 0);
    else if (naechstes_blatt(doc, doc->dseite, 1) < doc->limit_seiten)
        umblaettern(hwnd, doc, naechstes_blatt(doc, doc->dseite, 1), true);
}

void seite_auf(HWND hwnd, DVI_DOC* doc) {
    if (GetScrollPos(hwnd, SB_VERT) > 0) rolle(hwnd, doc, SB_VERT, SB_PAGEUP, 0);
    else if (doc->dseite > 0) umblaettern(hwnd, doc, naechstes_blatt(doc, doc->dseite, -1), false);
}

// The last page needs the complete page table.
void letzte_seite(HWND hwnd, DVI_DOC* doc) {
    if (!doc->status.all && !doc->status.reading && !ist_belegt(hwnd)) {
        belegt_anfang(hwnd);
        goto_page(doc, KEINE_SEITE);
        belegt_ende(hwnd);
    }
    if (noch_da(hwnd, doc) && doc->limit_seiten > 0) umblaettern(hwnd, doc, doc->limit_seiten - 1, true);
}

}  // namespace

bool taste_im_fenster(HWND hwnd, WPARAM taste) {
    DVI_DOC* doc = doc_of(hwnd);
    if (!doc || !doc->seiten) return false;
    switch (taste) {
    case VK_NEXT: seite_ab(hwnd, doc); return true;
    case VK_PRIOR: seite_auf(hwnd, doc); return true;
    case VK_DOWN: rolle(hwnd, doc, SB_VERT, SB_LINEDOWN, 0); return true;
    case VK_UP: rolle(hwnd, doc, SB_VERT, SB_LINEUP, 0); return true;
    case VK_RIGHT: rolle(hwnd, doc, SB_HORZ, SB_LINEDOWN, 0); return true;
    case VK_LEFT: rolle(hwnd, doc, SB_HORZ, SB_LINEUP, 0); return true;
    case VK_HOME: umblaettern(hwnd, doc, 0, true); return true;
    case VK_END: letzte_seite(hwnd, doc); return true;
    }
    return false;
}

void rad_im_fenster(HWND hwnd, WPARAM wParam) {
    DVI_DOC* doc = doc_of(hwnd);
    if (!doc || !doc->seiten) return;
    int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (delta == 0) return;
    WORD knoepfe = GET_KEYSTATE_WPARAM(wParam);
    if (knoepfe & MK_CONTROL) {
        SendMessageA(hwnd, WM_COMMAND, delta > 0 ? CM_GROESSER : CM_KLEINER, 0);
        return;
    }
    int rasten = delta / WHEEL_DELTA;
    if (rasten == 0) rasten = delta > 0 ? 1 : -1;
    int bar = (knoepfe & MK_SHIFT) ? SB_HORZ : SB_VERT;
    int anfrage = rasten > 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int i = 0; i < (rasten > 0 ? rasten : -rasten) * RAD_ZEILEN; ++i) rolle(hwnd, doc, bar, anfrage, 0);
}
