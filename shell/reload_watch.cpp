// Reading a document again when its DVI file was rewritten: each window
// keeps the stamp (size and time) of the file it read; the frame's timer,
// the window's activation and the system's notification of a change in
// the file's folder compare it with the file's. A file still
// being written is left until it is complete; a reading that fails leaves
// the old page and waits for the next change.
#include <cstdio>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/document.h"
#include "engine/reload.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "resources/ids.h"
#include "shell/change_marks.h"
#include "shell/shell.h"

namespace {

const char* const UNVOLLSTAENDIG = "DVI-Datei noch unvollständig!";

bool laeuft = false;  // a reading again is under way (it yields)

PLAT_STEMPEL* stempel(HWND hwnd) { return reinterpret_cast<PLAT_STEMPEL*>(fach(hwnd, FACH_STEMPEL)); }

bool gleich(const PLAT_STEMPEL& a, const PLAT_STEMPEL& b) { return a.groesse == b.groesse && a.zeit == b.zeit; }

// Nothing is read again while any document is being read (the readers
// share the stream state), while a dialog or box holds the frame, or
// while the program is ending.
bool darf_lesen() {
    if (laeuft || quit_pending || !IsWindowEnabled(frame_hwnd())) return false;
    for (HWND w : dokument_fenster()) {
        DVI_DOC* d = doc_of(w);
        if (ist_belegt(w) || (d && d->status.reading)) return false;
    }
    return true;
}

void zeige(HWND hwnd, DVI_DOC* doc, int x, int y) {
    RECT r;
    GetWindowRect(hwnd, &r);
    berechne_rollbalken(hwnd, doc, static_cast<uint16_t>(r.right - r.left), static_cast<uint16_t>(r.bottom - r.top));
    SetScrollPos(hwnd, SB_HORZ, x, TRUE);
    SetScrollPos(hwnd, SB_VERT, y, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0)) == hwnd) UpdateMenu(doc);
}

// A look at a file still being written: a line in the file that the
// environment variable BW_BLICKE names, when it names one, so that a test
// can wait for the look; nothing the user sees changes.
void blick_notieren(const char* datei) {
    char pfad[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("BW_BLICKE", pfad, sizeof pfad);
    if (n == 0 || n >= sizeof pfad) return;
    HANDLE h = CreateFileA(pfad, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    char zeile[256];
    int len = std::snprintf(zeile, sizeof zeile, "unvollständig: %.200s\r\n", datei);
    DWORD geschrieben = 0;
    if (len > 0) WriteFile(h, zeile, static_cast<DWORD>(len), &geschrieben, nullptr);
    CloseHandle(h);
}

void lies_neu_ein(HWND hwnd, DVI_DOC* alt) {
    int x = GetScrollPos(hwnd, SB_HORZ), y = GetScrollPos(hwnd, SB_VERT);
    laeuft = true;
    belegt_anfang(hwnd);
    // The lines the reading says go to the info line once, the last.
    plat_info_sammeln(1);
    DVI_DOC* neu = lies_neu(alt);
    if (neu) {
        neu->close_pending = alt->close_pending;
        binde_doc(hwnd, neu);
        vergiss_bild(hwnd);
        // Needs the old record still: its fingerprints and page bitmaps.
        zeige_aenderungen(hwnd, alt, neu);
        if (alt->close_pending) neu->close_pending = 1;
    }
    plat_info_sammeln(0);
    belegt_ende(hwnd);
    laeuft = false;
    if (neu) {
        FreeDoc(alt);
        aenderung_ins_bild(hwnd, &x, &y);
        zeige(hwnd, neu, x, y);
    }
    erledige_wartende();
}

}  // namespace

void merke_stempel(HWND hwnd) {
    DVI_DOC* doc = doc_of(hwnd);
    if (!doc) return;
    PLAT_STEMPEL* s = stempel(hwnd);
    if (!s) {
        s = new PLAT_STEMPEL{};
        setze_fach(hwnd, FACH_STEMPEL, reinterpret_cast<uintptr_t>(s));
    }
    plat_file_stamp(doc->datei, s);
    beobachte_ordner(hwnd, doc->datei);
}

void vergiss_stempel(HWND hwnd) {
    ende_beobachtung(hwnd);
    delete reinterpret_cast<PLAT_STEMPEL*>(nimm_fach(hwnd, FACH_STEMPEL));
    vergiss_aenderungen(hwnd);
}

void pruefe_datei(HWND hwnd, bool sofort) {
    DVI_DOC* doc = doc_of(hwnd);
    PLAT_STEMPEL* alt = stempel(hwnd);
    if (!doc || !doc->seiten || !alt || !darf_lesen()) return;
    PLAT_STEMPEL jetzt;
    // A file that is gone for the moment (TeX removes it before writing)
    // counts as unchanged.
    if (!plat_file_stamp(doc->datei, &jetzt)) {
        if (sofort) Tos_Fatal(doc, 0, 3223);
        return;
    }
    // The fingerprints of the pages as read, for the next reading: from
    // the file while it is unchanged, or from the whole file in memory.
    if (!doc->abdruecke && (doc->cache_all || gleich(jetzt, *alt))) merke_seiten(doc);
    if (!sofort && gleich(jetzt, *alt)) return;
    // Complete, and still the file that was stamped: TeX may have written
    // the rest between the stamp and the look (a stale stamp would make
    // the next tick read the same file again).
    PLAT_STEMPEL danach;
    if (dvi_vollstaendig(doc->datei) != 1 || !plat_file_stamp(doc->datei, &danach) || !gleich(jetzt, danach)) {
        if (sofort) WriteLN(doc, UNVOLLSTAENDIG);
        blick_notieren(doc->datei);
        return;  // looked at again on the next tick
    }
    *alt = jetzt;  // a failed reading is tried again on the next change only
    lies_neu_ein(hwnd, doc);
}

void pruefe_alle_dateien() {
    if (IsIconic(frame_hwnd())) return;
    for (HWND w : dokument_fenster())
        if (IsWindow(w)) pruefe_datei(w, false);
}
