// The settings dialogs and the tab strip driven by messages in this
// process: a timer reaches into the running modal dialog, fills its fields
// and clicks its buttons, then the settings are read back. Runs under Wine
// on a virtual X server (bwgui.py through dialogs_test.py).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "resources/dialog_ids.h"
#include "engine/document.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/shell.h"
#include "tests/gui/test_frame.h"

namespace {

// These three variables link a test to the dialog it opens. fuehre stores the action and starts a
// timer, the modal dialog's own message loop delivers the tick, and im_dialog runs the action on
// this same thread. A single action is held at a time, so one fuehre must return before the next
// begins.
HWND besitzer;  // owner of the dialogs, never shown
std::function<void(HWND)> aktion;
bool aktion_lief;

// Finds the dialog this thread is running and acts on it once.
void CALLBACK im_dialog(HWND, UINT, UINT_PTR id, DWORD) {
    // GetLastActivePopup gives back the owner itself when it has no popup, and null for a null
    // owner, as when the page dialog belongs to another window. The search by class then finds the
    // dialog, "#32770" being the class Windows gives to dialogs.
    HWND dlg = GetLastActivePopup(besitzer);
    if (!dlg || dlg == besitzer) dlg = FindWindowA("#32770", nullptr);
    // With no dialog up yet the timer is left running, so the next tick tries again.
    if (!dlg || !aktion) return;
    KillTimer(nullptr, id);
    // The action is moved out of reach before it runs: a further tick during it finds aktion empty
    // and returns, so nothing is clicked twice.
    auto a = aktion;
    aktion = nullptr;
    aktion_lief = true;
    a(dlg);
    // Whatever the action left open ends here, like the close box.
    if (IsWindow(dlg)) SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
}

// Runs the dialog of command `befehl` with `a` acting inside it.
void fuehre(int befehl, std::function<void(HWND)> a, DVI_DOC* doc = nullptr, HWND fenster = nullptr) {
    aktion = std::move(a);
    aktion_lief = false;
    // Without a window the timer's id is chosen by the system, and the tick is dispatched by
    // whichever message loop is running. It must be set before dialog_befehl, which does not
    // return until the dialog has ended.
    UINT_PTR uhr = SetTimer(nullptr, 0, 30, im_dialog);
    EXPECT_EQ(dialog_befehl(fenster ? fenster : besitzer, befehl, doc), 1);
    // im_dialog has normally killed the timer already and this call does nothing. It matters when
    // no dialog came up, because the timer would otherwise tick on into later tests.
    KillTimer(nullptr, uhr);
    EXPECT_TRUE(aktion_lief) << "the dialog of " << befehl << " did not come up";
}

// The message is sent, not posted, so the dialog has dealt with the click by the time this returns
// and the next line can check the result.
void klicke(HWND dlg, int id) { SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

void setze(HWND dlg, int id, const char* text) { SetDlgItemTextA(dlg, id, text); }

std::string text(HWND dlg, int id) {
    char t[256];
    GetDlgItemTextA(dlg, id, t, sizeof t);
    return t;
}

bool an(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

class Dialoge : public ::testing::Test {
protected:
    // The strip's window class has to be registered before a dialog containing a strip can be
    // created. The owner lacks WS_VISIBLE and so stays hidden.
    static void SetUpTestSuite() {
        hInst = GetModuleHandleA(nullptr);
        registriere_wechselknopf(hInst);
        besitzer = CreateWindowExA(0, "STATIC", "Besitzer", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                   hInst, nullptr);
    }
    // The settings are globals that the dialogs write to, so each test starts again from the
    // defaults.
    void SetUp() override { settings_reset(); }
};

// dialog_befehl is called directly here, without the timer of fuehre. A result of 0 says that the
// command was left to someone else.
TEST_F(Dialoge, OtherCommandsAreNotDialogs) {
    EXPECT_EQ(dialog_befehl(besitzer, 2127, nullptr), 0);
    EXPECT_EQ(dialog_befehl(besitzer, 2119, nullptr), 0);
}

TEST_F(Dialoge, AboutBoxEndsWithOk) {
    fuehre(2118, [](HWND dlg) {
        // The version of the frame's title.
        EXPECT_EQ(text(dlg, 22001), "Version " BW_VERSION);
        char titel[64];
        GetWindowTextA(dlg, titel, sizeof titel);
        EXPECT_STREQ(titel, "Info über Blattwerk " BW_VERSION);
        klicke(dlg, IDOK);
        // Ending a dialog from inside its message loop hides it at once but destroys it only after
        // the loop is left. The test therefore looks for a hidden window, not for one that is
        // gone.
        EXPECT_FALSE(IsWindowVisible(dlg));
    });
}

TEST_F(Dialoge, MarginsStoredCutOrDiscarded) {
    std::strcpy(RAND_L, "1in");
    std::strcpy(D_RAND_O, "");
    struct Fall {
        const char* name;
        int knopf;
        const char *rand_l, *d_rand_o;
    };
    // The rows build on each other, as the settings are not reset between them. The first stores
    // "2cm", the second types "9pt" and must leave "2cm", and the third types "12345678mm", of
    // which the first seven characters remain. The "5mm" typed in the first row has to survive the
    // other two.
    const Fall faelle[] = {
        {"OK stores", IDOK, "2cm", "5mm"},
        {"Abbruch keeps", IDCANCEL, "2cm", "5mm"},
        {"OK cuts to 7", IDOK, "1234567", "5mm"},
    };
    const char* eingabe[] = {"2cm", "9pt", "12345678mm"};
    for (size_t i = 0; i < 3; ++i) {
        const Fall& f = faelle[i];
        // Copied before the dialog opens, because OK overwrites RAND_L. The dialog must show the
        // value the previous row left.
        std::string alt_l = RAND_L;
        fuehre(2120, [&](HWND dlg) {
            EXPECT_EQ(text(dlg, 12), alt_l) << f.name;
            setze(dlg, 12, eingabe[i]);
            if (i == 0) setze(dlg, 11, "5mm");
            klicke(dlg, f.knopf);
        });
        EXPECT_STREQ(RAND_L, f.rand_l) << f.name;
        EXPECT_STREQ(D_RAND_O, f.d_rand_o) << f.name;
    }
}

TEST_F(Dialoge, PathsDialogNumbersThroughSixteenBits) {
    fuehre(2122, [](HWND dlg) {
        EXPECT_EQ(text(dlg, 7308), "101");
        EXPECT_EQ(text(dlg, 7314), "1000");
        // The resolutions and the tolerance wrap at 65536: -5 becomes 65536 - 5 = 65531, and 70000
        // becomes 70000 - 65536 = 4464. EM_X keeps its sign and stays -5.
        setze(dlg, 7308, "-5");
        setze(dlg, 7309, "70000");
        // Text without digits must leave the magnification at 1000, and the empty field 7311 must
        // give 300 for EM_Y.
        setze(dlg, 7314, "abc");
        setze(dlg, 7313, "70000");
        setze(dlg, 7310, "-5");
        setze(dlg, 7311, "");
        klicke(dlg, IDOK);
    });
    EXPECT_EQ(H_DPI, 65531);
    EXPECT_EQ(V_DPI, 4464);
    EXPECT_EQ(MAG, 1000);
    EXPECT_EQ(TOLERANZ, 4464);
    EXPECT_EQ(EM_X, -5);
    EXPECT_EQ(EM_Y, 300);
    // Shown again as the unsigned numbers they are kept in.
    fuehre(2122, [](HWND dlg) {
        EXPECT_EQ(text(dlg, 7308), "65531");
        // EM_X is still -5, but it is printed as an unsigned 32-bit number: 4294967296 - 5 =
        // 4294967291. This action clicks no button, so im_dialog closes the dialog with IDCANCEL.
        EXPECT_EQ(text(dlg, 7310), "4294967291");
    });
}

TEST_F(Dialoge, PathsDialogTextsCut) {
    std::string lang(200, 'p');
    fuehre(2122, [&](HWND dlg) {
        setze(dlg, 7306, lang.c_str());
        setze(dlg, 7307, "C:\\fonts");
        setze(dlg, 7312, "ein_sehr_langer_drucker");
        setze(dlg, 7316, lang.c_str());
        klicke(dlg, IDOK);
    });
    // Of the 200 characters typed, 127 are kept. The driver name is held much shorter: its first
    // 15 characters remain.
    EXPECT_EQ(std::string(FONT_MAKER), lang.substr(0, 127));
    EXPECT_EQ(std::string(FONTPATH1), lang.substr(0, 127));
    EXPECT_STREQ(FONTPATH2, "C:\\fonts");
    EXPECT_STREQ(TREIBER_NAME, "ein_sehr_langer");
}

TEST_F(Dialoge, PathsDialogVersionButtons) {
    struct Fall {
        const char* name;
        int32_t vorher;
        int klick;  // 0: none
        int knopf;
        int32_t nachher;
    };
    const Fall faelle[] = {
        {"kept", EM_TEX, 0, IDOK, EM_TEX},
        {"clicked", KRANICH_TEX, 7304, IDOK, DIRECT_TEX},
        {"clicked then Abbruch", REIHER_TEX, 7301, IDCANCEL, REIHER_TEX},
        {"outside 1..4 kept", 9, 0, IDOK, 9},
        {"negative kept", -1, 0, IDOK, -1},
        {"outside 1..4 clicked", 0, 7302, IDOK, REIHER_TEX},
        {"TDS clicked", EM_TEX, 7315, IDOK, TDS_TEX},
        {"TDS shown, UNIX clicked", TDS_TEX, 7304, IDOK, DIRECT_TEX},
    };
    const int knoepfe[] = {7301, 7302, 7303, 7304, 7315};
    // The versions 1 to 4 sit on the buttons 7301 to 7304, while TDS_TEX has 7315, outside that
    // run. A value such as 9 or -1 gives 7309 or 7299, which is not in knoepfe, so the check then
    // expects no button to be ticked.
    auto knopf_von = [](int32_t v) { return v == TDS_TEX ? 7315 : 7300 + v; };
    for (const Fall& f : faelle) {
        // The settings are written before the dialog opens, as it fills its buttons from them when
        // it comes up.
        VERSION = f.vorher;
        SKAL_EMTEX = 0;
        fuehre(2122, [&](HWND dlg) {
            for (int id : knoepfe) EXPECT_EQ(an(dlg, id), id == knopf_von(f.vorher)) << f.name << " button " << id;
            if (f.klick) {
                klicke(dlg, f.klick);
                // The buttons form one group: a click ticks its own button and clears the one
                // ticked before, also when none was ticked at the start.
                for (int id : knoepfe) EXPECT_EQ(an(dlg, id), id == f.klick) << f.name;
            }
            // Every row also clicks this box, starting from 0. SKAL_EMTEX thus tells whether the
            // dialog stored anything, even in rows where the version stays the same.
            klicke(dlg, 7305);
            klicke(dlg, f.knopf);
        });
        EXPECT_EQ(VERSION, f.nachher) << f.name;
        EXPECT_EQ(SKAL_EMTEX, f.knopf == IDOK ? 1 : 0) << f.name;
    }
}

// The check box of the changes after a new reading shows the setting; OK
// stores it, Abbruch leaves it.
TEST_F(Dialoge, PathsDialogChangesCheckBox) {
    struct Fall {
        const char* name;
        int32_t vorher;
        bool klick;
        int knopf;
        int32_t nachher;
    };
    const Fall faelle[] = {
        {"on kept", 1, false, IDOK, 1},
        {"switched off", 1, true, IDOK, 0},
        {"switched on", 0, true, IDOK, 1},
        {"switched off then Abbruch", 1, true, IDCANCEL, 1},
    };
    for (const Fall& f : faelle) {
        AENDERUNGEN_ZEIGEN = f.vorher;
        fuehre(2122, [&](HWND dlg) {
            // The box shows the stored value at opening, so a single click in the rows below means
            // the opposite of vorher.
            EXPECT_EQ(an(dlg, IDC_AENDERUNGEN), f.vorher != 0) << f.name;
            if (f.klick) klicke(dlg, IDC_AENDERUNGEN);
            klicke(dlg, f.knopf);
        });
        EXPECT_EQ(AENDERUNGEN_ZEIGEN, f.nachher) << f.name;
    }
    AENDERUNGEN_ZEIGEN = 1;
}

// The dvips family's switches and Ghostscript's field: shown as set,
// changed by a click, kept by Abbruch.
TEST_F(Dialoge, PathsDialogDvipsSwitchesAndGhostscript) {
    struct Fall {
        const char* name;
        int32_t vorher;  // all three switches before
        int klick;       // the switch clicked, 0: none
        int knopf;
    };
    const Fall faelle[] = {
        {"all on, none clicked", 1, 0, IDOK},
        {"colour clicked off", 1, 7318, IDOK},
        {"figures clicked off", 1, 7319, IDOK},
        {"PostScript clicked off", 1, 7320, IDOK},
        {"pictures clicked off", 1, 7323, IDOK},
        {"all off, colour clicked on", 0, 7318, IDOK},
        {"clicked, then Abbruch", 1, 7319, IDCANCEL},
    };
    const int ids[] = {7318, 7319, 7320, 7323};
    // Runs parallel to ids: the switch ids[i] must belong to settings[i], or the checks after the
    // dialog compare the wrong pair. The field vorher is written to all four settings listed here.
    int32_t* settings[] = {&FARB_SPEC, &PSFIG_SPEC, &PS_SPEC, &PS_BILDER};
    for (const Fall& f : faelle) {
        for (int32_t* s : settings) *s = f.vorher;
        setze_text(GHOSTSCRIPT, sizeof GHOSTSCRIPT, "gs-vorher");
        std::string lang(200, 'g');
        fuehre(2122, [&](HWND dlg) {
            for (int id : ids) EXPECT_EQ(an(dlg, id), f.vorher != 0) << f.name << " switch " << id;
            EXPECT_EQ(text(dlg, 7321), "gs-vorher") << f.name;
            if (f.klick) klicke(dlg, f.klick);
            setze(dlg, 7321, lang.c_str());
            klicke(dlg, f.knopf);
        });
        for (int i = 0; i < 4; ++i) {
            // Only the clicked switch may turn over, and only with OK. In the row "figures clicked
            // off" PSFIG_SPEC goes from 1 to 1 - 1 = 0 and the other three stay 1; in the Abbruch
            // row the same click leaves all four at 1.
            bool umgeschaltet = f.knopf == IDOK && ids[i] == f.klick;
            EXPECT_EQ(*settings[i], umgeschaltet ? 1 - f.vorher : f.vorher) << f.name << " switch " << ids[i];
        }
        EXPECT_EQ(std::string(GHOSTSCRIPT), f.knopf == IDOK ? lang.substr(0, 127) : "gs-vorher") << f.name;
    }
}

// The page dialog on a document of three pages (TeX numbers 10 to 12) in
// a document window of a frame that is never shown. None of these cases
// reads a page, so the pages need no file.
class Seitendialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testrahmen_anlegen(false);
    }
    void SetUp() override {
        settings_reset();
        // Set after settings_reset, so that the reset cannot undo it.
        USER = EX;  // no message boxes
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use doc and
        // fenster without checking them.
        ASSERT_NE(client_hwnd(), nullptr);
        doc = neues_doc();
        ASSERT_NE(doc, nullptr);
        init_treiber(doc);
        doc->seiten = static_cast<SEITE**>(plat_alloc(sizeof(SEITE*) * 3));
        doc->limit_seiten = 3;
        for (int i = 0; i < 3; ++i) {
            doc->seiten[i] = static_cast<SEITE*>(plat_alloc(sizeof(SEITE)));
            // Cleared first, so that the fields not set here are 0.
            std::memset(doc->seiten[i], 0, sizeof(SEITE));
            doc->seiten[i]->nr = 10 + i;
        }
        // dseite counts from 0. Index 1 is the middle page, which has the TeX number 10 + 1 = 11
        // and the position 2; the cases below rely on these two numbers.
        doc->dseite = 1;
        ASSERT_NE(plat_create_doc_window(doc, "C:\\texte\\seiten.dvi"), 0u);
        // The document stores its window handle as a number, and it is there only after
        // plat_create_doc_window has succeeded.
        fenster = reinterpret_cast<HWND>(doc->wh);
    }
    void TearDown() override {
        // The rows that imitate a running reader leave this flag at 1, so it is cleared before the
        // documents are closed.
        doc->status.reading = 0;
        close_all_docs();
    }
    DVI_DOC* doc = nullptr;
    HWND fenster = nullptr;
};

// The dialog opens with the kind of number the document pages by: the
// TeX number, or ticked the position counted from 1.
TEST_F(Seitendialog, ShowsTheCurrentPagesNumber) {
    struct Fall {
        uint32_t physikal;
        const char* nummer;
    };
    const Fall faelle[] = {{0, "11"}, {1, "2"}};
    for (const Fall& f : faelle) {
        doc->status.physikal = f.physikal;
        fuehre(
            2115, [&](HWND dlg) {
                EXPECT_EQ(text(dlg, 7001), f.nummer);
                EXPECT_EQ(an(dlg, 7002), f.physikal == 1);
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 9)));
            },
            doc, fenster);
    }
}

