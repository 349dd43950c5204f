// The links of the page shown in a document window: the hand pointer and
// the target in the info line over a link, a click that follows it, and
// the places visited, back (Alt+Left) and forward (Alt+Right) as in a
// browser. The links are read from the document on first use and again
// for every new record (a reload makes one).
#include <cstring>
#include <string>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "resources/dialog_ids.h"
#include "resources/ids.h"
#include "text/links.h"
#include "shell/shell.h"

namespace {

// A place visited: the physical page and the scroll positions.
struct ORT {
    int32_t seite;
    int x, y;
};

struct VERWEIS_FENSTER {
    const DVI_DOC* doc = nullptr;  // whose links these are
    VERWEIS_DOK dok;
    bool gelesen = false;
    bool vergeblich = false;       // a page could not be read: idle time tries no more
    std::vector<ORT> zurueck, vor;
    bool beim_wandern = false;     // going back or forward: no new place
    const VERWEIS* gezeigt = nullptr;  // the link named in the info line
    bool klick_folgte = false;     // the last press followed a link
};

const size_t MAX_ORTE = 256;

VERWEIS_FENSTER* fenster_verweise(HWND hwnd) {
    VERWEIS_FENSTER* v = reinterpret_cast<VERWEIS_FENSTER*>(fach(hwnd, FACH_VERWEISE));
    if (!v) {
        v = new VERWEIS_FENSTER;
        setze_fach(hwnd, FACH_VERWEISE, reinterpret_cast<uintptr_t>(v));
    }
    return v;
}

// The links of the window's document, read once per record when `lesen`
// asks for them. Reading them runs every page for its text, which takes
// long in a big document: in idle time it gives way to whatever message
// comes (a key, a click) and is tried again at the next idle time; a click
// or the contents dialog read them at once. The pointer passing over the
// window only uses what was read.
VERWEIS_FENSTER* verweise(HWND hwnd, DVI_DOC* doc, bool lesen, bool nachgeben = false) {
    VERWEIS_FENSTER* v = fenster_verweise(hwnd);
    if (v->doc != doc) {
        v->doc = doc;
        v->gelesen = false;
        v->vergeblich = false;
        v->gezeigt = nullptr;
        v->dok = VERWEIS_DOK();
    }
    if (lesen && !v->gelesen && !doc->status.reading && !ist_belegt(hwnd)) {
        belegt_anfang(hwnd);
        plat_info_sammeln(1);
        plat_eingabe_bricht_ab(nachgeben ? 1 : 0);
        int16_t r = verweise_lesen(doc, &v->dok);
        plat_eingabe_bricht_ab(0);
        v->gelesen = r == 1;
        v->vergeblich = r < 0;
        plat_info_sammeln(0);
        belegt_ende(hwnd);
    }
    return v;
}

// The link under a point of the client area, or null.
const VERWEIS* verweis_bei(HWND hwnd, int x, int y, bool lesen = false) {
    DVI_DOC* doc = doc_of(hwnd);
    const SEITE* s = gezeigte_seite(doc);
    if (!s || !doc->seiten || doc->status.reading) return nullptr;
    VERWEIS_FENSTER* v = verweise(hwnd, doc, lesen);
    if (!v->gelesen) return nullptr;
    int32_t px = (x + GetScrollPos(hwnd, SB_HORZ)) * (int32_t)doc->status.hfaktor + s->x;
    int32_t py = (y + GetScrollPos(hwnd, SB_VERT)) * (int32_t)doc->status.vfaktor + s->y;
    for (const VERWEIS& r : v->dok.verweise)
        if (r.seite == doc->dseite && px >= r.x0 && px < r.x1 && py >= r.y0 && py < r.y1) return &r;
    return nullptr;
}

bool schema(const std::string& ziel, const char* praefix) {
    size_t n = std::strlen(praefix);
    return ziel.size() >= n && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ziel.c_str(), (int)n, praefix,
                                              (int)n) == CSTR_EQUAL;
}

