// The display buffer: bottom-up copy at zoom step 1, grey reductions by
// 2 and 4. Pages are drawn as ASCII art ('#' = ink), top row first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "engine/page_bitmap.h"
#include "platform/platform.h"
#include "render/display_buffer.h"
#include "tests/support/render_doc.h"

namespace {

// A document with one page whose bitmap is made from ASCII art rows.
struct Page {
    std::unique_ptr<DVI_DOC> doc{new DVI_DOC()};
    SEITE seite{};
    SEITE* tabelle[1] = {&seite};
    MHANDLE hdl = 0;

    Page(const std::vector<std::string>& art, int zoom, int32_t weite = 0) {
        hdl = art_bitmap(&seite, art, weite);
        doc->seiten = tabelle;
        doc->limit_seiten = 1;
        doc->dseite = 0;
        doc->page_in_display = KEINE_ANZEIGE;
        doc->status.hfaktor = zoom;
        doc->status.vfaktor = zoom;
    }
    ~Page() {
        free_display_buffer(doc.get());
        free_display_vorrat(&seite);
        if (hdl) {
            plat_global_unlock(hdl);
            plat_global_free(hdl);
        }
    }
    // Palette index of buffer pixel (x, y), y counted from the buffer's
    // first row (the bottom of the page).
    int nibble(int x, int y) const {
        uint8_t byte = doc->display[y * doc->display_weite + x / 2];
        return (x & 1) ? (byte & 15) : (byte >> 4);
    }
    int bit(int x, int y) const {
        return (doc->display[y * doc->display_weite + x / 8] >> (7 - x % 8)) & 1;
    }
    bool all_white(int rows) const {
        for (int i = 0; i < rows * doc->display_weite; i++)
            if (doc->display[i]) return false;
        return true;
    }
};

TEST(DisplayBuffer, StepOneIsBottomUpCopyWithWhitePadding) {
    // 48 pixels: 6 page bytes per row, buffer rows padded to 8 bytes.
    Page p({"#...............................................",
            "........#.......................................",
            "...............................................#"},
           1);
    copy_to_display_buffer(p.doc.get());
    ASSERT_NE(p.doc->display, nullptr);
    EXPECT_EQ(p.doc->display_weite, 8);
    EXPECT_EQ(p.doc->page_in_display, 0);
    EXPECT_EQ(p.bit(47, 0), 1);  // bottom page row first
    EXPECT_EQ(p.bit(8, 1), 1);
    EXPECT_EQ(p.bit(0, 2), 1);
    int ink = 0;
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 64; x++) ink += p.bit(x, y);
    EXPECT_EQ(ink, 3);
}

// One 2x2 block at zoom step 2: pattern bits 3 2 = upper row, 1 0 = lower.
struct BlockCase {
    const char* upper;
    const char* lower;
    int nibble;
    int grau;
};

TEST(DisplayBuffer, StepTwoTurnsEachBlockIntoItsPattern) {
    const BlockCase cases[] = {
        {"..", "..", 0, 255}, {"..", ".#", 1, 160}, {"#.", "..", 8, 160},
        {"##", "..", 12, 160}, {".#", "##", 7, 128}, {"##", "#.", 14, 128},
        {"##", "##", 15, 0},   {"#.", ".#", 9, 160},
    };
    for (const BlockCase& c : cases) {
        // The block sits in columns 10, 11 (buffer pixel 5), an odd
        // nibble inside the second page byte.
        std::string up(16, '.'), lo(16, '.');
        up[10] = c.upper[0], up[11] = c.upper[1];
        lo[10] = c.lower[0], lo[11] = c.lower[1];
        Page p({up, lo}, 2);
        copy_to_display_buffer(p.doc.get());
        ASSERT_NE(p.doc->display, nullptr);
        EXPECT_EQ(p.nibble(5, 0), c.nibble) << c.upper << "/" << c.lower;
        EXPECT_EQ(display_grau[p.nibble(5, 0)], c.grau) << c.upper << "/" << c.lower;
        for (int x = 0; x < 8; x++) {
            if (x == 5) continue;
            EXPECT_EQ(p.nibble(x, 0), 0) << c.upper << "/" << c.lower << " x " << x;
        }
    }
}

