// The viewer's speed where the user waits, printed, never asserted: the
// real frame and document window, driven by posted messages as the keys,
// the scroll bar and a dropped file send them, timed from the message to
// the end of the paint that follows it, and to the end of all the work it
// caused (the window title comes after the page). Beside each figure the
// same operation on a plain MDI frame of the system's own (the baseline)
// and the difference, which is the figure that counts: absolute times
// under Wine on a shared machine vary several-fold, also within a run.
// So both frames are shown side by side, each measurement of the viewer
// is followed at once by those of its baselines, and the difference is
// the median of the differences of these pairs.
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

#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "platform/display.h"
#include "platform/platform.h"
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

// The end of the first paint of a document window (or the baseline's
// child) that shows its page (not minimised) since the message was
// posted, or below 0.
double erstes_bild;

void gemalt(HWND w) {
    if (erstes_bild >= 0 || IsIconic(w)) return;
    GdiFlush();
    erstes_bild = jetzt_ms();
}

// Paints are seen by the window classes' own procedures, wrapped: they
// come from the queue or, sent by the program itself, straight to the
// window. A hook on sent messages would see them too, but under Wine it
// costs every message the program sends two or three round trips to the
// window system, which the program does not have in use.
WNDPROC dokument_proc, basis_kind_proc;

template <WNDPROC* ursprung>
LRESULT CALLBACK beobachtet(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProcA(*ursprung, w, m, wp, lp);
    if (m == WM_PAINT) gemalt(w);
    return r;
}

