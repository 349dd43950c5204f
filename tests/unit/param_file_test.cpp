// The parameter file: the thirteen lines written from the initial values,
// reading them back, the line kinds one by one, and the character and
// line primitives underneath.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "config/param_file.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "tests/support/captured_boxes.h"
#include "tests/support/dvi_writer.h"

namespace {

// Builds the bytes from the string's iterators, so a zero byte or one from 128 up reaches the file
// unchanged, and line ends stay as the test wrote them. The result is the path of the new file,
// ready for Fopen or the reader.
std::string write_text(const std::string& text, const char* name = "param.cnf") {
    return write_temp_file(std::vector<uint8_t>(text.begin(), text.end()), name);
}

// A file that cannot be opened gives the marker "<missing>", which keeps it apart from a file that
// exists but is empty and gives "". The loop stops at the first read that returns zero or less, so
// a read error looks like the end of the file.
std::string file_text(const std::string& name) {
    FHANDLE h = Fopen(name.c_str(), 0);
    if (h == INVALID_FHANDLE) return "<missing>";
    std::string out;
    char buf[512];
    int32_t n;
    while ((n = Fread(h, sizeof buf, buf)) > 0) out.append(buf, static_cast<size_t>(n));
    Fclose(h);
    return out;
}

// The exact bytes the writer must give, order of lines included. Several fields hold a flag and a
// value with nothing between them: in "#A 101,101,,50,072" both resolutions are 101, the device
// name is empty, the tolerance is 50, and the last field is SCRDPI_ON 0 followed by SCRDPI 72.
// Other tests append optional lines to this text or patch it, so a change here moves their
// expectations too.
const char* const INITIAL_LINES =
    "#P \n"
    "#Q \n"
    "#S A:\\tex\\texout\\dvi\\*.*\n"
    "#G 1.\n"
    "#M A:\\tex\\missing.fnt\n"
    "#A 101,101,,50,072\n"
    "#Z 1000\n"
    "#F 10000001012400100108000000\n"
    "#R 1in,1in,,\n"
    "#L 0,0,,\n"
    "#O 0,A:\\tex\\img.ttp,20,\n"
    "#N 1011,1,00,,00,,00,,00,\n"
    "#I 100300,0300,1111\n";

class ParamFileTest : public MitBoxenTest {
  protected:
    // Hands on the reader's return value, which is nonzero once the file was read. The path is a
    // temporary, but it lives until the whole expression ends, so the pointer stays valid during
    // the call.
    int16_t read_text(const std::string& text) { return read_parameter_datei(write_text(text).c_str()); }
};

TEST_F(ParamFileTest, InitialValuesGiveTheThirteenLines) {
    std::string name = temp_dir() + "/initial.cnf";
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    EXPECT_EQ(file_text(name), INITIAL_LINES);
}

// The font maker's line follows the thirteen, and only when one is set.
TEST_F(ParamFileTest, FontMakerLineOnlyWhenSet) {
    std::string name = temp_dir() + "/maker.cnf";
    setze_text(FONT_MAKER, sizeof FONT_MAKER, "mktexpk --mfmode %m --dpi %d %n");
    VERSION = TDS_TEX;
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    std::string erwartet = INITIAL_LINES;
    // VERSION is the first digit of the #F line, and TDS_TEX is written as 5. Replacing the four
    // characters "#F 1" patches just that digit and leaves the rest of the expected text alone.
    erwartet.replace(erwartet.find("#F 1"), 4, "#F 5");
    EXPECT_EQ(file_text(name), erwartet + "#K mktexpk --mfmode %m --dpi %d %n\n");
    // Without the reset the checks below would pass on the values still in memory, even if the
    // reader had ignored the lines.
    settings_reset();
    read_parameter_datei(name.c_str());
    EXPECT_STREQ(FONT_MAKER, "mktexpk --mfmode %m --dpi %d %n");
    EXPECT_EQ(VERSION, TDS_TEX);
}

// The line of the PostScript pictures: only when they are off, last; a
// file without it (every older one) draws them; read back either way.
TEST_F(ParamFileTest, PicturesLineOnlyWhenOff) {
    std::string name = temp_dir() + "/bilder.cnf";
    EXPECT_EQ(PS_BILDER, 1);
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    EXPECT_EQ(file_text(name), std::string(INITIAL_LINES));
    PS_BILDER = 0;
    // Both switches are off here so that the order of their lines is checked too: #V comes before
    // #B.
    AENDERUNGEN_ZEIGEN = 0;
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    EXPECT_EQ(file_text(name), INITIAL_LINES + std::string("#V 0\n#B 0\n"));
    settings_reset();
    read_parameter_datei(name.c_str());
    EXPECT_EQ(PS_BILDER, 0);
    const struct {
        const char* text;
        int32_t bilder;
    } cases[] = {{"#B 1\n", 1}, {"#B x\n", 1}, {"#B 0\n", 0}, {"#P x\n#D 111\n", 1}, {"#B 0\n#B 1\n", 1}};
    for (const auto& c : cases) {
        settings_reset();
        // Starts from the opposite of the expected value, so that a reader that ignored the #B
        // line would fail. For "#B x" the setting starts at 0 and must become 1, since only a 0
        // switches the pictures off. The case without a #B line is the exception: it starts at 1
        // and must stay there.
        PS_BILDER = 1 - c.bilder;
        if (std::string(c.text).find("#B") == std::string::npos) PS_BILDER = 1;
        read_text(c.text);
        EXPECT_EQ(PS_BILDER, c.bilder) << c.text;
    }
}

// The line of the changes shown after a new reading: only when they are
// off, after the others; read back either way.
TEST_F(ParamFileTest, ChangesLineOnlyWhenOff) {
    std::string name = temp_dir() + "/changes.cnf";
    EXPECT_EQ(AENDERUNGEN_ZEIGEN, 1);
    AENDERUNGEN_ZEIGEN = 0;
    // With the editor set as well, the expected text fixes the order #E before #V.
    setze_text(EDITOR, sizeof EDITOR, "ed +%l %f");
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    EXPECT_EQ(file_text(name), INITIAL_LINES + std::string("#E ed +%l %f\n#V 0\n"));
    settings_reset();
    read_parameter_datei(name.c_str());
    EXPECT_EQ(AENDERUNGEN_ZEIGEN, 0);
    EXPECT_STREQ(EDITOR, "ed +%l %f");
    for (const char* zeile : {"#V 1\n", "#V x\n"}) {
        AENDERUNGEN_ZEIGEN = 0;
        read_text(zeile);
        EXPECT_EQ(AENDERUNGEN_ZEIGEN, 1) << zeile;
    }
}

// Ghostscript's line and the dvips family's switches follow the thirteen
// only when set or switched off; a file without them leaves the family on.
TEST_F(ParamFileTest, GhostscriptAndDvipsSwitchLines) {
    std::string name = temp_dir() + "/gs.cnf";
    setze_text(GHOSTSCRIPT, sizeof GHOSTSCRIPT, "C:\\gs\\bin\\gswin32c.exe");
    PS_SPEC = 0;
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    EXPECT_EQ(file_text(name), std::string(INITIAL_LINES) + "#H C:\\gs\\bin\\gswin32c.exe\n#D 110\n");
    settings_reset();
    read_parameter_datei(name.c_str());
    EXPECT_STREQ(GHOSTSCRIPT, "C:\\gs\\bin\\gswin32c.exe");
    EXPECT_EQ(FARB_SPEC, 1);
    EXPECT_EQ(PSFIG_SPEC, 1);
    EXPECT_EQ(PS_SPEC, 0);
    const struct {
        const char* text;
        // The digits of #D stand for FARB_SPEC, PSFIG_SPEC and PS_SPEC in that order. A short line
        // changes only the switches it has digits for: "#D 0" turns FARB_SPEC off and leaves the
        // other two at 1, and "#D " changes none of them.
        int32_t farbe, figur, ps;
    } cases[] = {{"#P x\n", 1, 1, 1}, {"#D 011\n", 0, 1, 1}, {"#D 0\n", 0, 1, 1}, {"#D 100\n", 1, 0, 0}, {"#D \n", 1, 1, 1}};
    for (const auto& c : cases) {
        settings_reset();
        ASSERT_NE(read_text(c.text), 0) << c.text;
        EXPECT_EQ(FARB_SPEC, c.farbe) << c.text;
        EXPECT_EQ(PSFIG_SPEC, c.figur) << c.text;
        EXPECT_EQ(PS_SPEC, c.ps) << c.text;
    }
}

TEST_F(ParamFileTest, WriterReplacesAnOlderFile) {
    // The older file is much longer than the thirteen lines. If the writer opened it without
    // cutting it to nothing, a tail of x would remain behind the new text and the comparison would
    // fail.
    std::string name = write_text(std::string(2000, 'x'), "older.cnf");
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    EXPECT_EQ(file_text(name), INITIAL_LINES);
}

TEST_F(ParamFileTest, WriterThatCannotCreateReturnsZero) {
    std::string name = temp_dir() + "/no/such/dir/x.cnf";
    EXPECT_EQ(write_parameter_datei(name.c_str()), 0);
    EXPECT_EQ(file_text(name), "<missing>");
}

// Long texts are written whole, beyond the 128 bytes of a line buffer.
TEST_F(ParamFileTest, LongLinesAreWrittenWhole) {
    // 127 characters are the most these 128-byte settings hold beside the terminating zero. The #O
    // line then has two such texts and the #G line one, each behind its one-digit flag.
    setze_text(PRINT_FILE, sizeof PRINT_FILE, std::string(127, 'p').c_str());
    setze_text(DRIVER, sizeof DRIVER, std::string(127, 'd').c_str());
    setze_text(GRAFIKEN, sizeof GRAFIKEN, std::string(127, 'g').c_str());
    std::string name = temp_dir() + "/long.cnf";
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    std::string text = file_text(name);
    EXPECT_NE(text.find("\n#O 0" + std::string(127, 'p') + "," + std::string(127, 'd') + ",20,\n"), std::string::npos);
    EXPECT_NE(text.find("\n#G 1" + std::string(127, 'g') + "\n"), std::string::npos);
    // Read back, the fields of #O take 64 characters each.
    settings_reset();
    ASSERT_NE(read_parameter_datei(name.c_str()), 0);
    // The reader drops what exceeds 64 characters up to the next comma, so the following field
    // still starts at its own first character. That is why DRIVER holds only d and PRIORITAET is
    // still 20. The directory in #G is the rest of its line, not a comma field, and comes back in
    // full.
    EXPECT_EQ(std::string(PRINT_FILE), std::string(64, 'p'));
    EXPECT_EQ(std::string(DRIVER), std::string(64, 'd'));
    EXPECT_EQ(PRIORITAET, 20);
    EXPECT_EQ(std::string(GRAFIKEN), std::string(127, 'g'));
}

TEST_F(ParamFileTest, UserIsWrittenAsItsLowTwoBits) {
    const struct {
        int32_t user;
        char written;
    } cases[] = {{DAU, '0'}, {LUSER, '1'}, {EX, '2'}, {EX + 4, '2'}, {-1, '3'}};
    for (const auto& c : cases) {
        USER = c.user;
        std::string name = temp_dir() + "/user.cnf";
        ASSERT_NE(write_parameter_datei(name.c_str()), 0);
        std::string text = file_text(name);
        size_t f = text.find("\n#F ");
        ASSERT_NE(f, std::string::npos);
        // The match begins at the line end before "#F ", so the first digit is 4 characters on,
        // and position 13, counted from 1, lies another 12 further.
        EXPECT_EQ(text[f + 4 + (13 - 1)], c.written) << c.user;  // position 13
    }
}

// value points at the live global buffer and size is its full capacity with the terminating zero.
// A test that wants to compare later must copy the text into a std::string first, because the
// pointer shows whatever the buffer holds at that moment.
struct TextSetting {
    const char* name;
    char* value;
    int size;
};

// Each call builds the list anew but in the same order. The tests rely on this, as they pair
// texts[i] with a copy taken earlier under the same index. The program settings FONT_MAKER,
// GHOSTSCRIPT and EDITOR are not in it and have tests of their own.
std::vector<TextSetting> text_settings() {
    std::vector<TextSetting> t = {
        {"FONTPATH1", FONTPATH1, 128}, {"FONTPATH2", FONTPATH2, 128}, {"TREIBER_NAME", TREIBER_NAME, 16},
        {"MISSING", MISSING, 128},     {"GRAFIKEN", GRAFIKEN, 128},   {"RAND_L", RAND_L, 8},
        {"RAND_O", RAND_O, 8},         {"RAND_R", RAND_R, 8},         {"RAND_U", RAND_U, 8},
        {"D_RAND_L", D_RAND_L, 8},     {"D_RAND_O", D_RAND_O, 8},     {"BREITE", BREITE, 9},
        {"HOEHE", HOEHE, 9},           {"PRINT_FILE", PRINT_FILE, 128}, {"DVI_STD", DVI_STD, 128},
        {"DRIVER", DRIVER, 128},       {"OPTIONEN", OPTIONEN, 18},
    };
    static const char* const lay_x[4] = {"LAY_X[0]", "LAY_X[1]", "LAY_X[2]", "LAY_X[3]"};
    static const char* const lay_y[4] = {"LAY_Y[0]", "LAY_Y[1]", "LAY_Y[2]", "LAY_Y[3]"};
    for (int i = 0; i < 4; i++) {
        t.push_back({lay_x[i], LAY_X[i], 8});
        t.push_back({lay_y[i], LAY_Y[i], 8});
    }
    return t;
}

struct NumberSetting {
    const char* name;
    std::function<int32_t()> get;
    std::function<void(int32_t)> set;
};

// Makes one NumberSetting from a global: its name as text, a getter and a setter. The lambdas need
// no capture because the settings are globals. The setter casts to the setting's own type, so a
// narrow setting takes the value just as an assignment with a cast would.
#define BW_NUM(x) {#x, [] { return int32_t(x); }, [](int32_t v) { x = decltype(x)(v); }}
// The same for one element of an array, under a name such as "LAY_ON[2]". decltype of x[0] is a
// reference type, and the cast needs the plain element type, hence the remove_reference.
#define BW_NUM_I(x, i) {#x "[" #i "]", [] { return int32_t(x[i]); }, [](int32_t v) { x[i] = std::remove_reference_t<decltype(x[0])>(v); }}

// Every number and flag that the file carries.
std::vector<NumberSetting> number_settings() {
    return {
        BW_NUM(H_DPI), BW_NUM(V_DPI), BW_NUM(MAG), BW_NUM(TOLERANZ), BW_NUM(VERSION), BW_NUM(SCRDPI),
        BW_NUM(SCRDPI_ON), BW_NUM(SHOW_IMG), BW_NUM(SKAL_EMTEX), BW_NUM(EM_X), BW_NUM(EM_Y),
        BW_NUM(EMTEX_SPEC), BW_NUM(KRANICH_SPEC), BW_NUM(CSG_SPEC), BW_NUM(EPIC_SPEC), BW_NUM(PASTEX_SPEC),
        BW_NUM(BREITE_ON), BW_NUM(HOEHE_ON), BW_NUM(UNSORT_ON), BW_NUM(PHYSIKAL), BW_NUM(LESS_MEM),
        BW_NUM(MAX_NUMBER_OF_FONTS), BW_NUM(NO_BUFFER), BW_NUM(NUR_GANZE_SEITEN), BW_NUM(SEITEN_VON_LINKS),
        BW_NUM(PROTOKOLL_FENSTER), BW_NUM(PROTOKOLL_DATEI), BW_NUM(USER), BW_NUM(TITEL_ON), BW_NUM(LAYOUT_ON),
        BW_NUM(MODULO_FAKTOR), BW_NUM(BLAETTER_FAKTOR), BW_NUM_I(LAY_ON, 0), BW_NUM_I(LAY_ON, 1),
        BW_NUM_I(LAY_ON, 2), BW_NUM_I(LAY_ON, 3), BW_NUM_I(LAY_BACK, 0), BW_NUM_I(LAY_BACK, 1),
        BW_NUM_I(LAY_BACK, 2), BW_NUM_I(LAY_BACK, 3), BW_NUM(DATEI_DRUCKEN), BW_NUM(PRIORITAET),
        BW_NUM(FARBEN), BW_NUM(FULL_IT), BW_NUM(VERZERRE), BW_NUM_I(maus_2_action, 0),
        BW_NUM_I(maus_2_action, 1), BW_NUM_I(maus_2_action, 2), BW_NUM(MM),
    };
}

// Reading the initial file over other values restores them, except the
// empty numeric fields that a comma follows: those come back as "0".
TEST_F(ParamFileTest, ReadingTheInitialLinesGivesBackEverySetting) {
    // The expected values are taken from the settings while they still have their initial values.
    // This has to happen before the loops below overwrite them.
    std::vector<std::string> want_text;
    for (const auto& t : text_settings()) want_text.push_back(t.value);
    std::vector<int32_t> want_number;
    for (const auto& n : number_settings()) want_number.push_back(n.get());

    for (const auto& t : text_settings()) setze_text(t.value, t.size, "x9");
    // A setting that is 1 becomes 0 and any other becomes 1, so none keeps its initial value. A
    // field that the reader skips is then noticed.
    for (const auto& n : number_settings()) n.set(n.get() == 1 ? 0 : 1);
    // NO_MINT is not in number_settings, so the loop above does not reach it.
    NO_MINT = 0;

    ASSERT_NE(read_text(INITIAL_LINES), 0);
    EXPECT_EQ(plat_captured_count(), 0);

    // These are the fields left empty in the initial lines with a comma behind them. An empty
    // field at the end of its line stays empty, which is why RAND_U, D_RAND_O and LAY_Y[3] are
    // missing here. TREIBER_NAME has a comma behind it too, but it is read as text and stays
    // empty.
    const char* const become_zero[] = {"BREITE",   "HOEHE",    "D_RAND_L", "RAND_R",   "LAY_X[0]", "LAY_X[1]",
                                       "LAY_X[2]", "LAY_X[3]", "LAY_Y[0]", "LAY_Y[1]", "LAY_Y[2]"};
    auto texts = text_settings();
    for (size_t i = 0; i < texts.size(); i++) {
        std::string want = want_text[i];
        for (const char* z : become_zero)
            if (std::strcmp(z, texts[i].name) == 0) want = "0";
        EXPECT_EQ(std::string(texts[i].value), want) << texts[i].name;
    }
    auto numbers = number_settings();
    for (size_t i = 0; i < numbers.size(); i++) EXPECT_EQ(numbers[i].get(), want_number[i]) << numbers[i].name;
}

// Values other than the initial ones survive a write and a read, where
// every field is filled.
TEST_F(ParamFileTest, FilledValuesSurviveWriteAndRead) {
    int32_t k = 0;
    for (const auto& t : text_settings()) {
        // Every text gets a value of its own, w0, w1 and so on, so that two fields swapped in the
        // writer or the reader cannot go unnoticed. The values fit even the 8-byte settings.
        std::string v = "w" + std::to_string(k++);
        setze_text(t.value, t.size, v.c_str());
    }
    setze_text(FONTPATH1, sizeof FONTPATH1, "C:\\fonts with blanks\\");
    // Names must match those made by BW_NUM and BW_NUM_I letter for letter, index included.
    // Settings not listed keep their current value and are compared as well.
    std::vector<std::pair<std::string, int32_t>> numbers = {
        {"H_DPI", 300},      {"V_DPI", 360},       {"MAG", 1440},   {"TOLERANZ", 120}, {"VERSION", EM_TEX},
        {"SCRDPI", 96},      {"SCRDPI_ON", 1},     {"SHOW_IMG", 0}, {"SKAL_EMTEX", 1}, {"EM_X", 600},
        {"EM_Y", 1200},      {"EMTEX_SPEC", 0},    {"CSG_SPEC", 0}, {"PASTEX_SPEC", 0}, {"BREITE_ON", 1},
        {"UNSORT_ON", 1},    {"PHYSIKAL", 0},      {"LESS_MEM", 1}, {"MAX_NUMBER_OF_FONTS", 42},
        {"NO_BUFFER", 1},    {"NUR_GANZE_SEITEN", 1}, {"SEITEN_VON_LINKS", 1}, {"PROTOKOLL_DATEI", 1},
        {"USER", LUSER},     {"LAYOUT_ON", 1},     {"MODULO_FAKTOR", 4}, {"BLAETTER_FAKTOR", 2},
        {"LAY_ON[2]", 1},    {"LAY_BACK[3]", 1},   {"DATEI_DRUCKEN", 1}, {"PRIORITAET", 7},
        {"FARBEN", 1},       {"VERZERRE", 1},      {"maus_2_action[1]", 7}, {"MM", 0},
    };
    auto all = number_settings();
    std::vector<int32_t> want;
    for (const auto& n : all) {
        for (const auto& v : numbers)
            if (v.first == n.name) n.set(v.second);
        // Reads the value back through the getter instead of taking it from the table, so want
        // holds what the setting stored in its own type.
        want.push_back(n.get());
    }
    std::vector<std::string> want_text;
    for (const auto& t : text_settings()) want_text.push_back(t.value);

    std::string name = temp_dir() + "/filled.cnf";
    ASSERT_NE(write_parameter_datei(name.c_str()), 0);
    settings_reset();
    ASSERT_NE(read_parameter_datei(name.c_str()), 0);
    auto texts = text_settings();
    for (size_t i = 0; i < texts.size(); i++) EXPECT_EQ(std::string(texts[i].value), want_text[i]) << texts[i].name;
    for (size_t i = 0; i < all.size(); i++) EXPECT_EQ(all[i].get(), want[i]) << all[i].name;
}

// One file text and its effect. before runs after the settings are reset and brings them into a
// state the case needs, check holds the expectations, and boxes is the number of message boxes the
// reading may raise.
struct ReadCase {
    const char* what;
    std::string text;
    std::function<void()> before;
    std::function<void()> check;
    int boxes;
};

TEST_F(ParamFileTest, LinesAreAppliedByKind) {
    const ReadCase cases[] = {
        {"Z 0 becomes 1000", "#Z 0\n", [] { MAG = 1200; }, [] { EXPECT_EQ(MAG, 1000); }, 0},
        {"no Z line leaves MAG", "#P x\n", [] { MAG = 1200; }, [] { EXPECT_EQ(MAG, 1200); }, 0},
        {"K sets the font maker", "#K mktexpk --dpi %d %n\n", [] {},
         [] { EXPECT_STREQ(FONT_MAKER, "mktexpk --dpi %d %n"); }, 0},
        {"no K line leaves it", "#P x\n", [] { setze_text(FONT_MAKER, sizeof FONT_MAKER, "m %n"); },
         [] { EXPECT_STREQ(FONT_MAKER, "m %n"); }, 0},
        {"F 5 selects TDS", "#F 50000001012400100108000000\n", [] {}, [] { EXPECT_EQ(VERSION, TDS_TEX); }, 0},
        {"Z with blanks and sign", "#Z  +700x\n", [] {}, [] { EXPECT_EQ(MAG, 700); }, 0},
        {"later line wins", "#Z 900\n#Z 800\n", [] {}, [] { EXPECT_EQ(MAG, 800); }, 0},
        {"F 2 at position 5 and 14", "#F 10002000012402100108000000\n", [] {},
         [] {
             // Positions of the #F line treat a 2 differently: at position 5 it switches UNSORT_ON
             // on, at position 14 it leaves VERZERRE at 0.
             EXPECT_EQ(UNSORT_ON, 1);
             EXPECT_EQ(VERZERRE, 0);
         },
         0},
        {"F 0 at position 9 keeps NO_MINT", "#F 10000001012400100108000000\n", [] { NO_MINT = 1; },
         [] { EXPECT_EQ(NO_MINT, 1); }, 0},
        {"F 1 at position 9 sets NO_MINT", "#F 10000001112400100108000000\n", [] {},
         [] { EXPECT_EQ(NO_MINT, 1); }, 0},
        {"F 00 fonts become 8", "#F 10000001012400100100000000\n", [] { MAX_NUMBER_OF_FONTS = 30; },
         [] { EXPECT_EQ(MAX_NUMBER_OF_FONTS, 8); }, 0},
        {"F 99 fonts", "#F 10000001012400100199000000\n", [] {}, [] { EXPECT_EQ(MAX_NUMBER_OF_FONTS, 99); }, 0},
        {"F codes minus 0", "#F 31000001012A20100108000000\n", [] {},
         [] {
             EXPECT_EQ(VERSION, 3);
             EXPECT_EQ(PROTOKOLL_DATEI, 1);
             // The digit is the character code less that of '0', with no check that it is a digit:
             // 'A' is 65 and '0' is 48, so the setting becomes 17.
             EXPECT_EQ(maus_2_action[2], 'A' - '0');
             EXPECT_EQ(USER, 2);
         },
         0},
        {"F short value changes only what it has", "#F 4\n", [] { UNSORT_ON = 1; },
         [] {
             EXPECT_EQ(VERSION, 4);
             EXPECT_EQ(UNSORT_ON, 1);
             EXPECT_EQ(MAX_NUMBER_OF_FONTS, 8);
         },
         0},
        {"A takes four digits of H_DPI", "#A 12000,300,cx,50,172\n", [] {},
         [] {
             // The field takes four characters, 1200, and the fifth is skipped up to the comma, so
             // that V_DPI still starts at 300.
             EXPECT_EQ(H_DPI, 1200);
             EXPECT_EQ(V_DPI, 300);
             EXPECT_STREQ(TREIBER_NAME, "cx");
             EXPECT_EQ(TOLERANZ, 50);
             EXPECT_EQ(SCRDPI_ON, 1);
             EXPECT_EQ(SCRDPI, 72);
         },
         0},
        {"A cuts the device to 15", "#A 300,300,abcdefghijklmnopqrst,20,096\n", [] {},
         [] {
             // The 16-byte name keeps 15 characters and its terminating zero. The other five are
             // skipped, and the tolerance behind them is read as usual.
             EXPECT_STREQ(TREIBER_NAME, "abcdefghijklmno");
             EXPECT_EQ(TOLERANZ, 20);
             EXPECT_EQ(SCRDPI, 96);
         },
         0},
        {"A empty numbers read 0", "#A ,,,,0\n", [] {},
         [] {
             EXPECT_EQ(H_DPI, 0);
             EXPECT_EQ(V_DPI, 0);
             EXPECT_EQ(TOLERANZ, 0);
             EXPECT_EQ(SCRDPI, 72);
         },
         0},
        {"A SCRDPI three characters at most", "#A 1,2,d,3,11234\n", [] {}, [] { EXPECT_EQ(SCRDPI, 123); }, 0},
        {"tab separator warns once", "#Z\t500\n#P\tC:\\f\n", [] {},
         [] {
             // Both lines have a tab where the blank belongs. Both are applied all the same, and
             // one message covers the two.
             EXPECT_EQ(MAG, 500);
             EXPECT_STREQ(FONTPATH1, "C:\\f");
         },
         1},
        {"lower-case letter does nothing", "#p C:\\fonts\n", [] {}, [] { EXPECT_STREQ(FONTPATH1, ""); }, 0},
        {"comma in PRINT_FILE", "#O 1a,b.prn,drv,5,-x\n", [] {},
         [] {
             // A comma cannot be escaped in this line. The name "a,b.prn" is split, every later
             // field moves one place to the right, and the last one, "-x", is lost.
             EXPECT_EQ(DATEI_DRUCKEN, 1);
             EXPECT_STREQ(PRINT_FILE, "a");
             EXPECT_STREQ(DRIVER, "b.prn");
             EXPECT_EQ(PRIORITAET, 0);  // "drv"
             EXPECT_STREQ(OPTIONEN, "5");
         },
         0},
        {"P keeps blanks", "#P  C:\\my fonts \n", [] {}, [] { EXPECT_STREQ(FONTPATH1, " C:\\my fonts "); }, 0},
        {"S and M verbatim", "#S D:\\*.dvi\n#M D:\\m.fnt\n#Q q\n", [] {},
         [] {
             EXPECT_STREQ(DVI_STD, "D:\\*.dvi");
             EXPECT_STREQ(MISSING, "D:\\m.fnt");
             EXPECT_STREQ(FONTPATH2, "q");
         },
         0},
        {"G flag and directory", "#G 0..\\bilder\n", [] {},
         [] {
             EXPECT_EQ(SHOW_IMG, 0);
             EXPECT_STREQ(GRAFIKEN, "..\\bilder");
         },
         0},
        {"G empty line keeps both", "#G \n", [] {},
         [] {
             EXPECT_EQ(SHOW_IMG, 1);
             EXPECT_STREQ(GRAFIKEN, ".");
         },
         0},
        {"R fields cut to 7", "#R 2.54cm,12345678mm,3in,4pt\n", [] {},
         [] {
             EXPECT_STREQ(RAND_L, "2.54cm");
             EXPECT_STREQ(RAND_O, "1234567");
             EXPECT_STREQ(RAND_R, "3in");
             EXPECT_STREQ(RAND_U, "4pt");
         },
         0},
        {"L values", "#L 121cm,129.7cm,5mm,6mm\n", [] {},
         [] {
             EXPECT_EQ(BREITE_ON, 1);
             // The first character of the field is the flag and the rest is the length: "121cm"
             // means on and 21cm, not 121cm.
             EXPECT_STREQ(BREITE, "21cm");
             EXPECT_EQ(HOEHE_ON, 1);
             EXPECT_STREQ(HOEHE, "29.7cm");
             EXPECT_STREQ(D_RAND_L, "5mm");
             EXPECT_STREQ(D_RAND_O, "6mm");
         },
         0},
        {"N values", "#N 0112,3,101in,2in,011cm,,10,,01a,b\n", [] {},
         [] {
             EXPECT_EQ(TITEL_ON, 0);
             EXPECT_EQ(LAYOUT_ON, 1);
             EXPECT_EQ(MODULO_FAKTOR, 2);
             EXPECT_EQ(BLAETTER_FAKTOR, 3);
             // Each slot's first field is the LAY_ON flag, the LAY_BACK flag and the x position in
             // one: "101in" gives 1, 0 and "1in", and "011cm" gives 0, 1 and "1cm". The y position
             // is the next field, and if it is empty before a comma it becomes "0".
             EXPECT_EQ(LAY_ON[0], 1);
             EXPECT_EQ(LAY_BACK[0], 0);
             EXPECT_STREQ(LAY_X[0], "1in");
             EXPECT_STREQ(LAY_Y[0], "2in");
             EXPECT_EQ(LAY_BACK[1], 1);
             EXPECT_STREQ(LAY_X[1], "1cm");
             EXPECT_STREQ(LAY_Y[1], "0");
             EXPECT_EQ(LAY_ON[2], 1);
             EXPECT_STREQ(LAY_X[2], "0");
             EXPECT_EQ(LAY_BACK[3], 1);
             EXPECT_STREQ(LAY_X[3], "a");
             EXPECT_STREQ(LAY_Y[3], "b");
         },
         0},
        {"N short line keeps the slots", "#N 10\n", [] { LAY_ON[0] = 1; setze_text(LAY_X[0], 8, "5mm"); },
         [] {
             EXPECT_EQ(TITEL_ON, 1);
             EXPECT_EQ(LAYOUT_ON, 0);
             // The line ends before the first slot, so the slots keep the values set beforehand.
             // They are not filled with zeros.
             EXPECT_EQ(LAY_ON[0], 1);
             EXPECT_STREQ(LAY_X[0], "5mm");
         },
         0},
        {"I values", "#I 010150,0200,0101\n", [] {},
         [] {
             EXPECT_EQ(EMTEX_SPEC, 0);
             EXPECT_EQ(SKAL_EMTEX, 1);
             // The digits behind the two flags are the number, leading zeros included: "010150" is
             // 0, 1 and 0150, which reads as 150.
             EXPECT_EQ(EM_X, 150);
             EXPECT_EQ(EM_Y, 200);
             EXPECT_EQ(KRANICH_SPEC, 0);
             EXPECT_EQ(CSG_SPEC, 1);
             EXPECT_EQ(EPIC_SPEC, 0);
             EXPECT_EQ(PASTEX_SPEC, 1);
         },
         0},
        {"16-bit settings keep the low bits", "#I 1170000,0300,1111\n", [] {},
         [] { EXPECT_EQ(EM_X, int16_t(70000 - 65536)); }, 0},
        {"text before, blank lines and unknown kinds", "dvi.cnf\n\n#X 17\n  #Z 700\n#\n#Z 600\n", [] {},
         [] { EXPECT_EQ(MAG, 600); }, 0},
        {"a line end as separator", "#Z\n#F 3\n", [] {},
         [] {
             // The line end right after the letter takes the place of the separator, which raises
             // the message. The value is empty, reads as 0 and becomes 1000, and the #F line
             // behind it is still read as a line of its own.
             EXPECT_EQ(MAG, 1000);
             EXPECT_EQ(VERSION, 3);
         },
         1},
        {"P cut to 127 and the next line read", "#P " + std::string(300, 'p') + "\n#Z 750\n", [] {},
         [] {
             EXPECT_EQ(std::string(FONTPATH1), std::string(127, 'p'));
             EXPECT_EQ(MAG, 750);
         },
         0},
        {"bytes from 128 up are kept", "#P C:\\Schrift\xe4tze\n", [] {},
         [] { EXPECT_STREQ(FONTPATH1, "C:\\Schrift\xe4tze"); }, 0},
        {"last line without line end", "#Z 640", [] {}, [] { EXPECT_EQ(MAG, 640); }, 0},
    };
    for (const auto& c : cases) {
        // The order matters: the reset removes what the previous case left, before then sets up
        // this one, and only then is the file read. With before ahead of the reset, its values
        // would be lost.
        settings_reset();
        plat_clear_captured();
        c.before();
        ASSERT_NE(read_text(c.text), 0) << c.what;
        SCOPED_TRACE(c.what);
        c.check();
        EXPECT_EQ(plat_captured_count(), c.boxes);
        if (c.boxes > 0) {
            EXPECT_STREQ(plat_captured_box(0)->text, "Parameterdatei defekt!");
        }
    }
}

TEST_F(ParamFileTest, DefectWarningOnlyForDau) {
    const struct {
        int32_t user;
        int boxes;
    } cases[] = {{DAU, 1}, {LUSER, 0}, {EX, 0}};
    for (const auto& c : cases) {
        settings_reset();
        plat_clear_captured();
        // Has to follow settings_reset, which would otherwise set the user level back to its
        // initial value.
        USER = c.user;
        ASSERT_NE(read_text("#Z-1200\n#M_x\n"), 0);
        EXPECT_EQ(plat_captured_count(), c.boxes) << c.user;
        EXPECT_EQ(MAG, 1200) << c.user;  // "-" is the separator
        EXPECT_STREQ(MISSING, "x") << c.user;
    }
}

TEST_F(ParamFileTest, LineEndingsAreReadAlike) {
    const char* const ends[] = {"\n", "\r\n", "\r"};
    for (const char* e : ends) {
        settings_reset();
        std::string text = std::string("#P C:\\a") + e + "#Z 1200" + e + "#G 0bild" + e + "#R 1cm,2cm,3cm,4cm" + e;
        ASSERT_NE(read_text(text), 0);
        // Tells the three endings apart for the failure text: CR LF has a second character, while
        // a lone CR has the terminating zero there.
        std::string what = e[0] == '\r' ? (e[1] ? "CR LF" : "CR") : "LF";
        EXPECT_STREQ(FONTPATH1, "C:\\a") << what;
        EXPECT_EQ(MAG, 1200) << what;
        EXPECT_EQ(SHOW_IMG, 0) << what;
        EXPECT_STREQ(GRAFIKEN, "bild") << what;
        EXPECT_STREQ(RAND_U, "4cm") << what;
    }
}

TEST_F(ParamFileTest, MissingFileChangesNothing) {
    MAG = 1300;
    std::string name = temp_dir() + "/gibt_es_nicht.cnf";
    EXPECT_EQ(read_parameter_datei(name.c_str()), 0);
    EXPECT_EQ(MAG, 1300);
    EXPECT_EQ(plat_captured_count(), 0);
}

// read_part_str: dest, the position left behind, for len and number.
TEST(ReadPartStr, FieldsOfALine) {
    // A comma ends a field and is consumed. A control character such as a tab or \x01 also ends it
    // but stays in the line, so rest begins with it. Characters beyond len are skipped through the
    // next comma. With number set, an empty field gives "0", but only if a comma follows: an empty
    // line still gives "".
    const struct {
        const char* line;
        int16_t len;
        int16_t number;
        const char* dest;
        const char* rest;
    } cases[] = {
        {"abc,def", 7, 0, "abc", "def"},
        {",def", 7, 1, "0", "def"},
        {",def", 7, 0, "", "def"},
        {"", 7, 1, "", ""},
        {"12000,300", 4, 1, "1200", "300"},
        {"abcdefghij", 4, 0, "abcd", ""},
        {"ab\tcd,e", 7, 0, "ab", "\tcd,e"},
        {"ab\x01,e", 7, 0, "ab", "\x01,e"},
        {"\xe4\xf6\xfc,x", 7, 0, "\xe4\xf6\xfc", "x"},
        {"a b ,c", 7, 0, "a b ", "c"},
        {"abc,", 3, 1, "abc", ""},
        {"abcdef,gh", 3, 0, "abc", "gh"},
    };
    for (const auto& c : cases) {
        char line[64];
        std::strcpy(line, c.line);
        char dest[64];
        // Filled with x so that a missing terminating zero shows up as extra characters in the
        // comparison.
        std::memset(dest, 'x', sizeof dest);
        char* pos = line;
        read_part_str(dest, &pos, c.len, c.number);
        EXPECT_STREQ(dest, c.dest) << c.line;
        EXPECT_STREQ(pos, c.rest) << c.line;
    }
}

TEST(FileChars, CharactersAndTheEndMarker) {
    std::string name = write_text(std::string("a\xff", 2), "chars.bin");
    FHANDLE h = Fopen(name.c_str(), 0);
    ASSERT_NE(h, INVALID_FHANDLE);
    EXPECT_EQ(Fcharget(h), 'a');
    EXPECT_EQ(Fcharget(h), 255);  // a byte, not the end
    int32_t ende = Fcharget(h);
    // The marker lies above every byte value, so the byte 0xFF, read as 255, is not taken for the
    // end. In 16 bits it becomes 65306 - 65536 = -230, the value read_datei_str returns for the
    // end of the file.
    EXPECT_EQ(ende, 0xFF1A);
    EXPECT_EQ(static_cast<int16_t>(ende), -230);
    Fclose(h);
    EXPECT_EQ(Fcharget(INVALID_FHANDLE), 0xFF1A);

    std::string out = temp_dir() + "/put.bin";
    h = Fcreate(out.c_str(), 0);
    ASSERT_NE(h, INVALID_FHANDLE);
    EXPECT_EQ(Fcharput(h, 'z'), 1);
    EXPECT_EQ(Fcharput(h, 0x1E4), 1);  // the low byte
    // Each call adds one line feed, so the empty string writes an empty line.
    write_datei_str(h, "zeile");
    write_datei_str(h, "");
    Fclose(h);
    EXPECT_EQ(file_text(out), "z\xe4zeile\n\n");
    EXPECT_EQ(Fcharput(INVALID_FHANDLE, 'z'), 0);
}

// read_datei_str: the lines and the value that ended each.
TEST(FileChars, LinesWithEveryEnding) {
    std::string name = write_text("eins\ncr\rcrlf\r\n\n\r\rletzte", "lines.txt");
    FHANDLE h = Fopen(name.c_str(), 0);
    ASSERT_NE(h, INVALID_FHANDLE);
    const struct {
        const char* text;
        int16_t ende;
    } want[] = {{"eins", 10}, {"cr", 13}, {"crlf", 13}, {"", 10}, {"", 13}, {"", 13}, {"letzte", -230}, {"", -230}};
    for (const auto& w : want) {
        char line[ZEILEN_PUFFER];
        std::memset(line, 'x', sizeof line);
        EXPECT_EQ(read_datei_str(h, line), w.ende) << w.text;
        EXPECT_STREQ(line, w.text);
    }
    Fclose(h);
}

TEST(FileChars, LongLineIsCutAndTheRestSkipped) {
    std::string name = write_text(std::string(600, 'l') + "\r\nnext\r", "long.txt");
    FHANDLE h = Fopen(name.c_str(), 0);
    ASSERT_NE(h, INVALID_FHANDLE);
    char line[ZEILEN_PUFFER];
    // The call returns the ending of the whole long line, not of the part that fit. It has read
    // past the cut characters and the CR LF, so the next call starts at "next" and not in the
    // middle of the l's.
    EXPECT_EQ(read_datei_str(h, line), 13);
    EXPECT_EQ(std::string(line), std::string(ZEILEN_PUFFER - 1, 'l'));
    EXPECT_EQ(read_datei_str(h, line), 13);
    EXPECT_STREQ(line, "next");
    EXPECT_EQ(read_datei_str(h, line), -230);
    Fclose(h);
}

}  // namespace

