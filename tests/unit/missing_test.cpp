// The missing-font file: the entry format of each convention, no entry
// twice, appending to what is there, the file beside the DVI file for
// REIHER_TEX, and a file that cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "fonts/missing.h"
#include "platform/platform.h"
#include "tests/support/font_tree.h"

namespace {

// Compares whole lines, so a protocol line that merely contains s is not counted.
int anzahl(const std::vector<std::string>& v, const std::string& s) {
    return (int)std::count(v.begin(), v.end(), s);
}

// Copies the text without its terminating zero: line ends reach the file just as a test spells
// them, and "" makes a file of no bytes.
std::vector<uint8_t> bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The magnification is part of the entry: 1200 twice and 1000 once must leave two lines, in the
// order of the first calls.
TEST(MissingFonts, SameFontTwiceGivesOneLine) {
    FontDoc fd(font_ordner("miss_twice"));
    VERSION = EM_TEX;
    add_to_miss(fd.doc, "brief.dvi", "cmbx12", 1200);
    add_to_miss(fd.doc, "brief.dvi", "cmbx12", 1200);
    add_to_miss(fd.doc, "brief.dvi", "cmbx12", 1000);
    close_miss();
    EXPECT_EQ(miss, 0);
    EXPECT_EQ(datei_text(fd.ordner + "/missing.fnt"),
              "cmbx12 in magnification 1200\r\ncmbx12 in magnification 1000\r\n");
    // The protocol is not thinned out as the file is: the repeated call at 1200 is logged again,
    // hence 2 here against one line in the file.
    std::vector<std::string> prot = fd.protokoll();
    EXPECT_EQ(anzahl(prot, "missing: cmbx12 in magnification 1200"), 2);
    EXPECT_EQ(anzahl(prot, "missing: cmbx12 in magnification 1000"), 1);

    // A later document finds the entries already there.
    add_to_miss(fd.doc, "brief.dvi", "cmbx12", 1200);
    // close_miss() came between, so the repeat can only have been recognised from what stands in
    // the file.
    close_miss();
    EXPECT_EQ(datei_text(fd.ordner + "/missing.fnt"),
              "cmbx12 in magnification 1200\r\ncmbx12 in magnification 1000\r\n");
}

// The info line says it in German whatever the file's entry looks like
// (the protocol file keeps the entry); the TDS entry is a command line.
TEST(MissingFonts, InfoLineInGerman) {
    int32_t version = VERSION;
    for (int32_t v : {EM_TEX, TDS_TEX}) {
        FontDoc fd(font_ordner("miss_info"));
        VERSION = v;
        plat_set_info_text("");
        add_to_miss(fd.doc, "brief.dvi", "zptmcm7v", 1000);
        close_miss();
        EXPECT_STREQ(plat_info_text(), "Zeichensatz fehlt: zptmcm7v in Vergrößerung 1000") << v;
    }
    VERSION = version;
}

struct VorhandenFall {
    // Also names the test folder and the test case, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* vorher;  // contents of the existing file
    const char* nachher;
};

class MissingExisting : public ::testing::TestWithParam<VorhandenFall> {};

// The protocol line is expected once in each case, even in "present" and "part", where the file
// stays as it was.
TEST_P(MissingExisting, AppendsOnlyNewEntries) {
    const VorhandenFall& c = GetParam();
    FontDoc fd(font_ordner(std::string("miss_") + c.name));
    VERSION = EM_TEX;
    // The old contents must be there before add_to_miss(), which decides from them whether the
    // entry is new and whether a line end has to come first.
    datei_anlegen(fd.ordner + "/missing.fnt", bytes(c.vorher));
    add_to_miss(fd.doc, "x.dvi", "cmbx12", 1200);
    close_miss();
    EXPECT_EQ(datei_text(fd.ordner + "/missing.fnt"), c.nachher);
    EXPECT_EQ(anzahl(fd.protokoll(), "missing: cmbx12 in magnification 1200"), 1);
}

// What was in the file is kept byte for byte, whatever line end it uses; only the added entry
// brings CR LF. A lone CR or LF already ends a line, so nothing is put between it and the entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingExisting,
    ::testing::Values(
        VorhandenFall{"empty", "", "cmbx12 in magnification 1200\r\n"},
        VorhandenFall{"crlf", "cmr10 in magnification 1000\r\n",
                      "cmr10 in magnification 1000\r\ncmbx12 in magnification 1200\r\n"},
        VorhandenFall{"lf", "cmr10 in magnification 1000\n",
                      "cmr10 in magnification 1000\ncmbx12 in magnification 1200\r\n"},
        VorhandenFall{"cr", "cmr10 in magnification 1000\r",
                      "cmr10 in magnification 1000\rcmbx12 in magnification 1200\r\n"},
        // The last line has no end: the entry still starts on its own line.
        VorhandenFall{"unended", "cmr10 in magnification 1000",
                      "cmr10 in magnification 1000\r\ncmbx12 in magnification 1200\r\n"},
        VorhandenFall{"present", "cmr10 in magnification 1000\r\ncmbx12 in magnification 1200\r\n",
                      "cmr10 in magnification 1000\r\ncmbx12 in magnification 1200\r\n"},
        // A line that is part of the entry counts as the entry.
        VorhandenFall{"part", "cmbx12\r\n", "cmbx12\r\n"},
        // Longer than the entry: not the same.
        VorhandenFall{"longer", "cmbx12 in magnification 12000\r\n",
                      "cmbx12 in magnification 12000\r\ncmbx12 in magnification 1200\r\n"},
        // Empty lines match nothing.
        VorhandenFall{"blank_lines", "\r\n\r\n", "\r\n\r\ncmbx12 in magnification 1200\r\n"}),
    [](const ::testing::TestParamInfo<VorhandenFall>& i) { return std::string(i.param.name); });

