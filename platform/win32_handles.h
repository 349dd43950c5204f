// Window handles the Win32 platform layer needs for the info line and the
// yield. The shell sets them once its windows exist; zero means none yet
// (tests and tools run without any window). Defined once for every build
// in platform/common/window_handles.cpp.
#pragma once
#include <cstdint>

extern uintptr_t hwndInfo;     // info-line dialog; its control 304 shows the status text
extern uintptr_t hwndFrame;    // MDI frame, owner of the accelerator table and the boxes
extern uintptr_t hwndClient;   // MDI client, for the system-menu accelerators
extern uintptr_t hAccelFrame;  // accelerator table of the frame
