// The shell's process-wide handles.
#include "shell/shell.h"

HINSTANCE hInst;
HMENU hMenuDVI;
HMENU hMenuDVIWindow;
PRINTDLGA PDlg;
bool quit_pending;