TEST(MissingFonts, LongLinesInTheFile) {
    FontDoc fd(font_ordner("miss_long"));
    VERSION = EM_TEX;
    // A line far longer than any entry must neither be cut nor hide the end of the file: the entry
    // follows after 2000 characters and CR LF, at offset 2002.
    std::string lang(2000, 'x');
    datei_anlegen(fd.ordner + "/missing.fnt", bytes(lang + "\r\n"));
    add_to_miss(fd.doc, "x.dvi", "cmbx12", 1200);
    close_miss();
    EXPECT_EQ(datei_text(fd.ordner + "/missing.fnt"),
              lang + "\r\ncmbx12 in magnification 1200\r\n");
}

// The magnification is written as a factor with three decimals and a leading zero: 833 becomes
// 0.833, 1000 becomes 1.000. The lines carry the 300 of H_DPI, not the driver name.
TEST(MissingFonts, KranichLines) {
    const struct {
        int32_t mag;
        const char* zeile;
    } faelle[] = {{1000, "res300.las cmbx12 1.000"},
                  {1095, "res300.las cmbx12 1.095"},
                  {833, "res300.las cmbx12 0.833"},
                  {2074, "res300.las cmbx12 2.074"}};
    FontDoc fd(font_ordner("miss_kranich"));
    VERSION = KRANICH_TEX;
    H_DPI = 300;
    setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "laserjet");
    std::string erwartet;
    for (auto& c : faelle) {
        add_to_miss(fd.doc, "x.dvi", "cmbx12", c.mag);
        erwartet += std::string(c.zeile) + "\r\n";
        // The protocol is compared after each call, the file only once close_miss() has run; both
        // must show the same text for an entry.
        EXPECT_EQ(fd.protokoll().back(), std::string("missing: ") + c.zeile);
    }
    close_miss();
    EXPECT_EQ(datei_text(fd.ordner + "/missing.fnt"), erwartet);
}

