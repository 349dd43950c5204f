// The previewer's frame as start-up makes it, never shown, for the tests
// that drive the shell's windows by messages.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Registers the window classes, loads the menu and creates the frame with
// its MDI client; with the info line when `mit_infozeile`, laid out as at
// start-up.
void testrahmen_anlegen(bool mit_infozeile);

// A drop handle for WM_DROPFILES naming `namen`, as the shell makes it.
HGLOBAL abwurf(const std::vector<std::string>& namen);
