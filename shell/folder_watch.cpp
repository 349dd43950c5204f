// The system's change notification for the folder of a window's file: a
// thread per window waits for it and asks the window to look at its file
// (WM_PRUEFE_DATEI), once until the window has looked. The frame's timer
// stays as the fallback where the system gives no notification.
#include <cstring>

#include "core/dvi_doc.h"
#include "resources/ids.h"
#include "shell/shell.h"

namespace {

struct WACHE_DATEN {
    HWND fenster;
    HANDLE aenderung;
    HANDLE ende;
    HANDLE faden;
    volatile LONG gemeldet;
};

WACHE_DATEN* wache(HWND hwnd) { return reinterpret_cast<WACHE_DATEN*>(fach(hwnd, FACH_WACHE)); }

DWORD WINAPI wachen(void* p) {
    WACHE_DATEN* w = static_cast<WACHE_DATEN*>(p);
    HANDLE h[2] = {w->ende, w->aenderung};
    while (WaitForMultipleObjects(2, h, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        if (InterlockedExchange(&w->gemeldet, 1) == 0) PostMessageA(w->fenster, WM_PRUEFE_DATEI, 0, 0);
        if (!FindNextChangeNotification(w->aenderung)) break;
    }
    return 0;
}

// The folder of a path: everything before the last separator, a root
// with its separator; false when the path names none.
bool ordner_von(const char* datei, char* ordner, size_t groesse) {
    char voll[MAX_PATH];
    DWORD n = GetFullPathNameA(datei, sizeof voll, voll, nullptr);
    if (n == 0 || n >= sizeof voll) return false;
    char* trenner = std::strrchr(voll, '\\');
    if (!trenner) return false;
    trenner[trenner == voll + 2 && voll[1] == ':' ? 1 : 0] = 0;
    if (std::strlen(voll) >= groesse) return false;
    std::strcpy(ordner, voll);
    return true;
}

void schliesse(WACHE_DATEN* w) {
    if (w->aenderung != INVALID_HANDLE_VALUE) FindCloseChangeNotification(w->aenderung);
    if (w->ende) CloseHandle(w->ende);
    delete w;
}

}  // namespace

void beobachte_ordner(HWND hwnd, const char* datei) {
    char ordner[MAX_PATH];
    if (wache(hwnd) || !ordner_von(datei, ordner, sizeof ordner)) return;
    WACHE_DATEN* w = new WACHE_DATEN{hwnd, INVALID_HANDLE_VALUE, nullptr, nullptr, 0};
    w->aenderung = FindFirstChangeNotificationA(
        ordner, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    w->ende = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (w->aenderung == INVALID_HANDLE_VALUE || !w->ende) return schliesse(w);
    w->faden = CreateThread(nullptr, 0, wachen, w, 0, nullptr);
    if (!w->faden) return schliesse(w);
    setze_fach(hwnd, FACH_WACHE, reinterpret_cast<uintptr_t>(w));
}

void wache_gesehen(HWND hwnd) {
    if (WACHE_DATEN* w = wache(hwnd)) InterlockedExchange(&w->gemeldet, 0);
}

void ende_beobachtung(HWND hwnd) {
    WACHE_DATEN* w = reinterpret_cast<WACHE_DATEN*>(nimm_fach(hwnd, FACH_WACHE));
    if (!w) return;
    SetEvent(w->ende);
    WaitForSingleObject(w->faden, INFINITE);
    CloseHandle(w->faden);
    schliesse(w);
}
