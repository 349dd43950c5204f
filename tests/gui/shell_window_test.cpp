// The shell's windows driven by messages, in a frame that is never shown:
// menu and toolbar state, binding a document to its window, zoom steps,
// scroll bars, and closing while a document is being read. Runs under
// Wine on a virtual X server (bwgui.py, case "fenster").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/param_file.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/document.h"
#include "engine/pages.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "resources/ids.h"
#include "shell/shell.h"
#include "tests/gui/test_frame.h"

namespace {

class ShellWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testrahmen_anlegen(true);
    }

    void SetUp() override {
        settings_reset();
        stand_vergessen();  // nothing of an earlier case's zoom or documents
        ASSERT_NE(hMenuDVI, nullptr);
        ASSERT_NE(client_hwnd(), nullptr);
        ASSERT_NE(info_hwnd(), nullptr);
    }

    void TearDown() override {
        quit_pending = false;
        for (DVI_DOC* d : docs) d->status.reading = 0;
        close_all_docs();
        docs.clear();
    }

    // A document with `seiten` empty page records of w x h pixels.
    DVI_DOC* doc_mit_seiten(int32_t n, int32_t w, int32_t h, const char* titel = "C:\\texte\\brief.dvi") {
        DVI_DOC* doc = neues_doc();
        EXPECT_NE(doc, nullptr);
        init_treiber(doc);
        doc->seiten = static_cast<SEITE**>(plat_alloc(sizeof(SEITE*) * static_cast<size_t>(n)));
        doc->limit_seiten = n;
        for (int32_t i = 0; i < n; ++i) {
            SEITE* s = static_cast<SEITE*>(plat_alloc(sizeof(SEITE)));
            std::memset(s, 0, sizeof *s);
            s->weite = w;
            s->hoehe = h;
            s->wweite = (w + 15) / 16;
            s->nr = i + 1;
            doc->seiten[i] = s;
        }
        doc->status.hfaktor = doc->status.vfaktor = 1;
        EXPECT_NE(plat_create_doc_window(doc, titel), 0u);
        docs.push_back(doc);
        return doc;
    }

    static HWND fenster(const DVI_DOC* doc) { return reinterpret_cast<HWND>(doc->wh); }

    static bool menu_an(int id) { return !(GetMenuState(hMenuDVI, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)); }
    static bool knopf_an(int id) { return !knopf_grau(GetDlgItem(info_hwnd(), id)); }

    std::vector<DVI_DOC*> docs;
};

struct MENU_FALL {
    const char* name;
    int32_t dseite, limit;
    uint32_t zoom;
    bool m_vorige, m_naechste, m_groesser, m_kleiner;
    bool k_vorige, k_naechste, k_groesser, k_kleiner;
};

// The toolbar's next-page button goes off one page before the menu entry.
const MENU_FALL menu_faelle[] = {
    {"erste_seite", 0, 3, 1, false, true, false, true, false, true, false, true},
    {"mitte", 1, 3, 4, true, true, true, true, true, true, true, true},
    {"letzte_seite", 2, 3, 2, true, true, true, true, true, false, true, true},
    {"einzige_seite", 0, 1, 8, false, true, true, false, false, false, true, false},
    {"hinter_der_tabelle", 3, 3, 1, true, false, false, true, true, false, false, true},
};

TEST_F(ShellWindow, MenuAndToolbarFollowTheDocument) {
    DVI_DOC* doc = doc_mit_seiten(3, 320, 400);
    for (const MENU_FALL& f : menu_faelle) {
        SCOPED_TRACE(f.name);
        doc->dseite = f.dseite;
        doc->limit_seiten = f.limit;
        doc->status.hfaktor = doc->status.vfaktor = f.zoom;
        UpdateMenu(doc);
        EXPECT_EQ(menu_an(CM_VORIGE), f.m_vorige);
        EXPECT_EQ(menu_an(CM_NAECHSTE), f.m_naechste);
        EXPECT_EQ(menu_an(CM_GROESSER), f.m_groesser);
        EXPECT_EQ(menu_an(CM_KLEINER), f.m_kleiner);
        EXPECT_EQ(knopf_an(CM_VORIGE), f.k_vorige);
        EXPECT_EQ(knopf_an(CM_NAECHSTE), f.k_naechste);
        EXPECT_EQ(knopf_an(CM_GROESSER), f.k_groesser);
        EXPECT_EQ(knopf_an(CM_KLEINER), f.k_kleiner);
        EXPECT_TRUE(menu_an(CM_SCHLIESSEN));
        EXPECT_TRUE(menu_an(CM_GEHE_ZU));
        EXPECT_TRUE(menu_an(CM_SEITE_DRUCKEN));
        EXPECT_TRUE(menu_an(CM_DRUCKEN));
        EXPECT_TRUE(knopf_an(CM_SEITE_DRUCKEN));
    }
    doc->limit_seiten = 3;
}

TEST_F(ShellWindow, WithoutADocumentOnlyTheEntriesThatNeedNoneAreUsable) {
    UpdateMenu(nullptr);
    for (int id : {CM_SCHLIESSEN, CM_NEU_LESEN, CM_VORIGE, CM_NAECHSTE, CM_GEHE_ZU, CM_KLEINER, CM_GROESSER,
                   CM_SEITE_DRUCKEN, CM_DRUCKEN, CM_SUCHEN, CM_WEITERSUCHEN, CM_ANSI_DUMP})
        EXPECT_FALSE(menu_an(id)) << id;
    for (int id : {CM_VORIGE, CM_NAECHSTE, CM_GROESSER, CM_KLEINER, CM_SEITE_DRUCKEN}) EXPECT_FALSE(knopf_an(id)) << id;
    for (int id : {CM_OEFFNEN, CM_DRUCKER_SETUP, CM_BEENDEN, CM_TEX_VERSION, CM_CNF_LADEN, CM_NEBENEINANDER})
        EXPECT_TRUE(menu_an(id)) << id;
    EXPECT_TRUE(knopf_an(CM_OEFFNEN));
}

TEST_F(ShellWindow, EntriesWithoutAnActionStayGreyed) {
    DVI_DOC* doc = doc_mit_seiten(2, 320, 400);
    UpdateMenu(doc);
    for (int id : {CM_SONSTIGES}) EXPECT_FALSE(menu_an(id)) << id;
    // Reading the file again, the search and the text file need only a
    // document.
    for (int id : {CM_NEU_LESEN, CM_SUCHEN, CM_WEITERSUCHEN, CM_ANSI_DUMP}) EXPECT_TRUE(menu_an(id)) << id;
}

