// The window handles of the shell that the platform layer uses; they stay
// zero in the tools and the tests, which have no windows.
#include "platform/win32_handles.h"

uintptr_t hwndInfo = 0;
uintptr_t hwndFrame = 0;
uintptr_t hwndClient = 0;
uintptr_t hAccelFrame = 0;
