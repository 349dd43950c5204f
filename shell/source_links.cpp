// The window side of the source links: a double click on the page asks
// for the editor (inverse search); the forward search scrolls its place
// into view and marks it with an inverted frame for about a second; a
// command line of another start finds the document window of its file.
#include <cstring>

#include "config/paths.h"
#include "core/dvi_doc.h"
#include "engine/src_search.h"
#include "platform/display.h"
#include "resources/ids.h"
#include "shell/shell.h"

namespace {

// The mark is a heap RECT in the window's FACH_MARKE slot, in display pixels of the page, so it
// keeps its place there when the window scrolls. plat_mark_place makes it and starts the timer,
// zeichne_marke inverts its frame over the painted page, ende_marke frees it.
const UINT MARKE_MS = 1000;
const int RAND = 2;  // thickness of the mark's frame

RECT* marke(HWND hwnd) { return reinterpret_cast<RECT*>(fach(hwnd, FACH_MARKE)); }

// Inverting the same frame a second time takes it away again, so it belongs on a freshly painted
// page.
void invertiere(HDC dc, int l, int o, int r, int u) {
    RECT kanten[4] = {{l, o, r, o + RAND}, {l, u - RAND, r, u}, {l, o, l + RAND, u}, {r - RAND, o, r, u}};
    for (RECT& k : kanten) InvertRect(dc, &k);
}

// Both names are made absolute first, so a relative and a full path to one file match, whatever
// their case.
bool gleicher_pfad(const char* a, const char* b) {
    char va[MAX_PATH], vb[MAX_PATH];
    if (!GetFullPathNameA(a, sizeof va, va, nullptr)) return false;
    if (!GetFullPathNameA(b, sizeof vb, vb, nullptr)) return false;
    return lstrcmpiA(va, vb) == 0;
}

}  // namespace

// Moves only the bar; the caller repaints. With 600 pixels in view from 0, p = 500 changes
// nothing, while p = 1000 scrolls to 1000 - 200 = 800.
void in_sicht(HWND hwnd, int bar, int p, int ausdehnung) {
    int pos = GetScrollPos(hwnd, bar);
    if (p >= pos && p < pos + ausdehnung - 16) return;
    int ziel = p - ausdehnung / 3;
    SetScrollPos(hwnd, bar, ziel < 0 ? 0 : ziel, TRUE);
}

void zeichne_marke(HWND hwnd) {
    RECT* m = marke(hwnd);
    if (!m || IsIconic(hwnd)) return;
    HDC dc = GetDC(hwnd);
    int x = GetScrollPos(hwnd, SB_HORZ), y = GetScrollPos(hwnd, SB_VERT);
    invertiere(dc, m->left - x, m->top - y, m->right - x, m->bottom - y);
    ReleaseDC(hwnd, dc);
}

void ende_marke(HWND hwnd) {
    KillTimer(hwnd, TIMER_MARKE);
    RECT* m = reinterpret_cast<RECT*>(nimm_fach(hwnd, FACH_MARKE));
    if (!m) return;
    delete m;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void rueckwaerts_klick(HWND hwnd, int x, int y) {
    DVI_DOC* doc = doc_of(hwnd);
    const SEITE* s = gezeigte_seite(doc);
    if (!s || doc->status.reading || ist_belegt(hwnd)) return;
    // At factor 4, client x 20 with the bar at 100 gives 120 * 4 = 480, plus the page's origin.
    int32_t px = (x + GetScrollPos(hwnd, SB_HORZ)) * (int32_t)doc->status.hfaktor + s->x;
    int32_t py = (y + GetScrollPos(hwnd, SB_VERT)) * (int32_t)doc->status.vfaktor + s->y;
    rueckwaerts_suche(doc, px, py);
}

void plat_mark_place(DVI_DOC* doc, int32_t x, int32_t y) {
    const SEITE* s = gezeigte_seite(doc);
    HWND hwnd = reinterpret_cast<HWND>(doc ? doc->wh : 0);
    if (!s || !hwnd) return;
    int f = (int)doc->status.hfaktor, g = (int)doc->status.vfaktor;
    int bx = (int)((x - s->x) / f), by = (int)((y - s->y) / g);
    // At 600 dpi and factor 5, 10 points are 83 dots or 16 display pixels; with the 2 added, 18.
    int hoehe = (int)(doc->v_dpi * 10 / 72 / g) + 2;  // about a line of text
    RECT c;
    GetClientRect(hwnd, &c);
    in_sicht(hwnd, SB_HORZ, bx, c.right);
    in_sicht(hwnd, SB_VERT, by, c.bottom);
    // The old mark goes first, since setze_fach overwrites the slot without freeing its RECT.
    ende_marke(hwnd);
    RECT* m = new RECT{bx - 3, by - hoehe, bx + 3 * hoehe, by + hoehe / 3 + RAND};
    setze_fach(hwnd, FACH_MARKE, reinterpret_cast<uintptr_t>(m));
    SetTimer(hwnd, TIMER_MARKE, MARKE_MS, nullptr);
    InvalidateRect(hwnd, nullptr, FALSE);
}

DVI_DOC* plat_find_doc_window(const char* datei) {
    char name[MAX_PATH];
    lstrcpynA(name, datei, sizeof name);
    name_to_tos(name);
    for (HWND w : dokument_fenster()) {
        DVI_DOC* doc = doc_of(w);
        if (doc && doc->seiten && gleicher_pfad(doc->datei, name)) return doc;
    }
    return nullptr;
}

DVI_DOC* plat_bring_to_front(DVI_DOC* doc) {
    HWND hwnd = reinterpret_cast<HWND>(doc->wh);
    if (IsIconic(hwnd)) SendMessageA(client_hwnd(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0);
    SendMessageA(client_hwnd(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
    // The file may be read again here, so callers must go on with the returned pointer, which can
    // be null, not with doc.
    pruefe_datei(hwnd, false);
    return doc_of(hwnd);
}
