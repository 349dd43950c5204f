// Path helpers: separators, joining with a default extension, and the
// order in which the locations of a graphics file are tried.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/paths.h"
#include "tests/support/dvi_writer.h"

namespace {

// The test folder in the data model's form (backslashes).
std::string base() {
    std::string b = temp_dir() + "/pfade";
    // The temp_dir() prefix is converted too, so paths the helpers return can be compared with
    // base() character by character.
    for (char& c : b)
        if (c == '/') c = '\\';
    return b;
}

// Works on its own copy, so the caller keeps the backslash form. On POSIX systems a backslash is
// an ordinary name character, so a path must pass through here before std::filesystem can see its
// directories.
std::string native(std::string p) {
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// "T" at the start of a text stands for the test folder.
std::string in_base(const std::string& s) { return s.size() > 0 && s[0] == 'T' ? base() + s.substr(1) : s; }

// Puts an empty file at the path by copying "leer" there. The parent directories come first
// because copy_file does not create them.
void make_file(const std::string& data_model_path) {
    std::filesystem::path p(native(data_model_path));
    std::filesystem::create_directories(p.parent_path());
    write_temp_file({}, "leer");
    // Without overwrite_existing, a target that is already there would make this overload throw.
    std::filesystem::copy_file(temp_dir() + "/leer", p, std::filesystem::copy_options::overwrite_existing);
}

// Leaves just the empty folder "texte", so a file from an earlier case cannot satisfy a later
// lookup. "texte" must exist even when a case puts its file elsewhere: POSIX resolves
// "T/texte/../bilder" only if "texte" is there.
void clear_base() {
    std::error_code ec;
    std::filesystem::remove_all(native(base()), ec);
    std::filesystem::create_directories(native(base()) + "/texte", ec);
}

TEST(NameToTos, SlashesBecomeBackslashes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"bilder/logo", "bilder\\logo"}, {"/a//b/", "\\a\\\\b\\"}, {"C:\\x/y", "C:\\x\\y"}, {"", ""}};
    for (const auto& c : cases) {
        char s[64];
        // name_to_tos edits in place, so it gets a writable copy. Separators are replaced one for
        // one and never merged: "/a//b/" keeps its six characters.
        std::strcpy(s, c.in);
        name_to_tos(s);
        EXPECT_STREQ(s, c.out) << c.in;
    }
}

// A dot counts only after the last backslash: "x.y\bild" gains ".img", while "a." already counts
// as having an extension. A non-empty directory always adds a separator, hence the doubled one
// before "\tail".
TEST(CatPfad, JoinsAndAddsTheExtensionToTheLastComponentOnly) {
    const struct {
        const char* pfad;
        const char* datei;
        const char* ext;
        const char* ziel;
    } cases[] = {
        {"", "bild", ".img", "bild.img"},
        {"C:\\g", "bild", ".img", "C:\\g\\bild.img"},
        {"C:\\g.d", "bild", ".pcx", "C:\\g.d\\bild.pcx"},
        {"", "x.y\\bild", ".img", "x.y\\bild.img"},
        {"", "bild.pcx", ".img", "bild.pcx"},
        {"C:\\g", "\\tail", ".img", "C:\\g\\\\tail.img"},
        {"", "a.", ".img", "a."},
        {"C:\\g", "", ".img", "C:\\g\\.img"},
    };
    for (const auto& c : cases) {
        char ziel[128];
        // The filler exposes a missing terminator, which zeroed memory would hide.
        std::memset(ziel, 'x', sizeof ziel);
        EXPECT_EQ(cat_pfad(ziel, c.pfad, c.datei, c.ext), 0) << c.ziel;
        EXPECT_STREQ(ziel, c.ziel);
    }
}

TEST(CatPfad, ReportsAnExistingFile) {
    clear_base();
    make_file(base() + "\\da.img");
    char ziel[128];
    EXPECT_EQ(cat_pfad(ziel, base().c_str(), "da", ".img"), 1);
    EXPECT_EQ(std::string(ziel), base() + "\\da.img");
    // "da.pcx" keeps its own extension, so the existing da.img is no match.
    EXPECT_EQ(cat_pfad(ziel, base().c_str(), "da.pcx", ".img"), 0);
}

// A name that does not fit 127 characters is never built, so that a
// shortened name cannot stand for another file.
TEST(CatPfad, TooLongNameIsNotBuilt) {
    // 120 + 1 separator + 4 + 4 for ".img" gives 129 characters. The result 0 also means "built
    // but not found"; the empty ziel tells the two apart.
    std::string lang(120, 'd');
    char ziel[128];
    EXPECT_EQ(cat_pfad(ziel, lang.c_str(), "bild", ".img"), 0);
    EXPECT_STREQ(ziel, "");
    // 124 + 4 = 128 characters leave no room for the terminator; 123 + 4 = 127 below just fit.
    EXPECT_EQ(cat_pfad(ziel, "", std::string(124, 'n').c_str(), ".img"), 0);
    EXPECT_STREQ(ziel, "");
    EXPECT_EQ(cat_pfad(ziel, "", std::string(123, 'n').c_str(), ".img"), 0);
    EXPECT_EQ(std::string(ziel), std::string(123, 'n') + ".img");
}

