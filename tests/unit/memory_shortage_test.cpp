// Rendering real pages while memory runs short: the interpreter draws a
// document with two METAFONT fonts under a memory budget. The page must
// come out as it does with plenty of memory, or as its top strip, and
// whatever had to be given up (whole-file cache, page bitmaps, fonts) is
// rebuilt; a budget that leaves nothing gives up with "Zuwenig Speicher"
// instead of hanging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "core/settings.h"
#include "engine/interpreter.h"
#include "engine/pages.h"
#include "engine/reclaim.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

namespace fs = std::filesystem;

const int32_t PT = 65536;

// An emTeX font tree in the test folder with cmr10 at 300 and 360 dpi, made
// from the METAFONT fixtures; "" when they were not built.
std::string font_baum() {
    std::string pk = std::string(BW_BINARY_DIR) + "/fixtures/pk/";
    if (!fs::exists(pk + "cmr10.300pk") || !fs::exists(pk + "cmr10.360pk")) return "";
    std::string wurzel = temp_dir() + "/mangel_fonts";
    std::error_code ec;
    for (const char* dpi : {"300", "360"}) {
        fs::path ziel = fs::path(wurzel) / "cx" / (std::string(dpi) + "dpi");
        fs::create_directories(ziel, ec);
        fs::copy_file(pk + "cmr10." + dpi + "pk", ziel / "cmr10.pk", fs::copy_options::overwrite_existing, ec);
    }
    return wurzel;
}

// Three pages, each with text in cmr10 at 10pt and 12pt (different
// characters on each page) and rules at its top and bottom.
struct Dokument {
    std::vector<uint8_t> bytes;
    std::vector<int32_t> bop, len;
    Dokument() {
        DviWriter w;
        w.pre();
        const char* texte[3][2] = {{"ABCabc", "xyz"}, {"DEFdef", "uvw"}, {"GHIghi", "rst"}};
        for (int s = 0; s < 3; ++s) {
            bop.push_back(w.offset());
            w.bop(s + 1);
            if (s == 0) {
                w.fnt_def(0, 0, 10 * PT, 10 * PT, "cmr10");
                w.fnt_def(1, 0, 12 * PT, 10 * PT, "cmr10");
            }
            w.push();
            w.rule(PT, 200 * PT, false);
            w.down(40 * PT);
            for (int f = 0; f < 2; ++f) {
                w.push();
                w.fnt(f);
                for (const char* c = texte[s][f]; *c; ++c) w.set_char(*c);
                w.pop();
                w.down(20 * PT);
            }
            w.down(200 * PT);
            w.rule(2 * PT, 200 * PT, false);
            w.pop();
            w.eop();
            len.push_back(w.offset() - bop.back());
        }
        DviPostOptions o;
        o.max_h = 220 * PT;
        o.max_v = 300 * PT;
        bytes = w.finish(o);
    }
};

struct Leser {
    TestDoc t;
    Dokument d;
    explicit Leser(const std::string& fonts, int32_t less_mem) {
        VERSION = EM_TEX;
        setze_text(FONTPATH1, sizeof FONTPATH1, fonts.c_str());
        setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
        setze_text(RAND_L, sizeof RAND_L, "0.2in");
        setze_text(RAND_O, sizeof RAND_O, "0.2in");
        LESS_MEM = less_mem;
        USER = EX;  // the protocol, no boxes
        MEMORY_FREE = 0;
        t.file(d.bytes, "mangel.dvi");
    }
    int16_t seite(int32_t i) {
        t.doc->seite = i;
        return lese_datei(t.doc, -1, i, d.bop[i], d.len[i]);
    }
    SEITE* record(int32_t i) { return t.doc->seiten && i < t.doc->limit_seiten ? t.doc->seiten[i] : nullptr; }
};

struct Ohne_budget {
    ~Ohne_budget() { plat_set_memory_budget(0); }
};

std::vector<uint8_t> bits(const SEITE* s) {
    if (!s || !s->bitmap) return {};
    return std::vector<uint8_t>(s->bitmap, s->bitmap + 2 * s->wweite * s->hoehe);
}

