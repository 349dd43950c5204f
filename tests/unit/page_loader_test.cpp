// The page loader: showing a page with its title and display buffer,
// pages that are rendered already, unknown pages, the reading bit, an
// abandoned reading, and the multi-page layout sheets.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/page_docs.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"
#include "tools/display_headless.h"

namespace {

// Protocol lines of the pages the interpreter started, in order.
std::vector<std::string> gelesen(const std::vector<std::string>& zeilen) {
    std::vector<std::string> r;
    for (const std::string& z : zeilen)
        if (z.rfind("Lese Seite ", 0) == 0) r.push_back(z.substr(11));
    return r;
}

char* text_kopie(const char* s) {
    char* p = (char*)plat_alloc(std::strlen(s) + 1);
    std::strcpy(p, s);
    return p;
}

TEST(PageLoader, ShowsAPage) {
    for (const Weg& w : WEGE) {
        TestDoc t;
        ASSERT_EQ(oeffne_seiten(t, seiten_dvi(5, w.postamble).bytes, "show.dvi", w.less_mem), 1) << w.name;
        DVI_DOC* doc = t.doc;
        headless_calls = HEADLESS_CALLS{};
        // The first request finds the page table still empty.
        EXPECT_EQ(read_page(doc, 2), 0) << w.name;
        ASSERT_NE(doc->seiten[2], nullptr) << w.name;
        EXPECT_NE(doc->seiten[2]->bitmap, nullptr) << w.name;
        EXPECT_GT(tinte(doc->seiten[2]), 0) << w.name;
        EXPECT_EQ(doc->seiten[1]->bitmap, nullptr) << w.name;
        EXPECT_EQ(doc->dseite, 2) << w.name;
        EXPECT_EQ(std::string(doc->titel), "[3] " + t.path) << w.name;
        EXPECT_NE(doc->display, nullptr) << w.name;
        EXPECT_EQ(doc->page_in_display, 2) << w.name;
        EXPECT_EQ(doc->status.reading, 0u) << w.name;
        EXPECT_EQ(headless_calls.recompute_scrollbars, 1) << w.name;
        EXPECT_EQ(headless_calls.invalidate, 1) << w.name;
        EXPECT_EQ(headless_calls.paint_now, 1) << w.name;
        EXPECT_EQ(headless_calls.set_window_text, 1) << w.name;
        EXPECT_EQ(headless_calls.update_menu, 2) << w.name;
        // Without postamble the page size is learnt from the page: its
        // first pass outgrows the bitmap and it is read once more.
        std::vector<std::string> erwartet = w.postamble ? std::vector<std::string>{"3"}
                                                        : std::vector<std::string>{"3", "3"};
        EXPECT_EQ(gelesen(t.release()), erwartet) << w.name;
    }
}

// A file of more than 1000 pages starts at its first page.
TEST(PageLoader, LongDocumentStartsAtItsFirstPage) {
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seiten_dvi(1200, true).bytes, "long.dvi"), 1);
    int32_t i = goto_page(t.doc, 1);
    ASSERT_EQ(i, 0);
    EXPECT_EQ(read_page(t.doc, i), 0);
    EXPECT_EQ(std::string(t.doc->titel), "[1] " + t.path);
    EXPECT_EQ(read_page(t.doc, 1199), 0);
    EXPECT_EQ(std::string(t.doc->titel), "[1200] " + t.path);
}

// A page with its bitmap is shown without reading the file: an abandon
// request at every yield does not reach it.
TEST(PageLoader, RenderedPageIsNotReadAgain) {
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seiten_dvi(4, true).bytes, "again.dvi"), 1);
    DVI_DOC* doc = t.doc;
    ASSERT_EQ(read_page(doc, 1), 0);
    ASSERT_EQ(read_page(doc, 3), 0);
    plat_abandon_after(0);
    headless_calls = HEADLESS_CALLS{};
    EXPECT_EQ(read_page(doc, 1), 0);
    EXPECT_EQ(doc->dseite, 1);
    EXPECT_EQ(doc->page_in_display, 1);
    EXPECT_EQ(std::string(doc->titel), "[2] " + t.path);
    EXPECT_EQ(headless_calls.invalidate, 1);
    EXPECT_EQ(headless_calls.update_menu, 0);
    plat_abandon_after(-1);
    EXPECT_EQ(gelesen(t.release()), (std::vector<std::string>{"2", "4"}));
}

