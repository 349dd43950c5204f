// Runtime services: boxes by user level, protocol lines in the info line
// and the protocol file, file primitives, the yield and the hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>


#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "tests/support/captured_boxes.h"
#include "tests/support/dvi_writer.h"

namespace {

// The test folder; the data model's backslash joins the names.
std::string tmp(const char* name) { return temp_dir() + "\\" + name; }

// Reads through the runtime's own Fopen and Fread in pieces of up to 256 bytes until a read gives
// nothing more. A file that can't be opened comes back as "<missing>", so a failed comparison
// tells it from an empty file.
std::string file_contents(const std::string& name) {
    FHANDLE h = Fopen(name.c_str(), 0);
    if (h == INVALID_FHANDLE) return "<missing>";
    std::string out;
    char buf[256];
    int32_t n;
    while ((n = Fread(h, sizeof buf, buf)) > 0) out.append(buf, static_cast<size_t>(n));
    Fclose(h);
    return out;
}

// Gives each test a fresh document whose info line buffer is the fixture's own array, so a test
// can look at the raw bytes as well as at the text on display. doc->ph stays 0 until
// open_protocol() sets it.
class RuntimeTest : public MitBoxenTest {
  protected:
    void SetUp() override {
        MitBoxenTest::SetUp();
        doc.reset(new DVI_DOC());
        std::memset(info, 0, sizeof info);
        doc->info = info;
    }
    // Closes a protocol file the test left open. protocol() has set ph back to 0 by then if it
    // ran, so the handle is not closed twice.
    void TearDown() override {
        if (doc->ph != 0) Fclose(doc->ph);
        MitBoxenTest::TearDown();
    }
    // May be called again after protocol(): the name is the same each time, and the tests that
    // reopen it count on Fcreate starting with an empty file. The assertion leaves just this
    // helper, not the test that called it.
    void open_protocol() {
        doc->ph = Fcreate(tmp("test.prt").c_str(), 0);
        ASSERT_NE(doc->ph, INVALID_FHANDLE);
    }
    // Ends the protocol: the file is closed before it is read back, so that all of it is there.
    // Further protocol lines need open_protocol() first.
    std::string protocol() {
        Fclose(doc->ph);
        doc->ph = 0;
        return file_contents(tmp("test.prt"));
    }
    std::unique_ptr<DVI_DOC> doc;
    // Room for 127 characters and the terminating zero.
    char info[128];
};

const int16_t TEXT = 3214;  // "Zuwenig Speicher"
// A number without a text: load_text gives the empty string for it.
const int16_t NO_TEXT = 3207;

// Which services show a box at which user level, and what they return.
TEST_F(RuntimeTest, BoxesFollowTheUserLevel) {
    enum Call { WARNING, ERROR, FRAGE, FATAL };
    // For FRAGE, def 0 makes Yes the default button and def 1 makes No the default. The result is
    // 1 when the answer is the default and 0 otherwise, so No gives 0 with def 0 but 1 with def 1.
    // At EX no box appears and the result is 1, whatever answer is set up.
    struct {
        int32_t user;
        Call call;
        int16_t def;
        int answer;  // captured answer, 0 = default button
        int boxes;
        int kind;
        int32_t result;
    } cases[] = {
        {DAU, WARNING, 0, 0, 1, BOX_WARNING, 0},
        {LUSER, WARNING, 0, 0, 0, 0, 0},
        {EX, WARNING, 0, 0, 0, 0, 0},
        {DAU, ERROR, 0, 0, 1, BOX_WARNING, 42},
        {LUSER, ERROR, 0, 0, 1, BOX_WARNING, 42},
        {EX, ERROR, 0, 0, 0, 0, 42},
        {DAU, FATAL, 0, 0, 1, BOX_WARNING, 0},
        {LUSER, FATAL, 0, 0, 1, BOX_WARNING, 0},
        {EX, FATAL, 0, 0, 0, 0, 0},
        {DAU, FRAGE, 0, ANSWER_YES, 1, BOX_QUESTION_YES, 1},
        {DAU, FRAGE, 0, ANSWER_NO, 1, BOX_QUESTION_YES, 0},
        {DAU, FRAGE, 1, ANSWER_NO, 1, BOX_QUESTION_NO, 1},
        {DAU, FRAGE, 1, ANSWER_YES, 1, BOX_QUESTION_NO, 0},
        {LUSER, FRAGE, 1, 0, 1, BOX_QUESTION_NO, 1},
        {LUSER, FRAGE, 0, ANSWER_NO, 1, BOX_QUESTION_YES, 0},
        {EX, FRAGE, 0, ANSWER_NO, 0, 0, 1},
        {EX, FRAGE, 1, ANSWER_YES, 0, 0, 1},
    };
    for (const auto& c : cases) {
        USER = c.user;
        plat_capture_boxes(1, c.answer);
        // Each case counts its boxes from zero.
        plat_clear_captured();
        // Warning and Tos_Fatal give no value here, so this 0 is what their rows expect as the
        // result.
        int32_t result = 0;
        switch (c.call) {
            case WARNING: Warning(TEXT); break;
            case ERROR: result = Error(TEXT, 42); break;
            case FRAGE: result = Frage(TEXT, c.def); break;
            case FATAL: Tos_Fatal(doc.get(), 7, TEXT); break;
        }
        std::string what = "call " + std::to_string(c.call) + " user " + std::to_string(c.user) +
                           " def " + std::to_string(c.def) + " answer " + std::to_string(c.answer);
        EXPECT_EQ(result, c.result) << what;
        // Has to end the test on a mismatch, since the lines below use box 0.
        ASSERT_EQ(plat_captured_count(), c.boxes) << what;
        if (c.boxes == 0) continue;
        EXPECT_STREQ(plat_captured_box(0)->text, "Zuwenig Speicher") << what;
        EXPECT_EQ(plat_captured_box(0)->kind, c.kind) << what;
    }
}

TEST_F(RuntimeTest, NumberWithoutTextShowsNoBox) {
    USER = DAU;
    // The answer No would make Frage return 0 if it asked; the 1 below shows that the default was
    // taken without a box.
    plat_capture_boxes(1, ANSWER_NO);
    Warning(NO_TEXT);
    EXPECT_EQ(Error(NO_TEXT, -1), -1);
    EXPECT_EQ(Frage(NO_TEXT, 0), 1);
    open_protocol();
    Tos_Fatal(doc.get(), 0, NO_TEXT);
    EXPECT_EQ(plat_captured_count(), 0);
    EXPECT_EQ(protocol(), "\r\n");  // an empty protocol line
    char buf[256];
    // Filled with 'x' so that the empty string can come only from load_text itself.
    std::memset(buf, 'x', sizeof buf);
    load_text(NO_TEXT, buf);
    EXPECT_STREQ(buf, "");
}

TEST_F(RuntimeTest, FatalWritesProtocolLineEvenAtEx) {
    USER = EX;
    open_protocol();
    // Left open without a line end: Tos_Fatal puts its text behind it and finishes the line, which
    // also sets info_len back to 0.
    Message(doc.get(), "Seite 3: ");
    Tos_Fatal(doc.get(), 0, 3220);
    EXPECT_EQ(plat_captured_count(), 0);
    EXPECT_STREQ(plat_info_text(), "Seite 3: Die ist keine DVI-Datei!");
    EXPECT_EQ(protocol(), "Seite 3: Die ist keine DVI-Datei!\r\n");
    EXPECT_EQ(doc->info_len, 0);
}

TEST_F(RuntimeTest, ProtocolLineFromPieces) {
    open_protocol();
    Message(doc.get(), "Lese Seite ");
    // The length of "Lese Seite " with its trailing blank; the next piece goes there.
    EXPECT_EQ(doc->info_len, 11);
    WriteLN(doc.get(), "12");
    EXPECT_STREQ(plat_info_text(), "Lese Seite 12");
    EXPECT_EQ(doc->info_len, 0);
    Message(doc.get(), "offen");  // stays in the buffer
    // An empty piece still ends the line, so the waiting "offen" is shown and written.
    WriteLN(doc.get(), "");
    EXPECT_STREQ(plat_info_text(), "offen");
    EXPECT_EQ(protocol(), "Lese Seite 12\r\noffen\r\n");
}

// What reaches the info line and what reaches the protocol file.
TEST_F(RuntimeTest, InfoLineKeepsPrintableBytesUpTo127) {
    // The info line is cut at 127 bytes and drops control characters, while the file gets each
    // byte: 100 'a' and 50 'b' show as 100 'a' and 27 'b', but all 150 are in the protocol.
    struct {
        std::string message, line, info;
    } cases[] = {
        {std::string(100, 'a'), std::string(50, 'b'), std::string(100, 'a') + std::string(27, 'b')},
        {"", std::string(127, 'c'), std::string(127, 'c')},
        {"", std::string(128, 'c'), std::string(127, 'c')},
        {"a\tb\x01", "c\rd\n", "abcd"},
        {"\x1f", "\xe4\xfc\x80 ", "\xe4\xfc\x80 "},  // bytes from 128 up are kept
    };
    for (const auto& c : cases) {
        // Reopened for each case because protocol() closes the file.
        open_protocol();
        Message(doc.get(), c.message.c_str());
        WriteLN(doc.get(), c.line.c_str());
        EXPECT_EQ(std::string(plat_info_text()), c.info) << c.message << c.line;
        EXPECT_EQ(std::string(info), c.info);
        EXPECT_EQ(protocol(), c.message + c.line + "\r\n");
    }
}

// Two documents in two windows: the info line shows the lines of the
// window it belongs to (or of any, while it belongs to none); a line of
// the other stays in that document's buffer.
TEST_F(RuntimeTest, InfoLineShowsItsOwnWindowsLines) {
    char info2[128] = {};
    DVI_DOC zweites{};
    zweites.info = info2;
    doc->wh = 11;
    zweites.wh = 22;
    // The order of the rows matters: where a line belongs to the other window, the text expected
    // is the one the row before left on display.
    struct {
        uintptr_t fenster;
        DVI_DOC* von;
        const char* zeile;
        const char* gezeigt;
    } faelle[] = {
        {0, doc.get(), "Seite 1 von 3", "Seite 1 von 3"},
        {0, &zweites, "Seite 1 von 1", "Seite 1 von 1"},
        {11, doc.get(), "Seite 2 von 3", "Seite 2 von 3"},
        {11, &zweites, "Seite 1 geändert", "Seite 2 von 3"},
        {22, &zweites, "Seite 1 von 1", "Seite 1 von 1"},
        {22, doc.get(), "Seite 3 von 3", "Seite 1 von 1"},
    };
    for (const auto& f : faelle) {
        plat_info_fenster(f.fenster);
        WriteLN(f.von, f.zeile);
        EXPECT_STREQ(plat_info_text(), f.gezeigt) << f.fenster << " " << f.zeile;
        // The document's own buffer takes the line whether or not it was shown.
        EXPECT_STREQ(f.von->info, f.zeile);
    }
    // Back to no window, so that the lines of later tests are shown whatever their document's wh
    // is.
    plat_info_fenster(0);
}

TEST_F(RuntimeTest, NewLineClearsTheWholeBuffer) {
    WriteLN(doc.get(), "eine lange Zeile");
    WriteLN(doc.get(), "kurz");
    // Compared as memory, since a string comparison would stop at the zero after "kurz". Without
    // the clearing, bytes 5 to 9 would still hold "lange".
    EXPECT_EQ(std::memcmp(info, "kurz\0\0\0\0\0\0", 10), 0);
}

TEST_F(RuntimeTest, WithoutInfoBufferProtocolStillWritten) {
    doc->info = nullptr;
    // A leftover length with no buffer behind it: WriteLN must reset it without writing to the
    // null pointer.
    doc->info_len = 5;
    plat_set_info_text("vorher");
    open_protocol();
    Message(doc.get(), "a");
    WriteLN(doc.get(), "b");
    EXPECT_EQ(doc->info_len, 0);
    EXPECT_STREQ(plat_info_text(), "vorher");
    EXPECT_EQ(protocol(), "ab\r\n");
}

TEST_F(RuntimeTest, WithoutProtocolFileOnlyInfoLine) {
    doc->ph = 0;
    WriteLN(doc.get(), "nur Anzeige");
    EXPECT_STREQ(plat_info_text(), "nur Anzeige");
}

// The tools see the protocol on standard error; the viewer does not.
TEST_F(RuntimeTest, ProtocolEchoOnStandardError) {
    const struct {
        int on;
        int32_t user;
        bool without_doc;
        const char* echo;
    } cases[] = {
        {1, DAU, false, "Lese Seite 12\nDie ist keine DVI-Datei!\n"},
        {1, EX, true, "Lese Seite 12\nDie ist keine DVI-Datei!\n"},
        {0, EX, false, ""},
    };
    for (const auto& c : cases) {
        USER = c.user;
        // Without a document the pieces must still come out as whole lines on standard error.
        DVI_DOC* d = c.without_doc ? nullptr : doc.get();
        protokoll_auf_stderr(c.on);
        testing::internal::CaptureStderr();
        Message(d, "Lese Seite ");
        WriteLN(d, "12");
        Tos_Fatal(d, 0, 3220);
        std::string echo = testing::internal::GetCapturedStderr();
        // The switch is global and would otherwise stay on for the tests that follow.
        protokoll_auf_stderr(0);
        EXPECT_EQ(echo, c.echo) << c.on << " " << c.user;
        if (!c.without_doc) {
            EXPECT_STREQ(plat_info_text(), "Die ist keine DVI-Datei!");
        }
    }
}

// As reports: each line once, from its pieces, without the lines marked
// as progress; a mark holds for one line.
TEST_F(RuntimeTest, ProtocolReportsOnStandardError) {
    USER = EX;
    protokoll_auf_stderr(PROTOKOLL_MELDUNGEN);
    testing::internal::CaptureStderr();
    // Set before the first piece, the mark covers the line until WriteLN ends it; the next line is
    // reported again.
    protokoll_still();
    Message(doc.get(), "Lese Seite ");
    WriteLN(doc.get(), "12");
    Message(doc.get(), "Keine BoundingBox in PostScript-Datei: ");
    WriteLN(doc.get(), "a.ps");
    Tos_Fatal(doc.get(), 0, 3220);
    // Both lines come a second time, with another line between them, and are still left out. The
    // b.ps line below differs in its name and is reported, though it comes in one piece.
    Message(doc.get(), "Keine BoundingBox in PostScript-Datei: ");
    WriteLN(doc.get(), "a.ps");
    Tos_Fatal(doc.get(), 0, 3220);
    WriteLN(doc.get(), "Keine BoundingBox in PostScript-Datei: b.ps");
    protokoll_still();
    WriteLN(doc.get(), "Lese Postamble");
    std::string echo = testing::internal::GetCapturedStderr();
    protokoll_auf_stderr(PROTOKOLL_AUS);
    EXPECT_EQ(echo,
              "Keine BoundingBox in PostScript-Datei: a.ps\nDie ist keine DVI-Datei!\n"
              "Keine BoundingBox in PostScript-Datei: b.ps\n");
    // A line marked as progress is kept from standard error but still reaches the info line.
    EXPECT_STREQ(plat_info_text(), "Lese Postamble");
}

TEST_F(RuntimeTest, FileRoundTrip) {
    FHANDLE h = Fcreate(tmp("data.bin").c_str(), 0);
    ASSERT_NE(h, INVALID_FHANDLE);
    EXPECT_EQ(Fwrite(h, 6, "abcdef"), 6);
    EXPECT_EQ(Fclose(h), 1);

    h = Fopen(tmp("data.bin").c_str(), 2);  // read and write
    ASSERT_NE(h, INVALID_FHANDLE);
    // Fseek takes the offset first and the origin last (0 start, 1 current position, 2 end) and
    // returns the new position. "XY" at 2 turns "abcdef" into "abXYef"; the end is then 6, where
    // "!" makes it 7 bytes.
    EXPECT_EQ(Fseek(2, h, 0), 2);
    EXPECT_EQ(Fwrite(h, 2, "XY"), 2);
    EXPECT_EQ(Fseek(0, h, 2), 6);
    EXPECT_EQ(Fwrite(h, 1, "!"), 1);
    Fclose(h);

    h = Fopen(tmp("data.bin").c_str(), 0);  // read only
    // Zeroed, so the 7 bytes read are a terminated string.
    char buf[16] = {0};
    EXPECT_EQ(Fread(h, 16, buf), 7);
    EXPECT_STREQ(buf, "abXYef!");
    EXPECT_EQ(Fwrite(h, 1, "?"), 0);
    // One back from the end at 7 is 6, which leaves just the "!" to read; the read after it gives
    // 0.
    EXPECT_EQ(Fseek(-1, h, 1), 6);
    EXPECT_EQ(Fread(h, 16, buf), 1);
    EXPECT_EQ(Fread(h, 16, buf), 0);
    Fclose(h);
}

TEST_F(RuntimeTest, FattribAndFailedOpens) {
    Fclose(Fcreate(tmp("da.txt").c_str(), 0));
    struct { std::string name; int16_t result; } cases[] = {
        {tmp("da.txt"), 1},
        {tmp("weg.txt"), -33},
        {temp_dir(), -33},  // a directory is no file
        {"A:\\tex\\missing.fnt", -33},
    };
    for (const auto& c : cases) EXPECT_EQ(Fattrib(c.name.c_str(), 0, 0), c.result) << c.name;
    EXPECT_EQ(Fopen(tmp("weg.txt").c_str(), 0), INVALID_FHANDLE);
    EXPECT_EQ(Fopen(tmp("weg.txt").c_str(), 2), INVALID_FHANDLE);
    EXPECT_EQ(Fseek(0, INVALID_FHANDLE, 0), -1);
}

TEST_F(RuntimeTest, YieldPassesTheAbandonRequest) {
    plat_abandon_after(-1);
    EXPECT_EQ(LetTheOtherDoSomething(), 0);
    // One yield still passes with 0 and the next one asks to abandon; -1 turns the request off.
    plat_abandon_after(1);
    EXPECT_EQ(LetTheOtherDoSomething(), 0);
    EXPECT_NE(LetTheOtherDoSomething(), 0);
    plat_abandon_after(-1);
    EXPECT_EQ(LetTheOtherDoSomething(), 0);
}

TEST_F(RuntimeTest, CursorAndHooks) {
    // mouse_form returns the form it replaces, which is how the old one is put back below.
    int old = mouse_form(WAIT_CURSOR);
    EXPECT_EQ(mouse_form(ARROW_CURSOR), WAIT_CURSOR);
    mouse_form(old);
    // No job window opens here, and end_job_window() is called all the same.
    EXPECT_EQ(job_window(0, "Drucken", "", 0), 0);
    EXPECT_EQ(is_job_window(), 0);
    end_job_window();
}

}  // namespace