TEST(MissingFonts, ReiherFileBesideTheDviFile) {
    FontDoc fd(font_ordner("miss_reiher"));
    VERSION = REIHER_TEX;
    std::string dvi = fd.ordner + "\\brief.dvi";
    add_to_miss(fd.doc, dvi.c_str(), "cmbx12", 1200);
    add_to_miss(fd.doc, dvi.c_str(), "cmr10", 1000);
    // Repeats the first entry after a different one, so comparing with the latest entry alone
    // would not be enough to find it.
    add_to_miss(fd.doc, dvi.c_str(), "cmbx12", 1200);
    close_miss();
    // The name comes from the DVI file, brief.dvi giving brief.fts in the same folder. The "%"
    // line stands once at the top, not before each entry.
    EXPECT_EQ(datei_text(fd.ordner + "/brief.fts"),
              "%\r\ncmbx12 in magnification 1200\r\ncmr10 in magnification 1000\r\n");
    EXPECT_EQ(datei_text(fd.ordner + "/missing.fnt"), "");
}

TEST(MissingFonts, CannotCreateTheFile) {
    FontDoc fd(font_ordner("miss_nodir"));
    VERSION = EM_TEX;
    USER = DAU;
    // The folders in this path do not exist, so creating the file has to fail.
    std::string name = fd.ordner + "/no/such/dir/missing.fnt";
    setze_text(MISSING, sizeof MISSING, name.c_str());
    add_to_miss(fd.doc, "x.dvi", "cmbx12", 1200);
    // After the failure no handle is left, exactly one box is shown and the protocol gets no
    // "missing:" line; close_miss() below must cope with there being nothing to close.
    EXPECT_EQ(miss, 0);
    std::vector<std::string> boxen = box_texte();
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0], "Kann die Missingdatei nicht anlegen!");
    EXPECT_TRUE(fd.protokoll().empty());
    EXPECT_FALSE(plat_exists(name.c_str()));
    EXPECT_EQ(close_miss(), 0);
}

// A font name from the DVI file that is not plain (control characters,
// shell syntax, a path) goes into the file only as a comment line, under
// every convention; a plain name beside it keeps its entry.
TEST(MissingFonts, NamesNotPlainAreComments) {
    const struct {
        const char* name;
        int32_t version;
        const char* datei;  // the missing-font file, in the test folder
        const char* zeichen;  // the comment's first character
        const char* eintrag;  // the plain name's line
    } faelle[] = {
        {"Kranich", KRANICH_TEX, "missing.fnt", "#", "res300.las cmr10 1.000"},
        {"Reiher", REIHER_TEX, "brief.fts", "#", "cmr10 in magnification 1000"},
        {"emTeX", EM_TEX, "missing.fnt", "#", "cmr10 in magnification 1000"},
        {"direct", DIRECT_TEX, "missing.fnt", "#", "cmr10 in magnification 1000"},
    };
    // The escape in the last name ends after 01 because r is no hex digit; a letter from a to f
    // there would be taken into it.
    const char* const namen[] = {"x;touch pwned", "$(rm -rf ~)", "../../etc/cm", "cm\x01r10"};
    // Same order as namen: printable characters are shown unchanged, the control character as a
    // question mark.
    const char* const gezeigt[] = {"x;touch pwned", "$(rm -rf ~)", "../../etc/cm", "cm?r10"};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // A folder for each convention, as three of them write to a file of the same name and
        // would find each other's entries.
        FontDoc fd(font_ordner((std::string("miss_schlicht_") + f.name).c_str()));
        VERSION = f.version;
        H_DPI = 300;
        setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "laserjet");
        std::string dvi = fd.ordner + "\\brief.dvi";
        std::string soll = f.version == REIHER_TEX ? "%\r\n" : "";
        for (size_t i = 0; i < 4; ++i) {
            add_to_miss(fd.doc, dvi.c_str(), namen[i], 1000);
            // The comment has one form under all four conventions, "# cm?r10 in magnification
            // 1000" for instance, even where KRANICH_TEX writes its entries differently.
            soll += std::string(f.zeichen) + " " + gezeigt[i] + " in magnification 1000\r\n";
        }
        add_to_miss(fd.doc, dvi.c_str(), "cmr10", 1000);
        soll += std::string(f.eintrag) + "\r\n";
        close_miss();
        EXPECT_EQ(datei_text(fd.ordner + "/" + f.datei), soll);
    }
}

}  // namespace
