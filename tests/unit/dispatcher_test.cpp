// The command dispatcher: options change the settings, file names open
// documents (without windows here), print ranges reach the print hook.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/param_file.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/dispatcher.h"
#include "engine/document.h"
#include "fonts/missing.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tools/display_headless.h"

namespace {

// Sends command lines through process_cmd and reads the outcome from the global settings, the list
// of headless documents, the recorded print requests and the captured boxes. The settings and
// these records outlive a command, so the fixture clears them around each test, and most table
// loops clear what they need before each case. A command runs from left to right: options set
// values, a file name opens a document with what has been set so far, and a print range applies to
// the next file.
const uintptr_t FRAME = 77;

// A path as the opened document holds it: with backslashes.
std::string tos(std::string p) {
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

class DispatcherTest : public ::testing::Test {
  protected:
    // MISSING is set after settings_reset, so that the reset cannot replace the path in the
    // temporary directory. The two DVI files are written anew for each test, with five and two
    // pages.
    void SetUp() override {
        settings_reset();
        std::string m = temp_dir() + "/dispatcher_missing.fnt";
        setze_text(MISSING, sizeof MISSING, m.c_str());
        plat_capture_boxes(1, 0);
        plat_clear_captured();
        plat_abandon_after(-1);
        headless_forget_docs();
        headless_calls = HEADLESS_CALLS();
        headless_forget_print_requests();
        a_dvi = write_temp_file(simple_dvi(5), "disp_a.dvi");
        b_dvi = write_temp_file(simple_dvi(2, 10), "disp_b.dvi");
    }
    void TearDown() override {
        // The documents are freed while the list still yields their pointers; forgetting them
        // first would leave nothing to free them by.
        for (int i = 0; i < headless_doc_count(); i++) FreeDoc(headless_doc(i));
        headless_forget_docs();
        if (miss) close_miss();
        headless_forget_print_requests();
        plat_set_memory_budget(0);
        plat_capture_boxes(0, 0);
        plat_clear_captured();
        settings_reset();
    }
    // "a.dvi" and "b.dvi" in a command stand for the two test files.
    void run(std::string cmd) {
        for (auto rep : {std::make_pair(std::string("a.dvi"), a_dvi), std::make_pair(std::string("b.dvi"), b_dvi)}) {
            // The search goes on behind the inserted path, because that path itself ends in
            // "a.dvi" or "b.dvi"; starting at the same place again would replace for ever.
            for (size_t at = cmd.find(rep.first); at != std::string::npos; at = cmd.find(rep.first, at + rep.second.size()))
                cmd.replace(at, rep.first.size(), rep.second);
        }
        // process_cmd gets a zero-terminated buffer of its own that it may write to, not the
        // string's storage.
        std::vector<char> text(cmd.begin(), cmd.end());
        text.push_back(0);
        EXPECT_EQ(process_cmd(1, text.data(), FRAME), 0);
    }
    std::string a_dvi, b_dvi;
};

// Everything that the settings hold, as the parameter file and the three
// print flags that it does not carry.
std::string snapshot() {
    // The settings are written out as a parameter file and read back in blocks of 512 bytes. If
    // the file cannot be opened, only the flags and PARA_DAT remain in the result, so a comparison
    // would then cover no more than those.
    std::string name = temp_dir() + "/dispatcher_snapshot.cnf";
    write_parameter_datei(name.c_str());
    std::string out;
    FHANDLE h = Fopen(name.c_str(), 0);
    char buf[512];
    int32_t n;
    while (h != INVALID_FHANDLE && (n = Fread(h, sizeof buf, buf)) > 0) out.append(buf, static_cast<size_t>(n));
    if (h != INVALID_FHANDLE) Fclose(h);
    return out + std::to_string(ADD_BLAETTER_DRUCK) + std::to_string(UNSORT_DRUCK) + std::to_string(REVERS_DRUCK) +
           PARA_DAT;
}

struct OptionCase {
    const char* cmd;
    // Run after the command, so it sees the settings as the command left them.
    std::function<void()> check;
};

TEST_F(DispatcherTest, OptionsChangeTheSettings) {
    // Refused values leave the default: 1000 for MAG, 50 for TOLERANZ, 101 for the resolutions. -t
    // multiplies by ten, so 3 gives 30, while 5000 would give 50000, above 32767. Texts are cut to
    // their fields: 8 characters for BREITE, 7 for RAND_L, 15 for TREIBER_NAME. Of two font paths
    // the later one stays.
    const OptionCase cases[] = {
        {"-m1200", [] { EXPECT_EQ(MAG, 1200); }},
        {"-M1200x", [] { EXPECT_EQ(MAG, 1200); }},
        {"-m0", [] { EXPECT_EQ(MAG, 1000); }},
        {"-m-5", [] { EXPECT_EQ(MAG, 1000); }},
        {"-m", [] { EXPECT_EQ(MAG, 1000); }},
        // Outside 10 to 32767 the engine cannot compute: refused, MAG stays.
        {"-m99999999999", [] { EXPECT_EQ(MAG, 1000); }},
        {"-m9", [] { EXPECT_EQ(MAG, 1000); }},
        {"-m10", [] { EXPECT_EQ(MAG, 10); }},
        {"-m32767", [] { EXPECT_EQ(MAG, 32767); }},
        {"-m32768", [] { EXPECT_EQ(MAG, 1000); }},
        {"-t3", [] { EXPECT_EQ(TOLERANZ, 30); }},
        {"-t0", [] { EXPECT_EQ(TOLERANZ, 50); }},
        {"-t5000", [] { EXPECT_EQ(TOLERANZ, 50); }},  // 50000 is no 16-bit value
        {"-zl3", [] { EXPECT_EQ(VERSION, EM_TEX); }},
        {"-ZL4", [] { EXPECT_EQ(VERSION, DIRECT_TEX); }},
        {"-zl", [] { EXPECT_EQ(VERSION, KRANICH_TEX); }},
        {"-zl9", [] { EXPECT_EQ(VERSION, 9); }},  // no range test, as in the parameter file
        {"-zr300 -zS360", [] {
             EXPECT_EQ(H_DPI, 300);
             EXPECT_EQ(V_DPI, 360);
         }},
        {"-zr0 -zs-3", [] {
             EXPECT_EQ(H_DPI, 101);
             EXPECT_EQ(V_DPI, 101);
         }},
        {"-zw21cm", [] {
             EXPECT_STREQ(BREITE, "21cm");
             EXPECT_EQ(BREITE_ON, 1);
         }},
        {"-p29.7cm", [] {
             EXPECT_STREQ(HOEHE, "29.7cm");
             EXPECT_EQ(HOEHE_ON, 1);
         }},
        {"-zw123456789cm", [] { EXPECT_STREQ(BREITE, "12345678"); }},
        {"-fC:\\fonts -FD:\\zwei", [] { EXPECT_STREQ(FONTPATH1, "D:\\zwei"); }},
        {"-gbilder -h2cm -v3cm -l5mm -o6mm", [] {
             EXPECT_STREQ(GRAFIKEN, "bilder");
             EXPECT_STREQ(RAND_L, "2cm");
             EXPECT_STREQ(RAND_O, "3cm");
             EXPECT_STREQ(D_RAND_L, "5mm");
             EXPECT_STREQ(D_RAND_O, "6mm");
         }},
        {"-h1234567890in", [] { EXPECT_STREQ(RAND_L, "1234567"); }},
        {"-aout.prn", [] {
             EXPECT_STREQ(PRINT_FILE, "out.prn");
             EXPECT_EQ(DATEI_DRUCKEN, 1);
         }},
        {"-d -r -u", [] {
             EXPECT_EQ(ADD_BLAETTER_DRUCK, 1);
             EXPECT_EQ(REVERS_DRUCK, 1);
             EXPECT_EQ(UNSORT_ON, 1);
             EXPECT_EQ(UNSORT_DRUCK, 1);
         }},
        {"-q", [] { EXPECT_EQ(USER, EX); }},
        {"-zicx", [] { EXPECT_STREQ(TREIBER_NAME, "cx"); }},
        {"-ZIabcdefghijklmnopqrs", [] { EXPECT_STREQ(TREIBER_NAME, "abcdefghijklmno"); }},
        {"  -m1100\t-t2  ", [] {
             EXPECT_EQ(MAG, 1100);
             EXPECT_EQ(TOLERANZ, 20);
         }},
    };
    for (const auto& c : cases) {
        settings_reset();
        // Set back for each case, as the open dialog is expected to be requested exactly once per
        // command without a file name.
        headless_calls = HEADLESS_CALLS();
        run(c.cmd);
        SCOPED_TRACE(c.cmd);
        c.check();
        EXPECT_EQ(headless_doc_count(), 0);
        EXPECT_EQ(headless_calls.open_dialog_requests, 1);  // nothing opened
    }
}

TEST_F(DispatcherTest, OptionsWithoutMeaningChangeNothing) {
    const char* const cases[] = {"-c -i -j -k -s -w -x -y", "-z -zq -za -zx17", "- -9 -# -\xe4", "", "   "};
    for (const char* cmd : cases) {
        settings_reset();
        headless_calls = HEADLESS_CALLS();
        // Taken after the reset, so the comparison also notices an option that sets a value back
        // to something other than its default.
        std::string vorher = snapshot();
        run(cmd);
        EXPECT_EQ(snapshot(), vorher) << cmd;
        EXPECT_EQ(headless_calls.open_dialog_requests, 1) << cmd;
    }
    // A null command line is accepted like an empty one: the result is 0 and no box appears.
    EXPECT_EQ(process_cmd(1, nullptr, FRAME), 0);
    EXPECT_EQ(plat_captured_count(), 0);
}

TEST_F(DispatcherTest, FileOpensADocument) {
    run("-m1200 a.dvi");
    ASSERT_EQ(headless_doc_count(), 1);
    DVI_DOC* doc = headless_doc(0);
    EXPECT_EQ(last_doc(), doc);
    EXPECT_EQ(last_open_result(), 1);
    EXPECT_EQ(std::string(doc->datei), tos(a_dvi));
    EXPECT_EQ(doc->mag, 1200);  // the postamble says 1000
    EXPECT_EQ(MAG, 1200);       // and later documents get it too
    EXPECT_EQ(doc->status.reading, 0u);
    EXPECT_EQ(headless_calls.open_dialog_requests, 0);
    EXPECT_TRUE(headless_print_requests().empty());
    // No -m this time: the 1200 of the first command is still in MAG and must reach the second
    // document.
    run("b.dvi");
    ASSERT_EQ(headless_doc_count(), 2);
    EXPECT_EQ(headless_doc(1)->mag, 1200);
    EXPECT_EQ(last_doc(), headless_doc(1));
}

// What reaches the printer: the pages of the range as physical indices
// in the order asked for, for the next file only. Page numbers are
// positions here (the default; a.dvi has five pages, b.dvi two).
TEST_F(DispatcherTest, PrintRanges) {
    // Positions count from 0, so a.dvi has 0 to 4, and -B3 -E5 yields 3 and 4 because 5 is past
    // the end. A lone -b runs to the last page and a lone -e starts at the first. -n drops the
    // print request, wherever it stands before the file, but the document still opens.
    const struct {
        const char* cmd;
        int docs;
        int doc;                      // the document printed; -1 none
        std::vector<int32_t> seiten;  // physical indices, in print order
        int16_t doppelt;
    } cases[] = {
        {"-B3 -E5 a.dvi", 1, 0, {3, 4}, 0},
        {"-B3 -E5 -R a.dvi", 1, 0, {4, 3}, 0},
        {"-B3 -N a.dvi", 1, -1, {}, 0},
        {"-n -b3 a.dvi", 1, -1, {}, 0},
        {"-b3 a.dvi b.dvi", 2, 0, {3, 4}, 0},
        {"-e2 a.dvi", 1, 0, {0, 1, 2}, 0},
        {"-b0 -e-1 a.dvi", 1, 0, {0, 1, 2, 3, 4}, 0},
        {"-b2 -d -u a.dvi", 1, 0, {2, 3, 4}, 1},
        {"-b3 -r a.dvi", 1, 0, {4, 3}, 0},  // from the last page back to 3
        {"-b3 a.dvi -e7 b.dvi", 2, 0, {3, 4}, 0},
        {"a.dvi -b1 b.dvi", 2, 1, {1}, 0},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < headless_doc_count(); i++) FreeDoc(headless_doc(i));
        headless_forget_docs();
        headless_forget_print_requests();
        settings_reset();
        std::string m = temp_dir() + "/dispatcher_missing.fnt";
        setze_text(MISSING, sizeof MISSING, m.c_str());
        // Emptied so that the printer message found at the end belongs to this case. It is
        // compared only where the printed document was the last one opened, so that no later
        // opening comes in between.
        plat_set_info_text("");
        run(c.cmd);
        SCOPED_TRACE(c.cmd);
        ASSERT_EQ(headless_doc_count(), c.docs);
        const std::vector<HEADLESS_DRUCK>& d = headless_print_requests();
        if (c.doc < 0) {
            EXPECT_TRUE(d.empty());
            continue;
        }
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].doc, headless_doc(c.doc));
        EXPECT_EQ(d[0].seiten, c.seiten);
        EXPECT_EQ(d[0].doppelt, c.doppelt);
        // Without a printer the request is refused, and the protocol says so.
        if (c.doc == c.docs - 1) EXPECT_STREQ(plat_info_text(), "Kein Drucker: es wird nichts gedruckt!");
    }
}

