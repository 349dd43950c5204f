// The info line: a modeless dialog whose buttons' commands go to the
// frame as if they came from the menu.
#include "shell/shell.h"

INT_PTR CALLBACK InfoDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) SendMessageA(frame_hwnd(), WM_COMMAND, wParam, lParam);
    return 0;
}