// The class registered again with its procedure wrapped, before any
// window of it is made.
template <WNDPROC* ursprung>
void beobachte(const char* klasse) {
    WNDCLASSA wc;
    HINSTANCE inst = GetModuleHandleA(nullptr);
    if (!GetClassInfoA(inst, klasse, &wc)) return;
    *ursprung = wc.lpfnWndProc;
    UnregisterClassA(klasse, inst);
    wc.lpfnWndProc = beobachtet<ursprung>;
    RegisterClassA(&wc);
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
            bool taste = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
            bool eigen = taste && msg.hwnd && GetAncestor(msg.hwnd, GA_ROOT) == frame_hwnd();
            if (eigen && TranslateMDISysAccel(client_hwnd(), &msg)) continue;
            if (eigen && TranslateAcceleratorA(frame_hwnd(), accel, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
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

// The frame a message goes to is made the active window first, as it is
// when the user works in it (the other frame's caption turns inactive
// before the clock starts).
MESSUNG miss(HWND ziel, UINT nachricht, WPARAM w, LPARAM l) {
    HWND rahmen = GetAncestor(ziel, GA_ROOT);
    if (rahmen && GetActiveWindow() != rahmen) SetActiveWindow(rahmen);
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

// The median of the differences of two series taken in pairs (the same
// index), or of their medians when they were not taken in pairs.
double differenz(const std::vector<double>& ms, const std::vector<double>& basis, bool gepaart) {
    if (!gepaart || ms.size() != basis.size()) return median(ms) - median(basis);
    std::vector<double> d;
    for (size_t i = 0; i < ms.size(); ++i) d.push_back(ms[i] - basis[i]);
    return median(d);
}

// Median and best of a series, beside the median and best of its
// baseline (none: empty) and the difference.
void zeile_von(const char* was, const std::vector<double>& ms, const std::vector<double>& basis, double ziel,
               int ohne_paint = 0, bool gepaart = true) {
    if (ms.empty()) {
        std::printf("%-46s  (not measured)\n", was);
        return;
    }
    std::printf("%-46s %7.2f ms (best %6.2f)", was, median(ms), bestes(ms));
    if (!basis.empty())
        std::printf("  baseline %7.2f (best %6.2f)  difference %+7.2f", median(basis), bestes(basis),
                    differenz(ms, basis, gepaart));
    if (ziel > 0) std::printf("  (aim %.0f)", ziel);
    if (ohne_paint) std::printf("  %d without a paint", ohne_paint);
    std::printf("\n");
}

// The baseline's operations, on its own frame beside the viewer's: a
// child made and maximised (after the last one closed), the maximised
// child's title set (painted once; or plainly), the child repainted
// whole, also with its horizontal or vertical bar hidden or shown.
enum BASIS_ART { B_AUF, B_TITEL, B_SCHLICHT, B_BILD, B_OHNE_H, B_MIT_H, B_OHNE_V, B_MIT_V, B_ARTEN };
HWND basis_rahmen;

MESSUNG basis_mal(BASIS_ART art) {
    switch (art) {
    case B_AUF:
        miss(basis_rahmen, BASIS_KIND_ZU, 0, 0);
        return miss(basis_rahmen, BASIS_KIND_AUF, 0, 0);
    case B_TITEL: return miss(basis_rahmen, WM_KEYDOWN, VK_RETURN, 0);
    case B_SCHLICHT: return miss(basis_rahmen, WM_KEYUP, VK_RETURN, 0);
    case B_BILD: return miss(basis_rahmen, WM_CHAR, '>', 0);
    case B_OHNE_H: return miss(basis_rahmen, WM_CHAR, '(', 0);
    case B_MIT_H: return miss(basis_rahmen, WM_CHAR, ')', 0);
    case B_OHNE_V: return miss(basis_rahmen, WM_CHAR, '[', 0);
    default: return miss(basis_rahmen, WM_CHAR, ']', 0);
    }
}

// A viewer series and, for each of its measurements, those of the
// baselines taken right after it.
struct SERIE {
    std::vector<MESSUNG> viewer;
    std::vector<MESSUNG> basis[B_ARTEN];
};

void dazu(SERIE& s, MESSUNG m, const std::vector<BASIS_ART>& arten) {
    s.viewer.push_back(m);
    for (BASIS_ART a : arten) s.basis[a].push_back(basis_mal(a));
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

MESSUNG taste(UINT nachricht, WPARAM w) { return miss(frame_hwnd(), nachricht, w, 0); }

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

// Page turns by Return, `runs` of them, with or without reading ahead,
// each followed by the baseline's title set and repaint.
SERIE blaettere(int runs, bool voraus) {
    SERIE r;
    voraus_lesen = voraus;
    for (int i = 0; i < runs; ++i) dazu(r, taste(WM_KEYDOWN, VK_RETURN), {B_TITEL, B_BILD});
    voraus_lesen = true;
    return r;
}

void turn_zeilen(const char* was, const SERIE& reihe, double ziel_bild, double ziel) {
    std::string bild = std::string(was) + ", painted";
    std::string ende = std::string(was) + ", all done";
    zeile_von(bild.c_str(), bis_bild(reihe.viewer), {}, ziel_bild, ohne_bild(reihe.viewer));
    zeile_von(ende.c_str(), bis_ende(reihe.viewer), bis_ende(reihe.basis[B_TITEL]), ziel);
}

// Zoom changes there ('>') and back ('<'), `runs` of each, each beside
// the baseline's repaint and its repaint with the bar `balken` (B_OHNE_H
// or B_OHNE_V; none: B_ARTEN) hidden there and shown back.
void zoom_zeilen(const char* hin, const char* her, int runs, BASIS_ART balken, const char* hin_b, const char* her_b) {
    std::vector<BASIS_ART> hin_arten{B_BILD}, her_arten{B_BILD};
    if (balken != B_ARTEN) {
        hin_arten.push_back(balken);
        her_arten.push_back(static_cast<BASIS_ART>(balken + 1));
    }
    SERIE kleiner, groesser;
    for (int i = 0; i < runs; ++i) {
        dazu(kleiner, taste(WM_CHAR, '>'), hin_arten);
        dazu(groesser, taste(WM_CHAR, '<'), her_arten);
    }
    zeile_von(hin, bis_ende(kleiner.viewer), bis_ende(kleiner.basis[B_BILD]), 10);
    zeile_von(her, bis_ende(groesser.viewer), bis_ende(groesser.basis[B_BILD]), 10);
    if (balken == B_ARTEN) return;
    zeile_von(hin_b, bis_ende(kleiner.viewer), bis_ende(kleiner.basis[balken]), 0);
    zeile_von(her_b, bis_ende(groesser.viewer), bis_ende(groesser.basis[balken + 1]), 0);
}

// One resolution: opening, page turns at step 1 (and at step 3), zoom
// changes, scroll steps; aims as differences to the baseline.
void bei(const std::string& fixtures, const LAUF& lauf, int32_t dpi, bool auch_stufe_3) {
    einstellen(fixtures, dpi);
    std::printf("--- %d dpi\n", dpi);
    SERIE oeffnen;
    for (int i = 0; i < lauf.runs; ++i) {
        if (i > 0) schliesse_alle();
        dazu(oeffnen, oeffne(lauf), {B_AUF});
        DVI_DOC* doc = aktives_doc();
        if (!doc || doc->dseite != 0) {
            std::printf("the document did not open at page 1: %s\n", lauf.dvi.c_str());
            return;
        }
    }
    zeile_von("open long.dvi, page 1 painted", bis_bild(oeffnen.viewer), bis_bild(oeffnen.basis[B_AUF]), 10,
              ohne_bild(oeffnen.viewer));
    zeile_von("open long.dvi, all done", bis_ende(oeffnen.viewer), bis_ende(oeffnen.basis[B_AUF]), 0);

    turn_zeilen("next page, not read ahead", blaettere(lauf.runs, false), 0, 5);
    turn_zeilen("next page, read ahead", blaettere(lauf.runs, true), 0, 5);

    std::vector<MESSUNG> rollen;
    HWND w = aktives_fenster();
    for (int i = 0; i < lauf.runs; ++i)
        rollen.push_back(miss(w, WM_VSCROLL, (i & 1) ? SB_LINEUP : SB_LINEDOWN, 0));
    zeile_von("scroll step (one line), zoom step 1", bis_ende(rollen), {}, 0);

    // At 101 dpi the page at step 2 fits the window's height, at step 1 it
    // does not: the vertical bar goes and comes back, as on the baseline.
    zoom_zeilen("zoom change 1 -> 2 ('>'), all done", "zoom change 2 -> 1 ('<'), all done", lauf.runs,
                dpi == 101 ? B_OHNE_V : B_ARTEN, "  the same beside a vertical bar hidden (1 -> 2)",
                "  the same beside a vertical bar shown (2 -> 1)");
    if (!auch_stufe_3) return;

    taste(WM_CHAR, '>');
    // At 300 dpi the page at step 3 fits the window's width, at step 2 it
    // does not: the horizontal bar goes and comes back, as on the baseline.
    zoom_zeilen("zoom change 2 -> 3 ('>'), all done", "zoom change 3 -> 2 ('<'), all done", lauf.runs, B_OHNE_H,
                "  the same beside the horizontal bar hidden (2 -> 3)",
                "  the same beside the horizontal bar shown (3 -> 2)");
    taste(WM_CHAR, '>');
    DVI_DOC* doc = aktives_doc();
    if (!doc || doc->status.vfaktor != 3) {
        std::printf("zoom step 3 not reached\n");
        return;
    }
    turn_zeilen("next page at zoom step 3, not read ahead", blaettere(lauf.runs, false), 0, 0);
    SERIE voraus = blaettere(lauf.runs, true);
    zeile_von("next page at zoom step 3, read ahead, painted", bis_bild(voraus.viewer),
              bis_bild(voraus.basis[B_BILD]), 3, ohne_bild(voraus.viewer));
    zeile_von("next page at zoom step 3, read ahead, all done", bis_ende(voraus.viewer),
              bis_ende(voraus.basis[B_TITEL]), 5);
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
    zeile_von("file rewritten (closed) to its painted page", fenster, system, 50, 0, false);
    if (verpasst) std::printf("  %d rewrites not read within 3 s\n", verpasst);
    std::printf("  (baseline: the folder's notification itself, %zu of %d arrived)\n", system.size(), runs);
    schliesse_alle();
}

}  // namespace

// What the viewer holds after opening a document and showing page 1, by
// the engine's own accounting, with the bytes it read of the file and the
// time to the painted page: the long fixture document and the one of
// 20,000 pages, which is read a page at a time.
void speicher_zeilen(const std::string& fixtures) {
    einstellen(fixtures, 101);
    std::printf("--- memory after opening, 101 dpi (engine's accounting)\n");
    for (const char* name : {"long", "pages20000"}) {
        std::string dvi = fixtures + "\\dvi\\" + name + ".dvi";
        if (GetFileAttributesA(dvi.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        plat_reset_memory_peak();
        size_t vorher = plat_memory_in_use();
        int64_t gelesen = dvi_bytes_gelesen;
        MESSUNG m = oeffne(LAUF{dvi, 1});
        bis_zur_ruhe();
        DVI_DOC* doc = aktives_doc();
        std::printf("%-16s %9.2f ms to page 1  held %7zu KB  peak %7zu KB  read %8lld KB of the file%s\n", name,
                    m.bild_ms < 0 ? m.ms : m.bild_ms, (plat_memory_in_use() - vorher) / 1024,
                    (plat_memory_peak() - vorher) / 1024, (long long)((dvi_bytes_gelesen - gelesen) / 1024),
                    doc && doc->cache_all ? " (held whole)" : "");
        schliesse_alle();
    }
}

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
    testrahmen_anlegen(true);
    beobachte<&dokument_proc>("ChildDVI");
    hAccelFrame = reinterpret_cast<uintptr_t>(LoadAcceleratorsA(hInst, "AccMenuDVI"));
    MoveWindow(frame_hwnd(), 0, 0, 1024, 768, TRUE);
    ShowWindow(frame_hwnd(), SW_SHOW);
    UpdateWindow(frame_hwnd());
    bis_zur_ruhe();
    RECT r;
    GetClientRect(client_hwnd(), &r);
    std::printf("frame 1024 x 768, MDI client %ld x %ld; %s; median and best of %d runs\n", r.right, r.bottom,
                lauf.dvi.c_str(), lauf.runs);
    // The baseline's frame right of the viewer's (the screen is two
    // frames wide), with one child maximised.
    basis_rahmen = basis_anlegen(GetModuleHandleA(nullptr));
    beobachte<&basis_kind_proc>(BASIS_KIND_KLASSE);
    MoveWindow(basis_rahmen, 1024, 0, 1024, 768, FALSE);
    basis_zeigen(basis_rahmen);
    miss(basis_rahmen, BASIS_KIND_AUF, 0, 0);
    SERIE titel;
    for (int i = 0; i < lauf.runs; ++i) dazu(titel, basis_mal(B_TITEL), {B_SCHLICHT});
    std::printf("baseline (a frame of the same size beside it): title set %.2f ms, plainly %.2f\n",
                median(bis_ende(titel.viewer)), median(bis_ende(titel.basis[B_SCHLICHT])));
    speicher_zeilen(fixtures);
    bei(fixtures, lauf, 101, false);
    schliesse_alle();
    bei(fixtures, lauf, 300, true);
    schliesse_alle();
    edit_loop(fixtures, lauf.runs);
    return 0;
}
