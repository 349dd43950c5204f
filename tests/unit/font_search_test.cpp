// Locating font files: the four directory conventions, the nearest size
// within the tolerance, the rounding of magnifications, the virtual-font
// test and the fallbacks to the design size and to cmr10.
//
// Layout of the font trees (also what the fixture trees under
// ${BW_BINARY_DIR}/fixtures/trees/ must look like). FONTPATH is the font
// root (FONTPATH1 or FONTPATH2), TREIBER_NAME the device, e.g. "laserjet",
// H_DPI 300. The search path is
//   KRANICH_TEX  FONTPATH\res300.las       (res + H_DPI + "." + 3 letters of the device)
//   otherwise    FONTPATH\laserjet
// and below it one directory per size:
//   KRANICH_TEX  ...\res300.las\mag____1.000\cmr10.pk, mag____1.200\cmr10.pk,
//                mag____1.095\..., mag____0.337\... (magnification in thousandths)
//   REIHER_TEX   ...\laserjet\font0300\cmr10.pk, font0360\cmr10.pk (four digits of dpi)
//   EM_TEX       ...\laserjet\300dpi\cmr10.pk, 360dpi\cmr10.pk
//   DIRECT_TEX   ...\laserjet\0300\cmr10, 0360\cmr10 (no extension)
// A virtual font lies directly in the search path: ...\laserjet\aer10.vf.
// The PK file NAME.DPIpk made by mktexpk goes there renamed NAME.pk (or
// NAME for DIRECT_TEX).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/open_doc.h"
#include "fonts/font_search.h"
#include "fonts/font_table.h"
#include "fonts/missing.h"
#include "fonts/pk_font.h"
#include "platform/platform.h"
#include "tests/support/font_tree.h"
#include "tests/support/pk_bytes.h"
#include "tests/support/test_doc.h"