// http, https and mailto go to the system; any other target only after
// the user said yes to it by its name.
void oeffne_extern(HWND hwnd, const std::string& ziel) {
    bool sicher = schema(ziel, "http://") || schema(ziel, "https://") || schema(ziel, "mailto:");
    if (!sicher) {
        std::string frage = "Verweis öffnen?\n\n" + ziel;
        if (MessageBoxA(hwnd, frage.c_str(), "Blattwerk", MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    }
    ShellExecuteA(hwnd, "open", ziel.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

ORT hier(HWND hwnd, const DVI_DOC* doc) {
    return ORT{doc->dseite, GetScrollPos(hwnd, SB_HORZ), GetScrollPos(hwnd, SB_VERT)};
}

void merke(std::vector<ORT>* liste, const ORT& o) {
    if (liste->size() >= MAX_ORTE) liste->erase(liste->begin());
    liste->push_back(o);
}

// A place shown again: its page, then its scroll positions.
void zeige_ort(HWND hwnd, DVI_DOC* doc, const ORT& o) {
    VERWEIS_FENSTER* v = fenster_verweise(hwnd);
    v->beim_wandern = true;
    bool da = o.seite == doc->dseite || zeige_seite_im_fenster(hwnd, doc, o.seite);
    if (IsWindow(hwnd) && doc_of(hwnd) == doc) fenster_verweise(hwnd)->beim_wandern = false;
    if (!da || !IsWindow(hwnd) || doc_of(hwnd) != doc) return;
    SetScrollPos(hwnd, SB_HORZ, o.x, TRUE);
    SetScrollPos(hwnd, SB_VERT, o.y, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A place in the document: its page, its place scrolled into view.
void springe(HWND hwnd, DVI_DOC* doc, const ZIEL& z) {
    ORT vorher = hier(hwnd, doc);
    VERWEIS_FENSTER* v = fenster_verweise(hwnd);
    if (z.seite != doc->dseite) {
        if (!zeige_seite_im_fenster(hwnd, doc, z.seite)) return;
        if (!IsWindow(hwnd) || doc_of(hwnd) != doc) return;
    } else {
        merke(&v->zurueck, vorher);
        v->vor.clear();
    }
    const SEITE* s = gezeigte_seite(doc);
    if (!s) return;
    RECT c;
    GetClientRect(hwnd, &c);
    int g = (int)doc->status.vfaktor;
    int by = g > 0 ? (int)((z.y - s->y) / g) : 0;
    SetScrollPos(hwnd, SB_VERT, by < 0 ? 0 : by, TRUE);
    (void)c;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The bookmarks into the list, indented by depth (UTF-8 to the system's
// characters).
void inhalt_fuellen(HWND hdlg, const VERWEIS_DOK& dok) {
    HWND liste = GetDlgItem(hdlg, IDC_INHALT_LISTE);
    for (const LESEZEICHEN& z : dok.lesezeichen) {
        int tiefe = z.tiefe < 1 ? 0 : z.tiefe > 16 ? 15 : z.tiefe - 1;
        std::string text = std::string((size_t)tiefe * 4, ' ') + z.titel;
        int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
        if (n <= 0) continue;
        std::vector<wchar_t> w((size_t)n);
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, w.data(), n);
        SendMessageW(liste, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.data()));
    }
    SendMessageA(liste, LB_SETCURSEL, 0, 0);
}

INT_PTR CALLBACK InhaltDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        inhalt_fuellen(hdlg, *reinterpret_cast<const VERWEIS_DOK*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    bool doppelt = LOWORD(wParam) == IDC_INHALT_LISTE && HIWORD(wParam) == LBN_DBLCLK;
    if (LOWORD(wParam) == IDOK || doppelt) {
        LRESULT i = SendDlgItemMessageA(hdlg, IDC_INHALT_LISTE, LB_GETCURSEL, 0, 0);
        EndDialog(hdlg, i == LB_ERR ? 0 : i + 1);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void inhalt_dialog(HWND hwnd) {
    DVI_DOC* doc = doc_of(hwnd);
    if (!doc || !doc->seiten) return;
    VERWEIS_FENSTER* v = verweise(hwnd, doc, true);
    if (!v->gelesen) return;
    VERWEIS_DOK kopie = v->dok;  // the dialog yields: a reload may replace the links meanwhile
    HINSTANCE inst = hInst ? hInst : GetModuleHandleA(nullptr);
    INT_PTR gewaehlt = DialogBoxParamA(inst, MAKEINTRESOURCEA(DLG_INHALT), hwnd, InhaltDialog,
                                       reinterpret_cast<LPARAM>(&kopie));
    if (gewaehlt <= 0 || (size_t)gewaehlt > kopie.lesezeichen.size()) return;
    if (!IsWindow(hwnd) || doc_of(hwnd) != doc) return;
    const std::string& ziel = kopie.lesezeichen[(size_t)gewaehlt - 1].ziel;
    const ZIEL* z = ziel_suchen(kopie, ziel);
    if (!z) {
        WriteLN(doc, ("Ziel nicht gefunden: " + ziel).c_str());
        return;
    }
    ZIEL platz = *z;
    springe(hwnd, doc, platz);
}

bool verweis_cursor(HWND hwnd) {
    POINT p;
    if (!GetCursorPos(&p) || !ScreenToClient(hwnd, &p)) return false;
    const VERWEIS* r = verweis_bei(hwnd, p.x, p.y);
    if (!r) return false;
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return true;
}

void verweis_zeigen(HWND hwnd, int x, int y) {
    DVI_DOC* doc = doc_of(hwnd);
    if (!doc || !doc->seiten) return;
    const VERWEIS* r = verweis_bei(hwnd, x, y);
    VERWEIS_FENSTER* v = fenster_verweise(hwnd);
    if (r == v->gezeigt) return;
    v->gezeigt = r;
    if (!r) return;
    std::string text = r->ziel;
    if (r->intern) {
        const ZIEL* z = ziel_suchen(v->dok, r->ziel);
        text = z ? "Seite " + std::to_string(z->seite + 1) : "Ziel nicht gefunden: " + r->ziel;
    }
    WriteLN(doc, text.c_str());
}

bool verweis_klick(HWND hwnd, int x, int y) {
    DVI_DOC* doc = doc_of(hwnd);
    const VERWEIS* r = verweis_bei(hwnd, x, y, true);
    fenster_verweise(hwnd)->klick_folgte = r != nullptr;
    if (!r) return false;
    std::string ziel = r->ziel;
    if (!r->intern) {
        oeffne_extern(hwnd, ziel);
        return true;
    }
    const ZIEL* z = ziel_suchen(fenster_verweise(hwnd)->dok, ziel);
    if (!z) {
        WriteLN(doc, ("Ziel nicht gefunden: " + ziel).c_str());
        return true;
    }
    ZIEL kopie = *z;
    springe(hwnd, doc, kopie);
    return true;
}

bool klick_folgte_verweis(HWND hwnd) { return fenster_verweise(hwnd)->klick_folgte; }

void ort_verlassen(HWND hwnd, int32_t seite, int x, int y) {
    VERWEIS_FENSTER* v = fenster_verweise(hwnd);
    if (v->beim_wandern) return;
    merke(&v->zurueck, ORT{seite, x, y});
    v->vor.clear();
}

bool wandern(HWND hwnd, bool zurueck) {
    DVI_DOC* doc = doc_of(hwnd);
    if (!doc || !doc->seiten) return false;
    VERWEIS_FENSTER* v = fenster_verweise(hwnd);
    std::vector<ORT>& von = zurueck ? v->zurueck : v->vor;
    std::vector<ORT>& nach = zurueck ? v->vor : v->zurueck;
    if (von.empty()) return true;
    ORT o = von.back();
    von.pop_back();
    merke(&nach, hier(hwnd, doc));
    zeige_ort(hwnd, doc, o);
    return true;
}

void vergiss_verweise(HWND hwnd) { delete reinterpret_cast<VERWEIS_FENSTER*>(nimm_fach(hwnd, FACH_VERWEISE)); }

bool verweise_im_leerlauf(HWND hwnd) {
    DVI_DOC* doc = hwnd ? doc_of(hwnd) : nullptr;
    // A file read a page at a time (a big one) is not run through in idle
    // time: its links are read by the first click or the contents dialog.
    if (!doc || !doc->seiten || !doc->cache_all) return false;
    VERWEIS_FENSTER* v = fenster_verweise(hwnd);
    if (v->doc == doc && (v->gelesen || v->vergeblich)) return false;
    return verweise(hwnd, doc, true, true)->gelesen;
}