TEST(DisplayBuffer, StepTwoAndThreeShareTheFormatAndDropAnOddTopRow) {
    for (int zoom : {2, 3}) {
        Page p({"################",  // top row: dropped for the odd height
                "................",
                "................",
                "#...............",
                "#..............."},
               zoom);
        copy_to_display_buffer(p.doc.get());
        ASSERT_NE(p.doc->display, nullptr);
        EXPECT_EQ(p.doc->display_weite, 4);  // 8 pixels of 4 bits
        EXPECT_EQ(p.nibble(0, 0), 10);       // left column of both rows
        EXPECT_EQ(p.nibble(0, 1), 0);
        for (int x = 1; x < 8; x++) EXPECT_EQ(p.nibble(x, 1), 0) << zoom;
    }
}

// A one-pixel-high rule across a 4x4 group, in row r (1 = lowest).
TEST(DisplayBuffer, StepFourKeepsAThinRuleInAnyRowOfTheGroup) {
    const int expected[] = {0, 15, 15, 15, 15};  // a full row always gives black
    for (int r = 1; r <= 4; r++) {
        std::vector<std::string> art(4, std::string(16, '.'));
        art[4 - r].replace(0, 4, "####");
        Page p(art, 4);
        copy_to_display_buffer(p.doc.get());
        ASSERT_NE(p.doc->display, nullptr);
        EXPECT_EQ(p.nibble(0, 0), expected[r]) << "row " << r;
        EXPECT_EQ(p.nibble(1, 0), 0);
    }
}

struct GroupCase {
    const char* rows[4];  // top to bottom: R4, R3, R2, R1
    int nibble;
};

TEST(DisplayBuffer, StepFourCombinesLowerAndUpperRowPairs) {
    const GroupCase cases[] = {
        {{"....", "....", "....", "#..."}, 1},    // one pixel low
        {{"#...", "....", "....", "...."}, 2},    // one pixel high
        {{"....", "....", "##..", "#..."}, 3},    // lower pair, fuller row 2
        {{"###.", "....", "....", "...."}, 14},   // three pixels high
        {{"....", "....", "....", "###."}, 7},    // three pixels low
        {{"#...", "....", "....", "#..."}, 3},    // one each
        {{"....", "....", "....", "...."}, 0},
    };
    for (const GroupCase& c : cases) {
        std::vector<std::string> art;
        for (const char* row : c.rows) art.push_back(std::string(row) + std::string(12, '.'));
        Page p(art, 4);
        copy_to_display_buffer(p.doc.get());
        ASSERT_NE(p.doc->display, nullptr);
        EXPECT_EQ(p.nibble(0, 0), c.nibble) << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2] << "/" << c.rows[3];
    }
}

TEST(DisplayBuffer, StepsFourToEightAndStrayValuesUseTheFourFoldFormat) {
    for (int zoom : {0, 4, 5, 8, 31}) {
        Page p({"................................",
                "................................",
                "................................",
                "...............................#",
                "...............................#",
                "...............................#",
                "...............................#"},
               zoom);
        copy_to_display_buffer(p.doc.get());
        ASSERT_NE(p.doc->display, nullptr) << zoom;
        EXPECT_EQ(p.doc->display_weite, 4) << zoom;  // 8 pixels of 4 bits
        EXPECT_EQ(p.nibble(7, 0), 3) << zoom;        // the column's last pixel, four rows
        EXPECT_EQ(p.nibble(7, 1), 0) << zoom;        // the three top rows are not shown
    }
}