// An abandon request while the page is read: 1, and the document is left
// ready for the window to close it.
TEST(PageLoader, AbandonedReading) {
    for (bool less_mem : {false, true}) {
        TestDoc t;
        ASSERT_EQ(oeffne_seiten(t, seiten_dvi(4, true).bytes, "abandon.dvi", less_mem), 1);
        DVI_DOC* doc = t.doc;
        ASSERT_EQ(goto_page(doc, KEINE_SEITE), KEINE_SEITE);
        doc->dseite = 0;
        plat_abandon_after(0);
        EXPECT_EQ(read_page(doc, 2), 1);
        plat_abandon_after(-1);
        EXPECT_EQ(doc->status.reading, 0u);
        EXPECT_EQ(doc->dseite, 0);
        EXPECT_EQ(doc->display, nullptr);
        EXPECT_EQ(read_page(doc, 2), 0);
        EXPECT_EQ(doc->dseite, 2);
    }
}

TEST(PageLoader, Titles) {
    std::string lang(100, 'p'), sehr_lang(127, 'q');
    std::string text40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    struct Fall {
        const char* name;
        int32_t nr;
        const char* kommentar;  // null: none
        std::string datei;
        std::string titel;
    } faelle[] = {
        {"plain", 12, nullptr, "C:\\tex\\brief.dvi", "[12] C:\\tex\\brief.dvi"},
        {"negative", -3, nullptr, "C:\\tex\\brief.dvi", "[-3] C:\\tex\\brief.dvi"},
        {"comment", 12, "Kapitel 1", "C:\\tex\\brief.dvi", "[12] (Kapitel 1) C:\\tex\\brief.dvi"},
        {"long_comment", 7, text40.c_str(), "a.dvi", "[7] (" + text40.substr(0, 32) + ") a.dvi"},
        {"long_path_with_comment", 7, "k", lang, "[7] (k) " + lang.substr(0, 64)},
        {"cut_to_127", 123456, nullptr, sehr_lang, ("[123456] " + sehr_lang).substr(0, 127)},
    };
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seiten_dvi(1, true).bytes, "title.dvi"), 1);
    DVI_DOC* doc = t.doc;
    ASSERT_EQ(read_page(doc, 0), 0);
    for (const Fall& f : faelle) {
        doc->seiten[0]->nr = f.nr;
        std::strncpy(doc->datei, f.datei.c_str(), sizeof doc->datei - 1);
        doc->kommentar = f.kommentar ? text_kopie(f.kommentar) : nullptr;
        EXPECT_EQ(read_page(doc, 0), 0) << f.name;
        EXPECT_EQ(std::string(doc->titel), f.titel) << f.name;
        EXPECT_EQ(doc->kommentar, nullptr) << f.name;
    }
}

// While a page is being read, and for indexes outside the table, nothing
// happens.
TEST(PageLoader, RequestsThatDoNothing) {
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seiten_dvi(3, true).bytes, "nothing.dvi"), 1);
    DVI_DOC* doc = t.doc;
    ASSERT_EQ(read_page(doc, 0), 0);
    struct Fall {
        const char* name;
        bool lesend;
        int32_t seite;
    } faelle[] = {{"reading", true, 1}, {"negative", false, -1}, {"beyond", false, 3}, {"far", false, 1 << 30}};
    for (const Fall& f : faelle) {
        headless_calls = HEADLESS_CALLS{};
        plat_clear_captured();
        doc->status.reading = f.lesend ? 1 : 0;
        EXPECT_EQ(read_page(doc, f.seite), 0) << f.name;
        EXPECT_EQ(doc->dseite, 0) << f.name;
        EXPECT_EQ(doc->seiten[1]->bitmap, nullptr) << f.name;
        EXPECT_EQ(headless_calls.invalidate + headless_calls.update_menu, 0) << f.name;
        EXPECT_TRUE(captured_texts().empty()) << f.name;
        EXPECT_EQ(doc->status.reading, f.lesend ? 1u : 0u) << f.name;
    }
}

