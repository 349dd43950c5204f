// The viewer's speed where the user waits, printed, never asserted: the
// real frame and document window, driven by posted messages as the keys,
// the scroll bar and a dropped file send them, timed from the message to
// the end of the paint that follows it, and to the end of all the work it
// caused (the window title comes after the page). Win32 only, run under Wine:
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
#include "shell/shell.h"
#include "tests/gui/test_frame.h"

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
    if (!ist_dokumentfenster(w) || IsIconic(w)) return;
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
// included (they come last).
void bis_zur_ruhe() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        HACCEL accel = reinterpret_cast<HACCEL>(hAccelFrame);
        if (TranslateMDISysAccel(client_hwnd(), &msg)) continue;
        if (TranslateAcceleratorA(frame_hwnd(), accel, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message == WM_PAINT) gemalt(msg.hwnd);
    }
    GdiFlush();
}

// Milliseconds from the message to the painted page (below 0 without a
// paint) and to the end of everything it caused.
struct MESSUNG {
    double bild_ms;
    double ms;
};

MESSUNG miss(HWND ziel, UINT nachricht, WPARAM w, LPARAM l) {
    bis_zur_ruhe();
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

// Best, median and first of a series, with a note when a message was
// not followed by a paint of the document window.
void zeile_von(const char* was, const std::vector<double>& reihe, double ziel, int ohne_paint) {
    std::vector<double> ms = reihe;
    double erste = ms.front();
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s %7.2f ms best %7.2f median %7.2f first", was, ms.front(), ms[ms.size() / 2], erste);
    if (ziel > 0) std::printf("  (aim %.0f ms)", ziel);
    if (ohne_paint) std::printf("  %d without a paint", ohne_paint);
    std::printf("\n");
}

// With `titel` (the message shows another page, which has its own
// title) a second line to the end of all the work.
void zeile(const char* was, const std::vector<MESSUNG>& reihe, double ziel, bool titel = false) {
    if (reihe.empty()) {
        std::printf("%-44s  (not measured)\n", was);
        return;
    }
    std::vector<double> bild, alles;
    int ohne_paint = 0;
    for (const MESSUNG& m : reihe) {
        bild.push_back(m.bild_ms < 0 ? m.ms : m.bild_ms);
        alles.push_back(m.ms);
        if (m.bild_ms < 0) ++ohne_paint;
    }
    zeile_von(was, bild, ziel, ohne_paint);
    if (titel) zeile_von("  ... until all is done (the title too)", alles, 0, 0);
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

// One resolution: opening, page turns at step 1 (and at step 3), zoom
// changes, scroll steps.
void bei(const std::string& fixtures, const LAUF& lauf, int32_t dpi, bool auch_stufe_3) {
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
    zeile("open long.dvi until page 1 is painted", oeffnen, 20, true);

    std::vector<MESSUNG> blaettern;
    for (int i = 0; i < lauf.runs; ++i) taste(blaettern, WM_KEYDOWN, VK_RETURN);
    zeile("next page (Return), zoom step 1", blaettern, dpi > 200 ? 10 : 3, true);

    std::vector<MESSUNG> rollen;
    HWND w = aktives_fenster();
    for (int i = 0; i < lauf.runs; ++i)
        rollen.push_back(miss(w, WM_VSCROLL, (i & 1) ? SB_LINEUP : SB_LINEDOWN, 0));
    zeile("scroll step (one line), zoom step 1", rollen, 0);

    std::vector<MESSUNG> kleiner, groesser;
    for (int i = 0; i < lauf.runs; ++i) {
        taste(kleiner, WM_CHAR, '>');
        taste(groesser, WM_CHAR, '<');
    }
    zeile("zoom change 1 -> 2 ('>')", kleiner, 15);
    zeile("zoom change 2 -> 1 ('<')", groesser, 15);
    if (!auch_stufe_3) {
        schliesse_alle();
        return;
    }

    std::vector<MESSUNG> zu_3, zu_2;
    taste(zu_3, WM_CHAR, '>');
    zu_3.clear();
    for (int i = 0; i < lauf.runs; ++i) {
        taste(zu_3, WM_CHAR, '>');
        taste(zu_2, WM_CHAR, '<');
    }
    zeile("zoom change 2 -> 3 ('>')", zu_3, 15);
    zeile("zoom change 3 -> 2 ('<')", zu_2, 15);
    std::vector<MESSUNG> leer;
    taste(leer, WM_CHAR, '>');
    DVI_DOC* doc = aktives_doc();
    if (!doc || doc->status.vfaktor != 3) {
        std::printf("zoom step 3 not reached\n");
        return;
    }
    std::vector<MESSUNG> blaettern3;
    for (int i = 0; i < lauf.runs; ++i) taste(blaettern3, WM_KEYDOWN, VK_RETURN);
    zeile("next page (Return), zoom step 3", blaettern3, 10, true);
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
    std::printf("frame 1024 x 768, MDI client %ld x %ld; %s; best, median and first of %d runs\n", r.right,
                r.bottom, lauf.dvi.c_str(), lauf.runs);
    bei(fixtures, lauf, 101, false);
    bei(fixtures, lauf, 300, true);
    return 0;
}