TEST(DisplayBuffer, BlankPageGivesAllWhiteBuffer) {
    for (int zoom : {1, 2, 4}) {
        Page p(std::vector<std::string>(40, std::string(64, '.')), zoom);
        copy_to_display_buffer(p.doc.get());
        ASSERT_NE(p.doc->display, nullptr);
        EXPECT_TRUE(p.all_white(40 / zoom)) << zoom;
    }
}

TEST(DisplayBuffer, FormatTableByZoomStep) {
    struct { int f, teiler, bits, breite, zeilen, weite, block; } cases[] = {
        {1, 1, 1, 2560, 3301, 320, 3301},
        {2, 2, 4, 1280, 1650, 640, 1651},
        {3, 2, 4, 1280, 1650, 640, 1651},
        {4, 4, 4, 640, 825, 320, 826},
        {8, 4, 4, 640, 825, 320, 826},
    };
    for (auto& c : cases) {
        DISPLAY_FORMAT d = display_format(c.f, 2560, 3301);
        EXPECT_EQ(d.teiler, c.teiler) << c.f;
        EXPECT_EQ(d.bits, c.bits) << c.f;
        EXPECT_EQ(d.breite, c.breite) << c.f;
        EXPECT_EQ(d.zeilen, c.zeilen) << c.f;
        EXPECT_EQ(d.weite, c.weite) << c.f;
        EXPECT_EQ(d.zeilen_block, c.block) << c.f;
    }
}

// Each zoom step's buffer has its own size (the step-2 buffer of a square
// page is larger than the step-1 one): a rebuild over an old buffer must
// occupy exactly what a build from nothing occupies.
TEST(DisplayBuffer, RebuildReleasesThePreviousBuffer) {
    Page p(std::vector<std::string>(64, std::string(64, '#')), 1);
    size_t ohne = plat_memory_in_use();
    copy_to_display_buffer(p.doc.get());
    for (int zoom : {2, 3, 4, 8, 1, 4, 2}) {
        p.doc->status.vfaktor = zoom;
        copy_to_display_buffer(p.doc.get());
        ASSERT_NE(p.doc->display, nullptr);
        size_t ueber_altem = plat_memory_in_use() - ohne;
        free_display_buffer(p.doc.get());
        EXPECT_EQ(p.doc->display, nullptr);
        EXPECT_EQ(plat_memory_in_use(), ohne) << zoom;
        copy_to_display_buffer(p.doc.get());
        EXPECT_EQ(plat_memory_in_use() - ohne, ueber_altem) << zoom;
    }
}

TEST(DisplayBuffer, NothingWithoutPageOrBitmap) {
    Page p({"################"}, 1);
    DVI_DOC* doc = p.doc.get();
    copy_to_display_buffer(nullptr);

    doc->dseite = 1;  // beyond the page table
    copy_to_display_buffer(doc);
    EXPECT_EQ(doc->display, nullptr);
    EXPECT_EQ(doc->page_in_display, KEINE_ANZEIGE);

    doc->dseite = -1;
    copy_to_display_buffer(doc);
    EXPECT_EQ(doc->display, nullptr);

    doc->dseite = 0;
    p.tabelle[0] = nullptr;
    copy_to_display_buffer(doc);
    EXPECT_EQ(doc->display, nullptr);

    p.tabelle[0] = &p.seite;
    uint8_t* bitmap = p.seite.bitmap;
    p.seite.bitmap = nullptr;
    copy_to_display_buffer(doc);
    EXPECT_EQ(doc->display, nullptr);
    EXPECT_EQ(doc->page_in_display, KEINE_ANZEIGE);
    p.seite.bitmap = bitmap;
}

