// The document window: binds its document record, paints the display
// buffer, pages, zooms, scrolls and closes. The record lives exactly as
// long as the window shows it; a close during a reading waits for it.
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/document.h"
#include "engine/pages.h"
#include "text/search.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "render/display_buffer.h"
#include "resources/ids.h"
#include "shell/dialogs.h"
#include "shell/printing.h"
#include "shell/change_marks.h"
#include "shell/shell.h"

namespace {

const int HOECHSTER_ZOOM = 8;

void binde(HWND hwnd, DVI_DOC* doc) { SetWindowLongPtrA(hwnd, DOC_WORT, reinterpret_cast<LONG_PTR>(doc)); }

LRESULT bei_create(HWND hwnd, LPARAM lParam) {
    const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    const MDICREATESTRUCTA* mcs = static_cast<const MDICREATESTRUCTA*>(cs->lpCreateParams);
    DVI_DOC* doc = mcs ? reinterpret_cast<DVI_DOC*>(mcs->lParam) : nullptr;
    binde(hwnd, doc);
    // A window without its record must not come to life: creation fails
    // and the dispatcher releases the record.
    if (!doc || doc_of(hwnd) != doc) return -1;
    doc->wh = reinterpret_cast<uintptr_t>(hwnd);
    GetWindowTextA(hwnd, doc->datei, sizeof doc->datei);
    doc->datei[sizeof doc->datei - 1] = 0;
    zoom_fuer_neues_fenster(doc);
    merke_dokument(doc->datei);
    stempel_oeffnen(hwnd);
    merke_stempel(hwnd);
    ShowScrollBar(hwnd, SB_BOTH, FALSE);
    return 0;
}

void bei_paint(HWND hwnd) {
    DVI_DOC* doc = doc_of(hwnd);
    // Only the active window speaks for the menu; a background window
    // repainting after a tile must not change it.
    if (reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0)) == hwnd) UpdateMenu(doc);
    if (!IsIconic(hwnd) && doc) {
        if (!doc->display) copy_to_display_buffer(doc);
        if (doc_zeichenbar(doc)) {
            drawDoc(doc);
            return;
        }
    }
    // Nothing to show: validate, or the paint message comes back at once.
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
}

// The buffer built for the page shown at step `alt` serves the step now
// in force unchanged when both reduce alike (2 and 3, or 4 and above):
// only the shrinking when painting differs.
bool puffer_bleibt(const DVI_DOC* doc, uint32_t alt) {
    const SEITE* s = gezeigte_seite(doc);
    if (!s || !doc->display || doc->page_in_display != doc->dseite) return false;
    DISPLAY_FORMAT vorher = display_format(static_cast<int32_t>(alt), s->weite, s->hoehe);
    DISPLAY_FORMAT jetzt = display_format(static_cast<int32_t>(doc->status.vfaktor), s->weite, s->hoehe);
    return vorher.teiler == jetzt.teiler && vorher.weite == doc->display_weite;
}