// Pages numbered 3, 1, 2, 1, 5 (a restart of the numbering): by number,
// or in file order with -u; backwards with -r; by position when pages
// are counted physically (position 12 of "#F").
TEST_F(DispatcherTest, PrintRangeOrder) {
    DviWriter w;
    w.pre();
    for (int32_t nr : {3, 1, 2, 1, 5}) {
        w.bop(nr);
        w.eop();
    }
    std::string dvi = write_temp_file(w.finish(), "disp_order.dvi");
    // seiten holds positions, not page numbers. Numbers 1 to 3 sit at positions 1, 3, 2 and 0 once
    // sorted, with the two pages numbered 1 kept in file order; -r turns exactly this list round.
    // With physikal set, -b1 -e3 means positions 1 to 3 whatever their numbers are.
    const struct {
        std::string cmd;
        bool physikal;
        std::vector<int32_t> seiten;
    } cases[] = {
        {"-b1 -e3", false, {1, 3, 2, 0}},
        {"-b1 -e3 -r", false, {0, 2, 3, 1}},
        {"-b1 -e3 -u", false, {0, 1, 2, 3}},
        {"-b1 -e3 -u -r", false, {3, 2, 1, 0}},
        {"-b5 -e5", false, {4}},
        {"-b1 -e3", true, {1, 2, 3}},
        {"-b1 -e3 -r", true, {3, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd + (c.physikal ? " physical" : ""));
        for (int i = 0; i < headless_doc_count(); i++) FreeDoc(headless_doc(i));
        headless_forget_docs();
        headless_forget_print_requests();
        settings_reset();
        // Must follow settings_reset and precede run, as the command is interpreted with the value
        // found then.
        PHYSIKAL = c.physikal;
        run(c.cmd + " " + dvi);
        const std::vector<HEADLESS_DRUCK>& d = headless_print_requests();
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].seiten, c.seiten);
    }
}

