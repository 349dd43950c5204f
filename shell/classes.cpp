// The window classes of the frame, the document windows, the info line's
// picture buttons and the tab strip of the layout dialog.
#include "shell/dialogs.h"
#include "shell/shell.h"

void registriere_klassen(HINSTANCE inst) {
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FrameWndProc;
    wc.cbWndExtra = 4;
    wc.hInstance = inst;
    wc.hIcon = LoadIconA(inst, "DVIIcon");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "FrameDVI";
    RegisterClassA(&wc);

    // Double clicks lead to the source (inverse search).
    wc.style = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DVIWndProc;
    wc.cbWndExtra = DOC_EXTRA;
    wc.hIcon = LOBYTE(LOWORD(GetVersion())) >= 3 ? LoadIconA(inst, "DVIIconDoc") : nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ChildDVI";
    RegisterClassA(&wc);

    register_bitmap_button(inst);
    registriere_wechselknopf(inst);
}