TEST_F(Seitendialog, RequestsThatReadNothing) {
    struct Fall {
        const char* name;
        const char* eingabe;
        bool physikalisch;
        int knopf;
        bool lesend;  // a reader runs as the dialog opens
    };
    // Position 2 and TeX number 11 both name the page already shown, so there is nothing to read.
    // Position 3 and number 12 name the last page, a real change of page, but with a reader
    // running the request must be dropped and dseite stays 1.
    const Fall faelle[] = {
        {"not a number", "elf", false, IDOK, false},
        {"the current position", "2", true, IDOK, false},
        {"the current number", "11", false, IDOK, false},
        {"Abbruch", "1", true, IDCANCEL, false},
        // A dialog opened from a reader's yield leaves that reader's guard.
        {"while reading, by position", "3", true, IDOK, true},
        {"while reading, by number", "12", false, IDOK, true},
    };
    for (const Fall& f : faelle) {
        doc->status.reading = f.lesend ? 1 : 0;
        fuehre(
            2115,
            [&](HWND dlg) {
                setze(dlg, 7001, f.eingabe);
                // CheckDlgButton sets the box without sending the dialog a click, so the dialog
                // learns of the choice only when it reads the box.
                CheckDlgButton(dlg, 7002, f.physikalisch ? BST_CHECKED : BST_UNCHECKED);
                klicke(dlg, f.knopf);
            },
            doc, fenster);
        EXPECT_EQ(doc->dseite, 1) << f.name;
        // The flag must come out as it went in: the dialog may neither clear the mark of a reader
        // that is still running nor leave one of its own.
        EXPECT_EQ(doc->status.reading, f.lesend ? 1u : 0u) << f.name;
        EXPECT_TRUE(IsWindow(fenster)) << f.name;
    }
}