// A range without a page prints nothing and says so.
TEST_F(DispatcherTest, PrintRangeWithoutPages) {
    plat_set_info_text("");
    run("-b7 -e9 a.dvi");
    EXPECT_TRUE(headless_print_requests().empty());
    EXPECT_STREQ(plat_info_text(), "Im Druckbereich liegt keine Seite!");
}

// With unsorted pages the start page stays the one shown; TeX's page
// numbers count here (pages 1 to 5 are at positions 0 to 4).
TEST_F(DispatcherTest, StartPageForEveryDocument) {
    // shown is a position, so page 3 is expected at 2 and page 5 at 4. -n only takes back the
    // printing: the start page given by -B5 stays, and it holds for both files of the command.
    const struct {
        const char* cmd;
        int32_t shown;
    } cases[] = {
        {"-u -b3 a.dvi a.dvi", 2},
        {"-u -B5 -n a.dvi a.dvi", 4},
        {"-u a.dvi a.dvi", 0},       // page 0 does not exist: the first
        {"-u -b99 a.dvi a.dvi", 0},  // nor does page 99
    };
    for (const auto& c : cases) {
        for (int i = 0; i < headless_doc_count(); i++) FreeDoc(headless_doc(i));
        headless_forget_docs();
        settings_reset();
        std::string m = temp_dir() + "/dispatcher_missing.fnt";
        setze_text(MISSING, sizeof MISSING, m.c_str());
        PHYSIKAL = 0;
        run(c.cmd);
        ASSERT_EQ(headless_doc_count(), 2) << c.cmd;
        EXPECT_EQ(last_open_result(), 1) << c.cmd;
        EXPECT_EQ(headless_doc(0)->dseite, c.shown) << c.cmd;
        EXPECT_EQ(headless_doc(1)->dseite, c.shown) << c.cmd;
    }
}

