// Page fingerprints: which pages of a rewritten file count as changed.
// Each case writes a three-page file and a second version of it that
// differs in one respect, and names the pages that must differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "engine/page_prints.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/page_docs.h"
#include "tests/support/test_doc.h"

namespace {

const int32_t ZEHN_PT = 655360;

struct Fassung {
    int seiten = 3;
    int32_t c0 = 1;           // counter 0 of the first page
    bool nop = false;         // a nop on the first page
    int32_t fontnr = 0;
    int fnt_laenge = 0;       // 0: fnt_num_k, 1 to 4: fnt1 to fnt4
    const char* font = "cmr10";
    int32_t groesse = ZEHN_PT;
    int32_t zeichen = 'A';    // the character on the second page
    std::string special = "a";  // the special on the third page
    int32_t regel = 1000;     // height of every page's rule
    int32_t rechts = 2000;    // the move after the character
};

std::vector<uint8_t> schreibe(const Fassung& f) {
    DviWriter w;
    w.pre();
    for (int i = 0; i < f.seiten; ++i) {
        w.bop(f.c0 + i);
        if (i == 0) w.fnt_def(f.fontnr, 0x12345678u, f.groesse, ZEHN_PT, f.font);
        if (i == 0 && f.nop) w.nop();
        w.fnt(f.fontnr, f.fnt_laenge);
        w.set_char(i == 1 ? f.zeichen : 'B');
        w.right(f.rechts);
        w.special(i == 2 ? f.special : "x");
        w.rule(f.regel, 3000, true);
        w.eop();
    }
    return w.finish();
}

struct Fall {
    const char* name;
    void (*aendere)(Fassung&);
    std::vector<int32_t> geaendert;  // physical pages from 0
};

const Fall FAELLE[] = {
    {"nothing", [](Fassung&) {}, {}},
    {"counters only", [](Fassung& f) { f.c0 = 7; }, {}},
    {"a nop moves the later pages in the file", [](Fassung& f) { f.nop = true; }, {}},
    {"the same font under another number", [](Fassung& f) { f.fontnr = 5; }, {}},
    {"the same font selected by fnt1", [](Fassung& f) { f.fnt_laenge = 1; }, {}},
    {"the same font selected by fnt4", [](Fassung& f) { f.fnt_laenge = 4; }, {}},
    {"the same font under number 300 by fnt2", [](Fassung& f) { f.fontnr = 300, f.fnt_laenge = 2; }, {}},
    {"another font selected by fnt1", [](Fassung& f) { f.font = "cmr12", f.fnt_laenge = 1; }, {0, 1, 2}},
    {"another font under the same number", [](Fassung& f) { f.font = "cmr12"; }, {0, 1, 2}},
    {"the font at another size", [](Fassung& f) { f.groesse = 2 * ZEHN_PT; }, {0, 1, 2}},
    {"one character", [](Fassung& f) { f.zeichen = 'C'; }, {1}},
    {"one special", [](Fassung& f) { f.special = "b"; }, {2}},
    {"every rule", [](Fassung& f) { f.regel = 999; }, {0, 1, 2}},
    {"every move", [](Fassung& f) { f.rechts = 2001; }, {0, 1, 2}},
    {"a page more", [](Fassung& f) { f.seiten = 4; }, {3}},
    {"a page less", [](Fassung& f) { f.seiten = 2; }, {2}},
};

std::vector<int32_t> vergleiche(const Fall& fall, bool less_mem) {
    Fassung a, b;
    fall.aendere(b);
    TestDoc alt, neu;
    EXPECT_EQ(oeffne_seiten(alt, schreibe(a), "alt.dvi", less_mem), 1);
    EXPECT_EQ(oeffne_seiten(neu, schreibe(b), "neu.dvi", less_mem), 1);
    EXPECT_EQ(seiten_abdruecke(alt.doc), 1);
    EXPECT_EQ(seiten_abdruecke(neu.doc), 1);
    EXPECT_EQ(alt.doc->abdruck_zahl, a.seiten);
    EXPECT_EQ(neu.doc->abdruck_zahl, b.seiten);
    std::vector<int32_t> seiten;
    int32_t n = a.seiten > b.seiten ? a.seiten : b.seiten;
    for (int32_t i = 0; i < n; ++i)
        if (seite_geaendert(alt.doc, neu.doc, i)) seiten.push_back(i);
    int32_t erste = -2;
    EXPECT_EQ(geaenderte_seiten(alt.doc, neu.doc, &erste), (int32_t)seiten.size());
    EXPECT_EQ(erste, seiten.empty() ? -1 : seiten[0]);
    return seiten;
}

TEST(PagePrints, ChangedPagesByCase) {
    for (bool less_mem : {false, true})
        for (const Fall& f : FAELLE)
            EXPECT_EQ(vergleiche(f, less_mem), f.geaendert) << f.name << (less_mem ? ", from the file" : ", cached");
}

// Without fingerprints on either side every page counts as changed.
TEST(PagePrints, WithoutPrintsEveryPageChanged) {
    TestDoc alt, neu;
    ASSERT_EQ(oeffne_seiten(alt, schreibe(Fassung()), "alt.dvi"), 1);
    ASSERT_EQ(oeffne_seiten(neu, schreibe(Fassung()), "neu.dvi"), 1);
    ASSERT_EQ(seiten_abdruecke(neu.doc), 1);
    int32_t erste = -2;
    EXPECT_EQ(geaenderte_seiten(alt.doc, neu.doc, &erste), 3);
    EXPECT_EQ(erste, 0);
}

// A file that is gone before the pages are read: no fingerprints, no crash.
TEST(PagePrints, FileGoneWithoutCache) {
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, schreibe(Fassung()), "weg.dvi", true), 1);
    std::remove(t.path.c_str());
    EXPECT_EQ(seiten_abdruecke(t.doc), -1);
    EXPECT_EQ(t.doc->abdruecke, nullptr);
}

}  // namespace

namespace {

// The info line's text: pages from 1, a run of pages as a range, pages
// added or removed at the end.
TEST(PagePrints, MessageByCase) {
    struct Text {
        const char* name;
        void (*aendere)(Fassung&);
        const char* text;
    };
    const Text texte[] = {
        {"nothing", [](Fassung&) {}, "Keine Seite geändert!"},
        {"one page", [](Fassung& f) { f.zeichen = 'C'; }, "Seite 2 geändert!"},
        {"a run", [](Fassung& f) { f.regel = 999; }, "Seiten 1 bis 3 geändert!"},
        {"a page more", [](Fassung& f) { f.seiten = 4; }, "Seite 4 geändert, 1 Seite mehr!"},
        {"two pages less", [](Fassung& f) { f.seiten = 1; }, "Seiten 2 bis 3 geändert, 2 Seiten weniger!"},
        {"pages apart", [](Fassung& f) {
             f.zeichen = 'C';
             f.seiten = 4;
         },
         "Seite 2 und 1 weitere geändert, 1 Seite mehr!"},
    };
    for (const Text& t : texte) {
        Fassung a, b;
        t.aendere(b);
        TestDoc alt, neu;
        ASSERT_EQ(oeffne_seiten(alt, schreibe(a), "alt.dvi"), 1);
        ASSERT_EQ(oeffne_seiten(neu, schreibe(b), "neu.dvi"), 1);
        ASSERT_EQ(seiten_abdruecke(alt.doc), 1);
        ASSERT_EQ(seiten_abdruecke(neu.doc), 1);
        char text[128];
        aenderungs_meldung(alt.doc, neu.doc, text, sizeof text);
        EXPECT_STREQ(text, t.text) << t.name;
    }
}

}  // namespace
