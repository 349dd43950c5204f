// The display buffer at full size for printing and the window's zoom step
// afterwards: pages drawn as ASCII art ('#' = ink), and a page TeX wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "platform/platform.h"
#include "render/display_buffer.h"
#include "render/print_buffer.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

// A document with one page record whose bitmap is made from art rows.
struct Seite {
    DVI_DOC doc{};
    SEITE seite{};
    SEITE* tabelle[1] = {&seite};
    MHANDLE hdl = 0;

    Seite(const Art& art, uint32_t zoom) {
        hdl = art_bitmap(&seite, art);
        doc.seiten = tabelle;
        doc.limit_seiten = 1;
        doc.dseite = 0;
        doc.page_in_display = KEINE_ANZEIGE;
        doc.status.hfaktor = zoom;
        doc.status.vfaktor = zoom;
        copy_to_display_buffer(&doc);
    }
    ~Seite() {
        free_display_buffer(&doc);
        gib_bitmap_frei();
    }
    // As memory reclamation does: the page record stays, its bitmap goes.
    void gib_bitmap_frei() {
        if (!hdl) return;
        plat_global_unlock(hdl);
        plat_global_free(hdl);
        hdl = 0;
        seite.bitmap = nullptr;
    }
    std::vector<uint8_t> puffer() const { return puffer_von(&doc); }
    static std::vector<uint8_t> puffer_von(const DVI_DOC* d) {
        const SEITE* s = d->seiten[d->dseite];
        DISPLAY_FORMAT f = display_format(d->status.vfaktor, s->weite, s->hoehe);
        if (!d->display) return {};
        return std::vector<uint8_t>(d->display, d->display + static_cast<size_t>(f.weite) * f.zeilen_block);
    }
};

// A page with ink in every row, an odd height and a width of 48 pixels,
// so that the reduced steps lose top rows and rows are padded.
const Art MUSTER = {
    "#..............................................#",
    ".#.....##########...............................",
    "..#.....#######.................................",
    "...#.............................###############",
    "....#...........................................",
    ".....#............................#.#.#.#.#.#.#.",
    "......#.........................................",
};