// The layout dialog's strip and slot controls.
HWND strip(HWND dlg) { return GetDlgItem(dlg, 65530); }

// Clicks the middle of tab i, taking the strip as four equal parts. For a strip 400 wide and i = 2
// that is 2 * 400 / 4 + 400 / 8 = 250. The strip acts on the release of the button, so no press is
// sent.
void klicke_tab(HWND dlg, int i) {
    RECT r;
    GetClientRect(strip(dlg), &r);
    int x = i * r.right / 4 + r.right / 8;
    SendMessageA(strip(dlg), WM_LBUTTONUP, 0, MAKELPARAM(x, 8));
}

void slot_eingeben(HWND dlg, bool aktiv, bool hinten, const char* x, const char* y) {
    CheckDlgButton(dlg, 10, aktiv ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 14, hinten ? BST_CHECKED : BST_UNCHECKED);
    setze(dlg, 11, x);
    setze(dlg, 12, y);
}

TEST_F(Dialoge, LayoutEditsSurviveTabChanges) {
    fuehre(2123, [](HWND dlg) {
        // The dialog opens with the first tab selected, whereas a strip that was just reset
        // reports 65535.
        EXPECT_EQ(SendMessageA(strip(dlg), WK_FRAGE, 0, 0), 0);
        EXPECT_EQ(text(dlg, 16), "Seite +0");
        slot_eingeben(dlg, true, false, "1cm", "2cm");
        klicke_tab(dlg, 2);
        EXPECT_EQ(SendMessageA(strip(dlg), WK_FRAGE, 0, 0), 2);
        EXPECT_EQ(text(dlg, 16), "Seite +2");
        // Slot 2 has not been filled yet. An empty field shows that the entries of slot 0 did not
        // stay behind in the shared controls.
        EXPECT_EQ(text(dlg, 11), "");
        slot_eingeben(dlg, true, true, "12345678", "4cm");
        klicke_tab(dlg, 0);
        EXPECT_EQ(text(dlg, 11), "1cm");
        EXPECT_TRUE(an(dlg, 10));
        klicke_tab(dlg, 2);
        EXPECT_EQ(text(dlg, 11), "1234567");  // cut to the slot's capacity
        EXPECT_TRUE(an(dlg, 14));
        klicke_tab(dlg, 3);
        slot_eingeben(dlg, false, true, "", "7mm");
        // Enter still means "Anwenden" after the tab changes.
        EXPECT_EQ(LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0)), IDOK);
        setze(dlg, 17, "2");
        setze(dlg, 18, "4");
        klicke(dlg, IDOK);
    });
    EXPECT_EQ(LAYOUT_ON, 1);
    EXPECT_EQ(LAY_ON[0], 1);
    EXPECT_STREQ(LAY_X[0], "1cm");
    EXPECT_STREQ(LAY_Y[0], "2cm");
    // Slot 1 was not visited, so it must still be off.
    EXPECT_EQ(LAY_ON[1], 0);
    EXPECT_EQ(LAY_BACK[2], 1);
    EXPECT_STREQ(LAY_X[2], "1234567");
    EXPECT_STREQ(LAY_Y[2], "4cm");
    EXPECT_EQ(LAY_BACK[3], 1);
    EXPECT_STREQ(LAY_Y[3], "7mm");  // the slot shown at "Anwenden"
    EXPECT_EQ(MODULO_FAKTOR, 2);
    EXPECT_EQ(BLAETTER_FAKTOR, 4);
}

