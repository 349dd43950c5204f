// What the shell keeps for a document window beside its document record:
// one value per slot, held in the program's own memory. A window property
// would do as well, but under Wine every look at one is a round trip to
// the window system, and every paint and command looks at several.
#include <new>

#include "shell/shell.h"

namespace {

struct FAECHER_DATEN {
    uintptr_t wert[FAECHER];
};

FAECHER_DATEN* daten(HWND hwnd) {
    return hwnd ? reinterpret_cast<FAECHER_DATEN*>(GetWindowLongPtrA(hwnd, FAECHER_WORT)) : nullptr;
}

}  // namespace

bool faecher_anlegen(HWND hwnd) {
    FAECHER_DATEN* d = new (std::nothrow) FAECHER_DATEN{};
    if (!d) return false;
    SetWindowLongPtrA(hwnd, FAECHER_WORT, reinterpret_cast<LONG_PTR>(d));
    return true;
}

void faecher_freigeben(HWND hwnd) {
    delete daten(hwnd);
    SetWindowLongPtrA(hwnd, FAECHER_WORT, 0);
}

uintptr_t fach(HWND hwnd, FACH f) {
    FAECHER_DATEN* d = daten(hwnd);
    return d ? d->wert[f] : 0;
}

void setze_fach(HWND hwnd, FACH f, uintptr_t wert) {
    if (FAECHER_DATEN* d = daten(hwnd)) d->wert[f] = wert;
}

uintptr_t nimm_fach(HWND hwnd, FACH f) {
    uintptr_t wert = fach(hwnd, f);
    setze_fach(hwnd, f, 0);
    return wert;
}
