// Page records and page bitmaps: the page table, the bitmap's size from the
// page extent and margins, strips when memory is short, giving up with
// "Zuwenig Speicher", keeping one bitmap only, and the aging of fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "core/settings.h"
#include "engine/page_bitmap.h"
#include "engine/placement.h"
#include "engine/reclaim.h"
#include "platform/platform.h"
#include "tests/support/render_doc.h"

namespace {

// Ten DVI units a pixel; a page extent of w x h pixels.
void seitenmass(DVI_DOC* doc, int32_t w, int32_t h) {
    // One unit of conversion is set in both directions, so extents given in units divide evenly by
    // ten and the expected sizes in the tests follow by plain integer arithmetic.
    doc->fkt = 1;
    doc->hfkt = doc->vfkt = 10;
    doc->hrfkt = doc->vrfkt = 5;
    doc->max_mass = 2100000000;
    doc->min_x = doc->min_y = 0;
    doc->off_x = doc->off_y = 0;
    doc->max_x = 10 * w;
    doc->max_y = 10 * h;
}

bool leer(const SEITE* s) {
    // wweite counts 16-bit words, so a row takes 2 * wweite bytes. A bitmap 48 wide and 31 high
    // has 3 words a row and 186 bytes to look at. The bitmap must exist, which is why callers
    // assert it first.
    for (int32_t i = 0; i < 2 * s->wweite * s->hoehe; ++i)
        if (s->bitmap[i]) return false;
    return true;
}

const char* ZUWENIG = "Zuwenig Speicher";

TEST(PageBitmap, SizeFromExtentAndMargins) {
    // Extents are in DVI units, results in pixels. With margins, (400 + 100) / 10 = 50 is rounded
    // up to 64 wide and (300 + 100) / 10 + 1 gives 41 rows. From the left the extra pixel goes to
    // the width instead: 48 + 1 = 49 becomes 64, and the height stays 30. A negative extent counts
    // as one pixel, hence 16 wide and 1 + 1 = 2 high.
    const struct {
        const char* name;
        int32_t min_x, max_x, off_x, min_y, max_y, off_y;
        int32_t von_links;
        int32_t weite, wweite, hoehe;
    } cases[] = {
        {"width a multiple of 16: exactly W wide, H + 1 high", 0, 480, 0, 0, 300, 0, 0, 48, 3, 31},
        {"width rounded up to 16", 0, 400, 0, 0, 300, 0, 0, 48, 3, 31},
        {"right and bottom margins add", 0, 400, 100, 0, 300, 100, 0, 64, 4, 41},
        {"extent from the minimum", 100, 500, 0, -50, 250, 0, 0, 48, 3, 31},
        {"from the left: W + 1 wide, H high", 0, 480, 0, 0, 300, 0, 1, 64, 4, 30},
        {"damaged extent gives one pixel", 500, 100, 0, 300, 0, 0, 0, 16, 1, 2},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        SEITEN_VON_LINKS = c.von_links;
        // Called only for the conversion factors; the zero extent is replaced by the values of the
        // case before neue_seite reads it.
        seitenmass(r.doc, 0, 0);
        r.doc->min_x = c.min_x;
        r.doc->max_x = c.max_x;
        r.doc->off_x = c.off_x;
        r.doc->min_y = c.min_y;
        r.doc->max_y = c.max_y;
        r.doc->off_y = c.off_y;
        r.doc->seite = 0;
        neue_seite(r.doc);
        SEITE* s = r.doc->seiten[0];
        ASSERT_NE(s, nullptr) << c.name;
        ASSERT_NE(s->bitmap, nullptr) << c.name;
        EXPECT_EQ(s->weite, c.weite) << c.name;
        EXPECT_EQ(s->wweite, c.wweite) << c.name;
        EXPECT_EQ(s->hoehe, c.hoehe) << c.name;
        EXPECT_EQ(s->parts, 1) << c.name;
        EXPECT_EQ(s->x, 0);
        EXPECT_EQ(s->y, 0);
        EXPECT_EQ(s->src_special, nullptr);
        EXPECT_TRUE(leer(s)) << c.name;
    }
}

TEST(PageBitmap, PageTableGrowsByFiftyAndKeepsItsPages) {
    RenderDoc r;
    seitenmass(r.doc, 16, 4);
    r.doc->seite = 3;
    neue_seite(r.doc);
    EXPECT_EQ(r.doc->limit_seiten, 50);
    // The record's address is kept to show later that growing the table moves at most the
    // pointers, not the records they lead to.
    SEITE* drei = r.doc->seiten[3];
    ASSERT_NE(drei, nullptr);
    // Index 49 is the last that fits into 50 entries, so the limit must not move; index 50 is the
    // first that needs more.
    r.doc->seite = 49;
    neue_seite(r.doc);
    EXPECT_EQ(r.doc->limit_seiten, 50);
    r.doc->seite = 50;
    neue_seite(r.doc);
    EXPECT_EQ(r.doc->limit_seiten, 100);
    // Far beyond the table: it grows until the page has an entry.
    r.doc->seite = 175;
    neue_seite(r.doc);
    // From 100 entries a single step would give 150, too few for index 175, so two steps are
    // needed.
    EXPECT_EQ(r.doc->limit_seiten, 200);
    EXPECT_EQ(r.doc->seiten[3], drei);
    ASSERT_NE(r.doc->seiten[175], nullptr);
    EXPECT_NE(r.doc->seiten[175]->bitmap, nullptr);
    // Unused entries must be null after each enlargement, since a null entry is what marks a page
    // without a record. The indexes lie beside the used ones and at both ends of the table.
    for (int32_t i : {0, 1, 48, 51, 174, 176, 199}) EXPECT_EQ(r.doc->seiten[i], nullptr) << i;
}

TEST(PageBitmap, NewBitmapForAnExistingRecordIsBlank) {
    RenderDoc r;
    seitenmass(r.doc, 32, 8);
    neue_seite(r.doc);
    SEITE* s = r.doc->seiten[0];
    // Every bit is set so that a bitmap reused or allocated without clearing would be noticed.
    std::memset(s->bitmap, 0xFF, 2 * s->wweite * s->hoehe);
    // Measured while one bitmap exists. A leak would leave the use higher by the old bitmap, 2
    // words by 9 rows or 36 bytes.
    size_t belegt = plat_memory_in_use();
    neue_bitmap(r.doc, s);  // the old one is released, not leaked
    ASSERT_NE(s->bitmap, nullptr);
    EXPECT_TRUE(leer(s));
    EXPECT_EQ(plat_memory_in_use(), belegt);
}

// Memory for a page of 160 x 999 pixels: 20 bytes a row, 1000 rows whole.
TEST(PageBitmap, ShortMemorySplitsThePageIntoStrips) {
    // A strip has 999 / parts + 1 rows of 20 bytes, and the first number of parts that fits is
    // taken. With 8000 bytes free, half a page needs 10000 and fails, a third needs 334 * 20 =
    // 6680 and fits. With 1400 free, 14 parts need 72 * 20 = 1440, so only 15 parts with 1340
    // bytes succeed.
    const struct {
        const char* name;
        size_t frei;  // bytes left in the budget
        int16_t parts;
        int32_t hoehe;
    } cases[] = {
        {"enough for the whole page", 20100, 1, 1000},
        {"half", 15000, 2, 500},
        {"a third", 8000, 3, 334},
        {"the smallest strip", 1400, 15, 67},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        seitenmass(r.doc, 160, 999);
        r.doc->seite = 0;
        // The record is made before the budget is set, so that only the bitmap has to fit into the
        // bytes left.
        r.seite_ohne_bitmap(0);
        // The budget is a total for all memory in use, so the bytes to be left free are added to
        // the present use.
        plat_set_memory_budget(plat_memory_in_use() + c.frei);
        neue_bitmap(r.doc, r.doc->seiten[0]);
        plat_set_memory_budget(0);
        SEITE* s = r.doc->seiten[0];
        ASSERT_NE(s->bitmap, nullptr) << c.name;
        EXPECT_EQ(s->parts, c.parts) << c.name;
        EXPECT_EQ(s->hoehe, c.hoehe) << c.name;
        EXPECT_EQ(s->weite, 160) << c.name;
        EXPECT_EQ(s->y, 0) << c.name;  // the top band
        EXPECT_EQ(MEMORY_FREE, 0) << c.name;
        EXPECT_TRUE(leer(s)) << c.name;
        // A page in strips counts as success and must not be reported as a lack of memory.
        EXPECT_FALSE(has_line(r.zeilen(), ZUWENIG)) << c.name;
    }
}

TEST(PageBitmap, FromTheLeftTheStripsAreVertical) {
    RenderDoc r;
    SEITEN_VON_LINKS = 1;
    seitenmass(r.doc, 1599, 49);  // 200 bytes a row whole, 49 rows
    r.seite_ohne_bitmap(0);
    // The whole page needs 200 * 49 = 9800 bytes and fails; a strip 800 wide needs 100 * 49 = 4900
    // and fits.
    plat_set_memory_budget(plat_memory_in_use() + 6000);
    neue_bitmap(r.doc, r.doc->seiten[0]);
    plat_set_memory_budget(0);
    SEITE* s = r.doc->seiten[0];
    ASSERT_NE(s->bitmap, nullptr);
    EXPECT_EQ(s->parts, 2);
    EXPECT_EQ(s->weite, 800);  // 1599 / 2 + 1, rounded up to 16
    EXPECT_EQ(s->hoehe, 49);
    EXPECT_EQ(s->x, 0);  // the left strip
}

TEST(PageBitmap, GivesUpWithZuwenigSpeicher) {
    // parts is left one past the last division tried. 1000 bytes are less than the 1340 of the
    // fifteenth part, so it ends at 16. With whole pages only, half a page would fit into 15000
    // bytes, but the search ends after the first failure, at 2.
    const struct {
        const char* name;
        int32_t nur_ganze;
        size_t frei;
        int16_t parts;  // where the search stopped
    } cases[] = {
        {"not even the fifteenth part", 0, 1000, 16},
        {"whole pages only", 1, 15000, 2},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        USER = DAU;
        NUR_GANZE_SEITEN = c.nur_ganze;
        seitenmass(r.doc, 160, 999);
        r.seite_ohne_bitmap(0);
        plat_clear_captured();
        plat_set_memory_budget(plat_memory_in_use() + c.frei);
        neue_bitmap(r.doc, r.doc->seiten[0]);
        plat_set_memory_budget(0);
        SEITE* s = r.doc->seiten[0];
        EXPECT_EQ(s->bitmap, nullptr) << c.name;
        EXPECT_EQ(s->parts, c.parts) << c.name;
        EXPECT_TRUE(has_line(r.zeilen(), ZUWENIG)) << c.name;
        // Comparing the whole list also proves that the user is told once, not once for each size
        // that failed.
        EXPECT_EQ(captured_texts(), std::vector<std::string>{ZUWENIG}) << c.name;
        // Nothing is drawn into the page without bitmap.
        r.doc->i_cur_h = r.doc->i_cur_v = 5;
        // There is no expectation on the result: the call has to return without touching the null
        // bitmap.
        put_box(r.doc, 100, 100, 0, s);
    }
}

TEST(PageBitmap, PageRecordOrTableWithoutMemory) {
    const struct {
        const char* name;
        int32_t seite;  // 0: the table exists; 60: it must grow
    } cases[] = {{"page record", 0}, {"page table", 60}};
    for (const auto& c : cases) {
        RenderDoc r;
        seitenmass(r.doc, 16, 4);
        r.seite_ohne_bitmap(1);  // a table of 50 entries
        // Only the table is wanted, so the record that came with it is freed and its entry
        // cleared, leaving no dangling pointer.
        plat_free(r.doc->seiten[1]);
        r.doc->seiten[1] = nullptr;
        r.doc->seite = c.seite;
        // The budget equals the present use, so not one further byte can be had.
        plat_set_memory_budget(plat_memory_in_use());
        neue_seite(r.doc);
        plat_set_memory_budget(0);
        EXPECT_EQ(r.doc->limit_seiten, 50) << c.name;
        // Page 60 lies outside the table that could not grow, so its entry must not be read.
        if (c.seite < 50) {
            EXPECT_EQ(r.doc->seiten[c.seite], nullptr) << c.name;
        }
        EXPECT_TRUE(has_line(r.zeilen(), ZUWENIG)) << c.name;
    }
}

// Reclamation is asked for the whole bitmap: asked for 32000 bytes it
// would see them free, release nothing, and the page would be split for
// no reason (or, without the split, the loop would never end).
TEST(PageBitmap, LargeBitmapMakesReclamationReleaseAFont) {
    RenderDoc r;
    r.doc->cache_all = 1;  // fonts are spared until memory is short
    seitenmass(r.doc, 160, 2499);  // 50000 bytes whole
    fnts* aktuell = r.font_der_groesse(100, 1);
    fnts* gross = r.font_der_groesse(20000, 1);
    // The chosen font must survive reclamation, which leaves the large one to be released.
    r.waehle(aktuell);
    r.seite_ohne_bitmap(0);
    // 40000 bytes are too few for the 50000 of the whole page; the 20000 of the large font make up
    // the difference.
    plat_set_memory_budget(plat_memory_in_use() + 40000);
    neue_bitmap(r.doc, r.doc->seiten[0]);
    plat_set_memory_budget(0);
    SEITE* s = r.doc->seiten[0];
    ASSERT_NE(s->bitmap, nullptr);
    // Half a page, 1250 * 20 = 25000 bytes, would have fitted without releasing anything, so one
    // part shows that reclamation comes before splitting.
    EXPECT_EQ(s->parts, 1);
    EXPECT_EQ(s->hoehe, 2500);
    EXPECT_FALSE(gross->status.geladen);
    EXPECT_TRUE(aktuell->status.geladen);
}

TEST(PageBitmap, PageTableGrowsAfterReclamationGaveMemoryBack) {
    RenderDoc r;
    seitenmass(r.doc, 16, 4);
    fnts* f = r.font_der_groesse(5000, 1);
    r.seite_ohne_bitmap(0);  // a table of 50 entries
    r.doc->seite = 70;
    // 300 bytes cannot hold a table of 100 pointers, so growth depends on the 5000 bytes of the
    // font, which is not the current one.
    plat_set_memory_budget(plat_memory_in_use() + 300);
    neue_seite(r.doc);
    plat_set_memory_budget(0);
    EXPECT_EQ(r.doc->limit_seiten, 100);
    ASSERT_NE(r.doc->seiten[70], nullptr);
    EXPECT_NE(r.doc->seiten[70]->bitmap, nullptr);
    EXPECT_NE(r.doc->seiten[0], nullptr);
    EXPECT_FALSE(f->status.geladen);
    EXPECT_FALSE(has_line(r.zeilen(), ZUWENIG));
}

TEST(PageBitmap, OnlyOneBitmapIsKeptWhenMemoryIsTight) {
    // Other bitmaps stay only if buffering is on and the file is either in memory or too large to
    // be held whole.
    const struct {
        const char* name;
        int32_t no_buffer;
        uint8_t cache_all;
        bool behalten;
        uint8_t gross = 0;  // read a page at a time for its size
    } cases[] = {
        {"file in memory", 0, 1, true},
        {"no buffer", 1, 1, false},
        {"file not in memory", 0, 0, false},
        {"both", 1, 0, false},
        {"file too large to be held whole", 0, 0, true, 1},
        {"too large, no buffer", 1, 0, false, 1},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        NO_BUFFER = c.no_buffer;
        r.doc->cache_all = c.cache_all;
        r.doc->gross_datei = c.gross;
        seitenmass(r.doc, 16, 4);
        for (int32_t i : {0, 2, 3}) r.seite(i, 16, 5);
        r.doc->seite = 2;
        r.doc->dseite = 0;
        neue_seite(r.doc);
        EXPECT_NE(r.doc->seiten[2]->bitmap, nullptr) << c.name;
        // Only the bitmaps go; the page records stay in the table and can still be read. Page 0
        // loses its bitmap even though dseite names it.
        EXPECT_EQ(r.doc->seiten[0]->bitmap != nullptr, c.behalten) << c.name;
        EXPECT_EQ(r.doc->seiten[3]->bitmap != nullptr, c.behalten) << c.name;
    }
}

TEST(PageBitmap, FontsAgeAndTheLeastUsedGoBeyondTheLimit) {
    // Aging and the limit act together: with a limit of two, the counts 10, 4, 7, 9 drop by two,
    // and the fonts at 4 and 7 are released. A limit of 10 is never reached by four fonts, so
    // those cases show aging alone.
    const struct {
        const char* name;
        uint8_t cache_all;
        int32_t less_mem;
        int16_t max_fonts;
        std::vector<int32_t> counts;  // afterwards, -1 for a released font
        uint8_t gross = 0;            // read a page at a time for its size
    } cases[] = {
        {"file in memory: no aging", 1, 0, 10, {10, 4, 7, 9}},
        {"file too large to be held whole: no aging", 0, 0, 10, {10, 4, 7, 9}, 1},
        {"too large, less memory: two less each", 0, 1, 10, {8, 2, 5, 7}, 1},
        {"file not in memory: two less each", 0, 0, 10, {8, 2, 5, 7}},
        {"less memory: two less each", 1, 1, 10, {8, 2, 5, 7}},
        // Four loaded; the current one (the first) is never chosen.
        {"limit of two: the two least used go", 0, 0, 2, {8, -1, -1, 7}},
        {"limit of zero: all but the current go", 0, 0, 0, {8, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        r.doc->cache_all = c.cache_all;
        r.doc->gross_datei = c.gross;
        LESS_MEM = c.less_mem;
        MAX_NUMBER_OF_FONTS = c.max_fonts;
        seitenmass(r.doc, 16, 4);
        std::vector<fnts*> f;
        for (int32_t n : {10, 4, 7, 9}) f.push_back(r.font_der_groesse(100, n));
        fnts* unbenutzt = r.font_der_groesse(100, 3);
        // Its count of 3 is the lowest of all, so it would be the first to go if it were wrongly
        // taken as loaded.
        unbenutzt->status.geladen = 0;  // not loaded: neither aged nor counted
        r.waehle(f[0]);
        neue_seite(r.doc);
        for (size_t i = 0; i < f.size(); ++i) {
            if (c.counts[i] < 0) {
                EXPECT_FALSE(f[i]->status.geladen) << c.name << " font " << i;
                // A released font must lose its image pointer along with the flag, or later code
                // could use freed memory.
                EXPECT_EQ(f[i]->img, nullptr) << c.name << " font " << i;
            } else {
                EXPECT_TRUE(f[i]->status.geladen) << c.name << " font " << i;
                EXPECT_EQ(f[i]->count, c.counts[i]) << c.name << " font " << i;
            }
        }
        EXPECT_EQ(unbenutzt->count, 3) << c.name;
    }
}

}  // namespace