void frische_zoom(HWND hwnd, DVI_DOC* doc, uint32_t alt) {
    if (!puffer_bleibt(doc, alt)) {
        doc->page_in_display = KEINE_ANZEIGE;
        copy_to_display_buffer(doc);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    RECT r;
    GetWindowRect(hwnd, &r);
    SendMessageA(hwnd, WM_SCROLLBARS, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
}

// Zoom step f (1: 1:1, up to HOECHSTER_ZOOM).
void zoom_auf(HWND hwnd, DVI_DOC* doc, int f) {
    if (f < 1 || f > HOECHSTER_ZOOM || f == static_cast<int>(doc->status.hfaktor)) return;
    plat_info_sammeln(1);
    uint32_t alt = doc->status.vfaktor;
    doc->status.hfaktor = static_cast<uint32_t>(f);
    doc->status.vfaktor = static_cast<uint32_t>(f);
    merke_zoom(doc->status.hfaktor);
    frische_zoom(hwnd, doc, alt);
    UpdateMenu(doc);
    plat_info_sammeln(0);
}

void zoom(HWND hwnd, DVI_DOC* doc, int schritt) { zoom_auf(hwnd, doc, static_cast<int>(doc->status.hfaktor) + schritt); }

// Becoming active: a look at the file, once this message is done. The
// menu bar is drawn again, except for a window still being opened: it is
// made minimised, and its maximising repaints the whole frame soon after
// (every entry the state touches lies in a popup, not in the bar).
void bei_aktivierung(HWND hwnd, HWND aktiv) {
    infozeile_bei_aktivierung(hwnd, aktiv);
    if (aktiv == hwnd) PostMessageA(hwnd, WM_PRUEFE_DATEI, 0, 0);
    if (aktiv == hwnd) UpdateMenu(doc_of(hwnd));
    else if (!aktiv) UpdateMenu(nullptr);
    if (aktiv == hwnd && wird_geoeffnet(hwnd)) return;
    DrawMenuBar(frame_hwnd());
}

void schliesse_fenster(HWND hwnd) {
    if (schliesse_doc(hwnd)) SendMessageA(client_hwnd(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
}

// Paging forward or back by one page, or by a layout sheet.
void blaettern(HWND hwnd, DVI_DOC* doc, int richtung) {
    zeige_seite_im_fenster(hwnd, doc, naechstes_blatt(doc, doc->dseite, richtung));
}


LRESULT bei_command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Every document window can be closed, also one whose file never
    // opened (no document, no page table).
    if (LOWORD(wParam) == CM_SCHLIESSEN) {
        schliesse_fenster(hwnd);
        return 0;
    }
    DVI_DOC* doc = doc_of(hwnd);
    if (!doc || !doc->seiten) return DefMDIChildProcA(hwnd, WM_COMMAND, wParam, lParam);
    // A match stays marked until the next command.
    ende_fund(hwnd);
    // The window may be gone after a page command (a close waited for it).
    switch (LOWORD(wParam)) {
    case CM_SUCHEN:
        suchen_dialog(hwnd, doc);
        return 0;
    case CM_WEITERSUCHEN:
        weitersuchen(hwnd, doc);
        return 0;
    case CM_ANSI_DUMP:
        ansi_dump(hwnd, doc);
        return 0;
    case CM_GROESSER:
        zoom(hwnd, doc, -1);
        return 0;
    case CM_KLEINER:
        zoom(hwnd, doc, +1);
        return 0;
    case CM_EINS_ZU_EINS:
        zoom_auf(hwnd, doc, 1);
        return 0;
    case CM_VORIGE:
        blaettern(hwnd, doc, -1);
        return 0;
    case CM_NAECHSTE:
        blaettern(hwnd, doc, +1);
        return 0;
    case CM_NEU_LESEN:
        pruefe_datei(hwnd, true);
        return 0;
    case CM_GEHE_ZU:
        dialog_befehl(hwnd, CM_GEHE_ZU, doc);
        return 0;
    case CM_INHALT:
        inhalt_dialog(hwnd);
        return 0;
    case CM_SEITE_DRUCKEN:
        drucke_aktuelle_seite(hwnd, doc);
        return 0;
    case CM_DRUCKEN:
        drucke_mit_dialog(hwnd, doc);
        return 0;
    }
    return DefMDIChildProcA(hwnd, WM_COMMAND, wParam, lParam);
}

}  // namespace

bool zeige_seite_im_fenster(HWND hwnd, DVI_DOC* doc, int32_t ziel) {
    // A page is being read already: read_page would refuse, and clearing
    // the reading bit afterwards would break the running reader's guard.
    if (doc->status.reading || ist_belegt(hwnd)) return false;
    int32_t vorher = doc->dseite;
    int x = GetScrollPos(hwnd, SB_HORZ), y = GetScrollPos(hwnd, SB_VERT);
    belegt_anfang(hwnd);
    // The lines the reading says go to the info line once, the last.
    plat_info_sammeln(1);
    int16_t r = read_page(doc, ziel);
    plat_info_sammeln(0);
    doc->status.reading = 0;
    belegt_ende(hwnd);
    bool gewechselt = r == 0 && doc->dseite != vorher;
    if (gewechselt) ort_verlassen(hwnd, vorher, x, y);
    if (r != 0) {
        doc->close_pending = 1;
    }
    erledige_wartende();
    return gewechselt;
}

void binde_doc(HWND hwnd, DVI_DOC* doc) { binde(hwnd, doc); }

DVI_DOC* doc_of(HWND hwnd) { return reinterpret_cast<DVI_DOC*>(GetWindowLongPtrA(hwnd, DOC_WORT)); }

bool schliesse_doc(HWND hwnd) {
    DVI_DOC* doc = doc_of(hwnd);
    if (!doc) return true;
    if (doc->status.reading || ist_belegt(hwnd)) {
        doc->close_pending = 1;
        return false;
    }
    // A window whose file never opened leaves the status line saying why.
    bool offen = doc->seiten != nullptr;
    if (offen) WriteLN(doc, "Beende lesen...");
    HWND info = info_hwnd();
    if (info) {
        SendDlgItemMessageA(info, CM_NAECHSTE, WM_ENABLE, FALSE, 0);
        SendDlgItemMessageA(info, CM_VORIGE, WM_ENABLE, FALSE, 0);
    }
    if (offen) WriteLN(doc, "");
    binde(hwnd, nullptr);
    vergiss_bild(hwnd);
    FreeDoc(doc);
    UpdateMenu(nullptr);
    DrawMenuBar(frame_hwnd());
    return true;
}

LRESULT CALLBACK DVIWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        if (!faecher_anlegen(hwnd)) return FALSE;
        break;
    case WM_NCDESTROY:
        faecher_freigeben(hwnd);
        break;
    case WM_CREATE:
        return bei_create(hwnd, lParam);
    case WM_DESTROY:
        // Destroyed without a close (the frame went away): free anyway.
        schliesse_doc(hwnd);
        vergiss_bild(hwnd);
        vergiss_stempel(hwnd);
        ende_marke(hwnd);
        ende_fund(hwnd);
        vergiss_verweise(hwnd);
        // Looked at once the client has let the window go.
        PostMessageA(frame_hwnd(), WM_FENSTER_WEG, 0, 0);
        return 0;
    case WM_SIZE:
    case WM_SCROLLBARS:
        berechne_rollbalken(hwnd, doc_of(hwnd), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT: {
        HRGN neu = fund_vor_paint(hwnd);
        bei_paint(hwnd);
        zeichne_marke(hwnd);
        zeichne_aenderungen(hwnd);
        zeichne_fund(hwnd, neu);
        return 0;
    }
    case WM_PRUEFE_DATEI:
        wache_gesehen(hwnd);
        pruefe_datei(hwnd, false);
        return 0;
    case WM_TIMER:
        if (wParam == TIMER_MARKE) ende_marke(hwnd);
        return 0;
    case WM_LBUTTONDBLCLK:
        // On a link the press before has followed it.
        if (!klick_folgte_verweis(hwnd))
            rueckwaerts_klick(hwnd, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_LBUTTONDOWN:
        verweis_klick(hwnd, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_MOUSEMOVE:
        verweis_zeigen(hwnd, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && verweis_cursor(hwnd)) return TRUE;
        break;
    case WM_SYSKEYDOWN:
        // Alt+Left and Alt+Right: back and forward through the places visited.
        if ((wParam == VK_LEFT || wParam == VK_RIGHT) && (lParam & (1L << 29)) && wandern(hwnd, wParam == VK_LEFT))
            return 0;
        break;
    case WM_CLOSE:
        if (!schliesse_doc(hwnd)) return 0;
        break;
    case WM_QUERYENDSESSION:
        if (!schliesse_doc(hwnd)) return FALSE;
        break;
    case WM_COMMAND:
        return bei_command(hwnd, wParam, lParam);
    case WM_KEYDOWN:
        // Escape stops a search or a text file being written.
        if (wParam == VK_ESCAPE) text_anhalten();
        if (taste_im_fenster(hwnd, wParam)) return 0;
        break;
    case WM_MOUSEWHEEL:
        rad_im_fenster(hwnd, wParam);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        rolle(hwnd, doc_of(hwnd), message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam),
              static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_MDIACTIVATE:
        bei_aktivierung(hwnd, reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return DefMDIChildProcA(hwnd, message, wParam, lParam);
}
