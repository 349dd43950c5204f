// The window operations the document core calls, on the document's MDI
// child in the frame's MDI client.
#include <cstring>

#include "core/dvi_doc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "resources/ids.h"
#include "shell/shell.h"

namespace {
HWND fenster(const DVI_DOC* doc) { return doc ? reinterpret_cast<HWND>(doc->wh) : nullptr; }
}  // namespace

uintptr_t plat_create_doc_window(DVI_DOC* doc, const char* title) {
    if (!client_hwnd()) return 0;
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = "ChildDVI";
    mcs.szTitle = title;
    mcs.hOwner = hInst;
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = WS_MINIMIZE | WS_HSCROLL | WS_VSCROLL;
    mcs.lParam = reinterpret_cast<LPARAM>(doc);
    LRESULT w = SendMessageA(client_hwnd(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
    return static_cast<uintptr_t>(w);
}

// Maximising the child puts its buttons into the frame's menu bar and its
// title into the frame's: each step repaints the frame's caption and menu
// bar. They are painted once, afterwards.
void plat_show_maximized(DVI_DOC* doc) {
    HWND w = fenster(doc);
    if (!w) return;
    HWND f = frame_hwnd();
    bool sichtbar = f && IsWindowVisible(f);
    if (sichtbar) SendMessageA(f, WM_SETREDRAW, FALSE, 0);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    if (!sichtbar) return;
    SendMessageA(f, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(f, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
}

namespace {
// The title, and the window's entry in the "Fenster" popup with it (the
// MDI client writes an entry when it lists the window, not on a new title).
void setze_titel(HWND w, const char* text) {
    SetWindowTextA(w, text);
    SendMessageA(client_hwnd(), WM_MDIREFRESHMENU, 0, 0);
}
}  // namespace

// A new title repaints the frame's caption and menu bar (the child is
// maximised): an unchanged one is not set again, a new one is painted once.
void plat_set_window_text(DVI_DOC* doc, const char* text) {
    HWND w = fenster(doc);
    if (!w) return;
    char alt[256];
    int n = GetWindowTextA(w, alt, sizeof alt);
    if (n > 0 && n < static_cast<int>(sizeof alt) - 1 && std::strcmp(alt, text) == 0) return;
    HWND f = frame_hwnd();
    if (!f || !IsZoomed(w) || !IsWindowVisible(f)) {
        setze_titel(w, text);
        return;
    }
    // The maximised child's title is the frame's: setting it paints the
    // child's frame, the frame's caption and menu bar, then all of the
    // frame's edge once more. Painted once instead: what waits for a paint
    // first, then the title with the frame's drawing off, then the frame's
    // edge invalidated (the title and the menu bar are all that changed).
    RedrawWindow(f, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    SendMessageA(f, WM_SETREDRAW, FALSE, 0);
    setze_titel(w, text);
    SendMessageA(f, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(f, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void plat_recompute_scrollbars(DVI_DOC* doc) {
    HWND w = fenster(doc);
    if (!w) return;
    RECT r;
    GetWindowRect(w, &r);
    SendMessageA(w, WM_SCROLLBARS, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
}

void plat_invalidate(DVI_DOC* doc) {
    if (HWND w = fenster(doc)) InvalidateRect(w, nullptr, FALSE);
}

void plat_paint_now(DVI_DOC* doc) {
    HWND w = fenster(doc);
    // The info line's last text before the page, as it came.
    plat_info_zeigen();
    // A record read again is painted once the window is bound to it.
    if (w && doc_of(w) == doc && !IsIconic(w)) UpdateWindow(w);
}

void plat_request_open_dialog(uintptr_t frame) {
    if (frame) PostMessageA(reinterpret_cast<HWND>(frame), WM_COMMAND, CM_OEFFNEN, 0);
}
