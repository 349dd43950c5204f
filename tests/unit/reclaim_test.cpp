// Memory reclamation: the order of what is released (library directories,
// then fonts, old page bitmaps, the whole-file cache), the choice of font
// and page, the switch to a single-page cache at the same read position,
// the exhausted state, and the shared retry loop that gives up with
// "Zuwenig Speicher" instead of spinning.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "core/settings.h"
#include "engine/reclaim.h"
#include "fonts/font_table.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/render_doc.h"

namespace {

const char* ZUWENIG = "Zuwenig Speicher";
const char* SEITE_AUS = "Lagere älteste Seite aus!";
const char* FONT_AUS = "Lagere Zeichensatz aus:";

int zeilen_mit(const std::vector<std::string>& zeilen, const std::string& anfang) {
    int n = 0;
    for (const std::string& z : zeilen) n += z.compare(0, anfang.size(), anfang) == 0;
    return n;
}

std::vector<bool> geladen(const std::vector<fnts*>& f) {
    std::vector<bool> out;
    for (fnts* x : f) out.push_back(x->status.geladen);
    return out;
}

// A budget that leaves exactly `frei` bytes.
void nur_noch(size_t frei) { plat_set_memory_budget(plat_memory_in_use() + frei); }

struct Ohne_budget {
    ~Ohne_budget() { plat_set_memory_budget(0); }
};

TEST(Reclaim, LibraryDirectoriesGoFirstOnePerCall) {
    RenderDoc r;
    Ohne_budget b;
    r.doc->no_of_flib = 3;
    r.doc->flib[1] = (uint8_t*)plat_alloc(500);
    r.doc->flib[2] = (uint8_t*)plat_alloc(500);
    fnts* a = r.font_der_groesse(1000, 5);
    fnts* f = r.font_der_groesse(1000, 5);
    r.waehle(a);
    r.seite(0, 16, 4);
    r.seite(1, 16, 4)->unused = 3;
    r.doc->seite = r.doc->dseite = 0;
    nur_noch(0);
    find_free_mem(r.doc, 8000);
    EXPECT_EQ(r.doc->flib[1], nullptr);
    EXPECT_NE(r.doc->flib[2], nullptr);
    find_free_mem(r.doc, 8000);
    EXPECT_EQ(r.doc->flib[2], nullptr);
    EXPECT_TRUE(f->status.geladen);
    EXPECT_NE(r.doc->seiten[1]->bitmap, nullptr);
    // Then a font (the file is not held whole).
    find_free_mem(r.doc, 8000);
    EXPECT_FALSE(f->status.geladen);
    EXPECT_TRUE(a->status.geladen);
    EXPECT_EQ(MEMORY_FREE, 0);
}

TEST(Reclaim, LargestFontFirstWhenTheFileIsNotHeldWhole) {
    RenderDoc r;
    fnts* aktuell = r.font_der_groesse(5000, 1, "aktuell");
    std::vector<fnts*> f = {r.font_der_groesse(100, 1, "klein"), r.font_der_groesse(300, 9, "gross"),
                            r.font_der_groesse(200, 0, "mittel")};
    r.waehle(aktuell);
    find_free_mem(r.doc, 8000);  // no budget: memory is plentiful, one font goes all the same
    EXPECT_EQ(geladen(f), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(f[1]->img, nullptr);
    EXPECT_TRUE(aktuell->status.geladen);
    std::vector<std::string> z = r.zeilen();
    ASSERT_EQ(zeilen_mit(z, FONT_AUS), 1);
    EXPECT_NE(z.back().find("gross"), std::string::npos) << z.back();
}

// A file read a page at a time for its size is treated as one held whole:
// with memory plentiful, no font goes.
TEST(Reclaim, FontsSparedForAFileTooLargeToBeHeldWhole) {
    RenderDoc r;
    r.doc->gross_datei = 1;
    fnts* aktuell = r.font_der_groesse(5000, 1, "aktuell");
    std::vector<fnts*> f = {r.font_der_groesse(100, 1, "klein"), r.font_der_groesse(300, 9, "gross")};
    r.waehle(aktuell);
    find_free_mem(r.doc, 8000);
    EXPECT_EQ(geladen(f), (std::vector<bool>{true, true}));
    EXPECT_EQ(zeilen_mit(r.zeilen(), FONT_AUS), 0);
}

struct WahlCase {
    const char* name;
    int16_t biggest;
    std::vector<int32_t> counts, lens;
    int released;  // index, -1 none
    int16_t ergebnis;
};

TEST(Reclaim, FreeFontChoosesLargestOrLeastUsed) {
    const WahlCase cases[] = {
        {"lowest score, of equal scores the larger", 0, {5, 3, 3}, {100, 200, 300}, 2, 3},
        {"lowest score", 0, {5, 3, 4}, {100, 200, 300}, 1, 3},
        {"lowest score though smaller", 0, {3, 1}, {300, 100}, 1, 2},
        {"equal scores and sizes: the first", 0, {2, 2, 2}, {100, 100, 100}, 0, 3},
        {"negative scores count", 0, {0, -4, 1}, {100, 100, 100}, 1, 3},
        {"largest", 1, {1, 2, 3}, {100, 300, 200}, 1, 3},
        {"largest, of equal sizes the first", 1, {9, 1, 1}, {300, 100, 300}, 0, 3},
        {"nothing but the current font", 0, {}, {}, -1, 0},
    };
    for (const WahlCase& c : cases) {
        RenderDoc r;
        fnts* aktuell = r.font_der_groesse(10000, -100, "aktuell");
        std::vector<fnts*> f;
        for (size_t i = 0; i < c.counts.size(); ++i) f.push_back(r.font_der_groesse(c.lens[i], c.counts[i]));
        fnts* nie = r.font_der_groesse(1, -100, "nie");  // not loaded: never chosen
        font_free(r.doc, nie);
        r.waehle(aktuell);
        EXPECT_EQ(free_font(r.doc, c.biggest), c.ergebnis) << c.name;
        for (size_t i = 0; i < f.size(); ++i)
            EXPECT_EQ(f[i]->status.geladen, (int)i != c.released) << c.name << " font " << i;
        EXPECT_TRUE(aktuell->status.geladen) << c.name;
        EXPECT_EQ(zeilen_mit(r.zeilen(), FONT_AUS), c.released >= 0 ? 1 : 0) << c.name;
    }
}

TEST(Reclaim, FreePageReleasesTheOldestOtherPageAndAgesAll) {
    RenderDoc r;
    const int16_t alter[] = {2, 5, 5, 9, 1};
    for (int32_t i = 0; i < 5; ++i) r.seite(i, 16, 4)->unused = alter[i];
    r.seite_ohne_bitmap(5)->unused = 7;  // no bitmap: neither chosen nor aged
    r.doc->seite = 3;   // being read: oldest, but kept
    r.doc->dseite = 1;  // shown: kept
    SEITE** s = r.doc->seiten;

    ASSERT_EQ(free_page(r.doc), 1);
    EXPECT_EQ(s[2]->bitmap, nullptr);  // of the equally old 1 and 2, 1 is shown
    const int16_t danach[] = {3, 6, 6, 10, 2};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(s[i]->unused, danach[i]) << i;
    EXPECT_EQ(s[5]->unused, 7);
    EXPECT_EQ(zeilen_mit(r.zeilen(), SEITE_AUS), 1);

    ASSERT_EQ(free_page(r.doc), 1);
    EXPECT_EQ(s[0]->bitmap, nullptr);
    ASSERT_EQ(free_page(r.doc), 1);
    EXPECT_EQ(s[4]->bitmap, nullptr);
    EXPECT_EQ(free_page(r.doc), 0);  // only the page read and the page shown are left
    EXPECT_NE(s[1]->bitmap, nullptr);
    EXPECT_NE(s[3]->bitmap, nullptr);
    EXPECT_EQ(s[3]->unused, 13);  // aged by each of the four calls
    EXPECT_EQ(zeilen_mit(r.zeilen(), SEITE_AUS), 3);
}

TEST(Reclaim, EqualAgesGiveTheFirstPageAndAgesSaturate) {
    RenderDoc r;
    for (int32_t i = 0; i < 3; ++i) r.seite(i, 16, 4)->unused = 32767;
    r.doc->seite = r.doc->dseite = 2;
    ASSERT_EQ(free_page(r.doc), 1);
    EXPECT_EQ(r.doc->seiten[0]->bitmap, nullptr);
    EXPECT_NE(r.doc->seiten[1]->bitmap, nullptr);
    EXPECT_EQ(r.doc->seiten[1]->unused, 32767);  // an old page does not turn young
}

// With the file held whole, fonts are spared at first; while memory stays
// short, old page bitmaps go, then the largest fonts, each call giving up
// no more than the platform asks for.
TEST(Reclaim, ShortMemoryReleasesPagesThenFontsThenTheWholeFileCache) {
    RenderDoc r;
    Ohne_budget b;
    r.doc->cache_all = 1;
    r.doc->cache_hdl = plat_global_alloc(4000);  // not being read: unlocked
    r.doc->clen = 4000;
    fnts* aktuell = r.font_der_groesse(100, 1);
    fnts* f1 = r.font_der_groesse(3000, 1);
    fnts* f2 = r.font_der_groesse(6000, 1);
    r.waehle(aktuell);
    for (int32_t i = 0; i < 4; ++i) r.seite(i, 160, 100)->unused = (int16_t)(10 - i);  // 2000 bytes each
    r.doc->seite = r.doc->dseite = 3;
    SEITE** s = r.doc->seiten;

    nur_noch(1000);
    find_free_mem(r.doc, 2500);  // one bitmap is enough
    EXPECT_EQ(s[0]->bitmap, nullptr);
    EXPECT_NE(s[1]->bitmap, nullptr);
    EXPECT_TRUE(f1->status.geladen);

    nur_noch(0);
    find_free_mem(r.doc, 4000);  // two more bitmaps
    EXPECT_EQ(s[1]->bitmap, nullptr);
    EXPECT_EQ(s[2]->bitmap, nullptr);
    EXPECT_NE(s[3]->bitmap, nullptr);
    EXPECT_TRUE(f1->status.geladen && f2->status.geladen);

    nur_noch(0);
    find_free_mem(r.doc, 5000);  // no page left: the largest font
    EXPECT_FALSE(f2->status.geladen);
    EXPECT_TRUE(f1->status.geladen);
    EXPECT_EQ(r.doc->cache_all, 1);

    nur_noch(0);
    find_free_mem(r.doc, 100000);  // the other font, then the whole-file cache
    EXPECT_FALSE(f1->status.geladen);
    EXPECT_TRUE(aktuell->status.geladen);
    EXPECT_EQ(r.doc->cache_all, 0);
    EXPECT_EQ(r.doc->cache_hdl, 0u);
    EXPECT_EQ(r.doc->cache, nullptr);  // no page being read: nothing cached
    EXPECT_EQ(MEMORY_FREE, 0);

    std::vector<std::string> z = r.zeilen();
    EXPECT_EQ(zeilen_mit(z, SEITE_AUS), 3);
    EXPECT_EQ(zeilen_mit(z, FONT_AUS), 2);
    EXPECT_FALSE(has_line(z, ZUWENIG));
}

TEST(Reclaim, NothingLeftSetsTheFlagFirstAndReportsSecond) {
    RenderDoc r;
    Ohne_budget b;
    USER = DAU;
    fnts* aktuell = r.font_der_groesse(100, 1);
    r.waehle(aktuell);
    r.seite(0, 16, 4);
    r.doc->seite = 0;
    plat_clear_captured();
    MEMORY_FREE = 0;
    nur_noch(0);
    find_free_mem(r.doc, 8000);
    EXPECT_EQ(MEMORY_FREE, 1);
    EXPECT_FALSE(has_line(r.zeilen(), ZUWENIG));
    EXPECT_TRUE(captured_texts().empty());
    find_free_mem(r.doc, 8000);
    EXPECT_EQ(MEMORY_FREE, 1);
    EXPECT_TRUE(has_line(r.zeilen(), ZUWENIG));
    EXPECT_EQ(captured_texts(), std::vector<std::string>{ZUWENIG});
    EXPECT_TRUE(aktuell->status.geladen);
    EXPECT_NE(r.doc->seiten[0]->bitmap, nullptr);
    MEMORY_FREE = 0;
}

// A document reading page 1 from its whole-file cache: three pages of
// filler bytes, page 1 from 100 to 220, the read position at 150.
struct Ganz {
    RenderDoc r;
    std::vector<uint8_t> datei;
    Ganz(int32_t end_pos, int32_t naechste) {
        for (int i = 0; i < 400; ++i) datei.push_back((uint8_t)(i * 7 + i / 256));
        std::string pfad = write_temp_file(datei, "ganz.dvi");
        std::strncpy(r.doc->datei, pfad.c_str(), sizeof r.doc->datei - 1);
        r.doc->clen = (int32_t)datei.size();
        r.doc->cache_hdl = plat_global_alloc((uint32_t)datei.size());
        r.doc->cache = (uint8_t*)plat_global_lock(r.doc->cache_hdl);
        std::memcpy(r.doc->cache, datei.data(), datei.size());
        r.doc->cache_end = r.doc->cache + datei.size();
        r.doc->cp = r.doc->cache + 150;
        r.doc->cache_all = 1;
        r.doc->fpos = 0;
        SEITE* s = r.seite(1, 16, 4);
        s->fpos = 100;
        s->end_pos = end_pos;
        if (naechste) r.seite_ohne_bitmap(2)->fpos = naechste;
        r.doc->seite = r.doc->dseite = 1;
    }
};

TEST(Reclaim, WholeFileCacheGivesWayToTheCurrentPage) {
    const struct {
        const char* name;
        int32_t end_pos, naechste;
        int32_t ende;  // file offset just past the bytes cached
    } cases[] = {
        {"page end known", 220, 0, 220},
        {"page being read for the first time: up to the next page", 0, 260, 260},
        {"page being read for the first time, no next page: the rest of the file", 0, 0, 400},
    };
    for (const auto& c : cases) {
        Ganz g(c.end_pos, c.naechste);
        Ohne_budget b;
        DVI_DOC* doc = g.r.doc;
        nur_noch(0);
        find_free_mem(doc, 8000);
        plat_set_memory_budget(0);
        EXPECT_EQ(doc->cache_all, 0) << c.name;
        EXPECT_EQ(doc->cache_hdl, 0u) << c.name;
        ASSERT_NE(doc->cache, nullptr) << c.name;
        EXPECT_EQ(doc->fpos, 100) << c.name;
        EXPECT_EQ(doc->cp - doc->cache, 50) << c.name;  // still file offset 150
        EXPECT_EQ(doc->cache_end - doc->cache, c.ende - 100) << c.name;
        EXPECT_EQ(0, std::memcmp(doc->cache, g.datei.data() + 100, (size_t)(c.ende - 100))) << c.name;
        EXPECT_NE(doc->seiten[1]->bitmap, nullptr) << c.name;
    }
}

TEST(Reclaim, RetryLoopSucceedsOnceSomethingIsReleased) {
    RenderDoc r;
    Ohne_budget b;
    fnts* aktuell = r.font_der_groesse(100, 1);
    fnts* gross = r.font_der_groesse(20000, 1);
    r.waehle(aktuell);
    nur_noch(5000);
    void* p = alloc_retry(r.doc, 10000, 8000);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(gross->status.geladen);
    uint8_t* q = (uint8_t*)p;
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(q[i], 0);  // zero-filled
    plat_free(p);
    EXPECT_FALSE(has_line(r.zeilen(), ZUWENIG));

    nur_noch(100);
    MHANDLE h = global_alloc_retry(r.doc, 1000, 32000);
    EXPECT_EQ(h, 0u);  // nothing left to release
    EXPECT_TRUE(has_line(r.zeilen(), ZUWENIG));
}

// Whatever the state, a loop that can release nothing ends, reports the
// shortage once and returns nothing.
TEST(Reclaim, RetryLoopGivesUpWhenNothingCanBeReleased) {
    const struct {
        const char* name;
        size_t frei;
        size_t bytes;
        int32_t hint;
        int32_t memory_free;  // state left by an earlier shortage
        bool global;          // a movable block
    } cases[] = {
        {"no memory at all", 0, 100, 8000, 0, false},
        {"request larger than its kind's amount", 30000, 40000, 8000, 0, false},
        {"movable block larger than its kind's amount", 30000, 40000, 32000, 0, true},
        {"after an earlier shortage", 0, 100, 8000, 1, false},
        {"movable block, no memory", 0, 100, 64000, 0, true},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        Ohne_budget b;
        USER = DAU;
        r.waehle(r.font_der_groesse(100, 1));
        MEMORY_FREE = c.memory_free;
        plat_clear_captured();
        nur_noch(c.frei);
        if (c.global)
            EXPECT_EQ(global_alloc_retry(r.doc, (uint32_t)c.bytes, c.hint), 0u) << c.name;
        else
            EXPECT_EQ(alloc_retry(r.doc, c.bytes, c.hint), nullptr) << c.name;
        plat_set_memory_budget(0);
        std::vector<std::string> z = r.zeilen();
        EXPECT_EQ(zeilen_mit(z, ZUWENIG), 1) << c.name;
        EXPECT_EQ(captured_texts(), std::vector<std::string>{ZUWENIG}) << c.name;
        MEMORY_FREE = 0;
    }
}

}  // namespace