// A page the table does not have: the warning says whether the end of the
// file was reached, and the protocol gets its line.
TEST(PageLoader, UnknownPage) {
    PageDvi d = seiten_dvi(3, true);
    std::vector<uint8_t> ohne_zeiger = d.bytes;
    poke_long(ohne_zeiger, (size_t)d.letzte_ende(), -1);
    struct Fall {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t seite;
        const char* warnung;
    } faelle[] = {
        {"chain_shorter_than_request", d.bytes, 20, "Unbekannte Seite! (Dateiende erreicht?)"},
        {"scan_reached_post", ohne_zeiger, 20, "Unbekannte Seite! (Dateiende erreicht?)"},
        {"scan_reached_end_of_file", seiten_dvi(3, false).bytes, 20, "Unbekannte Seite! (Noch nicht fertig?)"},
    };
    for (const Fall& f : faelle) {
        TestDoc t;
        USER = DAU;
        ASSERT_EQ(oeffne_seiten(t, f.bytes, "unknown.dvi"), 1) << f.name;
        plat_clear_captured();
        EXPECT_EQ(read_page(t.doc, f.seite), 0) << f.name;
        EXPECT_EQ(captured_texts(), std::vector<std::string>{f.warnung}) << f.name;
        EXPECT_EQ(t.doc->display, nullptr) << f.name;
        EXPECT_TRUE(has_line(t.release(), "Unbekannte Seite!")) << f.name;
    }
}

struct Slot {
    bool aktiv, vom_ende;
};

struct LayoutFall {
    const char* name;
    int seiten;
    int16_t modulo;
    bool titel, unsort;
    Slot slots[4];
    int32_t seite;
    std::vector<std::string> gelesen;  // counters 0 of the pages drawn
    bool physikal = false;             // slots by position, as the viewer's default
};

const Slot VOR = {true, false}, ENDE = {true, true}, AUS = {false, false};

// Pages are numbered index + 1, so the protocol names index + 1.
const LayoutFall LAYOUTS[] = {
    {"forward", 12, 4, false, true, {VOR, VOR, VOR, VOR}, 6, {"7", "8", "9", "10"}},
    {"from_the_end_first_sheet", 12, 8, false, true, {ENDE, ENDE, ENDE, ENDE}, 0, {"5", "6", "7", "8"}},
    {"from_the_end_second_sheet", 12, 8, false, true, {ENDE, ENDE, ENDE, ENDE}, 4, {"1", "2", "3", "4"}},
    {"near_the_end", 8, 4, false, true, {VOR, VOR, VOR, VOR}, 6, {"7", "8"}},
    {"slot_off", 12, 4, false, true, {VOR, AUS, VOR, VOR}, 4, {"5", "7", "8"}},
    {"title_page_alone", 12, 4, true, true, {VOR, VOR, VOR, VOR}, 0, {"1"}},
    {"after_the_title", 12, 4, true, true, {VOR, VOR, ENDE, ENDE}, 1, {"2", "3", "4", "5"}},
    {"by_page_number", 12, 4, false, false, {VOR, VOR, VOR, VOR}, 6, {"6", "7", "8", "9"}},
    // In TeX's order the first page is the title page, though numbered 1;
    // the pairs start at the second.
    {"first_page_is_the_title", 12, 2, true, false, {VOR, VOR, AUS, AUS}, 0, {"1"}, true},
    {"pairs_from_the_second_page", 12, 2, true, false, {VOR, VOR, AUS, AUS}, 1, {"2", "3"}, true},
};

class PageLoaderLayout : public ::testing::TestWithParam<LayoutFall> {};

