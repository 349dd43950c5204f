// The viewer's speed where the user waits, printed, never asserted: the
// real frame and document window, driven by posted messages as the keys,
// the scroll bar and a dropped file send them, timed from the message to
// the end of the paint that follows it, and to the end of all the work it
// caused (the window title comes after the page). Beside each figure the
// same operation on a plain MDI frame of the system's own (the baseline,
// measured in the same run) and the difference, which is the figure that
// counts: absolute times under Wine on a shared machine vary several-fold.
// Pages are read ahead in idle time as the program's own loop does;
// between two measurements the loop runs until nothing is left to do.
// The edit loop: a file rewritten as TeX does (truncated, written in
// blocks, closed) until its new page is painted. Win32 only, run under Wine:
//   bench/viewer.sh [BUILD_DIR]   (or: wine bw_bench_viewer.exe FIXTURES [RUNS])
// FIXTURES is the build's fixtures folder as a Windows path.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "platform/display.h"
#include "resources/ids.h"
#include "bench/baseline_window.h"
#include "shell/shell.h"
#include "tests/gui/test_frame.h"
#include "tests/support/test_doc.h"

namespace {

LARGE_INTEGER frequenz;

double jetzt_ms() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequenz.QuadPart);
}

bool ist_dokumentfenster(HWND w) {
    char klasse[16];
    return w && GetClassNameA(w, klasse, sizeof klasse) && std::string(klasse) == "ChildDVI";
}

// The end of the first paint of a document window that shows its page
// (not minimised) since the message was posted, or below 0. Paints come
// from the queue or, sent by the program itself, straight to the window.
double erstes_bild;

void gemalt(HWND w) {
    if (!(ist_dokumentfenster(w) || ist_basis_kind(w)) || IsIconic(w)) return;
    if (erstes_bild < 0) {
        GdiFlush();
        erstes_bild = jetzt_ms();
    }
}

LRESULT CALLBACK nach_fensterfunktion(int code, WPARAM w, LPARAM l) {
    const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(l);
    if (code == HC_ACTION && m && m->message == WM_PAINT) gemalt(m->hwnd);
    return CallNextHookEx(nullptr, code, w, l);
}

// The program's message loop until nothing is left to do, paints
// included (they come last); with `voraus` the idle time reads ahead, as
// the program's loop does.
void bis_zur_ruhe(bool voraus = false) {
    MSG msg;
    for (;;) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            HACCEL accel = reinterpret_cast<HACCEL>(hAccelFrame);
            // The viewer's keys for the viewer's windows only, not the baseline's.
            bool eigen = msg.hwnd && GetAncestor(msg.hwnd, GA_ROOT) == frame_hwnd();
            if (eigen && TranslateMDISysAccel(client_hwnd(), &msg)) continue;
            if (eigen && TranslateAcceleratorA(frame_hwnd(), accel, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (msg.message == WM_PAINT) gemalt(msg.hwnd);
        }
        if (!voraus || !lies_voraus_im_leerlauf()) break;
    }
    GdiFlush();
}

// Whether the idle time before a measurement reads ahead.
bool voraus_lesen = true;

// Milliseconds from the message to the painted page (below 0 without a
// paint) and to the end of everything it caused.
struct MESSUNG {
    double bild_ms;
    double ms;
};

MESSUNG miss(HWND ziel, UINT nachricht, WPARAM w, LPARAM l) {
    bis_zur_ruhe(voraus_lesen);
    erstes_bild = -1;
    double t0 = jetzt_ms();
    PostMessageA(ziel, nachricht, w, l);
    bis_zur_ruhe();
    double t1 = jetzt_ms();
    return {erstes_bild < 0 ? -1 : erstes_bild - t0, t1 - t0};
}

HWND aktives_fenster() { return reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0)); }

