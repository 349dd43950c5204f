// The text of pages: font codes to characters against the distribution's
// own tables, the rules for spaces and line ends, ligatures, accents and
// hyphenated words, the user's table file and the search text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "text/encoding.h"
#include "text/page.h"
#include "text/search.h"
#include "text/table.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"

namespace {

// The 256 code points of an encoding file of the distribution
// ("/uni00E4" names); 0 for .notdef and for the private-use area, where
// the file has no character of Unicode's own.
bool enc_lesen(const std::string& name, std::vector<uint32_t>* u) {
    // The path is fixed at build time through BW_BINARY_DIR. A missing file returns false before
    // anything reaches *u, and callers treat that as a fixture that was not made, not as a
    // failure.
    std::ifstream f(std::string(BW_BINARY_DIR) + "/fixtures/enc/" + name);
    if (!f) return false;
    std::stringstream s;
    s << f.rdbuf();
    std::string text = s.str();
    // The names are taken from the first bracket on, because the encoding's own name stands before
    // it with a slash too and would count as a 257th entry.
    text = text.substr(text.find('['));
    std::regex name_re("/([A-Za-z0-9.]+)");
    for (auto i = std::sregex_iterator(text.begin(), text.end(), name_re); i != std::sregex_iterator(); ++i) {
        std::string n = (*i)[1];
        // "uni00E4" loses its first three letters and "00E4" is read as hex, giving 0xE4. A name
        // without that prefix, such as .notdef, becomes 0 but still takes its place, so the index
        // in *u stays the font code.
        uint32_t v = n.rfind("uni", 0) == 0 ? (uint32_t)std::stoul(n.substr(3), nullptr, 16) : 0;
        if (v >= 0xE000 && v <= 0xF8FF) v = 0;
        u->push_back(v);
    }
    // Exactly 256 entries are required, because the caller indexes the vector by code up to 255
    // without a further check.
    return u->size() == 256;
}

// Each row names a distribution table, the built-in encoding it must agree with and the range of
// codes. OT1 is a 7-bit encoding, so its row stops at 127.
TEST(TextKodierung, AgainstTheDistributionsTables) {
    const struct {
        const char* datei;
        KODIERUNG k;
        int von, bis;  // the codes compared
    } faelle[] = {{"q-rm-uni.enc", KOD_OT1, 0, 127}, {"q-ec-uni.enc", KOD_T1, 0, 255}, {"q-ts1-uni.enc", KOD_TS1, 0, 255}};
    for (const auto& f : faelle) {
        std::vector<uint32_t> u;
        // GTEST_SKIP leaves the whole test, so the rows after an absent or incomplete table are
        // not compared either.
        if (!enc_lesen(f.datei, &u)) GTEST_SKIP() << f.datei << " not among the fixtures";
        int verglichen = 0;
        for (int c = f.von; c <= f.bis; ++c) {
            // A 0 in the table means there is no Unicode value to hold the code against. What
            // zeichen_von_code gives for such a code is left open here; the next test pins some of
            // them.
            if (!u[(size_t)c]) continue;
            ++verglichen;
            EXPECT_EQ(zeichen_von_code(f.k, c), u[(size_t)c]) << f.datei << " code " << c;
        }
        // Guards against an empty pass: if nearly all entries were read as 0, the loop would skip
        // them and no comparison could fail.
        EXPECT_GT(verglichen, 80) << f.datei;
    }
}

// Picks codes where the encodings part ways. 0x7B is an en dash in OT1 but a brace in the
// typewriter variant, and 0x5C is an opening quote in one and a backslash in the other. An
// expected 0 means "no character"; it also has to come back for codes outside the table, such as
// 300 and -1, and for every font of KOD_KEINE that is asked for 'a'.
TEST(TextKodierung, Cases) {
    const struct {
        KODIERUNG k;
        int32_t code;
        uint32_t u;
    } faelle[] = {
        {KOD_OT1, 'a', 'a'},       {KOD_OT1, 0x0C, 0xFB01},   {KOD_OT1, 0x19, 0xDF},   {KOD_OT1, 0x7B, 0x2013},
        {KOD_OT1, 0x5C, 0x201C},   {KOD_OT1, 0x22, 0x201D},   {KOD_OT1, 0x7F, 0xA8},   {KOD_OT1, 0x3C, 0xA1},
        {KOD_OT1_TT, 0x5C, '\\'},  {KOD_OT1_TT, 0x7B, '{'},   {KOD_OT1_TT, 0x22, '"'}, {KOD_OT1_TT, 0x0C, 0x2193},
        {KOD_OT1_TT, 0x20, 0x2423}, {KOD_OT1_TT, 0x19, 0xDF}, {KOD_T1, 0xE4, 0xE4},    {KOD_T1, 0xFF, 0xDF},
        {KOD_T1, 0x12, 0x201E},    {KOD_T1, 0x7F, '-'},       {KOD_T1, 0x17, 0},       {KOD_TS1, 0xBF, 0x20AC},
        {KOD_TS1, 0x30, '0'},      {KOD_TS1, 'a', 0},         {KOD_8R, 0x80, 0x20AC},  {KOD_8R, 0x93, 0x201C},
        {KOD_8R, 0xE4, 0xE4},      {KOD_8R, 0x02, 0xFB01},    {KOD_8R, 0x27, 0x2019},  {KOD_8R, 0xA0, 0},
        {KOD_OML, 0x0B, 0x3B1},    {KOD_OML, 'x', 'x'},       {KOD_OML, 0x3A, '.'},    {KOD_OML, 0x3B, ','},
        {KOD_OML, 0x40, 0x2202},   {KOD_OMS, 0x00, 0x2212},   {KOD_OMS, 0x14, 0x2264}, {KOD_OMS, 0x31, 0x221E},
        {KOD_OMS, 'A', 'A'},       {KOD_OMS, 'a', 0x22A3},         {KOD_OMS, 0x66, '{'},    {KOD_KEINE, 'a', 0},
        {KOD_ASCII, 'a', 'a'},     {KOD_ASCII, 0x0C, 0},      {KOD_OT1, 300, 0},       {KOD_OT1, -1, 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(zeichen_von_code(f.k, f.code), f.u) << "encoding " << f.k << " code " << f.code;
}

// The name alone decides here, without the user's table. Case does not matter (CMBX12), the design
// size may be any number, and names like ptmr8t are known by the encoding mark near their end,
// even with a letter after it (ptmr8rn). The two kinds of fallback differ: KOD_KEINE is for fonts
// whose codes yield no text, KOD_ASCII for names that tell nothing, the empty one included.
TEST(TextKodierung, ByFontName) {
    const struct {
        const char* name;
        KODIERUNG k;
    } faelle[] = {
        {"cmr10", KOD_OT1},      {"CMBX12", KOD_OT1},   {"cmti7", KOD_OT1},     {"cmtt10", KOD_OT1_TT},
        {"cmsltt10", KOD_OT1_TT}, {"cmmi12", KOD_OML},  {"cmsy10", KOD_OMS},    {"cmbsy10", KOD_OMS},
        {"cmex10", KOD_KEINE},   {"ecrm1000", KOD_T1},  {"ecti1200", KOD_T1},   {"aer10", KOD_T1},
        {"aebx12", KOD_T1},      {"tcrm1000", KOD_TS1}, {"ptmr8r", KOD_8R},     {"ptmr8t", KOD_T1},
        {"ptmr7t", KOD_OT1},     {"ptmr8c", KOD_TS1},   {"ptmr8rn", KOD_8R},    {"pplri7m", KOD_OML},
        {"zplm7y", KOD_OMS},     {"logo10", KOD_KEINE}, {"manfnt", KOD_KEINE},  {"bwlack", KOD_ASCII},
        {"", KOD_ASCII},
    };
    for (const auto& f : faelle) EXPECT_EQ(kodierung_von_name(f.name), f.k) << f.name;
}

// akzent_buchstabe takes the letter first and the spacing accent second, and gives the composed
// letter or 0 if there is none. such_falten maps a character to the form in which searches compare
// it; its second argument keeps the case when true.
TEST(TextKodierung, AccentsAndFolding) {
    EXPECT_EQ(akzent_buchstabe('a', 0xA8), 0xE4u);
    EXPECT_EQ(akzent_buchstabe('U', 0xA8), 0xDCu);
    EXPECT_EQ(akzent_buchstabe('c', 0xB8), 0xE7u);
    EXPECT_EQ(akzent_buchstabe(0x131, 0xB4), 0xEDu);  // \'\i
    EXPECT_EQ(akzent_buchstabe('s', 0x2C7), 0x161u);
    EXPECT_EQ(akzent_buchstabe('l', 0x337), 0x142u);  // \l
    // There is no composed q with diaeresis, and a letter that already carries its accent takes no
    // second one. Both must give 0, so that the caller can tell that nothing was joined.
    EXPECT_EQ(akzent_buchstabe('q', 0xA8), 0u);
    EXPECT_EQ(akzent_buchstabe(0xE4, 0xA8), 0u);
    EXPECT_EQ(such_falten('A', false), (uint32_t)'a');
    EXPECT_EQ(such_falten('A', true), (uint32_t)'A');
    EXPECT_EQ(such_falten(0xDC, false), 0xFCu);
    // The lower-case partner is not at a fixed distance: 0xDC goes up by 0x20, 0x160 up by 1, and
    // 0x178 goes down to 0xFF.
    EXPECT_EQ(such_falten(0x178, false), 0xFFu);
    EXPECT_EQ(such_falten(0x160, false), 0x161u);
    EXPECT_EQ(such_falten(0x141, false), 0x142u);
    EXPECT_EQ(such_falten(0x3A9, false), 0x3C9u);
    EXPECT_EQ(such_falten(0xDF, false), 0xDFu);
    // Typographic quotes and dashes fold to their ASCII forms even when case is kept, so a pattern
    // typed on a keyboard matches the typeset text.
    EXPECT_EQ(such_falten(0x2019, true), (uint32_t)'\'');
    EXPECT_EQ(such_falten(0x201E, true), (uint32_t)'"');
    EXPECT_EQ(such_falten(0x2014, true), (uint32_t)'-');
}

// A character of a 10 pt font (655360 sp; a sixth of it is the font's
// space) at (h, v) with width w.
TEXT_ZEICHEN zeichen(uint32_t u, int32_t h, int32_t v, int32_t w) {
    // Starts from all zero, so the fields not set below have a defined value in every test.
    TEXT_ZEICHEN z = {};
    z.u = u;
    z.h = h;
    z.v = v;
    z.weite = w;
    z.raum = 655360 / 6;
    // The box is in whole points, as 65536 sp make one: with h and w both 300000, x0 is 4 and x1
    // is 9. It reaches from the baseline to 7 points above it.
    z.x0 = h / 65536, z.x1 = (h + w) / 65536, z.y0 = v / 65536 - 7, z.y1 = v / 65536;
    return z;
}

TEST(TextSeite, SpaceAndLineRules) {
    // The rule written out: a space where the gap is more than three
    // quarters of the larger font space, a line end where the baseline
    // moves by more than three font spaces.
    const int32_t raum = 655360 / 6;
    // The rows sit on both sides of each limit. With raum = 109226, raum * 3 / 4 is cut to 81919,
    // which is still no space, while 81920 is one. A vertical move of 327678 stays in the line and
    // 327679 ends it. A move to the left is never a space in these rows, however large.
    const struct {
        int32_t luecke, dv;
        bool raum, zeile;
    } faelle[] = {
        {0, 0, false, false},
        {raum * 3 / 4, 0, false, false},
        {raum * 3 / 4 + 1, 0, true, false},
        {raum * 2, 0, true, false},
        {-raum * 10, 0, false, false},
        {0, 3 * raum, false, false},   // a superscript
        {0, -3 * raum, false, false},
        {0, 3 * raum + 1, false, true},
        {-20 * raum, 12 * 65536, false, true},
    };
    for (const auto& f : faelle) {
        TEXT_ZEICHEN a = zeichen('a', 1000000, 5000000, 300000);
        // The first character ends at 1000000 + 300000, so b's h is that end plus the gap, and
        // luecke is exactly what the rule measures.
        TEXT_ZEICHEN b = zeichen('b', 1300000 + f.luecke, 5000000 + f.dv, 300000);
        EXPECT_EQ(ist_wortabstand(a, b), f.raum) << "gap " << f.luecke;
        EXPECT_EQ(ist_zeilenwechsel(a, b), f.zeile) << "move " << f.dv;
    }
    // The larger of the two fonts' spaces counts.
    TEXT_ZEICHEN a = zeichen('a', 0, 0, 100000);
    TEXT_ZEICHEN b = zeichen('b', 100000 + raum, 0, 100000);
    // The gap is 109226. Against a's own space the limit would be 81919 and this would be a space;
    // with b's space doubled to 218452 the limit rises to about 163839, and it is none.
    b.raum = raum * 2;
    EXPECT_FALSE(ist_wortabstand(a, b));
}

// The text in UTF-8; the expected texts are written as UTF-8 bytes, since
// the Win32 build's literals are Windows-1252.
std::string utf8(const std::vector<uint32_t>& u) {
    std::vector<char> c;
    for (uint32_t x : u) text_utf8_anhaengen(x, &c);
    return std::string(c.begin(), c.end());
}

TEST(TextSeite, WordsFromCharacters) {
    // Characters set W apart touch each other. R is one font space, above the three-quarter limit,
    // and Z is a 12 point line advance, well above the three font spaces (327678 sp) that end a
    // line.
    const int32_t W = 300000, R = 655360 / 6, Z = 12 * 65536;
    // \accent: the accent set, a kern back, the letter under it.
    auto akzent_vor = [&](uint32_t akzent, uint32_t b, int32_t h, int32_t v) {
        // Both characters get the same place, as after the kern back. It is this overlap, not the
        // order alone, that marks an accent as belonging to the letter.
        return std::vector<TEXT_ZEICHEN>{zeichen(akzent, h, v, W), zeichen(b, h, v, W)};
    };
    // dump is the text as it stands on the page, suche the form used for searching. They differ
    // only where a word is hyphenated at a line end.
    struct FALL {
        const char* name;
        std::vector<TEXT_ZEICHEN> z;
        const char* dump;
        const char* suche;
    };
    std::vector<FALL> faelle;
    // One character of the page becomes three of the text, so positions in the text are not
    // positions in the list of characters.
    faelle.push_back({"ligatures", {zeichen(0xFB03, 0, 0, W), zeichen('x', W, 0, W)}, "ffix", "ffix"});
    {
        std::vector<TEXT_ZEICHEN> z = {zeichen('K', 0, 0, W)};
        for (auto& c : akzent_vor(0xA8, 'a', W, 0)) z.push_back(c);
        z.push_back(zeichen('s', 2 * W, 0, W));
        faelle.push_back({"accent before its letter", z, "K\xc3\xa4s", "K\xc3\xa4s"});
    }
    // A raised accent over a capital stays within the line.
    faelle.push_back({"raised accent", {zeichen(0xA8, 0, -2 * R, W), zeichen('U', 0, 0, W)}, "\xc3\x9c", "\xc3\x9c"});
    // The letter, then a cedilla laid under it.
    faelle.push_back({"accent after", {zeichen('c', 0, 0, W), zeichen(0xB8, 0, 0, W), zeichen('a', W, 0, W)}, "\xc3\xa7" "a", "\xc3\xa7" "a"});
    // The x begins at 3 * W while the accent ends at W. The two do not overlap, so the accent
    // stays a character of its own, and the gap of 600000 sp gives a space.
    faelle.push_back({"accent alone", {zeichen(0xA8, 0, 0, W), zeichen('x', 3 * W, 0, W)}, "\xc2\xa8 x", "\xc2\xa8 x"});
    faelle.push_back({"space", {zeichen('a', 0, 0, W), zeichen('b', W + R, 0, W)}, "a b", "a b"});
    faelle.push_back({"line end", {zeichen('a', 0, 0, W), zeichen('b', 0, Z, W)}, "a\nb", "a\nb"});
    // The search text drops both the hyphen and the line end, so "ab" is found across the break.
    // In the next case a digit stands before the dash; there it may be a real dash, and both are
    // kept.
    faelle.push_back({"hyphenated", {zeichen('a', 0, 0, W), zeichen('-', W, 0, W), zeichen('b', 0, Z, W)}, "a-\nb", "ab"});
    faelle.push_back({"dash at line end", {zeichen('1', 0, 0, W), zeichen('-', W, 0, W), zeichen('b', 0, Z, W)}, "1-\nb", "1-\nb"});
    // A character with u = 0 adds nothing to the text, but its width still counts. Were it left
    // out of the gap rule, b would seem to stand 300000 sp after a and a space would appear.
    faelle.push_back({"no text", {zeichen('a', 0, 0, W), zeichen(0, W, 0, W), zeichen('b', 2 * W, 0, W)}, "ab", "ab"});
    for (const FALL& f : faelle) {
        TEXT_SAMMLUNG s;
        s.zeichen = f.z;
        TEXT_TEXT t;
        text_aufbauen(s, false, &t);
        EXPECT_EQ(utf8(t.u), f.dump) << f.name;
        // herkunft runs parallel to u, one entry for each character of the text, including those
        // from ligatures and the inserted spaces and line ends.
        ASSERT_EQ(t.u.size(), t.herkunft.size());
        // The same t is passed again, so text_aufbauen has to replace what it holds; appending
        // would show up as doubled text.
        text_aufbauen(s, true, &t);
        EXPECT_EQ(utf8(t.u), f.suche) << f.name;
    }
}

TEST(TextTabelle, Lines) {
    std::string fehler;
    const char* gut =
        "% Tabelle\n"
        "pplr8t T1\n"
        "bb* ot1\r\n"
        "mylogo 65 U+00C4\n"
        "mylogo '101 \xc3\x96\n"  // later lines win: code 65 is Ö
        "cmr* \"20 U+0141\n"
        "\n";
    // Codes come in decimal, octal after ' and hex after ", so '101 and 65 are the same code and
    // "20 is 32. Comments, empty lines and a CR before the line end must not count as faults.
    EXPECT_EQ(text_tabelle_aus_text(gut, std::strlen(gut), &fehler), 1) << fehler;
    bool bekannt = false;
    EXPECT_EQ(text_font_kodierung("pplr8t", &bekannt), KOD_T1);
    EXPECT_TRUE(bekannt);
    // Shows the pattern bb* matching without regard to case. For a font without an encoding line,
    // as the next one, the result falls back to the name's encoding and bekannt turns false.
    EXPECT_EQ(text_font_kodierung("BBOLD10", &bekannt), KOD_OT1);
    EXPECT_EQ(text_font_kodierung("bwlack", &bekannt), KOD_ASCII);
    EXPECT_FALSE(bekannt);
    EXPECT_EQ(text_font_zeichen("mylogo", KOD_ASCII, 65), 0xD6u);
    // A font with a line for one code keeps its encoding for the others: 65 is replaced, 66 still
    // comes from KOD_ASCII.
    EXPECT_EQ(text_font_zeichen("mylogo", KOD_ASCII, 66), (uint32_t)'B');
    EXPECT_EQ(text_font_zeichen("cmr10", KOD_OT1, 0x20), 0x141u);
    EXPECT_TRUE(text_font_hat_zeichen("mylogo"));
    // text_font_hat_zeichen asks for code lines only; pplr8t has just an encoding line.
    EXPECT_FALSE(text_font_hat_zeichen("pplr8t"));

    // Every faulty line must be reported by its number, counting from 1 and including comment
    // lines, followed by its text unchanged.
    const struct {
        const char* text;
        const char* fehler;
    } schlecht[] = {
        {"cmr10 XY\n", "Zeile 1: cmr10 XY"},
        {"ok T1\ncmr10 256 a\n", "Zeile 2: cmr10 256 a"},
        {"cmr10 65\n", "Zeile 1: cmr10 65"},
        {"cmr10 65 ab\n", "Zeile 1: cmr10 65 ab"},
        {"cmr10 65 U+110000\n", "Zeile 1: cmr10 65 U+110000"},
        {"cmr10 0x4G a\n", "Zeile 1: cmr10 0x4G a"},
        {"cmr10 65 \xc3\n", "Zeile 1: cmr10 65 \xc3"},
        // no Unicode scalar values: surrogates, beyond U+10FFFF, longer
        // UTF-8 than needed, no hex digits
        {"ok T1\n%\ncmr10 65 U+D800\n", "Zeile 3: cmr10 65 U+D800"},
        {"cmr10 65 U+DFFF\n", "Zeile 1: cmr10 65 U+DFFF"},
        {"cmr10 65 \xed\xa0\x80\n", "Zeile 1: cmr10 65 \xed\xa0\x80"},
        {"cmr10 65 \xe0\x9f\xbf\n", "Zeile 1: cmr10 65 \xe0\x9f\xbf"},
        {"cmr10 65 \xf0\x8f\xbf\xbf\n", "Zeile 1: cmr10 65 \xf0\x8f\xbf\xbf"},
        {"cmr10 65 \xf8\x90\x80\x80\n", "Zeile 1: cmr10 65 \xf8\x90\x80\x80"},
        {"cmr10 65 \xf4\x90\x80\x80\n", "Zeile 1: cmr10 65 \xf4\x90\x80\x80"},
        {"cmr10 65 U+-41\n", "Zeile 1: cmr10 65 U+-41"},
    };
    for (const auto& f : schlecht) {
        // Emptied for each case, so that a message left by the case before cannot pass for this
        // one's.
        fehler.clear();
        EXPECT_EQ(text_tabelle_aus_text(f.text, std::strlen(f.text), &fehler), -1) << f.text;
        EXPECT_EQ(fehler, f.fehler);
    }
    // The good lines of a faulty table stay.
    const char* teils = "ok T1\nschlecht\n";
    // The result is -1 although the first line was good: the return value reports the fault, not
    // whether anything was taken.
    EXPECT_EQ(text_tabelle_aus_text(teils, std::strlen(teils), &fehler), -1);
    EXPECT_EQ(text_font_kodierung("ok", &bekannt), KOD_T1);
    text_tabelle_leeren();
    EXPECT_EQ(text_font_kodierung("pplr8t", &bekannt), KOD_T1);  // by its name
    // With the table emptied, bb* no longer applies and the name alone says nothing, hence
    // KOD_ASCII.
    EXPECT_EQ(text_font_kodierung("bb10", &bekannt), KOD_ASCII);
    // A table that does not exist gives 0, apart from -1 for a faulty one, since the user need not
    // have such a file.
    EXPECT_EQ(text_tabelle_lesen("/nonexistent/dvitext.tab", &fehler), 0);
    // The table is looked for beside the configuration file: everything after the last backslash
    // is replaced, and a bare file name gives a bare file name.
    EXPECT_EQ(text_tabelle_pfad("C:\\tex\\dvi.cnf"), "C:\\tex\\dvitext.tab");
    EXPECT_EQ(text_tabelle_pfad("dvi.cnf"), "dvitext.tab");
}

// The characters next to the surrogates and the last code point are
// taken, in U+ form and in UTF-8.
TEST(TextTabelle, ScalarValuesAtTheEdges) {
    // The UTF-8 rows are also the edges of the sequence lengths: df bf is the last two-byte form
    // (0x7FF) and e0 a0 80 the first three-byte one (0x800).
    const struct {
        const char* zeichen;
        uint32_t u;
    } cases[] = {
        {"U+D7FF", 0xD7FF}, {"U+E000", 0xE000}, {"U+10FFFF", 0x10FFFF}, {"\xed\x9f\xbf", 0xD7FF},
        {"\xee\x80\x80", 0xE000}, {"\xf4\x8f\xbf\xbf", 0x10FFFF}, {"\xdf\xbf", 0x7FF}, {"\xe0\xa0\x80", 0x800},
    };
    for (const auto& c : cases) {
        std::string text = std::string("f 65 ") + c.zeichen + "\n";
        std::string fehler;
        // Each round gives code 65 of the same font a new character, so the lookup after it must
        // show the newest reading.
        EXPECT_EQ(text_tabelle_aus_text(text.data(), text.size(), &fehler), 1) << c.zeichen << ": " << fehler;
        EXPECT_EQ(text_font_zeichen("f", KOD_ASCII, 65), c.u) << c.zeichen;
    }
    text_tabelle_leeren();
}

// Which line wins, against the rule written afresh: of the lines whose
// pattern matches the name (the name itself, or a prefix and *, letters
// without case), the last in the file; encodings and codes apart.
TEST(TextTabelle, TheLastMatchingLineWins) {
    // An empty drittes marks an encoding line; otherwise zweites is a code and drittes its
    // character. The loops below tell the two kinds apart by this alone.
    struct Zeile {
        std::string muster, zweites, drittes;
    };
    const std::vector<Zeile> zeilen = {
        {"cmr10", "65", "U+0100"}, {"cm*", "65", "U+0101"},  {"cmr*", "66", "U+0102"}, {"CMR10", "66", "U+0103"},
        {"*", "67", "U+0104"},     {"cmr1*", "67", "U+0105"}, {"cm*", "T1", ""},        {"cmr10", "OT1", ""},
        {"cmr*", "OML", ""},       {"cmr10*", "68", "U+0106"}, {"cmr10", "68", "U+0107"}, {"c*", "69", "U+0108"},
        {"cmbx*", "65", "U+0109"}, {"cmr100", "65", "U+010A"}, {"cm", "70", "U+010B"},
    };
    std::string text;
    for (const Zeile& z : zeilen) text += z.muster + " " + z.zweites + (z.drittes.empty() ? "" : " " + z.drittes) + "\n";
    std::string fehler;
    ASSERT_EQ(text_tabelle_aus_text(text.data(), text.size(), &fehler), 1) << fehler;
    auto klein = [](std::string t) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char can hold.
        for (char& c : t) c = (char)std::tolower((unsigned char)c);
        return t;
    };
    auto passt = [&](const std::string& muster, const std::string& name) {
        std::string m = klein(muster), n = klein(name);
        // substr stops at the end of a shorter name, so "cm" against "cmr*" compares "cm" with
        // "cmr" and fails. For "*" alone both sides are empty and any name matches.
        if (!m.empty() && m.back() == '*') return n.substr(0, m.size() - 1) == m.substr(0, m.size() - 1);
        return m == n;
    };
    for (const char* name : {"cmr10", "CMR10", "cmr100", "cmr1", "cmr", "cm", "cmbx10", "c", "x", "cmr10x"}) {
        // Codes 64 and 71 have no line in the table and check the fallback to KOD_ASCII at both
        // ends.
        for (int32_t code = 64; code <= 71; ++code) {
            uint32_t erwartet = zeichen_von_code(KOD_ASCII, code);
            // There is no break, so a later match overwrites an earlier one. For cmr10 and code
            // 65, U+0100 is replaced by U+0101 from cm*, and the lines for cmbx* and cmr100 do not
            // match. For cmr100 the last match is U+010A.
            for (const Zeile& z : zeilen)
                if (!z.drittes.empty() && std::stoi(z.zweites) == code && passt(z.muster, name))
                    erwartet = (uint32_t)std::stoul(z.drittes.substr(2), nullptr, 16);
            EXPECT_EQ(text_font_zeichen(name, KOD_ASCII, code), erwartet) << name << " code " << code;
        }
        KODIERUNG k = kodierung_von_name(name);
        for (const Zeile& z : zeilen) {
            KODIERUNG zk;
            // kodierung_lesen stands last in the condition, so zk is used only after it has been
            // filled. For cmr10 k goes from T1 to OT1 and ends as OML.
            if (z.drittes.empty() && passt(z.muster, name) && kodierung_lesen(z.zweites.c_str(), &zk)) k = zk;
        }
        bool bekannt = false;
        EXPECT_EQ(text_font_kodierung(name, &bekannt), k) << name;
    }
    text_tabelle_leeren();
}

// Two lines for one font: the later one wins, whether both name an
// encoding or both a code, a pattern or the whole name, in either order.
TEST(TextTabelle, TheLaterOfTwoMatchingLinesWins) {
    // KOD_ASCII in the kodierung column marks the rows about single codes, where the encoding is
    // not compared.
    const struct {
        const char* text;
        const char* font;
        KODIERUNG kodierung;
        int32_t code;
        uint32_t zeichen;
    } faelle[] = {
        {"cm* OT1\ncmr10 T1\n", "cmr10", KOD_T1, 0x41, 'A'},
        {"cmr10 T1\ncm* OT1\n", "cmr10", KOD_OT1, 0x41, 'A'},
        {"cmr10 OT1\ncmr10 T1\n", "CMR10", KOD_T1, 0x41, 'A'},
        {"cmr10 T1\ncmr10 OT1\n", "cmr10", KOD_OT1, 0x41, 'A'},
        {"cm* '101 U+00C4\ncmr10 65 U+00D6\n", "cmr10", KOD_ASCII, 65, 0xD6},
        {"cmr10 65 U+00D6\ncm* '101 U+00C4\n", "cmr10", KOD_ASCII, 65, 0xC4},
        {"cm* T1\ncmr10 OT1\ncmbx* T1\n", "cmr10", KOD_OT1, 0x41, 'A'},
    };
    for (const auto& f : faelle) {
        std::string fehler;
        ASSERT_EQ(text_tabelle_aus_text(f.text, std::strlen(f.text), &fehler), 1) << f.text << fehler;
        bool bekannt = false;
        KODIERUNG k = text_font_kodierung(f.font, &bekannt);
        if (f.kodierung != KOD_ASCII) {
            EXPECT_EQ(k, f.kodierung) << f.text;
            EXPECT_TRUE(bekannt) << f.text;
        }
        // The looked-up encoding is passed on, as in real use. In the rows about codes it is the
        // one found by name, and the table's character must take precedence over it.
        EXPECT_EQ(text_font_zeichen(f.font, k, f.code), f.zeichen) << f.text;
    }
    text_tabelle_leeren();
}

TEST(TextSuche, PatternAndCodePage) {
    // UTF-8, and Windows-1252 where the bytes are no UTF-8.
    EXPECT_EQ(text_muster("Gr\xc3\xbc\xc3\x9f" "e", true), (std::vector<uint32_t>{'G', 'r', 0xFC, 0xDF, 'e'}));
    // The bytes fc df cannot be UTF-8, so the whole pattern is read as Windows-1252. With false
    // the capital G is folded as well.
    EXPECT_EQ(text_muster("Gr\xfc\xdf" "e", false), (std::vector<uint32_t>{'g', 'r', 0xFC, 0xDF, 'e'}));
    // Decoding comes before folding: 0x93 first becomes the quote U+201C and then the plain one.
    EXPECT_EQ(text_muster("\x80\x93", true), (std::vector<uint32_t>{0x20AC, '"'}));
    EXPECT_EQ(text_muster("don\xe2\x80\x99t", true), (std::vector<uint32_t>{'d', 'o', 'n', '\'', 't'}));
    EXPECT_TRUE(text_muster("", true).empty());
    // Characters without a place in Windows-1252 become '?'. That holds for the ligature U+FB01
    // too, so ligatures have to be split before this step.
    const struct {
        uint32_t u;
        char c;
    } faelle[] = {{'a', 'a'}, {0xE4, '\xe4'}, {0x20AC, '\x80'}, {0x2013, '\x96'}, {0x201E, '\x84'},
                  {0x178, '\x9f'}, {0x3B1, '?'}, {0x141, '?'}, {0xFB01, '?'}};
    for (const auto& f : faelle) EXPECT_EQ(text_cp1252(f.u), f.c) << f.u;
}

}  // namespace

namespace {

// A fixture document typeset by TeX, opened on the emTeX tree at 300 dpi.
struct TexDoc {
    // t must stay declared before offen: members are initialised in this order, and offen's
    // initialiser already calls t.fixture.
    TestDoc t;
    bool offen;
    explicit TexDoc(const char* name) : offen(t.fixture(name)) {}
};

std::string datei_bytes(const std::string& pfad) {
    // Binary mode keeps CR and LF as they are in the file; text mode on Windows would merge them
    // and defeat the count of line ends.
    std::ifstream f(pfad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(TextSuche, AnsiFileOfADocument) {
    TexDoc d("text_plain");
    if (!d.offen) GTEST_SKIP() << "no fixture text_plain.dvi";
    std::string pfad = temp_dir() + "/dump.txt";
    ASSERT_EQ(text_schreiben(d.t.doc, 0, text_seitenzahl(d.t.doc) - 1, pfad.c_str(), true), 1);
    std::string b = datei_bytes(pfad);
    // The form feeds stand between pages, so three pages give two of them.
    EXPECT_EQ(std::count(b.begin(), b.end(), '\f'), 2);
    size_t lf = 0, crlf = 0;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] == '\n') ++lf, crlf += i > 0 && b[i - 1] == '\r';
    EXPECT_EQ(lf, crlf) << "a line end without CR";
    EXPECT_GT(lf, 10u);
    // Windows-1252: the letters built from accents, the ligatures' letters.
    for (const char* wort : {"Gr\xfc\xdf" "e an M\xfcller, S\xe9" "bastien, Fran\xe7ois, \xc5ngstr\xf6m",
                             "Dampfschifffahrts-\r\ngesellschaft", "\x93Zitate\x94", "10\x96" "20",
                             "\f" "Auf der zweiten Seite", "Schlusslicht.\r\n"})
        EXPECT_NE(b.find(wort), std::string::npos) << wort;
    EXPECT_EQ(b.substr(b.size() - 2), "\r\n");
    // The writing stopped by the yield, and a file that cannot be made.
    plat_abandon_after(3);
    // 0 means stopped, 1 written and -1 failed. The limit is set back to -1 right after, as it
    // would otherwise also stop the calls that follow.
    EXPECT_EQ(text_schreiben(d.t.doc, 0, 2, pfad.c_str(), true), 0);
    plat_abandon_after(-1);
    EXPECT_EQ(text_schreiben(d.t.doc, 0, 2, (temp_dir() + "/fehlt/dump.txt").c_str(), true), -1);
    // Neither the stopped nor the failed run may leave the document marked as being read.
    EXPECT_EQ(d.t.doc->status.reading, 0u);
}

TEST(TextSuche, FindsAcrossPagesBothWays) {
    TexDoc d("text_plain");
    if (!d.offen) GTEST_SKIP() << "no fixture text_plain.dvi";
    std::vector<uint32_t> m = text_muster("zauberwort", false);
    TEXT_FUND f = {};
    // Pages count from 0, and TEXT_VOR_ANFANG starts the search ahead of the first one. The
    // pattern is in lower case because without case the text is folded to that form too.
    ASSERT_EQ(text_finden(d.t.doc, m, false, true, TEXT_VOR_ANFANG, 0, &f), 1);
    EXPECT_EQ(f.seite, 1);
    TEXT_FUND g = {};
    // Continuing from a hit's own place must lead to the next hit, not to the same one again.
    ASSERT_EQ(text_finden(d.t.doc, m, false, true, f.seite, f.anfang, &g), 1);
    EXPECT_EQ(g.seite, 2);
    // The search does not wrap round: after the last hit it gives -1 instead of starting over at
    // the first page.
    EXPECT_EQ(text_finden(d.t.doc, m, false, true, g.seite, g.anfang, &f), -1);
    ASSERT_EQ(text_finden(d.t.doc, m, false, false, g.seite, g.anfang, &f), 1);
    EXPECT_EQ(f.seite, 1);
    EXPECT_EQ(text_finden(d.t.doc, m, true, true, TEXT_VOR_ANFANG, 0, &f), -1);  // with case
    // A search stopped by the yield gives up; one asked to stop, too.
    text_dok_frei(d.t.doc);
    plat_abandon_after(2);
    EXPECT_EQ(text_finden(d.t.doc, text_muster("Schlusslicht", false), false, true, TEXT_VOR_ANFANG, 0, &f), 0);
    plat_abandon_after(-1);
    EXPECT_EQ(d.t.doc->status.reading, 0u);
    // The same search without the limit must now succeed, which shows that the stopped one left
    // nothing behind that hides later pages.
    ASSERT_EQ(text_finden(d.t.doc, text_muster("Schlusslicht", false), false, true, TEXT_VOR_ANFANG, 0, &f), 1);
    EXPECT_EQ(f.seite, 2);
}

}  // namespace