int anzahl(const std::vector<std::string>& zeilen, const std::string& anfang) {
    int n = 0;
    for (const std::string& z : zeilen) n += z.compare(0, anfang.size(), anfang) == 0;
    return n;
}

// The pages as they come out with plenty of memory.
std::vector<std::vector<uint8_t>> vorlage(const std::string& fonts) {
    Leser l(fonts, 0);
    std::vector<std::vector<uint8_t>> out;
    if (l.t.open_without_pages() != 1) return out;
    for (int32_t i = 0; i < 3; ++i) {
        if (l.seite(i) != 1) return {};
        out.push_back(bits(l.record(i)));
    }
    return out;
}

// 1 when the page is as with plenty of memory, p > 1 when it is the top
// strip (the first rows) of a page split into p parts, 0 otherwise.
int16_t vergleich(const std::vector<uint8_t>& ist, int16_t parts, const std::vector<uint8_t>& soll) {
    if (ist.empty() || ist.size() > soll.size() || (parts == 1 && ist.size() != soll.size())) return 0;
    if (!std::equal(ist.begin(), ist.end(), soll.begin())) return 0;
    return parts;
}

// A shortage was reported before page n was finished.
bool mangel_bis(const std::vector<std::string>& protokoll, int32_t n) {
    std::string fertig = "Seite " + std::to_string(n) + " gelesen!";
    for (const std::string& z : protokoll) {
        if (z == "Zuwenig Speicher") return true;
        if (z == fertig) return false;
    }
    return false;
}

TEST(MemoryShortage, PageInStripsFromASinglePageCache) {
    std::string fonts = font_baum();
    if (fonts.empty()) GTEST_SKIP() << "METAFONT fixtures not built";
    std::vector<std::vector<uint8_t>> soll = vorlage(fonts);
    ASSERT_EQ(soll.size(), 3u);

    Leser l(fonts, 0);
    Ohne_budget b;
    ASSERT_EQ(l.t.open_without_pages(), 1);
    ASSERT_EQ(l.t.doc->cache_all, 1);
    // Room for half the page bitmap and the fonts, not for the whole page.
    plat_set_memory_budget(plat_memory_in_use() + soll[0].size() / 2 + 60000);
    EXPECT_EQ(l.seite(0), 1);
    SEITE* s = l.record(0);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->bitmap, nullptr);
    EXPECT_GT(vergleich(bits(s), s->parts, soll[0]), 1);
    EXPECT_EQ(s->y, 0);
    EXPECT_EQ(l.t.doc->cache_all, 0);  // the whole-file cache went first
    plat_set_memory_budget(0);
    // The next page is read from the file, into a cache of its own.
    EXPECT_EQ(l.seite(1), 1);
    ASSERT_NE(l.record(1), nullptr);
    EXPECT_GE(vergleich(bits(l.record(1)), l.record(1)->parts, soll[1]), 1);
    std::vector<std::string> p = l.t.release();
    EXPECT_EQ(anzahl(p, "Zuwenig Speicher"), 0);
    EXPECT_EQ(anzahl(p, "Lade Font:"), 2);  // nothing had to be read twice
}