TEST_F(DispatcherTest, ReductionFactorForTheDocuments) {
    // The expected factors fit the remainder by 32: 35 leaves 3, while 32 leaves 0, which counts
    // as no factor.
    const struct {
        const char* cmd;
        uint32_t faktor;
    } cases[] = {
        {"-za3 a.dvi", 3},
        {"-ZA35 a.dvi", 3},
        {"-za0 a.dvi", 1},   // the default of 101 dpi on a 72 dpi screen
        {"-za32 a.dvi", 1},  // no factor 0: the default stays
        {"a.dvi", 1},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < headless_doc_count(); i++) FreeDoc(headless_doc(i));
        headless_forget_docs();
        // settings_reset is not called in this loop, so the third case also shows that the factor
        // 3 of the command before does not carry over.
        run(c.cmd);
        ASSERT_EQ(headless_doc_count(), 1) << c.cmd;
        EXPECT_EQ(headless_doc(0)->status.hfaktor, c.faktor) << c.cmd;
        EXPECT_EQ(headless_doc(0)->status.vfaktor, c.faktor) << c.cmd;
    }
}

TEST_F(DispatcherTest, PathWithABlankGivesTwoFileNames) {
    std::string dir = temp_dir() + "/mit blank.dvi";
    std::vector<char> text(dir.begin(), dir.end());
    text.push_back(0);
    process_cmd(1, text.data(), FRAME);
    ASSERT_EQ(headless_doc_count(), 2);
    EXPECT_EQ(std::string(headless_doc(0)->datei), tos(temp_dir() + "/mit"));
    EXPECT_STREQ(headless_doc(1)->datei, "blank.dvi");
    EXPECT_EQ(last_open_result(), 0);  // neither file exists
    EXPECT_EQ(headless_calls.open_dialog_requests, 0);  // the windows were made
    ASSERT_GE(plat_captured_count(), 2);
    EXPECT_EQ(std::string(plat_captured_box(0)->text),
              std::string("Kann Datei nicht öffnen! (Falscher Pfad?)\n") + headless_doc(0)->datei);
}