TEST_F(ShellWindow, AButtonThatLooksDisabledStillSendsItsCommand) {
    DVI_DOC* doc = doc_mit_seiten(2, 320, 400);
    doc->status.hfaktor = doc->status.vfaktor = 8;
    UpdateMenu(doc);
    HWND knopf = GetDlgItem(info_hwnd(), CM_KLEINER);
    ASSERT_TRUE(knopf_grau(knopf));
    EXPECT_TRUE(IsWindowEnabled(knopf));
    doc->status.hfaktor = doc->status.vfaktor = 3;
    SendMessageA(client_hwnd(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(fenster(doc)), 0);
    SendMessageA(knopf, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(knopf, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(doc->status.hfaktor, 4u);
    // Released outside the button: no command.
    SendMessageA(knopf, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(knopf, WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(doc->status.hfaktor, 4u);
}

TEST_F(ShellWindow, TheWindowBindsItsDocumentAndTakesThePathFromItsTitle) {
    DVI_DOC* doc = doc_mit_seiten(1, 320, 400, "C:\\texte\\brief.dvi");
    EXPECT_EQ(GetWindowLongPtrA(fenster(doc), 0), reinterpret_cast<LONG_PTR>(doc));
    EXPECT_STREQ(doc->datei, "C:\\texte\\brief.dvi");
    EXPECT_TRUE(IsIconic(fenster(doc)));

    std::string lang = "C:\\" + std::string(200, 'a') + ".dvi";
    DVI_DOC* lang_doc = doc_mit_seiten(1, 320, 400, lang.c_str());
    EXPECT_EQ(std::strlen(lang_doc->datei), sizeof lang_doc->datei - 1);
    EXPECT_EQ(std::string(lang_doc->datei), lang.substr(0, sizeof lang_doc->datei - 1));
}

TEST_F(ShellWindow, AWindowWithoutADocumentIsNotMade) {
    EXPECT_EQ(plat_create_doc_window(nullptr, "C:\\a.dvi"), 0u);
}

struct ZOOM_FALL {
    const char* name;
    uint32_t vorher;
    int befehl;
    uint32_t nachher;
};

const ZOOM_FALL zoom_faelle[] = {
    {"vergroessern_an_der_grenze", 1, CM_GROESSER, 1}, {"vergroessern", 2, CM_GROESSER, 1},
    {"verkleinern", 1, CM_KLEINER, 2},                 {"verkleinern_an_der_grenze", 8, CM_KLEINER, 8},
    {"vergroessern_von_8", 8, CM_GROESSER, 7},
};

TEST_F(ShellWindow, ZoomStepsStopAt1And8) {
    DVI_DOC* doc = doc_mit_seiten(1, 320, 400);
    for (const ZOOM_FALL& f : zoom_faelle) {
        SCOPED_TRACE(f.name);
        doc->status.hfaktor = doc->status.vfaktor = f.vorher;
        doc->page_in_display = 0;
        SendMessageA(fenster(doc), WM_COMMAND, f.befehl, 0);
        EXPECT_EQ(doc->status.hfaktor, f.nachher);
        EXPECT_EQ(doc->status.vfaktor, f.nachher);
        // A command at a limit rebuilds nothing.
        if (f.vorher == f.nachher) {
            EXPECT_EQ(doc->page_in_display, 0);
        }
    }
}

struct ROLL_FALL {
    const char* name;
    int32_t weite, hoehe;
    uint32_t zoom;
    bool waagrecht, senkrecht;
};

// Outer window size 600 x 400.
const ROLL_FALL roll_faelle[] = {
    {"ganze_seite", 864, 1100, 1, true, true},
    {"passt_bei_4", 864, 1100, 4, false, false},
    {"nur_hoch", 320, 1100, 1, false, true},
    {"nur_breit", 1600, 200, 1, true, false},
};

bool hat_balken(HWND hwnd, LONG stil) { return (GetWindowLongA(hwnd, GWL_STYLE) & stil) != 0; }

TEST_F(ShellWindow, ScrollBarsAppearOnlyWhenThePageDoesNotFit) {
    for (const ROLL_FALL& f : roll_faelle) {
        SCOPED_TRACE(f.name);
        DVI_DOC* doc = doc_mit_seiten(1, f.weite, f.hoehe);
        HWND w = fenster(doc);
        doc->status.hfaktor = doc->status.vfaktor = f.zoom;
        SendMessageA(client_hwnd(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(w), 0);
        SetWindowPos(w, nullptr, 0, 0, 600, 400, SWP_NOZORDER);
        SetScrollPos(w, SB_VERT, 50, FALSE);
        SendMessageA(w, WM_SCROLLBARS, 0, MAKELPARAM(600, 400));
        EXPECT_EQ(hat_balken(w, WS_HSCROLL), f.waagrecht);
        EXPECT_EQ(hat_balken(w, WS_VSCROLL), f.senkrecht);
        if (!f.senkrecht) {
            EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
        }
    }
}

TEST_F(ShellWindow, ScrollingStopsAtTheTopAndAtTheRangeLimit) {
    DVI_DOC* doc = doc_mit_seiten(1, 864, 1100);
    HWND w = fenster(doc);
    SendMessageA(client_hwnd(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(w), 0);
    SetWindowPos(w, nullptr, 0, 0, 600, 400, SWP_NOZORDER);
    SendMessageA(w, WM_SCROLLBARS, 0, MAKELPARAM(600, 400));
    int lo = 0, hi = 0;
    GetScrollRange(w, SB_VERT, &lo, &hi);
    ASSERT_GT(hi, 0);
    SendMessageA(w, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
    SendMessageA(w, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 32);
    for (int i = 0; i < 20; ++i) SendMessageA(w, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_LE(GetScrollPos(w, SB_VERT), hi);
    EXPECT_GT(GetScrollPos(w, SB_VERT), hi - 400);
    SendMessageA(w, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
}

// Each bar takes room from the other direction: a page that fits the
// client area's width without the vertical bar, but not beside it, gets
// the horizontal bar too, and so for the height. The sizes come from the
// window itself: its client area without bars and the system's bars.
TEST_F(ShellWindow, EachBarTakesTheRoomOfTheOther) {
    DVI_DOC* doc = doc_mit_seiten(1, 16, 16);
    HWND w = fenster(doc);
    SendMessageA(client_hwnd(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(w), 0);
    SetWindowPos(w, nullptr, 0, 0, 600, 400, SWP_NOZORDER);
    SendMessageA(w, WM_SCROLLBARS, 0, MAKELPARAM(600, 400));
    ASSERT_FALSE(hat_balken(w, WS_HSCROLL) || hat_balken(w, WS_VSCROLL));
    RECT r;
    GetClientRect(w, &r);
    const int32_t cx = r.right, cy = r.bottom;
    const int32_t sb = GetSystemMetrics(SM_CXVSCROLL), hb = GetSystemMetrics(SM_CYHSCROLL);
    ASSERT_GT(sb, 2);
    ASSERT_GT(hb, 2);
    const struct {
        const char* name;
        int32_t weite, hoehe;
        bool waagrecht, senkrecht;
    } faelle[] = {
        {"fits", cx, cy, false, false},
        {"tall, as wide as the room beside the bar", cx - sb, 3 * cy, false, true},
        {"tall, wider than the room beside the bar", cx - sb + 1, 3 * cy, true, true},
        {"tall, half a bar narrower than the area", cx - sb / 2, 3 * cy, true, true},
        {"wide, as tall as the room above the bar", 3 * cx, cy - hb, true, false},
        {"wide, taller than the room above the bar", 3 * cx, cy - hb + 1, true, true},
        {"wide, half a bar lower than the area", 3 * cx, cy - hb / 2, true, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SEITE* s = doc->seiten[0];
        s->weite = f.weite;
        s->wweite = (f.weite + 15) / 16;
        s->hoehe = f.hoehe;
        SendMessageA(w, WM_SCROLLBARS, 0, MAKELPARAM(600, 400));
        EXPECT_EQ(hat_balken(w, WS_HSCROLL), f.waagrecht);
        EXPECT_EQ(hat_balken(w, WS_VSCROLL), f.senkrecht);
        if (f.waagrecht && f.senkrecht) {
            // Every column can be brought into view beside the vertical bar.
            int lo = 0, hi = 0;
            GetScrollRange(w, SB_HORZ, &lo, &hi);
            EXPECT_EQ(hi, f.weite - (cx - sb));
        }
    }
}

// A page step moves by the client area's extent less an overlap of 16
// pixels that stays in view, down and up, right and left.
TEST_F(ShellWindow, APageStepIsTheClientExtentLessTheOverlap) {
    DVI_DOC* doc = doc_mit_seiten(1, 4000, 4000);
    HWND w = fenster(doc);
    SendMessageA(client_hwnd(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(w), 0);
    SetWindowPos(w, nullptr, 0, 0, 600, 400, SWP_NOZORDER);
    SendMessageA(w, WM_SCROLLBARS, 0, MAKELPARAM(600, 400));
    ASSERT_TRUE(hat_balken(w, WS_HSCROLL) && hat_balken(w, WS_VSCROLL));
    RECT r;
    GetClientRect(w, &r);
    const int UEBERLAPPUNG = 16;
    SendMessageA(w, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), r.bottom - UEBERLAPPUNG);
    SendMessageA(w, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 2 * (r.bottom - UEBERLAPPUNG));
    SendMessageA(w, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), r.bottom - UEBERLAPPUNG);
    SendMessageA(w, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), r.right - UEBERLAPPUNG);
    SendMessageA(w, WM_HSCROLL, SB_PAGELEFT, 0);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
}

TEST_F(ShellWindow, ClosingByCommandFreesTheDocumentAndShowsTheNoDocumentState) {
    DVI_DOC* doc = doc_mit_seiten(2, 320, 400);
    HWND w = fenster(doc);
    UpdateMenu(doc);
    ASSERT_TRUE(menu_an(CM_SCHLIESSEN));
    SendMessageA(w, WM_COMMAND, CM_SCHLIESSEN, 0);
    docs.clear();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(menu_an(CM_SCHLIESSEN));
    EXPECT_FALSE(knopf_an(CM_NAECHSTE));
}

struct SCHLIESS_FALL {
    const char* name;
    UINT nachricht;
    WPARAM wparam;
};

const SCHLIESS_FALL schliess_wege[] = {
    {"systemmenue", WM_CLOSE, 0},
    {"menue_schliessen", WM_COMMAND, CM_SCHLIESSEN},
    {"beenden", WM_QUERYENDSESSION, 0},
};

// The document stays valid until its reader has returned; then the
// window closes by itself.
TEST_F(ShellWindow, ACloseWhileTheDocumentIsReadWaitsForTheReader) {
    for (const SCHLIESS_FALL& f : schliess_wege) {
        SCOPED_TRACE(f.name);
        DVI_DOC* doc = doc_mit_seiten(2, 320, 400);
        HWND w = fenster(doc);
        doc->status.reading = 1;
        SendMessageA(w, f.nachricht, f.wparam, 0);
        ASSERT_TRUE(IsWindow(w));
        EXPECT_EQ(GetWindowLongPtrA(w, 0), reinterpret_cast<LONG_PTR>(doc));
        EXPECT_EQ(doc->close_pending, 1);
        erledige_wartende();  // still reading: nothing happens
        ASSERT_TRUE(IsWindow(w));
        doc->status.reading = 0;
        erledige_wartende();
        EXPECT_FALSE(IsWindow(w));
        docs.pop_back();
    }
}

// The messages posted so far, handled.
void arbeite_ab() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool stil(HWND w, LONG bits) { return (GetWindowLongA(w, GWL_STYLE) & bits) != 0; }

// Whatever the client was left in (its redrawing off, scroll bars of its
// own), the last close shows it empty: drawing again, without scroll
// bars. By every way of closing; one window more stays open at first and
// must not be touched.
TEST_F(ShellWindow, AfterTheLastCloseTheClientAreaIsDrawnAgainWithoutScrollBars) {
    for (const SCHLIESS_FALL& f : schliess_wege) {
        if (f.nachricht == WM_QUERYENDSESSION) continue;  // quitting destroys the frame
        SCOPED_TRACE(f.name);
        HWND erstes = fenster(doc_mit_seiten(2, 320, 400));
        HWND zweites = fenster(doc_mit_seiten(2, 320, 400));
        SendMessageA(client_hwnd(), WM_SETREDRAW, FALSE, 0);
        ShowScrollBar(client_hwnd(), SB_BOTH, TRUE);
        SendMessageA(zweites, f.nachricht, f.wparam, 0);
        arbeite_ab();
        ASSERT_TRUE(IsWindow(erstes));
        EXPECT_FALSE(stil(client_hwnd(), WS_VISIBLE)) << "changed while a window is open";
        SendMessageA(erstes, f.nachricht, f.wparam, 0);
        arbeite_ab();
        docs.clear();
        ASSERT_TRUE(dokument_fenster().empty());
        EXPECT_TRUE(stil(client_hwnd(), WS_VISIBLE));
        EXPECT_FALSE(stil(client_hwnd(), WS_HSCROLL | WS_VSCROLL));
    }
}

TEST_F(ShellWindow, ACloseDuringAShellReaderWaitsForIt) {
    DVI_DOC* doc = doc_mit_seiten(2, 320, 400);
    HWND w = fenster(doc);
    belegt_anfang(w);
    SendMessageA(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(w));
    belegt_ende(w);
    erledige_wartende();
    EXPECT_FALSE(IsWindow(w));
    docs.clear();
}

TEST_F(ShellWindow, QuittingClosesEveryDocumentThatIsNotBeingRead) {
    DVI_DOC* a = doc_mit_seiten(1, 320, 400);
    DVI_DOC* b = doc_mit_seiten(1, 320, 400);
    DVI_DOC* c = doc_mit_seiten(1, 320, 400);
    HWND wa = fenster(a), wb = fenster(b), wc = fenster(c);
    b->status.reading = 1;
    EXPECT_FALSE(close_all_docs());
    EXPECT_FALSE(IsWindow(wa));
    EXPECT_TRUE(IsWindow(wb));
    EXPECT_FALSE(IsWindow(wc));
    b->status.reading = 0;
    EXPECT_TRUE(close_all_docs());
    EXPECT_FALSE(IsWindow(wb));
    docs.clear();
}

// "Beenden" while a document is being read ends the program once the
// reader has returned. Runs in a frame of its own, which it destroys.
TEST_F(ShellWindow, QuitWaitsForTheReaderThenDestroysTheFrame) {
    uintptr_t alter_frame = hwndFrame, alter_client = hwndClient;
    HWND frame = CreateWindowExA(0, "FrameDVI", "Blattwerk 0.2", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800,
                                 600, nullptr, nullptr, hInst, nullptr);
    ASSERT_EQ(frame, frame_hwnd());
    DVI_DOC* a = doc_mit_seiten(1, 320, 400);
    DVI_DOC* b = doc_mit_seiten(1, 320, 400);
    HWND wa = fenster(a);
    a->status.reading = 1;
    SendMessageA(frame, WM_COMMAND, CM_BEENDEN, 0);
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_TRUE(IsWindow(wa));
    EXPECT_TRUE(quit_pending);
    a->status.reading = 0;
    erledige_wartende();
    EXPECT_FALSE(IsWindow(wa));
    EXPECT_FALSE(IsWindow(frame));
    (void)b;
    docs.clear();
    quit_pending = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    hwndFrame = alter_frame;
    hwndClient = alter_client;
}

TEST_F(ShellWindow, CommandsWithoutAnActiveDocumentReachNoWindow) {
    DVI_DOC* doc = doc_mit_seiten(2, 320, 400);
    SendMessageA(fenster(doc), WM_CLOSE, 0, 0);
    docs.clear();
    // The frame forwards page and zoom commands; with no child they vanish.
    SendMessageA(frame_hwnd(), WM_COMMAND, CM_NAECHSTE, 0);
    SendMessageA(frame_hwnd(), WM_COMMAND, CM_KLEINER, 0);
    EXPECT_TRUE(IsWindow(frame_hwnd()));
    EXPECT_EQ(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0), 0);
}

// The sample document opened as the frame opens a file.
DVI_DOC* oeffne_beispiel(std::vector<DVI_DOC*>& docs) {
    const char* work = std::getenv("BW_GUI_WORK");
    if (!work) return nullptr;
    USER = EX;  // no message boxes for the fonts this test does not set up
    oeffne_befehl((std::string(work) + "\\beispiel.dvi").c_str());
    HWND aktiv = reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0));
    DVI_DOC* doc = aktiv ? doc_of(aktiv) : nullptr;
    if (doc) docs.push_back(doc);
    return doc;
}

struct BLAETTER_FALL {
    const char* name;
    bool layout;
    int16_t schritt;
    int befehl;
    int32_t von, nach;
};

const BLAETTER_FALL blaetter_faelle[] = {
    {"vor", false, 2, CM_NAECHSTE, 0, 1},
    {"zurueck", false, 2, CM_VORIGE, 2, 1},
    {"vor_der_ersten", false, 2, CM_VORIGE, 0, 0},
    {"hinter_der_letzten", false, 2, CM_NAECHSTE, 2, 2},
    {"vor_um_zwei", true, 2, CM_NAECHSTE, 0, 2},
    {"zurueck_um_zwei", true, 2, CM_VORIGE, 2, 0},
};

// One page at a time, or blaetter_fkt pages with the multi-page layout;
// the document's three pages bound the steps.
TEST_F(ShellWindow, PagingMovesByOneOrByTheLayoutStep) {
    DVI_DOC* doc = oeffne_beispiel(docs);
    if (!doc) GTEST_SKIP() << "BW_GUI_WORK not set or the sample did not open";
    HWND w = fenster(doc);
    for (const BLAETTER_FALL& f : blaetter_faelle) {
        SCOPED_TRACE(f.name);
        doc->status.layout = 0;
        ASSERT_EQ(read_page(doc, f.von), 0);
        ASSERT_EQ(doc->dseite, f.von);
        doc->status.layout = f.layout ? 1 : 0;
        doc->blaetter_fkt = f.schritt;
        SendMessageA(w, WM_COMMAND, f.befehl, 0);
        ASSERT_TRUE(IsWindow(w));
        EXPECT_EQ(doc->dseite, f.nach);
        EXPECT_EQ(doc->status.reading, 0u);
    }
    doc->status.layout = 0;
}

// At a zoom step that shrinks, the idle time makes the display buffer and
// the picture of the next page (held already) ahead; memory reclamation
// releases both, and a paint at other zoom steps drops the picture, while
// the buffer stays as long as it has the format of the steps in force.
TEST_F(ShellWindow, APictureMadeAheadGoesWithReclamationAndAnotherZoomStep) {
    DVI_DOC* doc = oeffne_beispiel(docs);
    if (!doc) GTEST_SKIP() << "BW_GUI_WORK not set or the sample did not open";
    HWND w = fenster(doc);
    ASSERT_EQ(read_page(doc, 1), 0);
    ASSERT_EQ(read_page(doc, 0), 0);
    for (int i = 0; i < 2; ++i) SendMessageA(w, WM_COMMAND, CM_KLEINER, 0);
    ASSERT_EQ(doc->status.vfaktor, 3u);
    ASSERT_NE(doc->seiten[1]->bitmap, nullptr);
    EXPECT_TRUE(lies_voraus_im_leerlauf());  // buffer and picture of page 2
    EXPECT_NE(doc->seiten[1]->vorrat, nullptr);
    EXPECT_EQ(vorraete_frei(), 2);
    EXPECT_EQ(doc->seiten[1]->vorrat, nullptr);
    EXPECT_EQ(vorraete_frei(), 0);
    SendMessageA(w, WM_COMMAND, CM_KLEINER, 0);  // step 4 shows the buffer as it is
    SendMessageA(w, WM_COMMAND, CM_KLEINER, 0);  // step 5 shrinks again
    EXPECT_TRUE(lies_voraus_im_leerlauf());
    SendMessageA(w, WM_COMMAND, CM_KLEINER, 0);  // step 6 reduces by 4 as step 5
    drawDoc(doc);
    ASSERT_NE(doc->seiten[1]->vorrat, nullptr);
    EXPECT_EQ(vorraete_frei(), 1);  // the buffer only: the picture went
}

// Reading ahead gives way to input waiting in the queue: the page is not
// kept then, and the next idle time tries it again and keeps it. The
// sample's fonts, as bwgui.py sets them up, so that the page read ahead
// lacks nothing and may be kept.
TEST_F(ShellWindow, AReadingAheadThatGivesWayIsTriedAgain) {
    const char* work = std::getenv("BW_GUI_WORK");
    if (!work) GTEST_SKIP() << "BW_GUI_WORK not set";
    char cwd[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
    std::string ordner = std::string(cwd) + "\\voraus";
    CreateDirectoryA(ordner.c_str(), nullptr);
    std::string cnf = ordner + "\\dvi.cnf";
    std::string text = "#P " + std::string(work) + "\\fonts\r\n#A 101,101,cx,50,072\r\n#F 30000001012400100108000000\r\n";
    HANDLE h = CreateFileA(cnf.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(h);
    ASSERT_EQ(read_parameter_datei(cnf.c_str()), 1);
    DVI_DOC* doc = oeffne_beispiel(docs);
    ASSERT_NE(doc, nullptr);
    HWND w = fenster(doc);
    ASSERT_EQ(read_page(doc, 0), 0);
    ASSERT_GT(doc->limit_seiten, 1);
    auto gehalten = [&] { return doc->seiten[1] != nullptr && doc->seiten[1]->bitmap != nullptr; };
    ASSERT_FALSE(gehalten());
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    PostMessageA(w, WM_NULL, 0, 0);  // as a key would wait
    EXPECT_TRUE(lies_voraus_im_leerlauf());  // a step, given way
    EXPECT_FALSE(gehalten()) << "the reading did not give way to the waiting message";
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_TRUE(lies_voraus_im_leerlauf());
    EXPECT_TRUE(gehalten()) << "the page given up was not read again";
    EXPECT_EQ(doc->dseite, 0);
}

TEST_F(ShellWindow, APageCommandDuringAReadingIsIgnored) {
    DVI_DOC* doc = oeffne_beispiel(docs);
    if (!doc) GTEST_SKIP() << "BW_GUI_WORK not set or the sample did not open";
    ASSERT_EQ(read_page(doc, 0), 0);
    doc->status.reading = 1;  // as if a reader had yielded to the message loop
    SendMessageA(fenster(doc), WM_COMMAND, CM_NAECHSTE, 0);
    EXPECT_EQ(doc->dseite, 0);
    EXPECT_EQ(doc->status.reading, 1u);  // the running reader keeps its guard
    doc->status.reading = 0;
}

// The info line's control shows the protocol's last line ("Seite n
// gelesen!" after a page was read): a turn to a page held already says
// nothing new, and an info line made afresh shows a text the old one
// showed already.
std::string info_zeile(HWND info) {
    char text[256] = "";
    GetDlgItemTextA(info, 304, text, sizeof text);
    return text;
}

std::string gelesen(const DVI_DOC* doc, int32_t seite) {
    return "Seite " + std::to_string(doc->seiten[seite]->nr) + " gelesen!";
}

TEST_F(ShellWindow, TheInfoLineShowsTheLastProtocolLine) {
    DVI_DOC* doc = oeffne_beispiel(docs);
    if (!doc) GTEST_SKIP() << "BW_GUI_WORK not set or the sample did not open";
    ASSERT_EQ(doc->limit_seiten, 3);
    HWND w = fenster(doc);
    SendMessageA(w, WM_COMMAND, CM_NAECHSTE, 0);
    EXPECT_EQ(info_zeile(info_hwnd()), gelesen(doc, 1));
    SendMessageA(w, WM_COMMAND, CM_VORIGE, 0);
    SendMessageA(w, WM_COMMAND, CM_NAECHSTE, 0);
    EXPECT_EQ(info_zeile(info_hwnd()), gelesen(doc, 1));
    SendMessageA(w, WM_COMMAND, CM_NAECHSTE, 0);
    EXPECT_EQ(info_zeile(info_hwnd()), gelesen(doc, 2));

    HWND alt = info_hwnd();
    HWND neu = CreateDialogParamA(hInst, "InfoZeile", frame_hwnd(), InfoDlgProc, 0);
    ASSERT_NE(neu, nullptr);
    hwndInfo = reinterpret_cast<uintptr_t>(neu);
    plat_set_info_text(gelesen(doc, 2).c_str());
    EXPECT_EQ(info_zeile(neu), gelesen(doc, 2));
    hwndInfo = reinterpret_cast<uintptr_t>(alt);
    DestroyWindow(neu);
    plat_set_info_text("");
    EXPECT_EQ(info_zeile(alt), "");
}

// Opening and reading the file again set the info line's control with
// the last line said before the page, not with every line: each set
// repaints it at once. A step that takes longer than the control waits
// shows the line it is at, so a slow machine may see one or two more.
WNDPROC info_proc_alt;
int info_setzungen;

LRESULT CALLBACK info_proc_zaehlend(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SETTEXT) ++info_setzungen;
    return CallWindowProcA(info_proc_alt, w, m, wp, lp);
}

template <typename F>
int info_setzungen_bei(F was) {
    HWND feld = GetDlgItem(info_hwnd(), 304);
    if (!feld) return -1;
    info_setzungen = 0;
    info_proc_alt = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(feld, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(info_proc_zaehlend)));
    was();
    SetWindowLongPtrA(feld, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(info_proc_alt));
    return info_setzungen;
}

TEST_F(ShellWindow, OpeningAndReadingAgainSetTheInfoLineWithTheirLastLines) {
    plat_set_info_text("");
    DVI_DOC* doc = nullptr;
    int beim_oeffnen = info_setzungen_bei([&] { doc = oeffne_beispiel(docs); });
    if (!doc) GTEST_SKIP() << "BW_GUI_WORK not set or the sample did not open";
    EXPECT_EQ(info_zeile(info_hwnd()), gelesen(doc, 0));
    EXPECT_GE(beim_oeffnen, 1);
    EXPECT_LE(beim_oeffnen, 3);

    HWND w = fenster(doc);
    int beim_neu_lesen = info_setzungen_bei([&] { pruefe_datei(w, true); });
    DVI_DOC* neu = doc_of(w);
    ASSERT_NE(neu, nullptr);
    docs.back() = neu;  // the old record is gone
    EXPECT_NE(neu, doc);
    EXPECT_EQ(info_zeile(info_hwnd()), "Keine Seite geändert!");
    EXPECT_GE(beim_neu_lesen, 1);
    EXPECT_LE(beim_neu_lesen, 3);
}

// The file deleted under the window: the info line says so once, the
// page stays; back again, the file is read again.
TEST_F(ShellWindow, AFileThatDisappearedIsSaidOnceAndThePageStays) {
    const char* work = std::getenv("BW_GUI_WORK");
    if (!work) GTEST_SKIP() << "BW_GUI_WORK not set";
    char ordner[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, ordner), 0u);
    std::string kopie = std::string(ordner) + "bw_verschwunden.dvi";
    ASSERT_TRUE(CopyFileA((std::string(work) + "\\beispiel.dvi").c_str(), kopie.c_str(), FALSE));
    USER = EX;
    oeffne_befehl(kopie.c_str());
    HWND w = reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0));
    DVI_DOC* doc = w ? doc_of(w) : nullptr;
    ASSERT_NE(doc, nullptr);
    docs.push_back(doc);
    ASSERT_TRUE(DeleteFileA(kopie.c_str()));
    int erst = info_setzungen_bei([&] { pruefe_datei(w, false); });
    EXPECT_EQ(info_zeile(info_hwnd()), std::string("Datei nicht mehr vorhanden: ") + doc->datei);
    EXPECT_GE(erst, 1);
    plat_set_info_text("Seite 1 von 3");
    int dann = info_setzungen_bei([&] { pruefe_datei(w, false); });
    EXPECT_EQ(dann, 0);  // said once
    EXPECT_EQ(info_zeile(info_hwnd()), "Seite 1 von 3");
    EXPECT_EQ(doc_of(w), doc);  // the page stays
    ASSERT_NE(gezeigte_seite(doc), nullptr);
    EXPECT_NE(gezeigte_seite(doc)->bitmap, nullptr);
    // Back again: read again.
    ASSERT_TRUE(CopyFileA((std::string(work) + "\\beispiel.dvi").c_str(), kopie.c_str(), FALSE));
    pruefe_datei(w, false);
    DVI_DOC* neu = doc_of(w);
    ASSERT_NE(neu, nullptr);
    EXPECT_NE(neu, doc);
    docs.back() = neu;  // the old record is gone
}

// The user closes the window while the document is being opened: the
// close arrives through the reader's yield to the message loop (here sent
// by the test's hook at the first yield that finds the new window), the
// window waits for the reader and closes afterwards.
struct SCHLIESSER {
    bool geschlossen;
    bool beim_lesen;
};
SCHLIESSER schliesser;

void schliesse_neues_fenster() {
    for (HWND w = GetWindow(client_hwnd(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DVI_DOC* d = doc_of(w);
        if (!d || schliesser.geschlossen) continue;
        schliesser.beim_lesen = d->status.reading || ist_belegt(w);
        schliesser.geschlossen = true;
        plat_yield_haken(nullptr);
        SendMessageA(w, WM_CLOSE, 0, 0);
        return;
    }
}

TEST_F(ShellWindow, ACloseArrivingWhileTheDocumentOpensClosesItAfterwards) {
    if (!std::getenv("BW_GUI_WORK")) GTEST_SKIP() << "BW_GUI_WORK not set";
    schliesser = SCHLIESSER{false, false};
    plat_yield_haken(schliesse_neues_fenster);
    DVI_DOC* doc = oeffne_beispiel(docs);
    plat_yield_haken(nullptr);
    ASSERT_TRUE(schliesser.geschlossen) << "the reader did not yield while its window was there";
    EXPECT_TRUE(schliesser.beim_lesen);
    EXPECT_EQ(doc, nullptr);
    for (HWND w = GetWindow(client_hwnd(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        EXPECT_EQ(doc_of(w), nullptr) << "a document window is left";
    docs.clear();
}

struct PFAD_FALL {
    const char* pfad;
    bool mit_verzeichnis;
    const char* verzeichnis;
    const char* name;
};

const PFAD_FALL pfad_faelle[] = {
    {"C:\\tex\\dvi.cnf", true, "C:\\tex", "dvi.cnf"},
    {"C:\\tex\\*.cnf", true, "C:\\tex", "*.cnf"},
    {"C:\\dvi.cnf", true, "C:\\", "dvi.cnf"},  // the root, not C:'s current directory
    {"\\dvi.cnf", true, "\\", "dvi.cnf"},
    {"C:dvi.cnf", false, "", "dvi.cnf"},
    {"dvi.cnf", false, "", "dvi.cnf"},
    {"C:\\tex\\", true, "C:\\tex", ""},
};

TEST(SaveDialogPath, SplitsDirectoryAndProposedName) {
    for (const PFAD_FALL& f : pfad_faelle) {
        SCOPED_TRACE(f.pfad);
        char verzeichnis[256], name[256];
        EXPECT_EQ(teile_pfad(f.pfad, verzeichnis, name, sizeof name), f.mit_verzeichnis);
        EXPECT_STREQ(verzeichnis, f.verzeichnis);
        EXPECT_STREQ(name, f.name);
    }
}

TEST(SaveDialogPath, ALongPathIsCutToTheBuffer) {
    std::string lang = "C:\\" + std::string(300, 'x') + "\\dvi.cnf";
    char verzeichnis[256], name[256];
    EXPECT_TRUE(teile_pfad(lang.c_str(), verzeichnis, name, sizeof name));
    EXPECT_EQ(std::strlen(verzeichnis), sizeof verzeichnis - 1);
    EXPECT_STREQ(name, "dvi.cnf");
}

// The parameter files beside dvi.cnf appear in "Optionen" after a
// separator; choosing one loads it and makes it the file the dialogs propose.
TEST_F(ShellWindow, ParameterFilesAreListedAndLoadedFromTheMenu) {
    char cwd[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
    std::string dir = std::string(cwd) + "\\cnfliste";
    CreateDirectoryA(dir.c_str(), nullptr);
    for (const char* n : {"\\gross.cnf", "\\klein.cnf"}) DeleteFileA((dir + n).c_str());
    HMENU alt = hMenuDVI;
    hMenuDVI = LoadMenuA(hInst, "MenuDVI");
    HMENU optionen = GetSubMenu(hMenuDVI, 2);
    int eintraege = GetMenuItemCount(optionen);

    // None there: neither separator nor entries.
    setze_text(PARA_DAT, sizeof PARA_DAT, (dir + "\\dvi.cnf").c_str());
    liste_cnf_dateien();
    EXPECT_EQ(GetMenuItemCount(optionen), eintraege);
    EXPECT_EQ(std::string(PARA_DAT), dir + "\\*.cnf");

    HANDLE h = CreateFileA((dir + "\\gross.cnf").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(h, "#Z 1200\r\n", 9, &n, nullptr);
    CloseHandle(h);
    setze_text(PARA_DAT, sizeof PARA_DAT, (dir + "\\dvi.cnf").c_str());
    liste_cnf_dateien();
    ASSERT_EQ(GetMenuItemCount(optionen), eintraege + 2);
    EXPECT_TRUE(GetMenuState(optionen, eintraege, MF_BYPOSITION) & MF_SEPARATOR);
    char text[64];
    GetMenuStringA(hMenuDVI, CM_CNF_LISTE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "gross.cnf");

    MAG = 1000;
    SendMessageA(frame_hwnd(), WM_COMMAND, CM_CNF_LISTE, 0);
    EXPECT_EQ(MAG, 1200);
    EXPECT_EQ(std::string(PARA_DAT), dir + "\\gross.cnf");

    DestroyMenu(hMenuDVI);
    hMenuDVI = alt;
}

// The document windows' rectangles in the MDI client's coordinates.
std::vector<RECT> lagen(const std::vector<DVI_DOC*>& docs) {
    std::vector<RECT> r;
    for (const DVI_DOC* d : docs) {
        RECT w;
        GetWindowRect(reinterpret_cast<HWND>(d->wh), &w);
        MapWindowPoints(nullptr, client_hwnd(), reinterpret_cast<POINT*>(&w), 2);
        r.push_back(w);
    }
    return r;
}

bool ueberlappen(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The command of the entry at position `nr` of "&Fenster", which must read `text`.
int fenster_befehl(int nr, const char* text) {
    char ist[64] = "";
    GetMenuStringA(hMenuDVIWindow, nr, ist, sizeof ist, MF_BYPOSITION);
    EXPECT_STREQ(ist, text);
    return static_cast<int>(GetMenuItemID(hMenuDVIWindow, nr));
}

// The entries of "&Fenster" judged by where the document windows end up:
// side by side they share the client area without overlapping, one above
// the other each is one step further down and right, and minimised ones
// line up along the client area's bottom edge. MDI lays out only visible
// windows, so the frame is shown for this.
TEST_F(ShellWindow, TheWindowMenuTilesCascadesAndArrangesTheDocumentWindows) {
    const int anzahl = 3;
    for (int i = 0; i < anzahl; ++i) {
        std::string titel = "C:\\texte\\brief" + std::to_string(i) + ".dvi";
        plat_show_maximized(doc_mit_seiten(1, 320, 400, titel.c_str()));
    }
    ShowWindow(frame_hwnd(), SW_SHOWNORMAL);
    RECT innen;
    GetClientRect(client_hwnd(), &innen);
    ASSERT_GT(innen.right, 200);
    ASSERT_GT(innen.bottom, 200);

    // Nebeneinander: every point of the client area lies in exactly one
    // window, up to the remainder of dividing it among the windows.
    SendMessageA(frame_hwnd(), WM_COMMAND, fenster_befehl(0, "&Nebeneinander"), 0);
    std::vector<RECT> r = lagen(docs);
    for (int i = 0; i < anzahl; ++i) {
        EXPECT_FALSE(IsZoomed(fenster(docs[i]))) << i;
        EXPECT_GE(r[i].left, 0) << i;
        EXPECT_GE(r[i].top, 0) << i;
        EXPECT_LE(r[i].right, innen.right) << i;
        EXPECT_LE(r[i].bottom, innen.bottom) << i;
        for (int j = i + 1; j < anzahl; ++j) EXPECT_FALSE(ueberlappen(r[i], r[j])) << i << " and " << j;
    }
    for (int y = 0; y < innen.bottom - anzahl; y += 7) {
        for (int x = 0; x < innen.right - anzahl; x += 7) {
            int n = 0;
            for (const RECT& w : r) n += x >= w.left && x < w.right && y >= w.top && y < w.bottom;
            ASSERT_EQ(n, 1) << "at " << x << ", " << y;
        }
    }

    // Überlappend (the word of German Windows for cascading): equal sizes,
    // each window one equal step from the last.
    SendMessageA(frame_hwnd(), WM_COMMAND, fenster_befehl(1, "&\xDC" "berlappend"), 0);
    r = lagen(docs);
    std::sort(r.begin(), r.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    const LONG dx = r[1].left - r[0].left, dy = r[1].top - r[0].top;
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    EXPECT_LT(dx, r[0].right - r[0].left);  // overlapping, not side by side
    EXPECT_LT(dy, r[0].bottom - r[0].top);
    EXPECT_GE(r[0].left, 0);
    EXPECT_GE(r[0].top, 0);
    for (int i = 1; i < anzahl; ++i) {
        EXPECT_EQ(r[i].left - r[i - 1].left, dx) << i;
        EXPECT_EQ(r[i].top - r[i - 1].top, dy) << i;
        EXPECT_EQ(r[i].right - r[i].left, r[0].right - r[0].left) << i;
        EXPECT_EQ(r[i].bottom - r[i].top, r[0].bottom - r[0].top) << i;
    }

    // Symbole anordnen: the windows minimised, one of them moved up into
    // the client area; afterwards all lie in one row at the bottom, from
    // the left edge on, one equal step apart.
    for (DVI_DOC* d : docs) ShowWindow(fenster(d), SW_MINIMIZE);
    SetWindowPos(fenster(docs[1]), nullptr, innen.right / 2, innen.bottom / 3, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(frame_hwnd(), WM_COMMAND, fenster_befehl(2, "Symbole &anordnen"), 0);
    r = lagen(docs);
    std::sort(r.begin(), r.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    const LONG hoch = r[0].bottom - r[0].top, schritt = r[1].left - r[0].left;
    EXPECT_GE(schritt, r[0].right - r[0].left);
    EXPECT_GE(r[0].left, 0);
    EXPECT_LT(r[0].left, schritt);
    for (int i = 0; i < anzahl; ++i) {
        EXPECT_TRUE(IsIconic(fenster(docs[i]))) << i;
        EXPECT_EQ(r[i].top, r[0].top) << i;
        EXPECT_LE(r[i].bottom, innen.bottom) << i;
        EXPECT_GT(r[i].bottom, innen.bottom - hoch) << i;
        if (i > 0) {
            EXPECT_EQ(r[i].left - r[i - 1].left, schritt) << i;
        }
    }
    ShowWindow(frame_hwnd(), SW_HIDE);
}

// Files dropped on the frame open one after the other, in drop order,
// each in a window of its own. Needs the sample documents (BW_GUI_WORK).
TEST_F(ShellWindow, DroppedFilesOpenInDropOrder) {
    const char* work = std::getenv("BW_GUI_WORK");
    if (!work) GTEST_SKIP() << "BW_GUI_WORK not set";
    USER = EX;  // no message boxes for the fonts this test does not set up
    std::vector<std::string> namen = {std::string(work) + "\\zweites.dvi", std::string(work) + "\\beispiel.dvi"};
    HGLOBAL h = abwurf(namen);
    ASSERT_NE(h, nullptr);
    SendMessageA(frame_hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(h), 0);

    std::vector<std::pair<LONG, std::string>> offen;
    for (HWND w = GetWindow(client_hwnd(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DVI_DOC* d = doc_of(w);
        if (d) {
            offen.emplace_back(GetWindowLongA(w, GWL_ID), d->datei);
            docs.push_back(d);
        }
    }
    std::sort(offen.begin(), offen.end());  // MDI ids count up in creation order
    ASSERT_EQ(offen.size(), namen.size());
    for (size_t i = 0; i < namen.size(); ++i) EXPECT_EQ(offen[i].second, namen[i]) << i;
}

// A window whose file never opened (no page table) closes like any other.
TEST_F(ShellWindow, AWindowWithoutPagesCloses) {
    DVI_DOC* doc = neues_doc();
    ASSERT_NE(doc, nullptr);
    init_treiber(doc);
    ASSERT_NE(plat_create_doc_window(doc, "C:\\texte\\kaputt.tex"), 0u);
    HWND w = fenster(doc);
    SendMessageA(w, WM_COMMAND, CM_SCHLIESSEN, 0);
    EXPECT_FALSE(IsWindow(w));
}

// A dropped file in a folder with a blank opens as one document; one that
// cannot be opened leaves no window behind.
TEST_F(ShellWindow, ADroppedNameWithBlanksOpensOneDocument) {
    const char* work = std::getenv("BW_GUI_WORK");
    if (!work) GTEST_SKIP() << "BW_GUI_WORK not set";
    USER = EX;
    CreateDirectoryA("Meine Texte", nullptr);
    char ordner[MAX_PATH];
    ASSERT_NE(GetFullPathNameA("Meine Texte", sizeof ordner, ordner, nullptr), 0u);
    std::string da = std::string(ordner) + "\\mit blank.dvi";
    std::string fehlt = std::string(ordner) + "\\gibt es nicht.dvi";
    ASSERT_TRUE(CopyFileA((std::string(work) + "\\beispiel.dvi").c_str(), da.c_str(), FALSE));
    SendMessageA(frame_hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(abwurf({fehlt, da})), 0);

    std::vector<std::string> offen;
    for (HWND w : dokument_fenster()) {
        DVI_DOC* d = doc_of(w);
        ASSERT_NE(d, nullptr);
        offen.push_back(d->datei);
        docs.push_back(d);
    }
    ASSERT_EQ(offen.size(), 1u);
    EXPECT_EQ(offen[0], da);
}

// The Fenster menu names each document window as its title does now,
// with the page it shows, also after a page turn in a window that is not
// the active one any more.
std::string fenster_eintrag(HWND w) {
    for (int i = 0; i < GetMenuItemCount(hMenuDVIWindow); ++i) {
        char text[300] = {};
        UINT id = GetMenuItemID(hMenuDVIWindow, i);
        if (id < ID_ERSTES_KIND || id > ID_ERSTES_KIND + 9) continue;
        GetMenuStringA(hMenuDVIWindow, i, text, sizeof text, MF_BYPOSITION);
        char titel[260] = {};
        GetWindowTextA(w, titel, sizeof titel);
        if (std::strstr(text, std::strrchr(titel, '\\') ? std::strrchr(titel, '\\') : titel)) return text;
    }
    return "";
}

std::string titel_von(HWND w) {
    char titel[260] = {};
    GetWindowTextA(w, titel, sizeof titel);
    return titel;
}

TEST_F(ShellWindow, TheWindowMenuShowsEachWindowsPage) {
    DVI_DOC* erstes = oeffne_beispiel(docs);
    if (!erstes) GTEST_SKIP() << "BW_GUI_WORK not set or the sample did not open";
    HWND w1 = fenster(erstes);
    SendMessageA(w1, WM_COMMAND, CM_NAECHSTE, 0);
    ASSERT_EQ(erstes->dseite, 1);
    oeffne_befehl((std::string(std::getenv("BW_GUI_WORK")) + "\\zweites.dvi").c_str());
    HWND w2 = reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0));
    ASSERT_NE(w2, w1);
    ASSERT_NE(doc_of(w2), nullptr);
    docs.push_back(doc_of(w2));
    SendMessageA(w2, WM_COMMAND, CM_NAECHSTE, 0);
    SendMessageA(w1, WM_COMMAND, CM_NAECHSTE, 0);  // in the background
    ASSERT_EQ(erstes->dseite, 2);
    for (HWND w : {w1, w2}) {
        std::string titel = titel_von(w);
        ASSERT_NE(titel.find("[" + std::to_string(doc_of(w)->seiten[doc_of(w)->dseite]->nr) + "]"),
                  std::string::npos)
            << titel;
        std::string eintrag = fenster_eintrag(w);
        EXPECT_NE(eintrag.find(titel), std::string::npos) << "entry " << eintrag << ", title " << titel;
    }
}

}  // namespace