// Every budget from nothing to enough: each page comes out right (whole or
// as its top strip) or is reported missing, and nothing hangs or crashes.
TEST(MemoryShortage, EveryBudgetRendersOrReports) {
    std::string fonts = font_baum();
    if (fonts.empty()) GTEST_SKIP() << "METAFONT fixtures not built";
    std::vector<std::vector<uint8_t>> soll = vorlage(fonts);
    ASSERT_EQ(soll.size(), 3u);
    bool fonts_neu_gelesen = false, seite_ausgelagert = false, streifen = false;
    for (int32_t less_mem : {0, 1}) {
        for (size_t frei = 0; frei <= soll[0].size() + 80000; frei += 6000) {
            std::string fall = "less_mem " + std::to_string(less_mem) + ", " + std::to_string(frei) + " bytes";
            Leser l(fonts, less_mem);
            Ohne_budget b;
            if (l.t.open_without_pages() != 1) continue;
            // Page 1 is read with plenty of memory, then memory runs short.
            ASSERT_EQ(l.seite(0), 1) << fall;
            l.t.doc->dseite = 0;
            plat_set_memory_budget(plat_memory_in_use() + frei);
            // Each page as it is right after its reading: a later page may
            // take its bitmap.
            std::vector<std::vector<uint8_t>> ist(3);
            std::vector<int16_t> parts(3);
            for (int32_t i = 1; i < 3; ++i) {
                l.seite(i);
                ist[i] = bits(l.record(i));
                parts[i] = l.record(i) ? l.record(i)->parts : 0;
            }
            plat_set_memory_budget(0);
            std::vector<std::string> protokoll = l.t.release();
            for (int32_t i = 1; i < 3; ++i) {
                int16_t v = vergleich(ist[i], parts[i], soll[i]);
                // Only a reported shortage excuses a missing or wrong page
                // (characters of a font that could not be read are missing).
                if (v == 0) {
                    EXPECT_TRUE(mangel_bis(protokoll, i + 1))
                        << fall << ": page " << i + 1 << (ist[i].empty() ? " has no bitmap" : " differs");
                }
                if (v > 1) streifen = true;
            }
            if (anzahl(protokoll, "Lagere Zeichensatz aus:") > 0 && anzahl(protokoll, "Lade Font:") > 2 &&
                !ist[2].empty() && parts[2] == 1 && ist[2] == soll[2])
                fonts_neu_gelesen = true;
            if (anzahl(protokoll, "Lagere älteste Seite aus!") > 0) seite_ausgelagert = true;
        }
    }
    EXPECT_TRUE(fonts_neu_gelesen) << "no budget made a font be released and read again";
    EXPECT_TRUE(seite_ausgelagert) << "no budget made an old page bitmap go";
    EXPECT_TRUE(streifen) << "no budget split a page";
}

// Through the page loader, back and forth over the pages while memory is
// short: each page shown is right (whole or its top strip) or the shortage
// was reported, a page whose bitmap was given up is rendered again, and the
// display buffer follows the page shown whenever it could be had.
TEST(MemoryShortage, PagingBackAndForthThroughTheLoader) {
    std::string fonts = font_baum();
    if (fonts.empty()) GTEST_SKIP() << "METAFONT fixtures not built";
    std::vector<std::vector<uint8_t>> soll = vorlage(fonts);
    ASSERT_EQ(soll.size(), 3u);
    bool neu_gezeichnet = false;
    for (int32_t less_mem : {0, 1}) {
        for (size_t frei : {(size_t)0, (size_t)20000, soll[0].size() / 2, soll[0].size() + 30000}) {
            std::string fall = "less_mem " + std::to_string(less_mem) + ", " + std::to_string(frei) + " bytes";
            Leser l(fonts, less_mem);
            Ohne_budget b;
            l.t.doc->status.physikal = 0;
            ASSERT_EQ(l.t.open_without_pages(), 1) << fall;
            ASSERT_EQ(read_page(l.t.doc, 0), 0) << fall;
            plat_set_memory_budget(plat_memory_in_use() + frei);
            for (int32_t i : {1, 2, 0, 2, 1, 0}) {
                std::string schritt = fall + ", page " + std::to_string(i + 1);
                EXPECT_EQ(read_page(l.t.doc, i), 0) << schritt;
                EXPECT_EQ(l.t.doc->dseite, i) << schritt;
                SEITE* s = l.record(i);
                ASSERT_NE(s, nullptr) << schritt;
                if (vergleich(bits(s), s->parts, soll[i]) == 0) {
                    EXPECT_GT(anzahl(protokoll_bisher(l.t), "Zuwenig Speicher"), 0) << schritt;
                }
                if (l.t.doc->display) {
                    EXPECT_EQ(l.t.doc->page_in_display, i) << schritt;
                }
            }
            std::vector<std::string> p = protokoll_bisher(l.t);
            for (int32_t n = 1; n <= 3; ++n)
                if (anzahl(p, "Lese Seite " + std::to_string(n)) > 1) neu_gezeichnet = true;
            plat_set_memory_budget(0);
        }
    }
    EXPECT_TRUE(neu_gezeichnet) << "no page was rendered a second time";
}

}  // namespace
