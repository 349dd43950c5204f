// The page finder: the page table from the chain of back pointers and by
// forward scan, lookups by physical index and by page number, damaged
// files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "fonts/font_table.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/page_docs.h"
#include "tests/support/test_doc.h"

namespace {

const char* const DEFEKT = "Dateistruktur defekt! (Daten verändert?)";

// Every entry of the table describes page j of the file.
void erwarte_tabelle(DVI_DOC* doc, const PageDvi& d, const std::string& wie) {
    SCOPED_TRACE(wie);
    ASSERT_GE(doc->limit_seiten, (int32_t)d.bops.size());
    for (size_t j = 0; j < d.bops.size(); ++j) {
        SEITE* s = doc->seiten[j];
        ASSERT_NE(s, nullptr) << "page " << j;
        EXPECT_EQ(s->fpos, d.bops[j]) << "page " << j;
        EXPECT_EQ(s->nr, d.nummern[j]) << "page " << j;
        EXPECT_EQ(s->last_fpos, j == 0 ? -1 : d.bops[j - 1]) << "page " << j;
        int32_t ende = d.post >= 0 ? (j + 1 < d.bops.size() ? d.bops[j + 1] : d.letzte_ende()) : d.enden[j];
        EXPECT_EQ(s->end_pos, ende) << "page " << j;
    }
    for (int32_t j = (int32_t)d.bops.size(); j < doc->limit_seiten; ++j) EXPECT_EQ(doc->seiten[j], nullptr);
}

// More pages than the chain list of old held: the table still starts at
// the file's first page, whichever way it is built.
TEST(PageFinder, LongDocumentGetsItsWholeTable) {
    PageDvi mit = seiten_dvi(1200, true), ohne = seiten_dvi(1200, false);
    for (const Weg& w : WEGE) {
        TestDoc t2;
        USER = DAU;
        const PageDvi& d = w.postamble ? mit : ohne;
        ASSERT_EQ(oeffne_seiten(t2, d.bytes, "long.dvi", w.less_mem), 1) << w.name;
        plat_clear_captured();
        EXPECT_EQ(goto_page(t2.doc, KEINE_SEITE), KEINE_SEITE) << w.name;
        EXPECT_EQ(t2.doc->status.all, w.postamble ? 1u : 0u) << w.name;
        if (w.postamble) {
            EXPECT_EQ(t2.doc->limit_seiten, 1200) << w.name;
        }
        erwarte_tabelle(t2.doc, d, w.name);
        EXPECT_EQ(goto_page(t2.doc, 1), 0) << w.name;
        EXPECT_EQ(goto_page(t2.doc, 1200), 1199) << w.name;
        EXPECT_TRUE(captured_texts().empty()) << w.name;
        EXPECT_EQ(t2.doc->fh, 0) << w.name;
        if (t2.doc->cache_all) {
            EXPECT_EQ(t2.doc->cache, nullptr) << w.name;
        }
    }
}

TEST(PageFinder, PhysicalIndexes) {
    for (const Weg& w : WEGE) {
        TestDoc t2;
        ASSERT_EQ(oeffne_seiten(t2, seiten_dvi(10, w.postamble).bytes, "phys.dvi", w.less_mem), 1);
        t2.doc->status.physikal = 1;
        EXPECT_EQ(goto_page(t2.doc, 3), 3) << w.name;
        EXPECT_EQ(goto_page(t2.doc, 0), 0) << w.name;
        EXPECT_EQ(goto_page(t2.doc, 9), 9) << w.name;
        EXPECT_EQ(goto_page(t2.doc, 10), KEINE_SEITE) << w.name;
        EXPECT_EQ(goto_page(t2.doc, -1), KEINE_SEITE) << w.name;
    }
}

// A page number that occurs twice is found at its first occurrence; a
// counter that holds the "no page" value is never found by that value.
TEST(PageFinder, PageNumbers) {
    std::vector<int32_t> nummern = {-2, 1, 2, 3, 3, 7, KEINE_SEITE, 3};
    struct Fall {
        int32_t nr, index;
    } faelle[] = {{-2, 0}, {1, 1}, {3, 3}, {7, 5}, {4, KEINE_SEITE}, {KEINE_SEITE, KEINE_SEITE}};
    for (const Weg& w : WEGE) {
        TestDoc t2;
        PageDvi d = seiten_dvi(nummern, w.postamble);
        ASSERT_EQ(oeffne_seiten(t2, d.bytes, "numbers.dvi", w.less_mem), 1);
        for (const Fall& f : faelle) EXPECT_EQ(goto_page(t2.doc, f.nr), f.index) << w.name << " nr " << f.nr;
        goto_page(t2.doc, KEINE_SEITE);
        erwarte_tabelle(t2.doc, d, w.name);
    }
}

// Without postamble the scan stops at the page asked for and goes on from
// there on the next request, keeping the records it made.
TEST(PageFinder, ScanStopsAtTheRequestedPage) {
    for (bool less_mem : {false, true}) {
        TestDoc t2;
        PageDvi d = seiten_dvi(12, false);
        ASSERT_EQ(oeffne_seiten(t2, d.bytes, "stops.dvi", less_mem), 1);
        DVI_DOC* doc = t2.doc;
        doc->status.physikal = 1;
        EXPECT_EQ(goto_page(doc, 3), 3);
        for (int j = 0; j < 4; ++j) ASSERT_NE(doc->seiten[j], nullptr);
        EXPECT_EQ(doc->seiten[4], nullptr);
        SEITE* dritte = doc->seiten[3];
        doc->status.physikal = 0;
        EXPECT_EQ(goto_page(doc, 9), 8);
        EXPECT_EQ(doc->seiten[3], dritte);
        EXPECT_EQ(doc->seiten[9], nullptr);
        EXPECT_EQ(goto_page(doc, KEINE_SEITE), KEINE_SEITE);
        erwarte_tabelle(doc, d, less_mem ? "from file" : "cached");
        EXPECT_EQ(doc->status.all, 0u);
    }
}

// A table grows 50 entries at a time while the scan passes its end.
TEST(PageFinder, ScanGrowsTheTable) {
    TestDoc t;
    PageDvi d = seiten_dvi(120, false);
    ASSERT_EQ(oeffne_seiten(t, d.bytes, "grow.dvi"), 1);
    goto_page(t.doc, KEINE_SEITE);
    EXPECT_EQ(t.doc->limit_seiten, 150);
    erwarte_tabelle(t.doc, d, "grow");
}

// The records a scan made before the chain is followed stay the same
// records, with their bitmaps.
TEST(PageFinder, ChainKeepsKnownRecords) {
    TestDoc t;
    PageDvi d = seiten_dvi(8, true);
    ASSERT_EQ(oeffne_seiten(t, d.bytes, "keeps.dvi"), 1);
    int32_t last_bop = t.doc->last_bop;
    t.doc->last_bop = 0;
    t.doc->status.physikal = 1;
    ASSERT_EQ(goto_page(t.doc, 2), 2);
    SEITE* alt[3] = {t.doc->seiten[0], t.doc->seiten[1], t.doc->seiten[2]};
    t.doc->last_bop = last_bop;
    EXPECT_EQ(goto_page(t.doc, 5), 5);
    EXPECT_EQ(t.doc->status.all, 1u);
    EXPECT_EQ(t.doc->limit_seiten, 8);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(t.doc->seiten[j], alt[j]);
    for (int j = 0; j < 8; ++j) {
        ASSERT_NE(t.doc->seiten[j], nullptr);
        EXPECT_EQ(t.doc->seiten[j]->fpos, d.bops[(size_t)j]);
    }
}

// Damaged back pointers: reported, then the file is scanned, so the table
// still has every page from the first on.
TEST(PageFinder, DamagedBackPointer) {
    PageDvi d = seiten_dvi(6, true);
    struct Fall {
        const char* name;
        size_t seite;
        int32_t zeiger;
    } faelle[] = {
        {"to_itself", 4, d.bops[4]},
        {"forwards", 3, d.bops[5]},
        {"beyond_the_file", 5, 0x7FFFFFF0},
        {"into_a_page", 4, d.bops[2] + 7},
        {"into_the_preamble", 1, 3},
        {"negative", 2, -77},
        {"zero", 1, 0},
    };
    for (const Fall& f : faelle) {
        for (bool less_mem : {false, true}) {
            std::string wie = std::string(f.name) + (less_mem ? " from file" : " cached");
            TestDoc t2;
            USER = DAU;
            std::vector<uint8_t> b = d.bytes;
            poke_long(b, (size_t)d.bops[f.seite] + 41, f.zeiger);
            ASSERT_EQ(oeffne_seiten(t2, b, "chain.dvi", less_mem), 1) << wie;
            plat_clear_captured();
            EXPECT_EQ(goto_page(t2.doc, 1), 0) << wie;
            std::vector<std::string> boxes = captured_texts();
            ASSERT_EQ(boxes.size(), 1u) << wie;
            EXPECT_EQ(boxes[0], DEFEKT) << wie;
            goto_page(t2.doc, KEINE_SEITE);
            EXPECT_EQ(captured_texts().size(), 1u) << wie << ": reported once";
            EXPECT_EQ(t2.doc->status.all, 1u) << wie;
            for (size_t j = 0; j < d.bops.size(); ++j) {
                ASSERT_NE(t2.doc->seiten[j], nullptr) << wie;
                EXPECT_EQ(t2.doc->seiten[j]->fpos, d.bops[j]) << wie;
            }
            EXPECT_TRUE(has_line(t2.release(), DEFEKT)) << wie;
        }
    }
}

// A postamble whose last-page pointer does not lead to a page, and one
// that the trailer does not lead to: the file is scanned.
TEST(PageFinder, BadPostamble) {
    PageDvi d = seiten_dvi(5, true);
    struct Fall {
        const char* name;
        bool last_bop;  // else the postamble pointer
        int32_t wert;
        bool gemeldet;  // a last page outside the pages is dropped silently at opening
    } faelle[] = {
        {"last_bop_into_a_page", true, d.bops[4] + 3, true},
        {"last_bop_into_the_postamble", true, d.post + 2, false},
        {"last_bop_at_the_preamble", true, 0, false},
        {"last_bop_beyond", true, 0x40000000, false},
        {"post_pointer_into_a_page", false, d.bops[2] + 1, true},
        {"post_pointer_beyond", false, 0x7FFFFFFF, true},
        {"post_pointer_negative", false, -1, true},
    };
    for (const Fall& f : faelle) {
        TestDoc t2;
        USER = DAU;
        std::vector<uint8_t> b = d.bytes;
        size_t at = f.last_bop ? (size_t)d.post + 1 : (size_t)d.letzte_ende();
        poke_long(b, at, f.wert);
        ASSERT_EQ(oeffne_seiten(t2, b, "post.dvi"), 1) << f.name;
        EXPECT_EQ(goto_page(t2.doc, KEINE_SEITE), KEINE_SEITE) << f.name;
        for (size_t j = 0; j < d.bops.size(); ++j) {
            ASSERT_NE(t2.doc->seiten[j], nullptr) << f.name;
            EXPECT_EQ(t2.doc->seiten[j]->nr, d.nummern[j]) << f.name;
        }
        EXPECT_EQ(has_line(t2.release(), DEFEKT), f.gemeldet) << f.name;
    }
}

// A file cut short in the middle of a page, or of a command: the pages
// before it are found, the unfinished one is dropped.
TEST(PageFinder, TruncatedFile) {
    PageDvi d = seiten_dvi(4, false);
    struct Fall {
        const char* name;
        int32_t laenge;
    } faelle[] = {
        {"in_the_bop", d.bops[3] + 20},
        {"after_the_bop", d.bops[3] + 45},
        {"in_a_rule", d.enden[3] - 5},
        {"before_the_eop", d.enden[3] - 1},
    };
    for (const Fall& f : faelle) {
        for (bool less_mem : {false, true}) {
            TestDoc t2;
            ASSERT_EQ(oeffne_seiten(t2, truncated(d.bytes, (size_t)f.laenge), "cut.dvi", less_mem), 1) << f.name;
            EXPECT_EQ(goto_page(t2.doc, KEINE_SEITE), KEINE_SEITE) << f.name;
            for (int j = 0; j < 3; ++j) EXPECT_NE(t2.doc->seiten[j], nullptr) << f.name;
            EXPECT_EQ(t2.doc->seiten[3], nullptr) << f.name;
            EXPECT_EQ(t2.doc->status.all, 0u) << f.name;
        }
    }
}

// Lengths in a damaged file that reach far beyond its end end the scan at
// once instead of reading on byte by byte.
TEST(PageFinder, HugeLengthsEndTheScan) {
    struct Fall {
        const char* name;
        std::vector<uint8_t> befehl;
    } faelle[] = {
        {"special", {242, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"font_name_past_the_end", {243, 9, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 255, 255, 'a'}},
        {"preamble", {247, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200}},
    };
    for (const Fall& f : faelle) {
        for (bool less_mem : {false, true}) {
            DviWriter w;
            w.pre();
            w.bop(1);
            w.eop();
            w.bop(2);
            w.raw(f.befehl);
            w.eop();
            TestDoc t2;
            ASSERT_EQ(oeffne_seiten(t2, w.finish(false), "huge.dvi", less_mem), 1) << f.name;
            EXPECT_EQ(goto_page(t2.doc, 2), KEINE_SEITE) << f.name;
            EXPECT_EQ(goto_page(t2.doc, 1), 0) << f.name;
            EXPECT_EQ(t2.doc->seiten[1], nullptr) << f.name;
        }
    }
}

// The scan passes over every command by its parameter bytes; a page full
// of them is found with its right end.
TEST(PageFinder, ScanSkipsEveryCommand) {
    DviWriter w;
    w.pre();
    w.bop(1);
    for (int len = 1; len <= 4; ++len) {
        w.set(65, len);
        w.put_char(66, len);
        w.right(-3, len);
        w.w(5, len);
        w.x(6, len);
        w.down(7, len);
        w.y(8, len);
        w.z(9, len);
        w.fnt(3, len);
        w.special("bop", len);
    }
    w.w(0, 0);
    w.x(0, 0);
    w.y(0, 0);
    w.z(0, 0);
    w.rule(139, 140, true);
    w.rule(248, 249, false);
    w.nop();
    w.byte(250);
    w.fnt(17);
    w.fnt_def(70000, 0, 655360, 655360, "cmr10", 3);
    w.eop();
    int32_t ende = w.offset();
    w.bop(2);
    w.eop();
    TestDoc t2;
    ASSERT_EQ(oeffne_seiten(t2, w.finish(false), "skip.dvi"), 1);
    EXPECT_EQ(goto_page(t2.doc, 2), 1);
    ASSERT_NE(t2.doc->seiten[0], nullptr);
    EXPECT_EQ(t2.doc->seiten[0]->end_pos, ende);
    EXPECT_EQ(t2.doc->seiten[1]->fpos, ende);
}

// Font definitions met by the scan make font records, once per number.
TEST(PageFinder, ScanDefinesFonts) {
    DviWriter w;
    w.pre();
    for (int i = 1; i <= 3; ++i) {
        w.bop(i);
        w.fnt_def(5, 0x1234, 655360, 655360, "cmr10");
        if (i == 2) w.fnt_def(300, 0, 2 * 655360, 655360, "cmbx10");
        w.fnt(5);
        w.eop();
    }
    TestDoc t2;
    ASSERT_EQ(oeffne_seiten(t2, w.finish(false), "fonts.dvi"), 1);
    goto_page(t2.doc, KEINE_SEITE);
    EXPECT_EQ(t2.doc->max_font, 2);
    EXPECT_GE(suche_font(t2.doc, 5), 0);
    EXPECT_GE(suche_font(t2.doc, 300), 0);
}

// A page nested deeper than the stack the file's start promised: the
// stack grows with the page, in steps of 128 sets.
TEST(PageFinder, ScanEnlargesTheStack) {
    DviWriter w;
    w.pre();
    w.bop(1);
    for (int i = 0; i < 300; ++i) w.push();
    for (int i = 0; i < 300; ++i) w.pop();
    w.eop();
    TestDoc t2;
    ASSERT_EQ(oeffne_seiten(t2, w.finish(false), "deep.dvi"), 1);
    int16_t vorher = t2.doc->max_ptr;
    goto_page(t2.doc, KEINE_SEITE);
    EXPECT_GE(t2.doc->max_ptr, 300);
    EXPECT_EQ((t2.doc->max_ptr - vorher) % 128, 0);
    t2.doc->stack[t2.doc->max_ptr - 1].h = 1;  // the whole stack is there
}

// An abandon request at the stream reader's refill ends the scan.
TEST(PageFinder, AbandonEndsTheScan) {
    TestDoc t;
    PageDvi d = seiten_dvi(300, false);
    ASSERT_EQ(oeffne_seiten(t, d.bytes, "abandon.dvi", true), 1);
    plat_abandon_after(0);
    EXPECT_EQ(goto_page(t.doc, 300), KEINE_SEITE);
    plat_abandon_after(-1);
    EXPECT_EQ(t.doc->seiten[0], nullptr);
    EXPECT_EQ(t.doc->fh, 0);
    EXPECT_EQ(goto_page(t.doc, 300), 299);
}

// A file that grew after it was cached: the scan reads the rest from the
// file and gives up the whole-file cache.
TEST(PageFinder, FileGrewAfterOpening) {
    TestDoc t;
    PageDvi kurz = seiten_dvi(3, false), lang = seiten_dvi(7, false);
    ASSERT_EQ(oeffne_seiten(t, kurz.bytes, "grew.dvi"), 1);
    ASSERT_EQ(t.doc->cache_all, 1);
    FILE* f = std::fopen(t.path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(lang.bytes.data(), 1, lang.bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(goto_page(t.doc, 7), 6);
    EXPECT_EQ(t.doc->cache_all, 0);
    EXPECT_EQ(t.doc->cache, nullptr);
    erwarte_tabelle(t.doc, lang, "grew");
}

// With the table complete nothing is read again.
TEST(PageFinder, CompleteTableIsNotBuiltAgain) {
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seiten_dvi(4, true).bytes, "complete.dvi"), 1);
    goto_page(t.doc, KEINE_SEITE);
    SEITE** tabelle = t.doc->seiten;
    std::remove(t.path.c_str());
    EXPECT_EQ(goto_page(t.doc, 9), KEINE_SEITE);
    EXPECT_EQ(goto_page(t.doc, KEINE_SEITE), KEINE_SEITE);
    EXPECT_EQ(t.doc->seiten, tabelle);
    EXPECT_EQ(goto_page(t.doc, 4), 3);
}

// The scan keeps the reading bit set while it yields, and gives it back.
TEST(PageFinder, ReadingBitRestored) {
    for (uint32_t vorher : {0u, 1u}) {
        TestDoc t2;
        ASSERT_EQ(oeffne_seiten(t2, seiten_dvi(3, false).bytes, "bit.dvi"), 1);
        t2.doc->status.reading = vorher;
        goto_page(t2.doc, KEINE_SEITE);
        EXPECT_EQ(t2.doc->status.reading, vorher);
    }
}

}  // namespace

namespace {

// The 1200-page document TeX made: the chain and a scan of the same file
// agree on every page, and page 1 comes first.
TEST(PageFinder, TeXDocumentOf1200Pages) {
    std::string pfad = std::string(BW_BINARY_DIR) + "/fixtures/dvi/pages1200.dvi";
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(pfad.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back((uint8_t)c);
        std::fclose(f);
    }
    if (bytes.empty()) GTEST_SKIP() << "no fixture " << pfad;
    TestDoc kette, scan;
    ASSERT_EQ(oeffne_seiten(kette, bytes, "tex1200.dvi"), 1);
    ASSERT_EQ(oeffne_seiten(scan, bytes, "tex1200s.dvi", true), 1);
    scan.doc->last_bop = 0;
    goto_page(kette.doc, KEINE_SEITE);
    goto_page(scan.doc, KEINE_SEITE);
    ASSERT_EQ(kette.doc->limit_seiten, 1200);
    EXPECT_EQ(kette.doc->status.all, 1u);
    EXPECT_EQ(scan.doc->status.all, 1u);
    for (int32_t j = 0; j < 1200; ++j) {
        SEITE* a = kette.doc->seiten[j];
        SEITE* b = scan.doc->seiten[j];
        ASSERT_NE(a, nullptr) << j;
        ASSERT_NE(b, nullptr) << j;
        EXPECT_EQ(a->nr, j + 1);
        EXPECT_EQ(a->fpos, b->fpos) << j;
        EXPECT_EQ(a->last_fpos, b->last_fpos) << j;
        EXPECT_EQ(bytes[(size_t)a->fpos], 139) << j;
        EXPECT_EQ(b->nr, j + 1);
        // The chain ends a page at the next bop, the scan just past its eop.
        EXPECT_EQ(bytes[(size_t)b->end_pos - 1], 140) << j;
        EXPECT_GE(a->end_pos, b->end_pos) << j;
        if (j + 1 < 1200) {
            EXPECT_EQ(a->end_pos, kette.doc->seiten[j + 1]->fpos) << j;
        }
    }
}

}  // namespace

namespace {

// Memory runs short while the table is built: reclamation gives up the
// whole-file cache in the middle of the walk or scan, which goes on from
// the file.
TEST(PageFinder, CacheGivenUpWhileBuilding) {
    struct Fall {
        const char* name;
        bool postamble;
        size_t spielraum;  // bytes left: less than the first allocation needs
    } faelle[] = {{"chain", true, 11000}, {"scan", false, 40}};
    for (const Fall& f : faelle) {
        DviWriter w;
        w.pre();
        std::vector<int32_t> bops;
        for (int i = 1; i <= 30; ++i) {
            bops.push_back(w.offset());
            w.bop(i);
            w.special(std::string(200, 'x'));
            w.eop();
        }
        TestDoc t;
        ASSERT_EQ(oeffne_seiten(t, w.finish(f.postamble), "short.dvi"), 1) << f.name;
        ASSERT_EQ(t.doc->cache_all, 1) << f.name;
        plat_clear_captured();
        plat_set_memory_budget(plat_memory_in_use() + f.spielraum);
        EXPECT_EQ(goto_page(t.doc, 30), 29) << f.name;
        plat_set_memory_budget(0);
        EXPECT_EQ(t.doc->cache_all, 0) << f.name;
        EXPECT_EQ(t.doc->cache, nullptr) << f.name;
        EXPECT_EQ(t.doc->fh, 0) << f.name;
        EXPECT_TRUE(captured_texts().empty()) << f.name;
        for (int j = 0; j < 30; ++j) {
            ASSERT_NE(t.doc->seiten[j], nullptr) << f.name << " page " << j;
            EXPECT_EQ(t.doc->seiten[j]->fpos, bops[(size_t)j]) << f.name;
            EXPECT_EQ(t.doc->seiten[j]->nr, j + 1) << f.name;
        }
    }
}

}  // namespace

namespace {

// A gap in a table that is otherwise known: the scan fills it and passes
// over the known pages to the end of the last one, keeping their records.
TEST(PageFinder, ScanFillsAGap) {
    for (bool unvollstaendig : {false, true}) {
        const char* wie = unvollstaendig ? "incomplete record" : "missing record";
        TestDoc t;
        PageDvi d = seiten_dvi(8, false);
        ASSERT_EQ(oeffne_seiten(t, d.bytes, "gap.dvi"), 1);
        DVI_DOC* doc = t.doc;
        goto_page(doc, KEINE_SEITE);
        SEITE* vorher[8];
        for (int j = 0; j < 8; ++j) vorher[j] = doc->seiten[j];
        if (unvollstaendig) {
            doc->seiten[3]->end_pos = 0;
            doc->seiten[3]->nr = 99;
        } else {
            plat_free(doc->seiten[3]);
            doc->seiten[3] = nullptr;
        }
        // A page number the file does not have: the scan runs to its end.
        EXPECT_EQ(goto_page(doc, 100), KEINE_SEITE) << wie;
        for (int j = 0; j < 8; ++j) {
            if (j != 3 || unvollstaendig) {
                EXPECT_EQ(doc->seiten[j], vorher[j]) << wie << " page " << j;
            }
        }
        erwarte_tabelle(doc, d, wie);
        EXPECT_EQ(goto_page(doc, 4), 3) << wie;
    }
}

}  // namespace
