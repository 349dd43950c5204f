// Closing a document that is being read. The readers yield to the message
// loop, so a close (or "Beenden") can arrive under a running reader; the
// record must outlive it. Such a close is noted in close_pending and
// carried out once the reader has returned.
#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "engine/dispatcher.h"
#include "shell/shell.h"

namespace {

uintptr_t laufender_aufruf;  // innermost process_cmd of the frame, 0 none
uintptr_t letzter_aufruf;

void oeffnen_ende(uintptr_t aufruf) {
    for (HWND w : dokument_fenster())
        if (fach(w, FACH_OEFFNEN) == aufruf) setze_fach(w, FACH_OEFFNEN, 0);
}

HWND aktives_fenster() {
    if (!client_hwnd()) return nullptr;
    return reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0));
}

}  // namespace

std::vector<HWND> dokument_fenster() {
    std::vector<HWND> liste;
    if (!client_hwnd()) return liste;
    for (HWND w = GetWindow(client_hwnd(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindow(w, GW_OWNER)) continue;  // the caption of a minimised window
        char klasse[16];
        if (GetClassNameA(w, klasse, sizeof klasse) && std::strcmp(klasse, "ChildDVI") == 0) liste.push_back(w);
    }
    return liste;
}

void belegt_anfang(HWND hwnd) { setze_fach(hwnd, FACH_BELEGT, fach(hwnd, FACH_BELEGT) + 1); }

void belegt_ende(HWND hwnd) {
    uintptr_t n = fach(hwnd, FACH_BELEGT);
    setze_fach(hwnd, FACH_BELEGT, n ? n - 1 : 0);
}

bool ist_belegt(HWND hwnd) { return fach(hwnd, FACH_BELEGT) != 0 || fach(hwnd, FACH_OEFFNEN) != 0; }

void stempel_oeffnen(HWND hwnd) { setze_fach(hwnd, FACH_OEFFNEN, laufender_aufruf); }

bool wird_geoeffnet(HWND hwnd) { return fach(hwnd, FACH_OEFFNEN) != 0; }

void oeffne_befehl(const char* text, bool von_aussen) {
    std::vector<char> zeile(text, text + std::strlen(text) + 1);
    uintptr_t aussen = laufender_aufruf;
    laufender_aufruf = ++letzter_aufruf;
    uintptr_t dieser = laufender_aufruf;
    HWND aktiv = aktives_fenster();
    bool maximiert = aktiv && IsZoomed(aktiv);
    if (von_aussen) process_cmd_von_aussen(zeile.data(), hwndFrame);
    else process_cmd(1, zeile.data(), hwndFrame);
    laufender_aufruf = aussen;
    oeffnen_ende(dieser);
    erledige_wartende();
    // A window made for a file that did not open (minimised, which
    // restored the maximised one) is gone again: the document shown
    // before comes back as it was.
    if (maximiert && IsWindow(aktiv) && aktives_fenster() == aktiv && !IsZoomed(aktiv))
        SendMessageA(client_hwnd(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(aktiv), 0);
}

void oeffne_datei(const char* pfad) {
    std::string befehl = std::string("\"") + pfad + "\"";
    oeffne_befehl(befehl.c_str());
}

void erledige_wartende() {
    for (HWND w : dokument_fenster()) {
        DVI_DOC* doc = doc_of(w);
        if (!doc || !doc->close_pending || doc->status.reading || ist_belegt(w)) continue;
        doc->close_pending = 0;
        if (schliesse_doc(w)) SendMessageA(client_hwnd(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    }
    if (quit_pending && close_all_docs()) DestroyWindow(frame_hwnd());
}

// One child of the MDI client, for "Beenden": a window still being read
// refuses the query and closes later.
BOOL CALLBACK CloseEnumProc(HWND hwnd, LPARAM) {
    if (GetWindow(hwnd, GW_OWNER)) return TRUE;
    SendMessageA(client_hwnd(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0);
    if (SendMessageA(hwnd, WM_QUERYENDSESSION, 0, 0))
        SendMessageA(client_hwnd(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
    return TRUE;
}

bool close_all_docs() {
    if (client_hwnd()) EnumChildWindows(client_hwnd(), CloseEnumProc, 0);
    return dokument_fenster().empty();
}