// The image druck_puffer_anfang describes, as art rows from the top.
Art als_art(const DRUCK_PUFFER& p) {
    Art out;
    for (int32_t y = p.hoehe - 1; y >= 0; --y) {
        std::string z;
        for (int32_t x = 0; x < p.breite; ++x)
            z += (p.pixel[y * p.weite + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
        out.push_back(z);
    }
    return out;
}

// Art rows widened to the page width.
Art breit(const Art& art, int32_t w) {
    Art out;
    for (std::string z : art) out.push_back(z + std::string(w - z.size(), '.'));
    return out;
}

bool rand_weiss(const DRUCK_PUFFER& p) {
    for (int32_t y = 0; y < p.hoehe; ++y)
        for (int32_t i = (p.breite + 7) / 8; i < p.weite; ++i)
            if (p.pixel[y * p.weite + i]) return false;
    return true;
}

TEST(PrintBuffer, FullSizeAtEveryZoomStepAndTheStepBackAfterwards) {
    for (uint32_t f = 1; f <= 8; ++f) {
        SCOPED_TRACE("zoom step " + std::to_string(f));
        Seite s(MUSTER, f);
        Seite vorlage(MUSTER, f);  // the buffer the window had
        ASSERT_NE(s.doc.display, nullptr);
        DRUCK_PUFFER p;
        ASSERT_TRUE(druck_puffer_moeglich(&s.doc));
        ASSERT_EQ(druck_puffer_anfang(&s.doc, &p), 1);
        EXPECT_EQ(p.alter_faktor, f);
        EXPECT_EQ(s.doc.status.vfaktor, 1u);
        EXPECT_EQ(s.doc.status.hfaktor, f);  // left alone
        EXPECT_EQ(p.pixel, s.doc.display);
        EXPECT_EQ(p.breite, 48);
        EXPECT_EQ(p.hoehe, 7);  // every row, also those the reductions drop
        EXPECT_EQ(p.weite, 8);
        EXPECT_EQ(als_art(p), breit(MUSTER, 48));
        EXPECT_TRUE(rand_weiss(p));

        druck_puffer_ende(&s.doc, &p);
        EXPECT_EQ(s.doc.status.vfaktor, f);
        EXPECT_EQ(s.doc.status.hfaktor, f);
        EXPECT_EQ(s.doc.page_in_display, 0);
        EXPECT_EQ(s.puffer(), vorlage.puffer());
    }
}

// At step 1 the buffer shown is the one printed: it needs no page bitmap.
TEST(PrintBuffer, StepOnePrintsTheExistingBufferWithoutRebuilding) {
    Seite s(MUSTER, 1);
    const uint8_t* vorher = s.doc.display;
    s.gib_bitmap_frei();
    DRUCK_PUFFER p;
    ASSERT_TRUE(druck_puffer_moeglich(&s.doc));
    ASSERT_EQ(druck_puffer_anfang(&s.doc, &p), 1);
    EXPECT_EQ(p.pixel, vorher);
    EXPECT_EQ(als_art(p), breit(MUSTER, 48));
    druck_puffer_ende(&s.doc, &p);
    EXPECT_EQ(s.doc.display, vorher);
    EXPECT_EQ(s.doc.status.vfaktor, 1u);
}

// A step-1 buffer not built for the displayed page (a zoom whose rebuild
// found no bitmap, another page) is rebuilt from the bitmap.
TEST(PrintBuffer, StaleBufferAtStepOneIsRebuilt) {
    Seite s(MUSTER, 4);
    s.doc.status.vfaktor = s.doc.status.hfaktor = 1;  // a zoom to 1 ...
    s.doc.page_in_display = KEINE_ANZEIGE;             // ... that built nothing
    DRUCK_PUFFER p;
    ASSERT_EQ(druck_puffer_anfang(&s.doc, &p), 1);
    EXPECT_EQ(als_art(p), breit(MUSTER, 48));
    druck_puffer_ende(&s.doc, &p);
    EXPECT_EQ(s.doc.status.vfaktor, 1u);
    EXPECT_EQ(s.doc.page_in_display, 0);
}

// Nothing to print: the document, its zoom step and its buffer are left
// as they were, and the end of printing changes nothing either.
TEST(PrintBuffer, NothingToPrintLeavesTheDocumentAlone) {
    struct Fall {
        const char* name;
        uint32_t zoom;
        void (*verderbe)(Seite&);
    } faelle[] = {
        {"no_page_table", 3, [](Seite& s) { s.doc.seiten = nullptr; }},
        {"index_negative", 3, [](Seite& s) { s.doc.dseite = -1; }},
        {"index_beyond_table", 3, [](Seite& s) { s.doc.dseite = 1; }},
        {"no_page_record", 3, [](Seite& s) { s.tabelle[0] = nullptr; }},
        {"no_display_buffer", 1, [](Seite& s) { free_display_buffer(&s.doc); }},
        {"no_display_buffer_reduced", 4, [](Seite& s) { free_display_buffer(&s.doc); }},
        // The reduced buffer cannot stand in for the full-size one.
        {"bitmap_released_at_step_2", 2, [](Seite& s) { s.gib_bitmap_frei(); }},
        {"bitmap_released_at_step_8", 8, [](Seite& s) { s.gib_bitmap_frei(); }},
        {"stale_step_1_without_bitmap", 4,
         [](Seite& s) {
             s.gib_bitmap_frei();
             s.doc.status.vfaktor = s.doc.status.hfaktor = 1;
             s.doc.page_in_display = KEINE_ANZEIGE;
         }},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        Seite s(MUSTER, c.zoom);
        c.verderbe(s);
        uint32_t zoom = s.doc.status.vfaktor;
        const uint8_t* vorher = s.doc.display;
        DRUCK_PUFFER p;
        EXPECT_FALSE(druck_puffer_moeglich(&s.doc));
        EXPECT_EQ(druck_puffer_anfang(&s.doc, &p), 0);
        EXPECT_EQ(p.pixel, nullptr);
        druck_puffer_ende(&s.doc, &p);
        EXPECT_EQ(s.doc.status.vfaktor, zoom);
        EXPECT_EQ(s.doc.display, vorher);
        if (s.doc.seiten == nullptr) s.doc.seiten = s.tabelle;  // for the destructor
        s.doc.dseite = 0;
    }
    DRUCK_PUFFER p;
    EXPECT_FALSE(druck_puffer_moeglich(nullptr));
    EXPECT_EQ(druck_puffer_anfang(nullptr, &p), 0);
    druck_puffer_ende(nullptr, &p);
}

struct Ohne_budget {
    ~Ohne_budget() { plat_set_memory_budget(0); }
};

// No memory for the full-size buffer: nothing is printed, and the window
// gets its reduced buffer back.
TEST(PrintBuffer, NoMemoryForTheFullSizeBuffer) {
    Art gross(64, std::string(64, '.'));
    for (int i = 0; i < 64; ++i) gross[i][i] = '#';
    Seite s(gross, 4);
    Seite vorlage(gross, 4);
    ASSERT_NE(s.doc.display, nullptr);
    size_t reduziert = s.puffer().size();          // 8 bytes x 17 rows
    ASSERT_LT(2 * reduziert + 64, 8u * 64u);       // the full size: 8 bytes x 64 rows
    Ohne_budget aus;
    plat_set_memory_budget(plat_memory_in_use() + 64);
    DRUCK_PUFFER p;
    EXPECT_TRUE(druck_puffer_moeglich(&s.doc));
    EXPECT_EQ(druck_puffer_anfang(&s.doc, &p), 0);
    EXPECT_EQ(p.pixel, nullptr);
    EXPECT_EQ(s.doc.status.vfaktor, 4u);
    plat_set_memory_budget(0);
    EXPECT_EQ(s.puffer(), vorlage.puffer());
    druck_puffer_ende(&s.doc, &p);
    EXPECT_EQ(s.doc.status.vfaktor, 4u);
}

std::string fixture(const std::string& name) { return std::string(BW_BINARY_DIR) + "/fixtures/" + name; }

bool gibt_es(const std::string& pfad) {
    FILE* f = std::fopen(pfad.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// Pages TeX wrote, read as the viewer reads them, printed from zoom steps
// 1, 3 and 6: the image is the page bitmap, and the window's buffer after
// printing is the one it had.
TEST(PrintBuffer, PagesOfATeXDocument) {
    std::string dvi = fixture("dvi/plain_fonts.dvi");
    std::string baum = fixture("trees/emtex");
    if (!gibt_es(dvi)) GTEST_SKIP() << "no fixture " << dvi;
    if (!gibt_es(baum + "/cx/300dpi/cmr10.pk")) GTEST_SKIP() << "no font tree " << baum;
    TestDoc t;
    PROTOKOLL_DATEI = 0;
    VERSION = EM_TEX;
    setze_text(FONTPATH1, sizeof FONTPATH1, baum.c_str());
    setze_text(FONTPATH2, sizeof FONTPATH2, baum.c_str());
    setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
    t.record(dvi);
    ASSERT_EQ(t.open_without_pages(), 1);
    DVI_DOC* doc = t.doc;
    for (int32_t nr : {0, 2}) {
        for (uint32_t f : {1u, 3u, 6u}) {
            SCOPED_TRACE("page " + std::to_string(nr + 1) + ", zoom step " + std::to_string(f));
            doc->status.hfaktor = doc->status.vfaktor = f;
            ASSERT_EQ(read_page(doc, nr), 0);
            doc->status.reading = 0;
            copy_to_display_buffer(doc);
            const SEITE* s = doc->seiten[doc->dseite];
            ASSERT_NE(s->bitmap, nullptr);
            std::vector<uint8_t> fenster = Seite::puffer_von(doc);
            DRUCK_PUFFER p;
            ASSERT_EQ(druck_puffer_anfang(doc, &p), 1);
            ASSERT_EQ(p.breite, s->weite);
            ASSERT_EQ(p.hoehe, s->hoehe);
            int32_t b = 2 * s->wweite, falsch = 0, tinte = 0;
            for (int32_t y = 0; y < p.hoehe; ++y) {
                const uint8_t* zeile = p.pixel + static_cast<size_t>(p.hoehe - 1 - y) * p.weite;
                falsch += std::memcmp(zeile, s->bitmap + static_cast<size_t>(y) * b, b) != 0;
                for (int32_t i = 0; i < b; ++i) tinte += zeile[i] != 0;
            }
            EXPECT_EQ(falsch, 0);
            EXPECT_GT(tinte, 100);
            druck_puffer_ende(doc, &p);
            EXPECT_EQ(doc->status.vfaktor, f);
            EXPECT_EQ(Seite::puffer_von(doc), fenster);
        }
    }
}

}  // namespace