namespace {

std::string nativ(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// A document with a font tree under one or two font roots.
struct Baum {
    FontDoc fd;
    std::string wurzel1, wurzel2;
    explicit Baum(const std::string& name, int32_t version)
        : fd(font_ordner(name)), wurzel1(fd.ordner + "/fonts1"), wurzel2(fd.ordner + "/fonts2") {
        VERSION = version;
        setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "laserjet");
        H_DPI = 300;
        fd.doc->h_dpi = 300;
        pfad_setzen(fd.doc->suchpfad1, wurzel1);
        pfad_setzen(fd.doc->suchpfad2, wurzel2);
    }
    // As a document's search path is formed from the settings.
    static std::string suchpfad(const std::string& wurzel) {
        if (VERSION == KRANICH_TEX)
            return wurzel + "\\res" + std::to_string(H_DPI) + "." +
                   std::string(TREIBER_NAME).substr(0, 3);
        return wurzel + "\\" + TREIBER_NAME;
    }
    static void pfad_setzen(char* ziel, const std::string& wurzel) {
        snprintf(ziel, 128, "%s", suchpfad(wurzel).c_str());
    }
    // Path of font `name` in size directory `dir` as the search forms it.
    static std::string pfad(const std::string& wurzel, const std::string& dir,
                            const std::string& name) {
        return suchpfad(wurzel) + "\\" + dir + "\\" + name + (VERSION == DIRECT_TEX ? "" : ".pk");
    }
    std::string font(const std::string& dir, const std::string& name,
                     const PkBytes& bytes = pk_klein({'A'}), int wurzel = 1) {
        std::string p = pfad(wurzel == 1 ? wurzel1 : wurzel2, dir, name);
        datei_anlegen(nativ(p), bytes);
        return p;
    }
    void verzeichnis(const std::string& dir, int wurzel = 1) {
        ordner_anlegen(nativ(suchpfad(wurzel == 1 ? wurzel1 : wurzel2) + "\\" + dir));
    }
    DVI_DOC* doc() { return fd.doc; }
};

struct Suche {
    fnts f{};
    int16_t ergebnis = -99;
};

Suche suche(Baum& b, const char* name, int32_t mag, int32_t chk = 0) {
    Suche s;
    snprintf(s.f.datei, sizeof s.f.datei, "%s", name);
    s.f.chk_sum = chk;
    s.ergebnis = finde_font(b.doc(), &s.f, mag);
    return s;
}

const char* const KEIN_ERSATZ = "Keinen Ersatzzeichensatz gefunden!";

// ---- The four conventions ----

struct Konvention {
    const char* name;
    int32_t version;
    const char* dir1000;
    const char* dir1200;
};

const Konvention KONVENTIONEN[] = {
    {"kranich", KRANICH_TEX, "mag____1.000", "mag____1.200"},
    {"reiher", REIHER_TEX, "font0300", "font0360"},
    {"emtex", EM_TEX, "300dpi", "360dpi"},
    {"direct", DIRECT_TEX, "0300", "0360"},
};

class FontSearchConvention : public ::testing::TestWithParam<Konvention> {};

TEST_P(FontSearchConvention, FindsEachSizeInItsDirectory) {
    const Konvention& k = GetParam();
    Baum b(std::string("conv_") + k.name, k.version);
    std::string p1000 = b.font(k.dir1000, "cmr10", pk_klein({'A'}));
    std::string p1200 = b.font(k.dir1200, "cmr10", pk_klein({'B'}));
    // A second font only under the second root.
    std::string zweit = b.font(k.dir1000, "cmbx10", pk_klein({'C'}), 2);

    Suche s = suche(b, "cmr10", 1200);
    EXPECT_EQ(s.ergebnis, 1);
    EXPECT_EQ(std::string(s.f.datei), p1200);
    EXPECT_EQ(s.f.size, 1200);
    EXPECT_STREQ(s.f.name, "cmr10");
    EXPECT_FALSE(s.f.status.vf);
    EXPECT_FALSE(s.f.status.flib);

    // The file found is the one read: its only character is 'B'.
    lese_font(b.doc(), &s.f);
    EXPECT_EQ(s.f.start, 'B');
    EXPECT_EQ(s.f.ende, 'B' + 1);
    font_free(b.doc(), &s.f);

    Suche t = suche(b, "cmr10", 1000);
    EXPECT_EQ(t.ergebnis, 1);
    EXPECT_EQ(std::string(t.f.datei), p1000);

    Suche u = suche(b, "cmbx10", 1000);
    EXPECT_EQ(u.ergebnis, 1);
    EXPECT_EQ(std::string(u.f.datei), zweit);
    EXPECT_EQ(datei_text(b.fd.ordner + "/missing.fnt"), "");
}

INSTANTIATE_TEST_SUITE_P(Trees, FontSearchConvention, ::testing::ValuesIn(KONVENTIONEN),
                         [](const ::testing::TestParamInfo<Konvention>& i) {
                             return std::string(i.param.name);
                         });

// A real METAFONT font read from each tree gives the same glyphs as the
// file itself.
TEST(FontSearchReal, SameGlyphsFromEveryTree) {
    std::string quelle = std::string(BW_BINARY_DIR) + "/fixtures/pk/cmr10.300pk";
    std::string bytes = datei_text(quelle);
    if (bytes.empty()) GTEST_SKIP() << "no fixture " << quelle;
    PkBytes pk(bytes.begin(), bytes.end());
    std::vector<std::vector<uint8_t>> glyphen;
    for (const Konvention& k : KONVENTIONEN) {
        Baum b(std::string("real_") + k.name, k.version);
        b.font(k.dir1000, "cmr10", pk);
        Suche s = suche(b, "cmr10", 1000);
        ASSERT_EQ(s.ergebnis, 1) << k.name;
        s.f.at_size = s.f.de_size = 10 << 16;
        lese_font(b.doc(), &s.f);
        ASSERT_LE(s.f.start, 'g') << k.name;
        ASSERT_GT(s.f.ende, 'g') << k.name;
        ZCHN* z = &s.f.zeichen['g' - s.f.start];
        std::vector<uint8_t> daten((size_t)((z->w + 7) / 8 * z->h), 0);
        z->daten = daten.data();
        b.doc()->a_font = &s.f;
        decode_pk_char(b.doc(), z);
        z->daten = nullptr;
        glyphen.push_back(daten);
        font_free(b.doc(), &s.f);
    }
    for (size_t i = 1; i < glyphen.size(); ++i) EXPECT_EQ(glyphen[i], glyphen[0]) << i;
    EXPECT_GT(std::count_if(glyphen[0].begin(), glyphen[0].end(), [](uint8_t c) { return c != 0; }),
              0);
}

// ---- Size directories as recorded ----

struct GroessenFall {
    const char* name;
    int32_t version;
    std::vector<std::string> dirs;
    std::vector<int16_t> erwartet;  // in any order
};

class FontSearchSizes : public ::testing::TestWithParam<GroessenFall> {};

TEST_P(FontSearchSizes, RecordsDirectoryNames) {
    const GroessenFall& c = GetParam();
    Baum b(std::string("sizes_") + c.name, c.version);
    for (const std::string& d : c.dirs) b.verzeichnis(d);
    datei_anlegen(nativ(Baum::suchpfad(b.wurzel1) + "\\300dpi.txt"), {1, 2, 3});  // a plain file
    read_mags(b.doc(), b.doc()->suchpfad1);
    std::vector<int16_t> got;
    for (int i = 0; i < 64 && b.doc()->groessen[i] > 0; ++i) got.push_back(b.doc()->groessen[i]);
    for (int i = (int)got.size(); i < 64; ++i) EXPECT_EQ(b.doc()->groessen[i], 0) << i;
    std::vector<int16_t> want = c.erwartet;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontSearchSizes,
    ::testing::Values(
        GroessenFall{"kranich", KRANICH_TEX,
                     {"mag____1.095", "mag____0.833", "mag____2.074", "misc", "mag"},
                     {1095, 833, 2074}},
        GroessenFall{"reiher", REIHER_TEX, {"font0300", "font0360", "fontx", "pk"}, {300, 360}},
        GroessenFall{"emtex", EM_TEX, {"300dpi", "1200dpi", "tfm", "0dpi"}, {300, 1200}},
        GroessenFall{"direct", DIRECT_TEX, {"0300", "0101", "300", "03000", "03x0"}, {300, 101}}),
    [](const ::testing::TestParamInfo<GroessenFall>& i) { return std::string(i.param.name); });

TEST(FontSearchSizes, AtMost64SizesAndBothPaths) {
    Baum b("sizes_many", EM_TEX);
    for (int i = 1; i <= 70; ++i) b.verzeichnis(std::to_string(i) + "dpi");
    b.verzeichnis("999dpi", 2);
    read_mags(b.doc(), b.doc()->suchpfad1);
    read_mags(b.doc(), b.doc()->suchpfad2);
    for (int i = 0; i < 64; ++i) {
        EXPECT_GT(b.doc()->groessen[i], 0) << i;
        EXPECT_LE(b.doc()->groessen[i], 70) << i;  // the list was full before the second path
    }
}

TEST(FontSearchSizes, MissingPathsScannedOnce) {
    Baum b("sizes_none", EM_TEX);  // neither root exists
    Suche s = suche(b, "cmr10", 1000);
    EXPECT_EQ(s.ergebnis, 1);
    EXPECT_STREQ(s.f.datei, "cmr10");
    EXPECT_EQ(b.doc()->groessen[0], 1);  // marks the paths as scanned
    EXPECT_EQ(std::string(plat_info_text()), KEIN_ERSATZ);
}

// ---- Magnification rounding ----

TEST(FontSearchRounding, SizeOfTheRecord) {
    const struct {
        int32_t mag, size;
    } faelle[] = {{999, 1000}, {1000, 1000}, {1199, 1200}, {1093, 1095}, {1094, 1095},
                  {1095, 1096}, {3584, 3583}, {3583, 3583}, {2073, 2074}, {1, 2}};
    Baum b("rounding", EM_TEX);
    b.font("300dpi", "cmr10");
    for (auto& c : faelle) {
        Suche s = suche(b, "cmr10", c.mag);
        EXPECT_EQ(s.f.size, c.size) << c.mag;
    }
}

// ---- Tolerance ----

struct ToleranzFall {
    const char* name;
    int32_t version;
    int32_t mag;
    const char* dir;
    bool angenommen;
};

class FontSearchTolerance : public ::testing::TestWithParam<ToleranzFall> {};

TEST_P(FontSearchTolerance, AcceptsOnlyStrictlyCloser) {
    const ToleranzFall& c = GetParam();
    Baum b(std::string("tol_") + c.name, c.version);
    std::string p = b.font(c.dir, "cmr10");
    Suche s = suche(b, "cmr10", c.mag);
    if (c.angenommen) {
        EXPECT_EQ(s.ergebnis, 1);
        EXPECT_EQ(std::string(s.f.datei), p);
    } else {
        EXPECT_STREQ(s.f.datei, "cmr10");
        EXPECT_EQ(std::string(plat_info_text()), KEIN_ERSATZ);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontSearchTolerance,
    ::testing::Values(
        // 300 dpi x 1.2 = 360, tolerance 300 x 0.050 = 15 dpi.
        ToleranzFall{"em_360", EM_TEX, 1200, "360dpi", true},
        ToleranzFall{"em_346", EM_TEX, 1200, "346dpi", true},
        ToleranzFall{"em_345", EM_TEX, 1200, "345dpi", false},
        ToleranzFall{"em_374", EM_TEX, 1200, "374dpi", true},
        ToleranzFall{"em_375", EM_TEX, 1200, "375dpi", false},
        ToleranzFall{"reiher_346", REIHER_TEX, 1200, "font0346", true},
        ToleranzFall{"reiher_375", REIHER_TEX, 1200, "font0375", false},
        // Magnification directories: the tolerance is 50 thousandths; 1094
        // is rounded to 1095, the magnification of magstep 0.5.
        ToleranzFall{"kranich_1095", KRANICH_TEX, 1094, "mag____1.095", true},
        ToleranzFall{"kranich_1046", KRANICH_TEX, 1094, "mag____1.046", true},
        ToleranzFall{"kranich_1150", KRANICH_TEX, 1200, "mag____1.150", false},
        ToleranzFall{"kranich_1151", KRANICH_TEX, 1200, "mag____1.151", true},
        ToleranzFall{"kranich_1144", KRANICH_TEX, 1094, "mag____1.144", true},
        ToleranzFall{"kranich_1145", KRANICH_TEX, 1094, "mag____1.145", false},
        ToleranzFall{"direct_346", DIRECT_TEX, 1200, "0346", true}),
    [](const ::testing::TestParamInfo<ToleranzFall>& i) { return std::string(i.param.name); });

TEST(FontSearchTolerance, EquallyNearTakesFirstListed) {
    Baum b("tol_tie", EM_TEX);
    std::string p290 = b.font("290dpi", "cmr10");
    std::string p310 = b.font("310dpi", "cmr10");
    // Which of the two the directory listing delivers first.
    std::string erster;
    PLAT_DIRENT e;
    PDIR d = plat_find_first(b.doc()->suchpfad1, &e);
    ASSERT_NE(d, nullptr);
    do {
        if (e.name[0] != '.' && erster.empty()) erster = e.name;
    } while (plat_find_next(d, &e));
    plat_find_close(d);
    Suche s = suche(b, "cmr10", 1000);
    EXPECT_EQ(s.ergebnis, 1);
    EXPECT_EQ(std::string(s.f.datei), erster == "290dpi" ? p290 : p310);
}

TEST(FontSearchTolerance, NearestWins) {
    Baum b("tol_nearest", EM_TEX);
    b.font("290dpi", "cmr10");
    std::string p = b.font("303dpi", "cmr10");
    b.font("296dpi", "cmr10");
    Suche s = suche(b, "cmr10", 1000);
    EXPECT_EQ(std::string(s.f.datei), p);
}

// ---- Virtual fonts and names ----

TEST(FontSearchVirtual, VfFileInEitherSearchPath) {
    for (int wurzel : {1, 2}) {
        Baum b("vf_" + std::to_string(wurzel), EM_TEX);
        b.font("300dpi", "cmr10");
        std::string vf = Baum::suchpfad(wurzel == 1 ? b.wurzel1 : b.wurzel2) + "\\aer10.vf";
        datei_anlegen(nativ(vf), {247, 202, 0});
        Suche s = suche(b, "aer10", 1000);
        EXPECT_EQ(s.ergebnis, 1) << wurzel;
        EXPECT_EQ(std::string(s.f.datei), vf) << wurzel;
        EXPECT_TRUE(s.f.status.vf) << wurzel;
        EXPECT_EQ(datei_text(b.fd.ordner + "/missing.fnt"), "") << wurzel;
    }
}

TEST(FontSearchVirtual, PkFileBeatsVfFile) {
    Baum b("vf_pk", EM_TEX);
    std::string pk = b.font("300dpi", "aer10");
    datei_anlegen(nativ(Baum::suchpfad(b.wurzel1) + "\\aer10.vf"), {247, 202, 0});
    Suche s = suche(b, "aer10", 1000);
    EXPECT_EQ(std::string(s.f.datei), pk);
    EXPECT_FALSE(s.f.status.vf);
}

TEST(FontSearchNames, LongNameShownCutSearchedWhole) {
    Baum b("long_name", EM_TEX);
    std::string p = b.font("300dpi", "averylongfontname");
    b.font("300dpi", "averylong");  // the cut name must not be taken
    Suche s = suche(b, "averylongfontname", 1000);
    EXPECT_EQ(std::string(s.f.datei), p);
    EXPECT_STREQ(s.f.name, "averylong");
    EXPECT_EQ(s.f.name[9], 0);
}

// ---- Fallbacks ----

TEST(FontSearchFallback, DesignSizeWhenMagnificationMissing) {
    Baum b("fb_design", EM_TEX);
    std::string p = b.font("300dpi", "cmbx10");
    Suche s = suche(b, "cmbx10", 1200, 0x1234);
    EXPECT_EQ(s.ergebnis, 0);
    EXPECT_EQ(std::string(s.f.datei), p);
    EXPECT_EQ(s.f.size, 1200);  // the protocol still names 1.200
    EXPECT_EQ(s.f.chk_sum, 0x1234);
    EXPECT_EQ(s.f.name[FONT_ERSATZ], 0);
    close_miss();
    EXPECT_EQ(datei_text(b.fd.ordner + "/missing.fnt"), "cmbx10 in magnification 1200\r\n");
    std::vector<std::string> prot = b.fd.protokoll();
    EXPECT_NE(std::find(prot.begin(), prot.end(), "missing: cmbx10 in magnification 1200"),
              prot.end());
}

struct ErsatzFall {
    const char* name;
    std::vector<const char*> dirs;  // directories holding cmr10
    int32_t mag;
    const char* gefunden;           // directory of the file used; null: none
};

class FontSearchSubstitute : public ::testing::TestWithParam<ErsatzFall> {};

TEST_P(FontSearchSubstitute, Cmr10StandsIn) {
    const ErsatzFall& c = GetParam();
    Baum b(std::string("fb_") + c.name, EM_TEX);
    for (const char* d : c.dirs) b.font(d, "cmr10");
    b.font("600dpi", "cmbx12");  // the font asked for, but far from any size wanted
    Suche s = suche(b, "cmbx12", c.mag, 0x1234);
    EXPECT_EQ(s.f.chk_sum, 0);  // no checksum warning for the substitute
    EXPECT_STREQ(s.f.name, "cmbx12");
    if (c.gefunden) {
        EXPECT_EQ(s.ergebnis, 0);
        EXPECT_EQ(std::string(s.f.datei), Baum::pfad(b.wurzel1, c.gefunden, "cmr10"));
        EXPECT_EQ(s.f.name[FONT_ERSATZ], '*');
        EXPECT_TRUE(box_texte().empty());
    } else {
        EXPECT_EQ(s.ergebnis, 1);
        EXPECT_STREQ(s.f.datei, "cmr10");
        EXPECT_EQ(std::string(plat_info_text()), KEIN_ERSATZ);
        std::vector<std::string> boxen = box_texte();
        EXPECT_NE(std::find(boxen.begin(), boxen.end(), KEIN_ERSATZ), boxen.end());
    }
    close_miss();
    std::string erwartet = "cmbx12 in magnification " + std::to_string(s.f.size) + "\r\n";
    EXPECT_EQ(datei_text(b.fd.ordner + "/missing.fnt"), erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontSearchSubstitute,
    ::testing::Values(ErsatzFall{"at_magnification", {"300dpi", "360dpi"}, 1200, "360dpi"},
                      ErsatzFall{"at_design_size", {"300dpi"}, 1200, "300dpi"},
                      ErsatzFall{"design_size_asked", {"300dpi"}, 1000, "300dpi"},
                      ErsatzFall{"none", {"150dpi"}, 1200, nullptr}),
    [](const ::testing::TestParamInfo<ErsatzFall>& i) { return std::string(i.param.name); });

TEST(FontSearchFallback, SubstituteIsNamedInTheProtocol) {
    Baum b("fb_protocol", EM_TEX);
    b.font("300dpi", "cmr10");
    Suche s = suche(b, "cmbx12", 1000);
    font_message(b.doc(), "Lade Font:", &s.f);
    std::vector<std::string> prot = b.fd.protokoll();
    ASSERT_FALSE(prot.empty());
    EXPECT_EQ(prot.back(), "Lade Font:(Ersatz für) cmbx12 (scaled 1.000)");
}

// ---- Documents from TeX over the fixture trees ----

struct BaumFall {
    const char* name;
    int32_t version;
    const char* wurzel;  // below fixtures/trees
    int32_t dpi;
};

const BaumFall BAEUME[] = {
    {"kranich", KRANICH_TEX, "kranich", 300}, {"reiher", REIHER_TEX, "reiher", 300},
    {"emtex", EM_TEX, "emtex", 300},          {"kranich101", KRANICH_TEX, "kranich", 101},
    {"reiher101", REIHER_TEX, "reiher", 101}, {"emtex101", EM_TEX, "emtex", 101},
};

// What a document's fonts look like once read: per font its name, size
// and every character's box, width and decoded glyph.
std::string fonts_von(DVI_DOC* doc) {
    std::string sig;
    for (int32_t i = 0; i < doc->max_font; ++i) {
        fnts* f = doc->fonts[i];
        lade_font(doc, f->id);
        sig += std::string(f->name) + "@" + std::to_string(f->size) + ":";
        for (int32_t c = 0; f->zeichen && c < f->ende - f->start; ++c) {
            ZCHN* z = &f->zeichen[c];
            if (!z->fpos) continue;
            sig += std::to_string(z->nr) + "," + std::to_string(z->w) + "," + std::to_string(z->h) +
                   "," + std::to_string(z->dx) + "," + std::to_string(z->dy) + "," +
                   std::to_string(z->tfm) + "=";
            std::vector<uint8_t> daten((size_t)((z->w + 7) / 8 * z->h) + 1, 0);
            z->daten = daten.data();
            decode_pk_char(doc, z);
            z->daten = nullptr;
            for (uint8_t b : daten) sig += (char)('a' + (b >> 4)), sig += (char)('a' + (b & 15));
        }
        sig += "\n";
    }
    return sig;
}

// Every font of the TeX documents is found in each tree, none is missing
// or replaced, and each tree yields the same fonts as the others.
TEST(FontSearchTrees, DocumentsFindTheSameFontsInEveryTree) {
    std::string fix = std::string(BW_BINARY_DIR) + "/fixtures";
    if (datei_text(fix + "/fonts.txt").empty()) GTEST_SKIP() << "no fixture trees";
    for (const char* dvi : {"plain_fonts", "magnified", "latex_article"}) {
        std::string pfad = fix + "/dvi/" + dvi + ".dvi";
        std::string erste[2];  // per resolution
        for (const BaumFall& b : BAEUME) {
            SCOPED_TRACE(std::string(dvi) + " in " + b.name);
            TestDoc t;
            VERSION = b.version;
            H_DPI = V_DPI = b.dpi;
            setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
            std::string wurzel = fix + "/trees/" + b.wurzel;
            remove(MISSING);
            setze_text(FONTPATH1, sizeof FONTPATH1, wurzel.c_str());
            // A copy, so that its protocol and any missing-font list stay
            // out of the fixtures.
            std::string kopie =
                font_ordner(std::string("trees_") + dvi + "_" + b.name) + "/" + dvi + ".dvi";
            std::string inhalt = datei_text(pfad);
            ASSERT_FALSE(inhalt.empty()) << pfad;
            datei_anlegen(kopie, std::vector<uint8_t>(inhalt.begin(), inhalt.end()));
            t.record(kopie);
            ASSERT_EQ(t.open_without_pages(), 1);
            ASSERT_GT(t.doc->max_font, 0);
            for (int32_t i = 0; i < t.doc->max_font; ++i) {
                fnts* f = t.doc->fonts[i];
                EXPECT_EQ(nativ(f->datei).rfind(nativ(wurzel), 0), 0u) << f->datei;
                EXPECT_EQ(f->name[FONT_ERSATZ], 0) << f->name;
                EXPECT_FALSE(f->status.vf) << f->name;
            }
            EXPECT_EQ(datei_text(MISSING), "");
            std::string sig = fonts_von(t.doc);
            EXPECT_EQ(sig.find("@0:"), std::string::npos);
            std::string& ref = erste[b.dpi == 300 ? 0 : 1];
            if (ref.empty())
                ref = sig;
            else
                EXPECT_TRUE(sig == ref) << "fonts differ from the first tree's";
            std::vector<std::string> prot = t.release();
            for (const std::string& z : prot) EXPECT_EQ(z.find("missing:"), std::string::npos) << z;
        }
        EXPECT_NE(erste[0], erste[1]);  // 101 dpi fonts are other fonts
    }
}

}  // namespace