TEST_P(PageLoaderLayout, DrawsTheSheet) {
    const LayoutFall& f = GetParam();
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seiten_dvi(f.seiten, true).bytes, "layout.dvi"), 1);
    DVI_DOC* doc = t.doc;
    doc->status.layout = 1;
    doc->status.titel = f.titel;
    doc->status.unsort = f.unsort;
    if (f.physikal) doc->status.physikal = 1;
    doc->modulo_fkt = f.modulo;
    for (int w = 0; w < 4; ++w) doc->layout[w] = DLAYOUT{0, 0, f.slots[w].aktiv, f.slots[w].vom_ende};
    ASSERT_EQ(goto_page(doc, KEINE_SEITE), KEINE_SEITE);
    EXPECT_EQ(read_page(doc, f.seite), 0);
    EXPECT_EQ(doc->dseite, f.seite);
    EXPECT_NE(doc->seiten[f.seite]->bitmap, nullptr);
    for (int32_t j = 0; j < doc->limit_seiten; ++j) {
        if (j != f.seite) {
            EXPECT_EQ(doc->seiten[j]->bitmap, nullptr) << "page " << j;
        }
    }
    EXPECT_EQ(doc->status.reading, 0u);
    EXPECT_EQ(gelesen(t.release()), f.gelesen);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageLoaderLayout, ::testing::ValuesIn(LAYOUTS),
                         [](const ::testing::TestParamInfo<LayoutFall>& i) { return std::string(i.param.name); });

// Sheets of two pages in file order, the second slot at (x, y) in
// hundredths of a pixel.
void zwei_auf_einem_blatt(DVI_DOC* doc, int32_t x, int32_t y) {
    doc->status.layout = 1;
    doc->status.titel = 0;
    doc->status.unsort = 1;
    doc->modulo_fkt = 2;
    doc->layout[0] = DLAYOUT{0, 0, 1, 0};
    doc->layout[1] = DLAYOUT{x, y, 1, 0};
    doc->layout[2] = doc->layout[3] = DLAYOUT{0, 0, 0, 0};
}

// A page that reaches below the sheet: the sheet is drawn again, larger,
// with all its pages.
TEST(PageLoader, SheetTooSmallIsDrawnAgain) {
    DviWriter w;
    w.pre();
    for (int i = 1; i <= 2; ++i) {
        w.bop(i);
        w.push();
        w.down(i == 2 ? 3 * DVI_INCH : DVI_INCH / 4);
        w.rule(4 * 65536, DVI_INCH, true);
        w.pop();
        w.eop();
    }
    DviPostOptions o;
    o.max_v = DVI_INCH / 2;
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, w.finish(o), "small.dvi"), 1);
    DVI_DOC* doc = t.doc;
    zwei_auf_einem_blatt(doc, 0, 0);
    ASSERT_EQ(goto_page(doc, KEINE_SEITE), KEINE_SEITE);
    EXPECT_EQ(read_page(doc, 0), 0);
    SEITE* s = doc->seiten[0];
    ASSERT_NE(s->bitmap, nullptr);
    // The rule of page 2 lies about 3 inches down at 300 dpi.
    EXPECT_GT(s->hoehe, 900);
    EXPECT_EQ(doc->status.zugross, 0u);
    EXPECT_EQ(gelesen(t.release()), (std::vector<std::string>{"1", "2", "1", "2"}));
}