TEST_F(Dialoge, LayoutAbbruchAndAbschaltenStoreNoSlot) {
    struct Fall {
        const char* name;
        int32_t layout_vorher;
        int knopf;
        bool abschalten_an;
        int32_t layout_nachher;
    };
    // abschalten_an follows layout_vorher: button 19 can be pressed only while the layout is on.
    // Pressing it turns LAYOUT_ON to 0 and stores none of the other edits.
    const Fall faelle[] = {
        {"Abbruch with layout off", 0, IDCANCEL, false, 0},
        {"Abbruch with layout on", 1, IDCANCEL, true, 1},
        {"Abschalten", 1, 19, true, 0},
    };
    for (const Fall& f : faelle) {
        // Done for each row, because the row before may have changed LAYOUT_ON and the checks
        // below count on the defaults.
        settings_reset();
        LAYOUT_ON = f.layout_vorher;
        std::strcpy(LAY_X[1], "3cm");
        fuehre(2123, [&](HWND dlg) {
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, 19)) != 0, f.abschalten_an) << f.name;
            klicke_tab(dlg, 1);
            EXPECT_EQ(text(dlg, 11), "3cm") << f.name;
            slot_eingeben(dlg, true, true, "9cm", "9cm");
            // Leaving the tab makes the dialog take over the edits of slot 1. They must still be
            // thrown away at the end, so LAY_X[1] stays "3cm".
            klicke_tab(dlg, 0);
            setze(dlg, 17, "5");
            CheckDlgButton(dlg, 13, BST_UNCHECKED);
            klicke(dlg, f.knopf);
        });
        EXPECT_EQ(LAYOUT_ON, f.layout_nachher) << f.name;
        EXPECT_STREQ(LAY_X[1], "3cm") << f.name;
        EXPECT_EQ(LAY_ON[1], 0) << f.name;
        EXPECT_EQ(MODULO_FAKTOR, 1) << f.name;
        EXPECT_EQ(TITEL_ON, 1) << f.name;
    }
}