// A page whose bitmap reclamation took keeps no buffer of another zoom
// step, which painting would read in the new step's format.
TEST(DisplayBuffer, ReleasedBitmapLeavesNoStaleBuffer) {
    Page p(std::vector<std::string>(32, std::string(32, '#')), 4);
    DVI_DOC* doc = p.doc.get();
    size_t ohne = plat_memory_in_use();
    copy_to_display_buffer(doc);
    ASSERT_NE(doc->display, nullptr);
    uint8_t* bitmap = p.seite.bitmap;
    p.seite.bitmap = nullptr;
    doc->status.hfaktor = doc->status.vfaktor = 1;
    copy_to_display_buffer(doc);
    EXPECT_EQ(doc->display, nullptr);
    EXPECT_EQ(plat_memory_in_use(), ohne);
    p.seite.bitmap = bitmap;
}

TEST(DisplayBuffer, FailedAllocationLeavesNoBuffer) {
    Page p(std::vector<std::string>(200, std::string(640, '#')), 1);
    copy_to_display_buffer(p.doc.get());
    ASSERT_NE(p.doc->display, nullptr);
    plat_set_memory_budget(1);  // every allocation fails
    copy_to_display_buffer(p.doc.get());
    plat_set_memory_budget(0);
    EXPECT_EQ(p.doc->display, nullptr);
    EXPECT_EQ(p.doc->page_in_display, 0);
}

// Two pages of different ink, the first one shown, for buffers built
// ahead for the second.
struct ZweiSeiten {
    std::unique_ptr<DVI_DOC> doc{new DVI_DOC()};
    SEITE seiten[2]{};
    SEITE* tabelle[2] = {&seiten[0], &seiten[1]};
    MHANDLE hdl[2] = {0, 0};

    static Art muster(int n) {
        Art a(24, std::string(40, '.'));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                if ((x * n + y * 3) % 7 < 3 || x == y + n) a[y][x] = '#';
        return a;
    }
    explicit ZweiSeiten(int zoom) {
        for (int i = 0; i < 2; ++i) hdl[i] = art_bitmap(&seiten[i], muster(i + 2));
        doc->seiten = tabelle;
        doc->limit_seiten = 2;
        doc->dseite = 0;
        doc->page_in_display = KEINE_ANZEIGE;
        doc->status.hfaktor = doc->status.vfaktor = zoom;
    }
    ~ZweiSeiten() {
        free_display_buffer(doc.get());
        for (int i = 0; i < 2; ++i) {
            free_display_vorrat(&seiten[i]);
            if (hdl[i]) {
                plat_global_unlock(hdl[i]);
                plat_global_free(hdl[i]);
            }
        }
    }
    void zeige(int seite, int zoom) {
        doc->dseite = seite;
        doc->status.hfaktor = doc->status.vfaktor = zoom;
        copy_to_display_buffer(doc.get());
    }
};

// The bytes of the buffer built for page `seite` at step `zoom` from nothing.
std::vector<uint8_t> frisch(int seite, int zoom) {
    Page p(ZweiSeiten::muster(seite + 2), zoom);
    copy_to_display_buffer(p.doc.get());
    DISPLAY_FORMAT d = display_format(zoom, p.seite.weite, p.seite.hoehe);
    return std::vector<uint8_t>(p.doc->display, p.doc->display + d.weite * d.zeilen_block);
}

