// The frame: MDI client, layout of info line and client, the frame's own
// commands and dropped files. Every other command goes to the active
// document window.
#include <cstring>
#include <string>

#include "config/param_file.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "resources/ids.h"
#include "shell/dialogs.h"
#include "shell/shell.h"

namespace {

const int NAME_PUFFER = 256;  // the file dialogs' buffers
const char DVI_FILTER[] = "DVI-Dateien\0*.dvi\0";
const char CNF_FILTER[] = "CNF-Dateien (*.cnf)\0*.cnf\0";

void erzeuge_client(HWND hwnd) {
    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = hMenuDVIWindow;
    ccs.idFirstChild = ID_ERSTES_KIND;
    HWND client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                  0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(ID_MDI_CLIENT), hInst, &ccs);
    hwndClient = reinterpret_cast<uintptr_t>(client);
}

// Widens a control of the info line to `rand` pixels short of the frame's
// right edge, measured from its left edge in the frame's client area.
void verbreitere(HWND info, int id, int breite, int rand) {
    HWND c = GetDlgItem(info, id);
    if (!c) return;
    RECT r;
    GetWindowRect(c, &r);
    POINT im_frame = {r.left, r.top};
    ScreenToClient(frame_hwnd(), &im_frame);
    POINT im_info = {r.left, r.top};
    ScreenToClient(info, &im_info);
    int w = breite - rand - im_frame.x;
    if (w < 1) w = 1;
    SetWindowPos(c, nullptr, im_info.x, im_info.y, w, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void bei_size(HWND hwnd, int breite, int hoehe) {
    HWND info = info_hwnd();
    int info_hoehe = 0;
    if (info) {
        RECT r;
        GetWindowRect(info, &r);
        info_hoehe = r.bottom - r.top;
        MoveWindow(info, 0, 0, breite, info_hoehe, TRUE);
        verbreitere(info, IDC_STATUS_RAHMEN, breite, 4);
        verbreitere(info, IDC_STATUS_TEXT, breite, 6);
    }
    HWND client = client_hwnd();
    if (client) {
        ShowWindow(client, SW_SHOW);
        MoveWindow(client, 0, info_hoehe, breite, hoehe > info_hoehe ? hoehe - info_hoehe : 0, TRUE);
    }
}

void warnung_3223(HWND hwnd, const char* pfad) {
    char text[256];
    load_text(3223, text);
    std::string kasten = std::string(text) + "\n" + pfad;
    MessageBoxA(hwnd, kasten.c_str(), "WARNUNG", MB_ICONSTOP | MB_OK);
}

// A parameter file chosen in a dialog; a path longer than PARA_DAT holds
// is refused rather than cut to a different file's name.
bool nimm_cnf_pfad(HWND hwnd, const char* pfad) {
    if (std::strlen(pfad) >= sizeof PARA_DAT) {
        warnung_3223(hwnd, pfad);
        return false;
    }
    setze_text(PARA_DAT, sizeof PARA_DAT, pfad);
    return true;
}

void cnf_laden(HWND hwnd) {
    char name[NAME_PUFFER];
    setze_text(name, sizeof name, PARA_DAT);
    if (CMUFileOpen(hwnd, "CNF-Datei laden", name, CNF_FILTER) && nimm_cnf_pfad(hwnd, name))
        read_parameter_datei(PARA_DAT);
}

void cnf_sichern(HWND hwnd) {
    char name[NAME_PUFFER];
    setze_text(name, sizeof name, vorschlag_zum_sichern());
    if (CMUFileSave(hwnd, "CNF-Datei sichern", name, CNF_FILTER, nullptr) && nimm_cnf_pfad(hwnd, name))
        write_parameter_datei(PARA_DAT);
}

void dvi_oeffnen(HWND hwnd) {
    char name[NAME_PUFFER] = "";
    if (!CMUFileOpen(hwnd, "DVI-Datei laden", name, DVI_FILTER, gemerkter_ordner())) return;
    merke_ordner(name);
    oeffne_datei(name);
}

void beenden() {
    if (close_all_docs()) DestroyWindow(frame_hwnd());
    else quit_pending = true;  // the rest closes when its reader returns
}

void drucker_einrichten(HWND hwnd) {
    PDlg.lStructSize = sizeof PDlg;
    PDlg.hwndOwner = hwnd;
    PDlg.Flags = PD_PRINTSETUP;
    PrintDlgA(&PDlg);
}

void dateien_fallen(HWND hwnd, HDROP drop) {
    // A box or a dialog is open: it has the program's attention, and a
    // drop now would open documents behind it.
    if (!IsWindowEnabled(hwnd)) {
        DragFinish(drop);
        return;
    }
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        if (quit_pending) break;  // "Beenden" came while a file was read
        char name[NAME_PUFFER + 1];
        if (DragQueryFileA(drop, i, name, sizeof name)) oeffne_datei(name);
    }
    DragFinish(drop);
}

// true when the command was handled completely.
bool bei_command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    switch (id) {
    case CM_NEBENEINANDER: SendMessageA(client_hwnd(), WM_MDITILE, 0, 0); return true;
    case CM_UEBEREINANDER: SendMessageA(client_hwnd(), WM_MDICASCADE, 0, 0); return true;
    case CM_SYMBOLE: SendMessageA(client_hwnd(), WM_MDIICONARRANGE, 0, 0); return true;
    case CM_NAECHSTES_FENSTER: SendMessageA(client_hwnd(), WM_MDINEXT, 0, 0); return true;
    case CM_VORIGES_FENSTER: SendMessageA(client_hwnd(), WM_MDINEXT, 0, 1); return true;
    case CM_BEENDEN:
    case CM_BEENDEN2: beenden(); return true;
    case CM_INFO:
    case CM_RAENDER:
    case CM_TEX_VERSION:
    case CM_LAYOUT: dialog_befehl(hwnd, id, nullptr); return true;
    case CM_DRUCKER_SETUP: drucker_einrichten(hwnd); return false;
    case CM_OEFFNEN: dvi_oeffnen(hwnd); return false;
    case CM_CNF_SICHERN: cnf_sichern(hwnd); return false;
    case CM_CNF_LADEN: cnf_laden(hwnd); return false;
    }
    if (zuletzt_oeffnen(id)) return false;
    if (id >= CM_CNF_LISTE && id < ID_ERSTES_KIND) {
        lade_gelistete_cnf(id - CM_CNF_LISTE);
        return false;
    }
    HWND aktiv = reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0));
    if (aktiv && IsWindow(aktiv)) SendMessageA(aktiv, WM_COMMAND, wParam, lParam);
    return false;
}

