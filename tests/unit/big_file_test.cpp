// A document of 20,000 pages that TeX wrote (fixture pages20000): too
// large for the whole-file cache, so opening costs the postamble and the
// page table's pointers, a page costs its own bytes, and the memory the
// engine holds does not grow with the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "text/search.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/page_docs.h"
#include "tests/support/test_doc.h"

namespace {

const int32_t SEITEN = 20000;
const int32_t BOP_LAENGE = 45;
// What opening reads besides the postamble: the first byte, the trailer
// looked at from the end, the postamble pointer and the first piece of
// the first page, which is looked at for a paper size.
const int64_t ANFANG_UND_ENDE = 1 + 512 + 4 + 4096;

std::vector<uint8_t> bytes_von(const std::string& pfad) {
    std::vector<uint8_t> b;
    if (FILE* f = std::fopen(pfad.c_str(), "rb")) {
        uint8_t puffer[65536];
        for (size_t n; (n = std::fread(puffer, 1, sizeof puffer, f)) > 0;) b.insert(b.end(), puffer, puffer + n);
        std::fclose(f);
    }
    return b;
}

int32_t zahl(const std::vector<uint8_t>& b, size_t i) {
    return (int32_t)((uint32_t)b[i] << 24 | (uint32_t)b[i + 1] << 16 | (uint32_t)b[i + 2] << 8 | b[i + 3]);
}

// The file as DVItype would see it, read here afresh: the postamble's
// offset and every page's bop, first page first.
struct AUFBAU {
    int32_t post = -1;
    std::vector<int32_t> bops;
};

AUFBAU aufbau(const std::vector<uint8_t>& b) {
    AUFBAU a;
    size_t i = b.size();
    while (i > 0 && b[i - 1] == 223) --i;
    if (i < 6) return a;
    a.post = zahl(b, i - 5);
    for (int32_t p = zahl(b, (size_t)a.post + 1); p >= 0; p = zahl(b, (size_t)p + 41)) a.bops.insert(a.bops.begin(), p);
    return a;
}

struct GrossesDok : ::testing::Test {
    std::string pfad = std::string(BW_BINARY_DIR) + "/fixtures/dvi/pages20000.dvi";
    std::vector<uint8_t> bytes = bytes_von(pfad);
    AUFBAU a = aufbau(bytes);
    TestDoc t;

    void SetUp() override {
        if (bytes.empty()) GTEST_SKIP() << "no fixture " << pfad;
        ASSERT_EQ(a.bops.size(), (size_t)SEITEN);
    }
    int32_t seitenlaenge(int32_t k) const {
        return (k + 1 < SEITEN ? a.bops[(size_t)k + 1] : a.post) - a.bops[(size_t)k];
    }
    // Opens the fixture, builds the table and reads physical page k, as a
    // cold start does; the bytes read from the file meanwhile.
    int64_t lies_kalt(int32_t k) {
        int64_t vorher = dvi_bytes_gelesen;
        if (!t.fixture("pages20000")) return -1;
        if (goto_page(t.doc, KEINE_SEITE) != KEINE_SEITE || t.doc->limit_seiten != SEITEN) return -1;
        t.doc->status.reading = 0;
        if (read_it(t.doc, k) != 0 || !t.doc->seiten[k]->bitmap) return -1;
        return dvi_bytes_gelesen - vorher;
    }
};

// Page 1 and a page far into the file (the colour specials switched off,
// which would carry their state from the pages before): the postamble,
// 45 bytes of every page's bop for the table, and the page itself.
TEST_F(GrossesDok, OnePageReadsThePostambleThePointersAndThatPage) {
    const int32_t faelle[] = {0, 12344};
    for (int32_t k : faelle) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        if (k > 0) FARB_SPEC = 0;
        int64_t gelesen = lies_kalt(k);
        ASSERT_GE(gelesen, 0);
        EXPECT_EQ(t.doc->cache_all, 0) << "a file of " << bytes.size() << " bytes held whole";
        EXPECT_EQ(t.doc->gross_datei, 1);  // not to save memory: its pages keep their bitmaps
        int64_t postamble = (int64_t)bytes.size() - a.post;
        int64_t zeiger = (int64_t)BOP_LAENGE * SEITEN;
        EXPECT_GE(gelesen, zeiger + seitenlaenge(k));
        EXPECT_LE(gelesen, postamble + zeiger + seitenlaenge(k) + ANFANG_UND_ENDE)
            << "of a file of " << bytes.size() << " bytes";
        for (int32_t j : {0, k, SEITEN - 1}) {
            EXPECT_EQ(t.doc->seiten[j]->fpos, a.bops[(size_t)j]) << j;
            EXPECT_EQ(t.doc->seiten[j]->nr, j + 1) << j;
        }
        t.release();
    }
}

