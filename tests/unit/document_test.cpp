// The document record: a new record from the settings, the layout slots,
// and its release with everything it owns.
#include <gtest/gtest.h>

#include <cstring>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/document.h"
#include "engine/open_doc.h"
#include "engine/page_bitmap.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"

namespace {

// Checks the life of a document record: settings globals are assigned, neues_doc creates the
// record, init_treiber fills it from those globals, and FreeDoc gives it back. Because the
// settings are shared by the whole process, the tests that set them directly start and end with
// settings_reset. The last test goes through TestDoc and open_doc instead, and compares
// plat_memory_in_use before and after.
TEST(Document, ReductionFactorFromTheResolutions) {
    struct Fall {
        int32_t h_dpi;
        int16_t scrdpi;
        // The expected factor is h_dpi / scrdpi in whole numbers, 300 / 72 giving 4, and at least
        // 1, as for 40 / 72. Quotients of 32 and more fall back to 1: 2304 / 72 is exactly 32. A
        // scrdpi of 0 must not divide and yields 12 for 300.
        uint32_t faktor;
    } faelle[] = {{101, 72, 1}, {300, 72, 4}, {40, 72, 1}, {600, 72, 8}, {2304, 72, 1}, {2376, 72, 1},
                  {2400, 72, 1}, {300, 0, 12}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.h_dpi);
        settings_reset();
        H_DPI = f.h_dpi;
        SCRDPI = f.scrdpi;
        DVI_DOC* doc = neues_doc();
        ASSERT_NE(doc, nullptr);
        init_treiber(doc);
        EXPECT_EQ(doc->status.hfaktor, f.faktor);
        EXPECT_EQ(doc->status.vfaktor, f.faktor);
        FreeDoc(doc);
    }
    settings_reset();
}

TEST(Document, NewRecordFromTheSettings) {
    settings_reset();
    MAG = 1200;
    UNSORT_ON = 1;
    PHYSIKAL = 1;
    // Two different values, so that a mix-up of the two fields would show.
    MODULO_FAKTOR = 4;
    BLAETTER_FAKTOR = 2;
    DVI_DOC* doc = neues_doc();
    ASSERT_NE(doc, nullptr);
    init_treiber(doc);
    EXPECT_EQ(doc->page_in_display, 2147483647);
    EXPECT_EQ(doc->step, 4);
    EXPECT_EQ(doc->mag, 1200);
    EXPECT_EQ(doc->h_dpi, H_DPI);
    EXPECT_EQ(doc->v_dpi, V_DPI);
    EXPECT_EQ(doc->status.unsort, 1u);
    EXPECT_EQ(doc->status.physikal, 1u);
    EXPECT_EQ(doc->status.layout, 0u);
    EXPECT_EQ(doc->modulo_fkt, 4);
    EXPECT_EQ(doc->blaetter_fkt, 2);
    EXPECT_EQ(doc->max_drift, 0);
    EXPECT_EQ(doc->max_ptr, 0);
    EXPECT_EQ(doc->stack, nullptr);
    EXPECT_EQ(doc->fh, 0);
    EXPECT_EQ(doc->groessen[0], 0);
    FreeDoc(doc);
    settings_reset();
}

TEST(Document, LayoutSlots) {
    settings_reset();
    LAYOUT_ON = 1;
    TITEL_ON = 1;
    H_DPI = V_DPI = 300;
    // The four slots run through every combination of on and back.
    int32_t an[4] = {1, 0, 1, 0}, zurueck[4] = {0, 1, 1, 0};
    const char* xs[4] = {"1in", "2in", "0.5in", "3in"};
    for (int i = 0; i < 4; ++i) {
        LAY_ON[i] = an[i];
        LAY_BACK[i] = zurueck[i];
        setze_text(LAY_X[i], sizeof LAY_X[i], xs[i]);
        setze_text(LAY_Y[i], sizeof LAY_Y[i], "1in");
    }
    DVI_DOC* doc = neues_doc();
    init_treiber(doc);
    EXPECT_EQ(doc->status.layout, 1u);
    EXPECT_EQ(doc->status.titel, 1u);
    // 1in at 300 dpi is 300 * 100 = 30000, 0.5in is 15000. Slots 1 and 3 are off, so their 2in and
    // 3in must not appear.
    int32_t x[4] = {30000, 0, 15000, 0}, y[4] = {30000, 0, 30000, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->layout[i].aktiv, an[i]);
        EXPECT_EQ(doc->layout[i].vom_ende, zurueck[i]);
        EXPECT_EQ(doc->layout[i].x, x[i]);  // hundredths of a pixel; an inactive slot keeps 0
        EXPECT_EQ(doc->layout[i].y, y[i]);
    }
    FreeDoc(doc);
    settings_reset();
}

TEST(Document, FreeDocOfNothing) { EXPECT_EQ(FreeDoc(nullptr), 0); }

// Everything a record owns goes with it: memory in use is back where it
// was, whatever the page table holds.
TEST(Document, FreeDocReleasesExactlyWhatExists) {
    for (int less_mem = 0; less_mem <= 1; ++less_mem) {
        SCOPED_TRACE(less_mem);
        size_t vorher;
        {
            TestDoc t;
            LESS_MEM = less_mem;
            // Taken before the file is opened, so whatever opening allocates has to be gone again
            // at the end.
            vorher = plat_memory_in_use();
            t.file(simple_dvi(3), "free.dvi");
            ASSERT_EQ(open_doc(t.doc, 1), 1);
            DVI_DOC* doc = t.doc;
            // Page 2 rendered, page 0 without a bitmap, page 1 absent,
            // whatever the opening left.
            doc->seite = 0;
            neue_seite(doc);
            doc->seite = 2;
            neue_seite(doc);
            ASSERT_NE(doc->seiten[0], nullptr);
            // Only the bitmap goes; the page record stays in the table and is used again below.
            free_bitmap(doc->seiten[0]);
            if (doc->seiten[1]) {
                // The bitmap is reached through the record, so it goes first; the slot is then
                // cleared so that the release finds no dangling pointer.
                free_bitmap(doc->seiten[1]);
                plat_free(doc->seiten[1]);
                doc->seiten[1] = nullptr;
            }
            // Taken from plat_alloc and not freed here, so a release that forgot either text would
            // show in the count.
            doc->seiten[0]->src_special = (char*)plat_alloc(20);
            doc->kommentar = (char*)plat_alloc(30);
            ASSERT_EQ(doc->seiten[1], nullptr);
            ASSERT_NE(doc->seiten[2]->bitmap, nullptr);
            std::vector<std::string> lines = t.release();
            EXPECT_FALSE(lines.empty());
        }
        EXPECT_EQ(plat_memory_in_use(), vorher);
    }
}

}  // namespace