// Two pages on one sheet, the second slot 4.25 inches right of and half
// an inch below the first: each page's rule where its slot puts it. Page
// k holds a rule k quarter inches wide, half an inch down from the DVI
// origin, which the default margins put an inch into the sheet; at 300
// dpi the rules lie at x 300 and 300 + 1275, their baselines at y 450 and
// 450 + 150.
TEST(PageLoader, TwoPagesPerSheetAtTheirSlots) {
    DviWriter w;
    w.pre();
    for (int k = 1; k <= 2; ++k) {
        w.bop(k);
        w.push();
        w.down(DVI_INCH / 2);
        w.rule(4 * 65536, k * (DVI_INCH / 4), true);
        w.pop();
        w.eop();
    }
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, w.finish(), "two_up.dvi"), 1);
    DVI_DOC* doc = t.doc;
    zwei_auf_einem_blatt(doc, 127500, 15000);
    ASSERT_EQ(goto_page(doc, KEINE_SEITE), KEINE_SEITE);
    ASSERT_EQ(read_page(doc, 0), 0);
    const SEITE* s = doc->seiten[0];
    ASSERT_NE(s->bitmap, nullptr);
    ASSERT_EQ(s->parts, 1);
    // The ink box left and right of x 1000.
    struct Kasten {
        int32_t x0 = INT32_MAX, x1 = -1, y1 = -1;
    } k[2];
    for (int32_t y = 0; y < s->hoehe; ++y) {
        const uint8_t* z = s->bitmap + (size_t)y * 2 * s->wweite;
        for (int32_t x = 0; x < 16 * s->wweite; ++x) {
            if (!(z[x / 8] & (0x80 >> (x % 8)))) continue;
            Kasten& b = k[x < 1000 ? 0 : 1];
            b.x0 = std::min(b.x0, x);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
        }
    }
    const struct {
        int32_t x0, breite, unten;
    } soll[2] = {{300, 75, 450}, {300 + 1275, 150, 450 + 150}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(k[i].x0, soll[i].x0, 1) << "page " << i + 1;
        EXPECT_NEAR(k[i].x1 + 1 - k[i].x0, soll[i].breite, 1) << "page " << i + 1;
        EXPECT_NEAR(k[i].y1, soll[i].unten, 1) << "page " << i + 1;
    }
    EXPECT_EQ(gelesen(t.release()), (std::vector<std::string>{"1", "2"}));
}

}  // namespace

namespace {

// An abandon request in the middle of a sheet: the pages after it are not
// drawn, the result says so and the document is not left reading.
TEST(PageLoader, AbandonInTheMiddleOfASheet) {
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seiten_dvi(12, true).bytes, "sheet_abandon.dvi"), 1);
    DVI_DOC* doc = t.doc;
    ASSERT_EQ(goto_page(doc, KEINE_SEITE), KEINE_SEITE);
    // The yields of one page drawn alone.
    plat_abandon_after(-1);
    ASSERT_EQ(read_page(doc, 11), 0);
    long je_seite = plat_yield_count();
    ASSERT_GT(je_seite, 0);

    doc->status.layout = 1;
    doc->status.titel = 0;
    doc->status.unsort = 1;
    doc->modulo_fkt = 4;
    for (int w = 0; w < 4; ++w) doc->layout[w] = DLAYOUT{0, 0, 1, 0};
    plat_abandon_after(je_seite);
    EXPECT_EQ(read_page(doc, 4), 1);
    plat_abandon_after(-1);
    EXPECT_EQ(doc->status.reading, 0u);
    EXPECT_EQ(doc->dseite, 11);
    EXPECT_EQ(gelesen(t.release()), (std::vector<std::string>{"12", "5"}));
}

}  // namespace

// Paging by a sheet: with a title page alone the first sheet begins on
// the page after it, and paging back from it returns to the title.
TEST(PageLoaderPaging, BySheetAfterTheTitle) {
    const struct {
        const char* name;
        bool layout, titel;
        int16_t blaettern;
        int32_t seite;
        int richtung;
        int32_t ziel;
    } faelle[] = {
        {"no_layout", false, true, 2, 0, 1, 1},
        {"from_the_title", true, true, 2, 0, 1, 1},
        {"from_a_sheet", true, true, 2, 1, 1, 3},
        {"back_to_the_title", true, true, 2, 1, -1, 0},
        {"back_by_a_sheet", true, true, 2, 3, -1, 1},
        {"without_title", true, false, 2, 0, 1, 2},
        {"back_without_title", true, false, 2, 2, -1, 0},
    };
    for (const auto& f : faelle) {
        DVI_DOC doc = {};
        doc.status.layout = f.layout;
        doc.status.titel = f.titel;
        doc.blaetter_fkt = f.blaettern;
        EXPECT_EQ(naechstes_blatt(&doc, f.seite, f.richtung), f.ziel) << f.name;
    }
}