TEST_F(Dialoge, LayoutFactorFields) {
    struct Fall {
        const char *modulo, *blaettern;
        int16_t m, b;
    };
    // Unusable text gives 1 for the modulo factor and 0 for the other. The last row shows that
    // this is a fixed fallback and not the old value: the row before stored 3, yet "x" ends as 0.
    const Fall faelle[] = {{"", "", 1, 0}, {"0", "0", 1, 0}, {"abc", "3", 1, 3}, {"7", "x", 7, 0}};
    for (const Fall& f : faelle) {
        fuehre(2123, [&](HWND dlg) {
            setze(dlg, 17, f.modulo);
            setze(dlg, 18, f.blaettern);
            klicke(dlg, IDOK);
        });
        EXPECT_EQ(MODULO_FAKTOR, f.m) << f.modulo;
        EXPECT_EQ(BLAETTER_FAKTOR, f.b) << f.blaettern;
    }
    // A modulo factor of 0 or less is shown (and kept) as 1.
    MODULO_FAKTOR = -3;
    fuehre(2123, [](HWND dlg) {
        EXPECT_EQ(text(dlg, 17), "1");
        klicke(dlg, IDCANCEL);
    });
    // The dialog was left by Abbruch and the setting is 1 all the same, so the correction of -3 is
    // made on opening and not by OK.
    EXPECT_EQ(MODULO_FAKTOR, 1);
}