// A buffer built ahead is taken when its page is shown at a step of the
// same format, and is what a build then gives; in another format it is
// released and the buffer built anew (steps 1 and 4 have rows of the
// same length, so the row length alone cannot tell them apart).
TEST(DisplayBuffer, ABufferBuiltAheadIsTakenInItsFormatOnly) {
    struct Fall {
        const char* name;
        int vorher, gezeigt;
        bool genommen;
    };
    const Fall faelle[] = {
        {"same_step", 1, 1, true}, {"2_then_3", 2, 3, true}, {"5_then_8", 5, 8, true},
        {"1_then_4", 1, 4, false}, {"4_then_1", 4, 1, false}, {"3_then_1", 3, 1, false},
    };
    for (const Fall& f : faelle) {
        ZweiSeiten z(f.vorher);
        z.zeige(0, f.vorher);
        size_t gezeigt_allein = plat_memory_in_use();
        ASSERT_EQ(display_vorbereiten(z.doc.get(), 1), 1) << f.name;
        uint8_t* vorrat = z.seiten[1].vorrat;
        ASSERT_NE(vorrat, nullptr) << f.name;
        EXPECT_EQ(z.doc->dseite, 0) << f.name;
        EXPECT_EQ(z.doc->page_in_display, 0) << f.name;
        // The buffer built ahead is kept aside and marked by inverting it:
        // a buffer built anew may well get the same address from the heap,
        // but never the marked bytes.
        DISPLAY_FORMAT dv = display_format(f.vorher, z.seiten[1].weite, z.seiten[1].hoehe);
        std::vector<uint8_t> voraus(vorrat, vorrat + dv.weite * dv.zeilen_block), markiert = voraus;
        for (uint8_t& b : markiert) b = (uint8_t)~b;
        std::copy(markiert.begin(), markiert.end(), vorrat);
        z.zeige(1, f.gezeigt);
        ASSERT_NE(z.doc->display, nullptr) << f.name;
        bool genommen = z.doc->display == vorrat &&
                        std::equal(markiert.begin(), markiert.end(), (const uint8_t*)z.doc->display);
        EXPECT_EQ(genommen, f.genommen) << f.name;
        EXPECT_EQ(z.seiten[1].vorrat, nullptr) << f.name;
        EXPECT_EQ(z.doc->page_in_display, 1) << f.name;
        std::vector<uint8_t> soll = frisch(1, f.gezeigt);
        const uint8_t* gebaut = genommen ? voraus.data() : z.doc->display;
        EXPECT_EQ(std::vector<uint8_t>(gebaut, gebaut + soll.size()), soll) << f.name;
        z.zeige(0, f.vorher);
        EXPECT_EQ(plat_memory_in_use(), gezeigt_allein) << f.name;
    }
}

// One page holds a buffer built ahead at a time; it goes with the page's
// bitmap, and nothing is built for a page without one or without memory.
TEST(DisplayBuffer, ABufferBuiltAheadIsHeldOnceAndGoesWithTheBitmap) {
    ZweiSeiten z(2);
    DVI_DOC* doc = z.doc.get();
    size_t ohne = plat_memory_in_use();
    ASSERT_EQ(display_vorbereiten(doc, 0), 1);
    ASSERT_EQ(display_vorbereiten(doc, 1), 1);
    EXPECT_EQ(z.seiten[0].vorrat, nullptr);
    const uint8_t* vorrat = z.seiten[1].vorrat;
    ASSERT_NE(vorrat, nullptr);
    EXPECT_EQ(display_vorbereiten(doc, 1), 1);  // held already
    EXPECT_EQ(z.seiten[1].vorrat, vorrat);
    EXPECT_EQ(display_vorbereiten(doc, 2), 0);
    EXPECT_EQ(display_vorbereiten(doc, -1), 0);

    free_bitmap(&z.seiten[1]);
    z.hdl[1] = 0;
    EXPECT_EQ(z.seiten[1].vorrat, nullptr);
    EXPECT_EQ(display_vorbereiten(doc, 1), 0);
    size_t ohne_bitmap = plat_memory_in_use();
    EXPECT_LT(ohne_bitmap, ohne);

    ASSERT_EQ(display_vorbereiten(doc, 0), 1);
    EXPECT_EQ(free_display_vorraete(doc), 1);
    EXPECT_EQ(free_display_vorraete(doc), 0);
    EXPECT_EQ(plat_memory_in_use(), ohne_bitmap);
    plat_set_memory_budget(1);  // every allocation fails
    EXPECT_EQ(display_vorbereiten(doc, 0), -1);
    plat_set_memory_budget(0);
    EXPECT_EQ(z.seiten[0].vorrat, nullptr);
}

}  // namespace