DVI_DOC* aktives_doc() {
    HWND w = aktives_fenster();
    return w ? doc_of(w) : nullptr;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double bestes(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

std::vector<double> bis_bild(const std::vector<MESSUNG>& reihe) {
    std::vector<double> r;
    for (const MESSUNG& m : reihe) r.push_back(m.bild_ms < 0 ? m.ms : m.bild_ms);
    return r;
}

std::vector<double> bis_ende(const std::vector<MESSUNG>& reihe) {
    std::vector<double> r;
    for (const MESSUNG& m : reihe) r.push_back(m.ms);
    return r;
}

int ohne_bild(const std::vector<MESSUNG>& reihe) {
    int n = 0;
    for (const MESSUNG& m : reihe) n += m.bild_ms < 0;
    return n;
}

// Median and best of a series, beside the median and best of its
// baseline (none: empty) and the difference of the medians.
void zeile_von(const char* was, const std::vector<double>& ms, const std::vector<double>& basis, double ziel,
               int ohne_paint = 0) {
    if (ms.empty()) {
        std::printf("%-46s  (not measured)\n", was);
        return;
    }
    std::printf("%-46s %7.2f ms (best %6.2f)", was, median(ms), bestes(ms));
    if (!basis.empty())
        std::printf("  baseline %7.2f (best %6.2f)  difference %+7.2f", median(basis), bestes(basis),
                    median(ms) - median(basis));
    if (ziel > 0) std::printf("  (aim %.0f)", ziel);
    if (ohne_paint) std::printf("  %d without a paint", ohne_paint);
    std::printf("\n");
}

// The baseline's series, measured on its own frame before the viewer's.
struct BASIS {
    std::vector<MESSUNG> oeffnen;  // child made and maximised
    std::vector<MESSUNG> titel;    // the maximised child's title set, painted once
    std::vector<MESSUNG> schlicht; // the same set plainly
    std::vector<MESSUNG> bild;     // the child repainted whole
    std::vector<MESSUNG> ohne_balken, mit_balken;    // ... with its horizontal bar hidden, shown
    std::vector<MESSUNG> ohne_vbalken, mit_vbalken;  // ... with its vertical bar hidden, shown
};

BASIS miss_basis(HWND rahmen, int runs) {
    BASIS b;
    basis_zeigen(rahmen);
    bis_zur_ruhe();
    for (int i = 0; i < runs; ++i) {
        b.oeffnen.push_back(miss(rahmen, BASIS_KIND_AUF, 0, 0));
        if (i + 1 < runs) miss(rahmen, BASIS_KIND_ZU, 0, 0);
    }
    for (int i = 0; i < runs; ++i) b.titel.push_back(miss(rahmen, WM_KEYDOWN, VK_RETURN, 0));
    for (int i = 0; i < runs; ++i) b.schlicht.push_back(miss(rahmen, WM_KEYUP, VK_RETURN, 0));
    for (int i = 0; i < runs; ++i) b.bild.push_back(miss(rahmen, WM_CHAR, '>', 0));
    for (int i = 0; i < runs; ++i) {
        b.ohne_balken.push_back(miss(rahmen, WM_CHAR, '(', 0));
        b.mit_balken.push_back(miss(rahmen, WM_CHAR, ')', 0));
    }
    for (int i = 0; i < runs; ++i) {
        b.ohne_vbalken.push_back(miss(rahmen, WM_CHAR, '[', 0));
        b.mit_vbalken.push_back(miss(rahmen, WM_CHAR, ']', 0));
    }
    ShowWindow(rahmen, SW_HIDE);
    bis_zur_ruhe();
    return b;
}

struct LAUF {
    std::string dvi;
    int runs;
};

void schliesse_alle() {
    close_all_docs();
    bis_zur_ruhe();
}

// Opens the document as a drop on the frame does: until page 1 is painted.
MESSUNG oeffne(const LAUF& lauf) {
    HGLOBAL h = abwurf({lauf.dvi});
    return miss(frame_hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(h), 0);
}

void taste(std::vector<MESSUNG>& reihe, UINT nachricht, WPARAM w) { reihe.push_back(miss(frame_hwnd(), nachricht, w, 0)); }

void einstellen(const std::string& fixtures, int32_t dpi) {
    settings_reset();
    VERSION = EM_TEX;
    setze_text(FONTPATH1, sizeof FONTPATH1, (fixtures + "\\trees\\emtex").c_str());
    setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
    setze_text(MISSING, sizeof MISSING, "bench_missing.fnt");
    H_DPI = V_DPI = dpi;
    SCRDPI = static_cast<int16_t>(dpi);  // the document opens at zoom step 1
    USER = EX;                            // no boxes
}

// Page turns by Return, `runs` of them, with or without reading ahead.
std::vector<MESSUNG> blaettere(int runs, bool voraus) {
    voraus_lesen = voraus;
    std::vector<MESSUNG> r;
    for (int i = 0; i < runs; ++i) taste(r, WM_KEYDOWN, VK_RETURN);
    voraus_lesen = true;
    return r;
}

void turn_zeilen(const char* was, const std::vector<MESSUNG>& reihe, const BASIS& b, double ziel_bild,
                 double ziel) {
    std::string bild = std::string(was) + ", painted";
    std::string ende = std::string(was) + ", all done";
    zeile_von(bild.c_str(), bis_bild(reihe), {}, ziel_bild, ohne_bild(reihe));
    zeile_von(ende.c_str(), bis_ende(reihe), bis_ende(b.titel), ziel);
}

// One resolution: opening, page turns at step 1 (and at step 3), zoom
// changes, scroll steps; aims as differences to the baseline.
void bei(const std::string& fixtures, const LAUF& lauf, const BASIS& b, int32_t dpi, bool auch_stufe_3) {
    einstellen(fixtures, dpi);
    std::printf("--- %d dpi\n", dpi);
    std::vector<MESSUNG> oeffnen;
    for (int i = 0; i < lauf.runs; ++i) {
        oeffnen.push_back(oeffne(lauf));
        DVI_DOC* doc = aktives_doc();
        if (!doc || doc->dseite != 0) {
            std::printf("the document did not open at page 1: %s\n", lauf.dvi.c_str());
            return;
        }
        if (i + 1 < lauf.runs) schliesse_alle();
    }
    zeile_von("open long.dvi, page 1 painted", bis_bild(oeffnen), bis_bild(b.oeffnen), 10, ohne_bild(oeffnen));
    zeile_von("open long.dvi, all done", bis_ende(oeffnen), bis_ende(b.oeffnen), 0);

    turn_zeilen("next page, not read ahead", blaettere(lauf.runs, false), b, 0, 5);
    turn_zeilen("next page, read ahead", blaettere(lauf.runs, true), b, 0, 5);

    std::vector<MESSUNG> rollen;
    HWND w = aktives_fenster();
    for (int i = 0; i < lauf.runs; ++i)
        rollen.push_back(miss(w, WM_VSCROLL, (i & 1) ? SB_LINEUP : SB_LINEDOWN, 0));
    zeile_von("scroll step (one line), zoom step 1", bis_ende(rollen), {}, 0);

    std::vector<MESSUNG> kleiner, groesser;
    for (int i = 0; i < lauf.runs; ++i) {
        taste(kleiner, WM_CHAR, '>');
        taste(groesser, WM_CHAR, '<');
    }
    zeile_von("zoom change 1 -> 2 ('>'), all done", bis_ende(kleiner), bis_ende(b.bild), 10);
    zeile_von("zoom change 2 -> 1 ('<'), all done", bis_ende(groesser), bis_ende(b.bild), 10);
    // At 101 dpi the page at step 2 fits the window's height, at step 1 it
    // does not: the vertical bar goes and comes back, as on the baseline.
    if (dpi == 101) {
        zeile_von("  the same beside a vertical bar hidden (1 -> 2)", bis_ende(kleiner), bis_ende(b.ohne_vbalken), 0);
        zeile_von("  the same beside a vertical bar shown (2 -> 1)", bis_ende(groesser), bis_ende(b.mit_vbalken), 0);
    }
    if (!auch_stufe_3) return;

    std::vector<MESSUNG> zu_3, zu_2;
    taste(zu_3, WM_CHAR, '>');
    zu_3.clear();
    for (int i = 0; i < lauf.runs; ++i) {
        taste(zu_3, WM_CHAR, '>');
        taste(zu_2, WM_CHAR, '<');
    }
    zeile_von("zoom change 2 -> 3 ('>'), all done", bis_ende(zu_3), bis_ende(b.bild), 10);
    zeile_von("zoom change 3 -> 2 ('<'), all done", bis_ende(zu_2), bis_ende(b.bild), 10);
    // At 300 dpi the page at step 3 fits the window's width, at step 2 it
    // does not: the horizontal bar goes and comes back, as on the baseline.
    zeile_von("  the same beside the horizontal bar hidden (2 -> 3)", bis_ende(zu_3), bis_ende(b.ohne_balken), 0);
    zeile_von("  the same beside the horizontal bar shown (3 -> 2)", bis_ende(zu_2), bis_ende(b.mit_balken), 0);
    std::vector<MESSUNG> leer;
    taste(leer, WM_CHAR, '>');
    DVI_DOC* doc = aktives_doc();
    if (!doc || doc->status.vfaktor != 3) {
        std::printf("zoom step 3 not reached\n");
        return;
    }
    turn_zeilen("next page at zoom step 3, not read ahead", blaettere(lauf.runs, false), b, 0, 0);
    std::vector<MESSUNG> voraus = blaettere(lauf.runs, true);
    zeile_von("next page at zoom step 3, read ahead, painted", bis_bild(voraus), bis_bild(b.bild), 3,
              ohne_bild(voraus));
    zeile_von("next page at zoom step 3, read ahead, all done", bis_ende(voraus), bis_ende(b.titel), 5);
}

// The edit loop: the file rewritten as TeX writes it, in blocks of
// 8 KB, alternately with the contents of two documents.
bool schreibe_wie_tex(const std::string& pfad, const std::string& bytes) {
    HANDLE h = CreateFileA(pfad.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool gut = true;
    for (size_t ab = 0; ab < bytes.size() && gut; ab += 8192) {
        DWORD n = static_cast<DWORD>(std::min<size_t>(8192, bytes.size() - ab)), geschrieben = 0;
        gut = WriteFile(h, bytes.data() + ab, n, &geschrieben, nullptr) && geschrieben == n;
    }
    CloseHandle(h);
    return gut;
}

// Milliseconds from the close of the rewritten file until the folder's
// notification arrives (the system's share), below 0 after 3 s.
double benachrichtigung(const std::string& ordner, const std::string& pfad, const std::string& bytes) {
    HANDLE h = FindFirstChangeNotificationA(ordner.c_str(), FALSE,
                                            FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    if (h == INVALID_HANDLE_VALUE) return -1;
    schreibe_wie_tex(pfad, bytes);
    double t1 = jetzt_ms();
    // The first notification may come before the close; what counts is
    // one after it: wait for the last of a burst.
    double zuletzt = -1;
    while (WaitForSingleObject(h, zuletzt < 0 ? 3000 : 30) == WAIT_OBJECT_0) {
        zuletzt = jetzt_ms() - t1;
        FindNextChangeNotification(h);
    }
    FindCloseChangeNotification(h);
    return zuletzt < 0 ? -1 : std::max(0.0, zuletzt);
}

// From the close of the rewritten file to its painted page, below 0
// when the window did not read it within 3 s.
double neu_bis_bild(const std::string& pfad, const std::string& bytes) {
    bis_zur_ruhe();
    HWND w = aktives_fenster();
    DVI_DOC* alt = w ? doc_of(w) : nullptr;
    if (!alt || !schreibe_wie_tex(pfad, bytes)) return -1;
    erstes_bild = -1;
    double t1 = jetzt_ms();
    while (jetzt_ms() - t1 < 3000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        bis_zur_ruhe();
        if (IsWindow(w) && doc_of(w) != alt && erstes_bild >= 0) return erstes_bild - t1;
    }
    return -1;
}

void edit_loop(const std::string& fixtures, int runs) {
    einstellen(fixtures, 101);
    std::printf("--- edit loop, 101 dpi\n");
    std::string a = file_text(fixtures + "\\dvi\\plain_fonts.dvi"), b = file_text(fixtures + "\\dvi\\latex_article.dvi");
    char voll[MAX_PATH];
    if (a.empty() || b.empty() || !GetFullPathNameA("zyklus.dvi", sizeof voll, voll, nullptr)) {
        std::printf("no documents for the edit loop\n");
        return;
    }
    std::string pfad = voll, ordner = pfad.substr(0, pfad.rfind('\\'));
    std::vector<double> system, fenster;
    for (int i = 0; i < runs; ++i) {
        double t = benachrichtigung(ordner, pfad, i & 1 ? a : b);
        if (t >= 0) system.push_back(t);
    }
    schreibe_wie_tex(pfad, a);
    LAUF lauf{pfad, 1};
    oeffne(lauf);
    int verpasst = 0;
    for (int i = 0; i < runs; ++i) {
        double t = neu_bis_bild(pfad, i & 1 ? a : b);
        if (t >= 0) fenster.push_back(t);
        else ++verpasst;
    }
    zeile_von("file rewritten (closed) to its painted page", fenster, system, 50);
    if (verpasst) std::printf("  %d rewrites not read within 3 s\n", verpasst);
    std::printf("  (baseline: the folder's notification itself, %zu of %d arrived)\n", system.size(), runs);
    schliesse_alle();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bw_bench_viewer FIXTURES_FOLDER [RUNS]\n");
        return 2;
    }
    QueryPerformanceFrequency(&frequenz);
    std::string fixtures = argv[1];
    LAUF lauf{fixtures + "\\dvi\\long.dvi", argc > 2 ? std::max(1, std::atoi(argv[2])) : 20};
    if (GetFileAttributesA(lauf.dvi.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "no %s: build the fixtures first\n", lauf.dvi.c_str());
        return 1;
    }
    SetWindowsHookExA(WH_CALLWNDPROCRET, nach_fensterfunktion, nullptr, GetCurrentThreadId());
    testrahmen_anlegen(true);
    hAccelFrame = reinterpret_cast<uintptr_t>(LoadAcceleratorsA(hInst, "AccMenuDVI"));
    MoveWindow(frame_hwnd(), 0, 0, 1024, 768, TRUE);
    ShowWindow(frame_hwnd(), SW_SHOW);
    UpdateWindow(frame_hwnd());
    bis_zur_ruhe();
    RECT r;
    GetClientRect(client_hwnd(), &r);
    std::printf("frame 1024 x 768, MDI client %ld x %ld; %s; median and best of %d runs\n", r.right, r.bottom,
                lauf.dvi.c_str(), lauf.runs);
    ShowWindow(frame_hwnd(), SW_HIDE);
    BASIS b = miss_basis(basis_anlegen(GetModuleHandleA(nullptr)), lauf.runs);
    ShowWindow(frame_hwnd(), SW_SHOW);
    bis_zur_ruhe();
    std::printf("baseline: title set %.2f ms (plainly %.2f), child made and maximised %.2f ms (painted %.2f), "
                "child repainted %.2f (the horizontal bar hidden %.2f, shown %.2f; the vertical %.2f, %.2f)\n",
                median(bis_ende(b.titel)), median(bis_ende(b.schlicht)), median(bis_ende(b.oeffnen)),
                median(bis_bild(b.oeffnen)), median(bis_ende(b.bild)), median(bis_ende(b.ohne_balken)),
                median(bis_ende(b.mit_balken)), median(bis_ende(b.ohne_vbalken)), median(bis_ende(b.mit_vbalken)));
    bei(fixtures, lauf, b, 101, false);
    schliesse_alle();
    bei(fixtures, lauf, b, 300, true);
    schliesse_alle();
    edit_loop(fixtures, lauf.runs);
    return 0;
}
