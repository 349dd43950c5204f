// The program's message boxes in a frame that is never shown: whose they
// are, what they hold down while they are open, and what a file dropped
// on the frame meanwhile does. A timer reaches into the running box,
// looks around and presses a button. Runs under Wine on a virtual X
// server (modal_test.py, case "fensterlos").
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "tests/gui/test_frame.h"

namespace {

// What the timer saw while the box was open.
struct BEFUND {
    HWND box = nullptr;
    HWND besitzer = nullptr;
    bool frame_an = true;
    bool dialog_an = true;
    int fenster_nach_abwurf = -1;
};

HWND rahmen;          // the frame, also while hwndFrame is taken away
HWND dialog;          // a dialog open in front of the frame, or null
int druecken;         // the button the timer presses
std::string abwurf_datei;  // dropped on the frame while the box is open, "" none
BEFUND befund;

int dokument_fenster() {
    int n = 0;
    for (HWND w = GetWindow(client_hwnd(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (doc_of(w)) ++n;
    return n;
}

BOOL CALLBACK suche_box(HWND w, LPARAM ergebnis) {
    char klasse[16], titel[32];
    GetClassNameA(w, klasse, sizeof klasse);
    GetWindowTextA(w, titel, sizeof titel);
    if (w != dialog && IsWindowVisible(w) && std::string(klasse) == "#32770" && std::string(titel) == "Blattwerk") {
        *reinterpret_cast<HWND*>(ergebnis) = w;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK in_der_box(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), suche_box, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    KillTimer(nullptr, id);
    befund.box = box;
    befund.besitzer = GetWindow(box, GW_OWNER);
    befund.frame_an = IsWindowEnabled(rahmen) != FALSE;
    befund.dialog_an = dialog && IsWindowEnabled(dialog);
    if (!abwurf_datei.empty()) {
        SendMessageA(frame_hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(abwurf({abwurf_datei})), 0);
        befund.fenster_nach_abwurf = dokument_fenster();
    }
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(druecken), 0);
}

// Shows one box with the timer running; its answer.
int zeige(int art, int knopf) {
    befund = BEFUND{};
    druecken = knopf;
    UINT_PTR t = SetTimer(nullptr, 0, 50, in_der_box);
    int antwort = plat_message_box("Es fehlen Zeichensätze! Treiber abbrechen?", art);
    KillTimer(nullptr, t);
    return antwort;
}

class Boxes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testrahmen_anlegen(true);
        rahmen = frame_hwnd();
    }

    void SetUp() override {
        settings_reset();
        plat_capture_boxes(0, 0);
        dialog = nullptr;
        abwurf_datei.clear();
        ASSERT_NE(client_hwnd(), nullptr);
    }

    void TearDown() override { close_all_docs(); }
};

struct BOX_FALL {
    const char* name;
    int art, knopf, antwort;
};

const BOX_FALL box_faelle[] = {
    {"warnung", BOX_WARNING, IDOK, ANSWER_OK},
    {"frage_ja", BOX_QUESTION_YES, IDNO, ANSWER_NO},
    {"frage_nein", BOX_QUESTION_NO, IDYES, ANSWER_YES},
};

// Every box belongs to the frame and holds it (with its menu, info line
// and document windows) until it is answered.
TEST_F(Boxes, EveryBoxBelongsToTheFrameAndHoldsItWhileOpen) {
    for (const BOX_FALL& f : box_faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(zeige(f.art, f.knopf), f.antwort);
        ASSERT_NE(befund.box, nullptr) << "the box was not found";
        EXPECT_EQ(befund.besitzer, frame_hwnd());
        EXPECT_FALSE(befund.frame_an);
        EXPECT_TRUE(IsWindowEnabled(frame_hwnd()));
    }
}

// A file dropped on the frame while a box is open opens nothing, then or
// later; once the box is gone a drop opens its document again.
TEST_F(Boxes, AFileDroppedWhileABoxIsOpenOpensNothing) {
    const char* work = std::getenv("BW_GUI_WORK");
    if (!work) GTEST_SKIP() << "BW_GUI_WORK not set";
    USER = EX;  // no boxes of the document's own
    abwurf_datei = std::string(work) + "\\zweites.dvi";
    zeige(BOX_WARNING, IDOK);
    EXPECT_EQ(befund.fenster_nach_abwurf, 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(dokument_fenster(), 0);
    SendMessageA(frame_hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(abwurf({abwurf_datei})), 0);
    EXPECT_EQ(dokument_fenster(), 1);
}

// A box raised from a dialog (a page that is not there, in "Gehe zu")
// belongs to that dialog: neither the dialog nor the frame behind it
// takes input until the box is answered.
INT_PTR CALLBACK box_aus_dialog(HWND hdlg, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        dialog = hdlg;
        SetTimer(hdlg, 1, 50, nullptr);
        return TRUE;
    }
    if (message == WM_TIMER) {
        KillTimer(hdlg, 1);
        zeige(BOX_WARNING, IDOK);
        EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Boxes, ABoxFromADialogBelongsToTheDialog) {
    DialogBoxParamA(hInst, "AboutDialog", frame_hwnd(), box_aus_dialog, 0);
    ASSERT_NE(befund.box, nullptr) << "the box was not found";
    EXPECT_EQ(befund.besitzer, dialog);
    EXPECT_FALSE(befund.dialog_an);
    EXPECT_FALSE(befund.frame_an);
    EXPECT_TRUE(IsWindowEnabled(frame_hwnd()));
}

// Before the frame exists a box holds every window of the program.
TEST_F(Boxes, WithoutAFrameABoxHoldsEveryWindowOfTheProgram) {
    uintptr_t frame = hwndFrame;
    hwndFrame = 0;
    EXPECT_EQ(zeige(BOX_QUESTION_NO, IDYES), ANSWER_YES);
    hwndFrame = frame;
    ASSERT_NE(befund.box, nullptr) << "the box was not found";
    EXPECT_EQ(befund.besitzer, nullptr);
    EXPECT_FALSE(befund.frame_an);
    EXPECT_TRUE(IsWindowEnabled(frame_hwnd()));
}

}  // namespace