// The strip alone, in a parent that records the notifications.
struct Meldung {
    WPARAM neu;
    LPARAM alt;
    LRESULT stand;  // the strip's selection while it notifies
};
std::vector<Meldung> meldungen;
// Global because eltern_proc, a plain window procedure, has to reach the strip without the
// fixture.
HWND test_strip;

LRESULT CALLBACK eltern_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WK_WAEHLE) {
        // The strip is questioned from within its own notification, so stand records what it
        // answers at that moment.
        meldungen.push_back({wParam, lParam, SendMessageA(test_strip, WK_FRAGE, 0, 0)});
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class Wechselknopf : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = eltern_proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "BwStripEltern";
        // Later tests register the class again. That call fails because the class exists, which
        // does no harm, and the result is not checked.
        RegisterClassA(&wc);
        registriere_wechselknopf(wc.hInstance);
        eltern = CreateWindowExA(0, "BwStripEltern", "", WS_OVERLAPPEDWINDOW, 0, 0, 500, 100, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        test_strip = CreateWindowExA(0, "Wechselknopf", "", WS_CHILD | WS_VISIBLE, 0, 0, BREITE, 24, eltern,
                                     reinterpret_cast<HMENU>(65530), wc.hInstance, nullptr);
        ASSERT_NE(test_strip, nullptr);
        meldungen.clear();
    }
    // Destroying the parent destroys the strip with it.
    void TearDown() override { DestroyWindow(eltern); }

    LRESULT sende(UINT m, WPARAM w = 0, const char* text = nullptr) {
        return SendMessageA(test_strip, m, w, reinterpret_cast<LPARAM>(text));
    }
    // Leaves n labels with none selected and an empty record, whatever state the strip was in.
    void mit_labels(int n) {
        sende(WK_RESET);
        for (int i = 0; i < n; ++i) sende(WK_ANHAENGEN, 0, "Seite +0");
        meldungen.clear();
    }
    void klick(int x) { SendMessageA(test_strip, WM_LBUTTONUP, 0, MAKELPARAM(x, 8)); }

    // Chosen width that four does not divide: an even share is 90 pixels, four of them end at 360,
    // and the pixels 360 to 362 are left over. A click there, such as 361, must still count for
    // the last tab and not for a fifth.
    static constexpr int BREITE = 363;
    HWND eltern = nullptr;
};