// The command line of another start: only our own kind of message, of a
// size we accept, one zero-terminated line without control characters.
// It is carried out once this message has returned, so that the other
// start can end at once.
LRESULT fremder_aufruf(HWND hwnd, const COPYDATASTRUCT* cds) {
    if (!cds || cds->dwData != KOPIE_KENNUNG || !cds->lpData) return FALSE;
    if (cds->cbData < 1 || cds->cbData > KOPIE_GROESSTE) return FALSE;
    const unsigned char* text = static_cast<const unsigned char*>(cds->lpData);
    if (text[cds->cbData - 1] != 0) return FALSE;
    for (DWORD i = 0; i + 1 < cds->cbData; ++i)
        if (text[i] < 32 || text[i] == 127) return FALSE;
    char* kopie = new char[cds->cbData];
    std::memcpy(kopie, text, cds->cbData);
    if (!PostMessageA(hwnd, WM_FREMDER_AUFRUF, 0, reinterpret_cast<LPARAM>(kopie))) {
        delete[] kopie;
        return FALSE;
    }
    return TRUE;
}

void fuehre_aus(HWND hwnd, char* text) {
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
    if (text[0] != 0 && !quit_pending) oeffne_befehl(text, true);
    delete[] text;
}

}  // namespace

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        hwndFrame = reinterpret_cast<uintptr_t>(hwnd);
        erzeuge_client(hwnd);
        return 0;
    case WM_SIZE:
        if (hwnd == frame_hwnd()) bei_size(hwnd, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_COMMAND:
        if (bei_command(hwnd, wParam, lParam)) return 0;
        break;
    case WM_MOUSEWHEEL: {
        // The wheel reaches the window with the focus: the active document
        // window takes it when the frame has it.
        HWND aktiv = reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0));
        if (aktiv && IsWindow(aktiv)) SendMessageA(aktiv, message, wParam, lParam);
        return 0;
    }
    case WM_DROPFILES:
        dateien_fallen(hwnd, reinterpret_cast<HDROP>(wParam));
        break;
    case WM_COPYDATA:
        return fremder_aufruf(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_FREMDER_AUFRUF:
        fuehre_aus(hwnd, reinterpret_cast<char*>(lParam));
        return 0;
    case WM_FENSTER_WEG:
        leere_arbeitsflaeche();
        return 0;
    case WM_TIMER:
        if (wParam == TIMER_DATEIEN) pruefe_alle_dateien();
        return 0;
    case WM_CLOSE:
        // Through "Beenden", so that every document is freed first.
        beenden();
        return 0;
    case WM_DESTROY:
        stand_sichern();
        DragAcceptFiles(hwnd, FALSE);
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProcA(hwnd, client_hwnd(), message, wParam, lParam);
}
