// The client area once the last document window has gone: the workspace
// and nothing else, whatever state the windows were in before.
#include "shell/shell.h"

void leere_arbeitsflaeche() {
    HWND client = client_hwnd();
    if (!client || !dokument_fenster().empty()) return;
    // A client whose redrawing is switched off would keep the last page
    // and its scroll bars on the screen: switched on again, its own scroll
    // bars taken away, and painted whole, so that no part of the last
    // window's picture stays behind.
    SendMessageA(client, WM_SETREDRAW, TRUE, 0);
    ShowScrollBar(client, SB_BOTH, FALSE);
    RedrawWindow(client, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}