TEST_F(Wechselknopf, MessagesAndResults) {
    EXPECT_EQ(sende(WK_RESET), 0);
    EXPECT_EQ(sende(WK_FRAGE), 65535);
    EXPECT_EQ(sende(WK_WAEHLE, 0), -1);
    // Appending answers with the new number of labels, 1 to 4. A fifth label is refused with -1.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(sende(WK_ANHAENGEN, 0, "Seite +0"), n);
    EXPECT_EQ(sende(WK_ANHAENGEN, 0, "zuviel"), -1);
    // The indices run from 0 to 3 here, so 4 is refused, and a refused choice does not notify the
    // parent.
    EXPECT_EQ(sende(WK_WAEHLE, 4), -1);
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(sende(WK_WAEHLE, 2), 0);
    EXPECT_EQ(sende(WK_FRAGE), 2);
    EXPECT_EQ(sende(WK_WAEHLE, 2), 0);  // the selected one notifies too
    EXPECT_EQ(sende(WK_RESET), 0);
    EXPECT_EQ(sende(WK_FRAGE), 65535);
    ASSERT_EQ(meldungen.size(), 2u);
    // Notified before the selection changes.
    EXPECT_EQ(meldungen[0].neu, 2u);
    EXPECT_EQ(meldungen[0].alt, 65535);
    EXPECT_EQ(meldungen[0].stand, 65535);
    EXPECT_EQ(meldungen[1].neu, 2u);
    EXPECT_EQ(meldungen[1].alt, 2);
    EXPECT_EQ(meldungen[1].stand, 2);
}