// One lookup with at most one file on disk. ziel is the exact text left behind, doubled separators
// included; with result 0 it is the last candidate tried.
struct ConvertCase {
    const char* what;
    const char* src;
    const char* grafiken;
    const char* dvi;
    const char* ext;
    const char* existing;  // "" none
    int16_t result;
    const char* ziel;
};

// The numbers in the names give the matching candidate. A GRAFIKEN value starting with a dot is
// first appended to the DVI directory: "." becomes "T\texte\.". The tail keeps its leading
// backslash, so "D:\pics\a.pcx" under "T\grafik" gives "T\grafik\\a.pcx".
TEST(PfadConvert, CandidatesInOrder) {
    const ConvertCase cases[] = {
        {"none: the last candidate", "bilder/logo", ".", "T\\texte\\brief.dvi", ".img", "", 0,
         "T\\texte\\\\logo.img"},
        {"2: base from the DVI directory", "bilder/logo", ".", "T\\texte\\brief.dvi", ".img",
         "T\\texte\\bilder\\logo.img", 1, "T\\texte\\.\\bilder\\logo.img"},
        {"3: tail under the base", "bilder/logo", ".", "T\\texte\\brief.dvi", ".img", "T\\texte\\logo.img", 1,
         "T\\texte\\.\\\\logo.img"},
        {"1: the name itself", "T/texte/bild.pcx", "T\\grafik", "T\\texte\\brief.dvi", ".img",
         "T\\texte\\bild.pcx", 1, "T\\texte\\bild.pcx"},
        {"2: drive stripped, under GRAFIKEN", "D:\\pics\\a.pcx", "T\\grafik", "T\\texte\\brief.dvi", ".img",
         "T\\grafik\\pics\\a.pcx", 1, "T\\grafik\\pics\\a.pcx"},
        {"3: tail under GRAFIKEN", "D:\\pics\\a.pcx", "T\\grafik", "T\\texte\\brief.dvi", ".img",
         "T\\grafik\\a.pcx", 1, "T\\grafik\\\\a.pcx"},
        {"4: in the DVI directory", "D:\\pics\\a.pcx", "T\\grafik", "T\\texte\\brief.dvi", ".img",
         "T\\texte\\pics\\a.pcx", 1, "T\\texte\\pics\\a.pcx"},
        {"5: tail in the DVI directory", "D:\\pics\\a.pcx", "T\\grafik", "T\\texte\\brief.dvi", ".img",
         "T\\texte\\a.pcx", 1, "T\\texte\\\\a.pcx"},
        {"relative GRAFIKEN with ..", "logo", "..\\bilder", "T\\texte\\brief.dvi", ".img", "T\\bilder\\logo.img",
         1, "T\\texte\\..\\bilder\\logo.img"},
        {"dotted directory gets the extension", "x.y\\bild", "", "brief.dvi", ".img", "", 0, "\\bild.img"},
        {"name with extension, DVI without directory", "bild.pcx", "", "brief.dvi", ".img", "", 0, "bild.pcx"},
        {"dot base when the DVI path has no directory", "logo", ".", "brief.dvi", ".img", "", 0, ".\\logo.img"},
        {"empty GRAFIKEN: tail in the root", "a/b/c", "", "brief.dvi", ".img", "", 0, "\\c.img"},
        {"empty GRAFIKEN, DVI directory last", "a/b", "", "T\\texte\\brief.dvi", ".img", "", 0,
         "T\\texte\\\\b.img"},
    };
    for (const auto& c : cases) {
        clear_base();
        std::string existing = in_base(c.existing);
        if (!existing.empty()) make_file(existing);
        char src[128];
        // The expanded name, test folder included, must stay under 128 characters, as strcpy does
        // not check.
        std::strcpy(src, in_base(c.src).c_str());
        char ziel[128];
        std::memset(ziel, 'x', sizeof ziel);
        EXPECT_EQ(pfad_convert(ziel, src, in_base(c.grafiken).c_str(), in_base(c.dvi).c_str(), c.ext), c.result)
            << c.what;
        EXPECT_EQ(std::string(ziel), in_base(c.ziel)) << c.what;
        std::string converted = in_base(c.src);
        for (char& ch : converted)
            if (ch == '/') ch = '\\';
        EXPECT_EQ(std::string(src), converted) << c.what;  // name_to_tos on the caller's text
    }
}

TEST(PfadConvert, OverlongGraphicsDirectoryIsSkipped) {
    clear_base();
    make_file(base() + "\\texte\\logo.img");
    // The leading dot makes this 127-character name relative, so the DVI directory is put before
    // it and the limit is exceeded. The search must go on to the DVI directory itself, where
    // logo.img lies.
    std::string lang = "." + std::string(126, 'g');
    std::string dvi = base() + "\\texte\\brief.dvi";
    char src[128] = "logo";
    char ziel[128];
    EXPECT_EQ(pfad_convert(ziel, src, lang.c_str(), dvi.c_str(), ".img"), 1);
    EXPECT_EQ(std::string(ziel), base() + "\\texte\\logo.img");
}

}  // namespace