// The engine's own accounting: the page table and one page's bitmap, not
// the file's length.
TEST_F(GrossesDok, MemoryOfTheTableAndOnePage) {
    plat_reset_memory_peak();
    size_t vorher = plat_memory_in_use();
    ASSERT_GE(lies_kalt(0), 0);
    const SEITE* s = t.doc->seiten[0];
    size_t bitmap = (size_t)s->wweite * 2 * (size_t)s->hoehe;
    size_t tabelle = (size_t)SEITEN * (sizeof(SEITE) + sizeof(SEITE*));
    size_t spitze = plat_memory_peak() - vorher;
    EXPECT_LE(spitze, tabelle + bitmap + 1024 * 1024) << "a file of " << bytes.size() << " bytes";
    EXPECT_LT(spitze, bytes.size() / 2);
}

// The search through all pages holds the text of one page: the page of
// its match, the only one with the word.
TEST_F(GrossesDok, SearchHoldsOnePagesText) {
    ASSERT_TRUE(t.fixture("pages20000"));
    std::vector<uint32_t> m = text_muster("Zauberwort", false);
    TEXT_FUND f = {};
    ASSERT_EQ(text_finden(t.doc, m, false, true, TEXT_VOR_ANFANG, 0, &f), 1);
    EXPECT_EQ(f.seite, 12344);
    ASSERT_NE(t.doc->text_dok, nullptr);
    EXPECT_EQ(t.doc->text_dok->seite, 12344);
    // The page's few lines, where the whole document has millions of letters.
    EXPECT_GT(t.doc->text_dok->text.size(), 100u);
    EXPECT_LT(t.doc->text_dok->text.size(), 1000u);
    EXPECT_EQ(text_finden(t.doc, m, false, true, f.seite, f.anfang, &f), -1);
    EXPECT_LT(t.doc->text_dok->text.size(), 1000u);
}

// A back pointer in the middle damaged: the chain is given up with its
// message and the file scanned forward, from the file, page by page.
TEST_F(GrossesDok, DamagedBackPointerIsScanned) {
    std::vector<uint8_t> kaputt = bytes;
    size_t z = (size_t)a.bops[10000] + 41;
    kaputt[z] = kaputt[z + 1] = kaputt[z + 2] = kaputt[z + 3] = 0x7F;
    ASSERT_EQ(oeffne_seiten(t, kaputt, "kaputt20000.dvi"), 1);
    EXPECT_EQ(t.doc->cache_all, 0);
    goto_page(t.doc, KEINE_SEITE);
    EXPECT_TRUE(has_line(captured_texts(), "Dateistruktur defekt! (Daten verändert?)"));
    ASSERT_EQ(t.doc->limit_seiten, SEITEN);
    EXPECT_EQ(t.doc->status.all, 1u);
    for (int32_t j = 0; j < SEITEN; ++j) {
        ASSERT_NE(t.doc->seiten[j], nullptr) << j;
        EXPECT_EQ(t.doc->seiten[j]->fpos, a.bops[(size_t)j]) << j;
        EXPECT_EQ(t.doc->seiten[j]->nr, j + 1) << j;
    }
    t.doc->status.reading = 0;
    EXPECT_EQ(read_it(t.doc, 15000), 0);
    EXPECT_NE(t.doc->seiten[15000]->bitmap, nullptr);
}

}  // namespace