TEST_F(Wechselknopf, Clicks) {
    struct Fall {
        const char* name;
        int labels;
        int vorher;  // selected before; -1 none
        int x;
        int nachher;
        bool meldet;
    };
    // Unlike WK_WAEHLE, a click on the selected tab stays silent. A click on a strip with a single
    // label or none selects nothing, so 65535 remains when nothing was selected before.
    const Fall faelle[] = {
        {"second tab", 4, 0, 100, 1, true},
        {"selected tab", 4, 1, 100, 1, false},
        {"last pixels at the right", 4, 0, BREITE - 1, 3, true},
        {"beyond the even share", 4, 0, 361, 3, true},
        {"first tab from none", 4, -1, 0, 0, true},
        {"only tab", 1, -1, 50, 65535, false},
        {"only tab selected", 1, 0, 50, 0, false},
        {"no labels", 0, -1, 50, 65535, false},
        {"two tabs", 2, 0, 200, 1, true},
    };
    for (const Fall& f : faelle) {
        mit_labels(f.labels);
        if (f.vorher >= 0) sende(WK_WAEHLE, static_cast<WPARAM>(f.vorher));
        // The selection made in preparation notifies the parent as well, so the record is emptied
        // again before the click that counts.
        meldungen.clear();
        klick(f.x);
        EXPECT_EQ(sende(WK_FRAGE), f.nachher) << f.name;
        ASSERT_EQ(meldungen.size(), f.meldet ? 1u : 0u) << f.name;
        if (f.meldet) {
            EXPECT_EQ(meldungen[0].neu, static_cast<WPARAM>(f.nachher)) << f.name;
            EXPECT_EQ(meldungen[0].alt, f.vorher >= 0 ? f.vorher : 65535) << f.name;
            EXPECT_EQ(meldungen[0].stand, f.vorher >= 0 ? f.vorher : 65535) << f.name;
        }
    }
}

TEST_F(Wechselknopf, PaintsWithAndWithoutLabels) {
    // Painting must survive every state, including a strip narrower than
    // its labels.
    for (int n = 0; n <= 4; ++n) {
        mit_labels(n);
        if (n) sende(WK_WAEHLE, static_cast<WPARAM>(n - 1));
        // A hidden window gets no paint message, so the parent has to be shown. UpdateWindow then
        // has the strip paint at once, before the next state is set up.
        ShowWindow(eltern, SW_SHOW);
        InvalidateRect(test_strip, nullptr, TRUE);
        UpdateWindow(test_strip);
    }
    // Three pixels for four labels: an even share in whole pixels would be 3 / 4 = 0, which must
    // not end in a division by zero. The loop left tab 3 selected, so the 2 read at the end comes
    // from the click.
    SetWindowPos(test_strip, nullptr, 0, 0, 3, 24, SWP_NOZORDER | SWP_NOMOVE);
    klick(2);
    UpdateWindow(test_strip);
    EXPECT_EQ(sende(WK_FRAGE), 2);
}

}  // namespace
