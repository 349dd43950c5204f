// Font libraries: directories built here byte by byte, searched by name
// and resolution; files that are no library, bad directories, and the
// limit of 16 libraries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "fonts/flib.h"
#include "fonts/font_search.h"
#include "platform/platform.h"
#include "tests/support/font_tree.h"

namespace {

void be(std::vector<uint8_t>& v, uint32_t x, int n) {
    for (int i = n - 1; i >= 0; --i) v.push_back((uint8_t)(x >> (8 * i)));
}

struct Eintrag {
    std::string name;
    uint32_t start, len;
};
struct Groesse {
    uint32_t dpi16;  // 16.16
    std::vector<Eintrag> fonts;
    int32_t len_fehler = 0;  // added to the stated length of the entry
};

std::vector<uint8_t> verzeichnis(const std::vector<Groesse>& gs) {
    std::vector<uint8_t> v;
    for (const Groesse& g : gs) {
        std::vector<uint8_t> f;
        for (const Eintrag& e : g.fonts) {
            be(f, e.len, 4);
            be(f, e.start, 4);
            f.push_back((uint8_t)e.name.size());
            f.insert(f.end(), e.name.begin(), e.name.end());
        }
        be(v, (uint32_t)((int32_t)f.size() + g.len_fehler), 2);
        be(v, (uint32_t)g.fonts.size(), 2);
        be(v, g.dpi16, 4);
        v.insert(v.end(), f.begin(), f.end());
    }
    return v;
}

std::vector<uint8_t> bibliothek(const std::vector<Groesse>& gs, uint8_t version = 2, int32_t dir_extra = 0) {
    std::vector<uint8_t> d = verzeichnis(gs);
    std::vector<uint8_t> v{'F', 'L', 'I', 'B', version, 0};
    be(v, (uint32_t)((int32_t)d.size() + dir_extra), 2);
    be(v, (uint32_t)gs.size(), 2);
    be(v, 0, 2);
    be(v, 3, 2);
    v.insert(v.end(), {'x', 'y', 'z'});
    v.insert(v.end(), d.begin(), d.end());
    return v;
}

uint32_t dpi(double d) { return (uint32_t)(d * 65536 + 0.5); }

struct SuchFall {
    const char* name;
    std::vector<Groesse> groessen;
    const char* gesucht;
    int32_t mag;
    int16_t ergebnis;
    uint32_t start, len;  // of the entry found
};

class FlibSuche : public ::testing::TestWithParam<SuchFall> {};

TEST_P(FlibSuche, FindsByNameAndResolution) {
    const SuchFall& c = GetParam();
    FontDoc fd(font_ordner(std::string("flib_") + c.name));
    std::string pfad = fd.ordner + "/t.fli";
    datei_anlegen(pfad, bibliothek(c.groessen));
    fd.doc->h_dpi = 300;
    ASSERT_EQ(open_m_flib(fd.doc, pfad.c_str()), 0x0200) << c.name;
    fnts f{};
    snprintf(f.datei, sizeof f.datei, "%s", c.gesucht);
    EXPECT_EQ(find_m_flib(fd.doc, &f, c.mag, 50, 0), c.ergebnis) << c.name;
    if (c.ergebnis) {
        EXPECT_TRUE(f.status.flib);
        EXPECT_EQ((uint32_t)f.offset, c.start) << c.name;
        EXPECT_EQ((uint32_t)f.len, c.len) << c.name;
        EXPECT_EQ(std::string(f.datei), pfad);
    }
    plat_free(fd.doc->flib[0]);
    fd.doc->flib[0] = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlibSuche,
    ::testing::Values(
        SuchFall{"exact", {{dpi(300), {{"cmr10", 100, 10}}}}, "cmr10", 1000, 1, 100, 10},
        SuchFall{"within_tolerance_314", {{dpi(314), {{"cmr10", 100, 4242}}}}, "cmr10", 1000, 1, 100, 4242},
        SuchFall{"beyond_tolerance_315", {{dpi(315), {{"cmr10", 100, 10}}}}, "cmr10", 1000, 0, 0, 0},
        SuchFall{"magnified_360", {{dpi(300), {{"cmr10", 1, 11}}}, {dpi(360), {{"cmr10", 2, 22}}}}, "cmr10", 1200, 1, 2, 22},
        SuchFall{"nearest_first", {{dpi(310), {{"cmr10", 1, 11}}}, {dpi(302), {{"cmr10", 2, 22}}}}, "cmr10", 1000, 1, 2, 22},
        SuchFall{"nearer_lacks_the_font", {{dpi(310), {{"cmr10", 1, 11}}}, {dpi(300), {{"cmmi10", 2, 22}}}}, "cmr10", 1000, 1, 1, 11},
        SuchFall{"case_differs", {{dpi(300), {{"CMR10", 1, 1}}}}, "cmr10", 1000, 0, 0, 0},
        SuchFall{"extension_cut", {{dpi(300), {{"cmr10", 7, 70000}}}}, "cmr10.pk", 1000, 1, 7, 70000},
        SuchFall{"prefix_is_no_match", {{dpi(300), {{"cmr1", 1, 1}, {"cmr100", 2, 1}}}}, "cmr10", 1000, 0, 0, 0},
        // The size entry claims fewer bytes than its fonts take: the font
        // beyond its end is not taken, and the next entry is read where
        // the length says.
        SuchFall{"size_length_short", {{dpi(300), {{"a", 1, 1}, {"cmr10", 2, 1}}, -15}}, "cmr10", 1000, 0, 0, 0},
        SuchFall{"size_length_past_the_directory", {{dpi(300), {{"cmr10", 3, 333}}, 5000}}, "cmr10", 1000, 1, 3, 333}),
    [](const ::testing::TestParamInfo<SuchFall>& i) { return std::string(i.param.name); });

TEST(Flib, FilesThatAreNoLibraryAndTheLimitOfSixteen) {
    FontDoc fd(font_ordner("flib_dateien"));
    std::vector<Groesse> g = {{dpi(300), {{"cmr10", 1, 1}}}};
    struct Fall {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* grund;  // of the protocol line that names the library passed over; null: no library, no line
    };
    const std::string UEBERGANGEN = "Fontbibliothek übergangen (";
    std::vector<Fall> faelle = {
        {"version3", bibliothek(g, 3), "andere Version"},
        {"directory_past_the_end", bibliothek(g, 2, 100), "Verzeichnis zu kurz"},
        {"header_cut", std::vector<uint8_t>{'F', 'L', 'I', 'B', 2, 0, 0}, "Kopf zu kurz"},
        {"pk_file", std::vector<uint8_t>{247, 89, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr},
    };
    for (const Fall& f : faelle) {
        std::string p = fd.ordner + "/" + f.name;
        datei_anlegen(p, f.bytes);
        size_t vorher = fd.protokoll().size();
        EXPECT_EQ(open_m_flib(fd.doc, p.c_str()), 0) << f.name;
        EXPECT_EQ(fd.doc->no_of_flib, 0) << f.name;
        std::vector<std::string> alle = fd.protokoll();
        std::vector<std::string> neu(alle.begin() + (long)vorher, alle.end());
        if (f.grund)
            EXPECT_EQ(neu, std::vector<std::string>{UEBERGANGEN + f.grund + "): " + p}) << f.name;
        else
            EXPECT_TRUE(neu.empty()) << f.name;
    }
    EXPECT_EQ(open_m_flib(fd.doc, (fd.ordner + "/gibt_es_nicht").c_str()), -1);
    std::string p = fd.ordner + "/gut.fli";
    datei_anlegen(p, bibliothek(g));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(open_m_flib(fd.doc, p.c_str()), 0x0200) << i;
    EXPECT_EQ(open_m_flib(fd.doc, p.c_str()), -1);
    EXPECT_EQ(fd.protokoll().back(), UEBERGANGEN + "mehr als 16 Bibliotheken): " + p);
    EXPECT_EQ(fd.doc->no_of_flib, 16);
    // A released directory is read again into its own slot.
    plat_free(fd.doc->flib[3]);
    fd.doc->flib[3] = nullptr;
    EXPECT_EQ(flib_nachladen(fd.doc, 3), 1);
    ASSERT_NE(fd.doc->flib[3], nullptr);
    EXPECT_EQ(fd.doc->no_of_flib, 16);
    for (int i = 0; i < 16; ++i) plat_free(fd.doc->flib[i]);
}

// Where a font is both in a library and in a size directory, the library
// wins: every library of both search paths is asked before any size
// directory, and a library's size within the tolerance is taken even when
// a directory holds the size exactly. A library whose sizes are all
// beyond the tolerance leaves the font to the directories.
struct OrdnungsFall {
    const char* name;
    int bib_pfad, dir_pfad;  // search path (1 or 2) of the library, of the size directory
    double bib_dpi;
    bool aus_bibliothek;
};

class FlibOrdnung : public ::testing::TestWithParam<OrdnungsFall> {};

TEST_P(FlibOrdnung, LibraryBeforeSizeDirectory) {
    const OrdnungsFall& c = GetParam();
    FontDoc fd(font_ordner(std::string("flib_ordnung_") + c.name));
    VERSION = EM_TEX;
    fd.doc->h_dpi = 300;
    std::string pfad[3] = {"", fd.ordner + "/eins", fd.ordner + "/zwei"};
    snprintf(fd.doc->suchpfad1, sizeof fd.doc->suchpfad1, "%s", pfad[1].c_str());
    snprintf(fd.doc->suchpfad2, sizeof fd.doc->suchpfad2, "%s", pfad[2].c_str());
    ordner_anlegen(pfad[3 - c.dir_pfad]);
    datei_anlegen(pfad[c.dir_pfad] + "/300dpi/cmr10.pk", {247, 89});
    std::string bib = pfad[c.bib_pfad] + "/fonts.fli";
    datei_anlegen(bib, bibliothek({{dpi(c.bib_dpi), {{"cmr10", 100, 10}}}}));
    fnts f{};
    snprintf(f.datei, sizeof f.datei, "cmr10");
    EXPECT_EQ(finde_font(fd.doc, &f, 1000), 1) << c.name;
    EXPECT_EQ(fd.doc->no_of_flib, 1) << c.name;
    if (c.aus_bibliothek) {
        EXPECT_TRUE(f.status.flib) << c.name;
        EXPECT_EQ(std::string(f.datei), pfad[c.bib_pfad] + "\\fonts.fli") << c.name;
        EXPECT_EQ(f.offset, 100) << c.name;
    } else {
        EXPECT_FALSE(f.status.flib) << c.name;
        EXPECT_EQ(std::string(f.datei), pfad[c.dir_pfad] + "\\300dpi\\cmr10.pk") << c.name;
    }
    for (int16_t i = 0; i < fd.doc->no_of_flib; ++i) plat_free(fd.doc->flib[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlibOrdnung,
    ::testing::Values(OrdnungsFall{"both_in_path_1", 1, 1, 300, true},
                      OrdnungsFall{"library_in_path_2", 2, 1, 300, true},
                      OrdnungsFall{"library_in_path_1_directory_in_2", 1, 2, 300, true},
                      OrdnungsFall{"library_near_directory_exact", 1, 1, 310, true},
                      OrdnungsFall{"library_beyond_tolerance", 1, 1, 330, false}),
    [](const ::testing::TestParamInfo<OrdnungsFall>& i) { return std::string(i.param.name); });

}  // namespace