// Double quotes group a name with blanks into one token, wherever they
// stand in it; a file that cannot be opened marks its window for closing.
TEST_F(DispatcherTest, QuotesGroupANameWithBlanks) {
    std::string blank = write_temp_file(simple_dvi(3), "mit blank.dvi");
    struct Fall {
        std::string cmd;
        std::vector<std::string> dateien;  // as the documents hold them
        std::vector<int> offen;             // opened (1) or marked for closing (0)
    };
    std::string ohne = temp_dir() + "/gibt es nicht.dvi";
    const Fall faelle[] = {
        {"\"" + blank + "\"", {tos(blank)}, {1}},
        {"-m1200 \"" + blank + "\" b.dvi", {tos(blank), tos(b_dvi)}, {1, 1}},
        {temp_dir() + "/\"mit blank\".dvi", {tos(blank)}, {1}},
        {"\"" + ohne + "\" a.dvi", {tos(ohne), tos(a_dvi)}, {0, 1}},
        {"\"\" a.dvi", {tos(a_dvi)}, {1}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.cmd);
        for (int i = 0; i < headless_doc_count(); i++) FreeDoc(headless_doc(i));
        headless_forget_docs();
        run(c.cmd);
        ASSERT_EQ(headless_doc_count(), static_cast<int>(c.dateien.size()));
        for (int i = 0; i < headless_doc_count(); i++) {
            EXPECT_EQ(std::string(headless_doc(i)->datei), c.dateien[i]);
            EXPECT_EQ(headless_doc(i)->close_pending, c.offen[i] ? 0 : 1);
            EXPECT_EQ(headless_doc(i)->seiten != nullptr, c.offen[i] == 1);
        }
    }
}

