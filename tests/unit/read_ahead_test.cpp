// Reading a page ahead: the page is rendered without being shown, what its
// reading says is said only when it is shown (and never for a page that
// is not), an abandoned or reclaimed page is read again when shown, and
// what cannot be read ahead is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "platform/platform.h"
#include "tests/support/page_docs.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"
#include "tools/display_headless.h"

namespace {

// The protocol lines about pages (started and finished), in order.
std::vector<std::string> seitenzeilen(const std::vector<std::string>& zeilen) {
    std::vector<std::string> r;
    for (const std::string& z : zeilen)
        if (z.rfind("Lese Seite ", 0) == 0 || z.rfind("Seite ", 0) == 0) r.push_back(z);
    return r;
}

std::vector<std::string> gelesen_zeilen(std::initializer_list<int> nummern) {
    std::vector<std::string> r;
    for (int n : nummern) {
        r.push_back("Lese Seite " + std::to_string(n));
        r.push_back("Seite " + std::to_string(n) + " gelesen!");
    }
    return r;
}

// The yields that reading page 2 ahead takes.
long yields_einer_seite(bool less_mem) {
    TestDoc t;
    if (oeffne_seiten(t, seiten_dvi(5, true).bytes, "count.dvi", less_mem) != 1 || read_page(t.doc, 0) != 0) return 0;
    long vorher = plat_yield_count();
    lies_voraus(t.doc, 1);
    return plat_yield_count() - vorher;
}

// Each case opens five pages, shows page 1 (index 0), reads ahead, may
// spoil what was read ahead, and shows `danach`.
struct Fall {
    const char* name;
    bool less_mem;
    bool abbrechen;   // an abandon request half-way through reading ahead
    bool zurueck;     // the page read ahead is reclaimed before it is shown
    int32_t danach;   // the page shown afterwards
    std::vector<std::string> erwartet;
};

TEST(ReadAhead, MessagesBelongToTheShowing) {
    const Fall faelle[] = {
        {"shown", false, false, false, 1, gelesen_zeilen({1, 2})},
        {"shown_from_file", true, false, false, 1, gelesen_zeilen({1, 2})},
        {"never_shown", false, false, false, 0, gelesen_zeilen({1})},
        {"abandoned", false, true, false, 1, gelesen_zeilen({1, 2})},
        {"reclaimed", false, false, true, 1, gelesen_zeilen({1, 2})},
    };
    for (const Fall& f : faelle) {
        long halb = f.abbrechen ? yields_einer_seite(f.less_mem) / 2 : 0;
        TestDoc t;
        ASSERT_EQ(oeffne_seiten(t, seiten_dvi(5, true).bytes, "ahead.dvi", f.less_mem), 1) << f.name;
        DVI_DOC* doc = t.doc;
        ASSERT_EQ(read_page(doc, 0), 0) << f.name;
        std::string titel = doc->titel, info = plat_info_text();
        const uint8_t* display = doc->display;
        headless_calls = HEADLESS_CALLS{};
        // Half-way: after half the yields that reading the page takes.
        if (f.abbrechen) plat_abandon_after(halb);
        EXPECT_EQ(lies_voraus(doc, 1), f.abbrechen ? 0 : 1) << f.name;
        plat_abandon_after(-1);
        // Nothing of the window changed, nothing was said.
        EXPECT_EQ(doc->dseite, 0) << f.name;
        EXPECT_EQ(doc->seite, 0) << f.name;
        EXPECT_EQ(doc->status.reading, 0u) << f.name;
        EXPECT_EQ(std::string(doc->titel), titel) << f.name;
        EXPECT_EQ(std::string(plat_info_text()), info) << f.name;
        EXPECT_EQ(doc->display, display) << f.name;
        EXPECT_EQ(headless_calls.set_window_text + headless_calls.paint_now + headless_calls.invalidate, 0)
            << f.name;
        if (f.abbrechen) {
            EXPECT_EQ(doc->seiten[1]->bitmap, nullptr) << f.name;
        } else {
            ASSERT_NE(doc->seiten[1]->bitmap, nullptr) << f.name;
            EXPECT_GT(tinte(doc->seiten[1]), 0) << f.name;
        }
        if (f.zurueck) free_bitmap(doc->seiten[1]);
        ASSERT_EQ(read_page(doc, f.danach), 0) << f.name;
        EXPECT_EQ(doc->dseite, f.danach) << f.name;
        if (f.danach == 1) {
            EXPECT_EQ(std::string(doc->titel), "[2] " + t.path) << f.name;
            EXPECT_EQ(doc->page_in_display, 1) << f.name;
        }
        EXPECT_EQ(seitenzeilen(t.release()), f.erwartet) << f.name;
    }
}

// Refused: a page past the table, a page held already, a reading under
// way, a layout sheet.
TEST(ReadAhead, RefusedWhereItCannotHelp) {
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seiten_dvi(3, true).bytes, "refused.dvi"), 1);
    DVI_DOC* doc = t.doc;
    ASSERT_EQ(read_page(doc, 0), 0);
    EXPECT_EQ(lies_voraus(doc, 3), -1);
    EXPECT_EQ(lies_voraus(doc, -1), -1);
    EXPECT_EQ(lies_voraus(doc, 0), -1);
    doc->status.reading = 1;
    EXPECT_EQ(lies_voraus(doc, 1), -1);
    doc->status.reading = 0;
    doc->status.layout = 1;
    EXPECT_EQ(lies_voraus(doc, 1), -1);
    doc->status.layout = 0;
    EXPECT_EQ(doc->seiten[1]->bitmap, nullptr);
    EXPECT_EQ(seitenzeilen(t.release()), gelesen_zeilen({1}));
}

}  // namespace