// The programs the file names (Ghostscript, the font maker, the editor)
// by a full path or by a bare name for the search path; a name relative to
// the current folder leaves its line unapplied, and one message says so
// for the whole file, however many such lines it has.
TEST_F(ParamFileTest, ProgramsOnlyByFullPathOrBareName) {
    // An empty file is enough, as only its name is used. plat_voller_dateiname turns that into the
    // full path the "full paths" case needs.
    std::string datei = write_temp_file({}, "programm.exe");
    char voll[512];
    ASSERT_EQ(plat_voller_dateiname(datei.c_str(), voll, sizeof voll), 1);
    const std::string abs = voll;
    const struct {
        const char* what;
        std::string text;
        // A refused line leaves the earlier value, recognisable by "-vorher". An empty value is
        // different: "#H " and "#E " clear their settings.
        std::string gs, maker, editor;  // the settings afterwards
        int boxes;
    } cases[] = {
        {"Ghostscript in the current folder", "#H ./evil.sh\n", "gs-vorher", "maker-vorher", "ed-vorher", 1},
        {"font maker in a folder below", "#K sub/evil.sh %n\n", "gs-vorher", "maker-vorher", "ed-vorher", 1},
        {"editor one folder up", "#E ../evil %f %l\n", "gs-vorher", "maker-vorher", "ed-vorher", 1},
        {"quoted and relative", "#K \"./my maker\" %n\n", "gs-vorher", "maker-vorher", "ed-vorher", 1},
        {"all three: one message, the rest of the file read", "#H ./a\n#K ./b %n\n#E ./c %f\n#Z 700\n", "gs-vorher",
         "maker-vorher", "ed-vorher", 1},
        {"bare names for the search path", "#H gs\n#K mktexpk %n\n#E ed +%l %f\n", "gs", "mktexpk %n", "ed +%l %f", 0},
        {"full paths", "#H " + abs + "\n#K " + abs + " %n\n#E \"" + abs + "\" %f\n", abs, abs + " %n",
         "\"" + abs + "\" %f", 0},
        {"no program switches it off", "#H \n#E \n", "", "maker-vorher", "", 0},
    };
    char text[256];
    // The expected message comes from the same string table as the program's texts, so a change of
    // its wording does not break this test.
    plat_load_string(3264, text, sizeof text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings_reset();
        plat_clear_captured();
        // Set after the reset and before the read, so that a line left unapplied can be told from
        // one that emptied its setting.
        setze_text(GHOSTSCRIPT, sizeof GHOSTSCRIPT, "gs-vorher");
        setze_text(FONT_MAKER, sizeof FONT_MAKER, "maker-vorher");
        setze_text(EDITOR, sizeof EDITOR, "ed-vorher");
        ASSERT_NE(read_text(c.text), 0);
        EXPECT_EQ(std::string(GHOSTSCRIPT), c.gs);
        EXPECT_EQ(std::string(FONT_MAKER), c.maker);
        EXPECT_EQ(std::string(EDITOR), c.editor);
        // Shows that reading goes on after refused lines: the #Z line stands behind three of them
        // and still takes effect.
        if (c.text.find("#Z 700") != std::string::npos) EXPECT_EQ(MAG, 700);
        ASSERT_EQ(plat_captured_count(), c.boxes);
        if (c.boxes > 0) EXPECT_STREQ(plat_captured_box(0)->text, text);
    }
}