TEST_F(DispatcherTest, AtMostThirtyTokens) {
    std::string cmd;
    // With 29 times -q, -m1500 is the thirtieth token and still counts; a.dvi is the thirty-first
    // and is dropped, so the open dialog is requested as if no file had been named.
    for (int i = 0; i < 29; i++) cmd += "-q ";
    run(cmd + "-m1500 a.dvi");
    EXPECT_EQ(MAG, 1500);
    EXPECT_EQ(headless_doc_count(), 0);
    EXPECT_EQ(headless_calls.open_dialog_requests, 1);
}

TEST_F(DispatcherTest, ParameterFileOption) {
    std::string cnf = temp_dir() + "/dispatcher.cnf";
    // The first two lines supply the 1500 and 3 expected below. The path in the third must not end
    // up in PARA_DAT, which is to name the file given with the option.
    std::string text = "#Z 1500\n#F 3\n#P C:\\aus\\datei\n";
    write_temp_file(std::vector<uint8_t>(text.begin(), text.end()), "dispatcher.cnf");
    std::string fehlt = temp_dir() + "/fehlt.cnf";
    std::string voll = tos(cnf);  // the full path, in the data model's form
    // Where the parameter file cannot be read, or -zd is not the first token, VERSION stays 1 and
    // PARA_DAT stays "dvi.cnf", yet the other options still apply. Not even the absent file raises
    // a box, as the count after the loop shows.
    const struct {
        std::string cmd;
        int32_t mag;
        int32_t version;
        std::string para_dat;
    } cases[] = {
        {"-ZD" + cnf, 1500, 3, voll},
        {"-zd" + cnf + " -m1200 -zl2", 1200, 2, voll},  // the options after it win
        {"-zd" + fehlt + " -m1200", 1200, 1, "dvi.cnf"},
        {"-m1300 -ZD" + cnf, 1300, 1, "dvi.cnf"},  // only as the first token
        {"-ZD", 1000, 1, "dvi.cnf"},
    };
    for (const auto& c : cases) {
        settings_reset();
        run(c.cmd);
        EXPECT_EQ(MAG, c.mag) << c.cmd;
        EXPECT_EQ(VERSION, c.version) << c.cmd;
        EXPECT_EQ(std::string(PARA_DAT), c.para_dat) << c.cmd;
    }
    EXPECT_EQ(plat_captured_count(), 0);
}

TEST_F(DispatcherTest, NoMemoryForTheRecord) {
    // One byte is too little for the document's record, so nothing enters the list and last_doc
    // stays null. The command then counts as having opened nothing, which is why the open dialog
    // is requested besides the single message box.
    plat_set_memory_budget(1);
    run("a.dvi");
    plat_set_memory_budget(0);
    EXPECT_EQ(headless_doc_count(), 0);
    EXPECT_EQ(last_doc(), nullptr);
    EXPECT_EQ(headless_calls.open_dialog_requests, 1);
    ASSERT_EQ(plat_captured_count(), 1);
    EXPECT_STREQ(plat_captured_box(0)->text, "Zuwenig Speicher");
}

}  // namespace
