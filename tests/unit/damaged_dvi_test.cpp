// Damaged and hand-made DVI files that TeX never writes: each one is
// opened and its pages interpreted without a crash, a hang, a read outside
// the buffers or an unbounded allocation, and gets the system's message.
// The cases that go through open_doc also exercise the page finder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/document.h"
#include "engine/interpreter.h"
#include "engine/open_doc.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"

namespace {

// Builds small DVI files with DviWriter, cuts or damages their bytes and opens them through a
// TestDoc. One route is open_without_pages followed by lese_datei with an offset and a length
// chosen by the test; the other is open_doc with a start page. Settings such as LESS_MEM are
// globals, assigned after the TestDoc is built and before the file is opened. Judged afterwards
// are the returned code, the captured message boxes and the state left in the document.
const char* const DEFEKT = "Dateistruktur defekt! (Daten verändert?)";

bool has_box(const char* text) {
    for (const std::string& t : captured_texts())
        if (t == text) return true;
    return false;
}

// Three pages with the usual commands, the offsets of their bops and ends.
struct DreiSeiten {
    std::vector<uint8_t> bytes;
    std::vector<int32_t> bop, ende;
    // Each ende is taken right after eop, so ende[i] - bop[i] is the byte length of page i from
    // its bop through its eop, which lese_datei is given later. finish comes last because it
    // closes the file behind the third page.
    DreiSeiten() {
        DviWriter w;
        w.pre();
        for (int i = 0; i < 3; ++i) {
            bop.push_back(w.offset());
            w.bop(i + 1);
            if (i == 0) w.fnt_def(0, 0, 655360, 655360, "cmr10");
            w.fnt(0);
            w.push();
            w.down(DVI_INCH);
            w.special("color push gray 0");
            w.rule(65536, DVI_INCH, true);
            w.w(100000, 3);
            w.w(0, 0);
            w.pop();
            w.eop();
            ende.push_back(w.offset());
        }
        bytes = w.finish();
    }
};

// Interprets every page whose bop lies in the file; the result is one the
// interpreter may give.
void alle_seiten(TestDoc& t, const DreiSeiten& f, size_t laenge) {
    for (size_t i = 0; i < f.bop.size(); ++i) {
        // Pages lie in file order, so the first bop at or past the cut ends the loop. With a cut
        // of 15 bytes not even the first page is reached, as the preamble alone takes that much.
        if ((size_t)f.bop[i] >= laenge) break;
        t.doc->seite = (int32_t)i;
        int16_t r = lese_datei(t.doc, -1, (int32_t)i, f.bop[i], f.ende[i] - f.bop[i]);
        EXPECT_TRUE(r == 1 || r == -1) << "page " << i << " result " << r;
        // With the whole file cached the page's own buffer pointer must be null after the read;
        // otherwise both sides are nullptr and the check holds by itself.
        EXPECT_EQ(t.doc->cache_all ? t.doc->cache : nullptr, nullptr);
        // ende is the offset just past eop, so a laenge equal to it still means a whole page. Only
        // the last page reached can be cut, since the next bop lies at or behind this end.
        bool ganz = (size_t)f.ende[i] <= laenge;
        if (!ganz) {
            EXPECT_TRUE(has_box(DEFEKT)) << "page " << i;
        }
    }
}

TEST(DamagedDvi, TruncatedAtEveryLength) {
    DreiSeiten f;
    for (int less_mem = 0; less_mem <= 1; ++less_mem) {
        // Runs from the empty file up to and including the full length, so the last round reads
        // the undamaged file.
        for (size_t n = 0; n <= f.bytes.size(); ++n) {
            SCOPED_TRACE(n);
            SCOPED_TRACE(less_mem ? "single-page cache" : "whole-file cache");
            TestDoc t;
            LESS_MEM = less_mem;
            PROTOKOLL_DATEI = 0;
            t.file(truncated(f.bytes, n), "cut.dvi");
            int16_t r = t.open_without_pages();
            // Shorter than a preamble: nothing to convert with.
            EXPECT_EQ(r, n < 15 ? 0 : 1);
            if (n < 15) {
                EXPECT_TRUE(has_box("Die ist keine DVI-Datei!"));
            }
            if (r == 1) alle_seiten(t, f, n);
        }
    }
}

// The same files through the whole opening, start page and page table
// included.
TEST(DamagedDvi, TruncatedFilesOpen) {
    DreiSeiten f;
    for (size_t n = 0; n <= f.bytes.size(); ++n) {
        SCOPED_TRACE(n);
        TestDoc t;
        PROTOKOLL_DATEI = 0;
        t.file(truncated(f.bytes, n), "cutopen.dvi");
        int16_t r = open_doc(t.doc, 1);
        EXPECT_TRUE(r == 0 || r == 1);
        EXPECT_EQ(t.doc->fh, 0);
        EXPECT_EQ(t.doc->status.reading, 0u);
    }
}

TEST(DamagedDvi, DamagedBackPointersAndLastPage) {
    DreiSeiten f;
    // A bop is one opcode byte and ten 4-byte counters, so its pointer to the previous page starts
    // 41 bytes in. In the postamble the pointer to the last page directly follows the opcode,
    // hence the offset plus 1.
    struct Fall {
        const char* name;
        size_t at;
        int32_t wert;
    } faelle[] = {
        {"back pointer beyond the file", (size_t)f.bop[2] + 41, 0x7FFFFFFF},
        {"back pointer negative", (size_t)f.bop[2] + 41, -5},
        {"back pointer to itself", (size_t)f.bop[2] + 41, f.bop[2]},
        {"back pointer into a page", (size_t)f.bop[1] + 41, f.bop[0] + 3},
        {"back pointer forward", (size_t)f.bop[1] + 41, f.bop[2]},
        {"last page into the preamble", (size_t)post_offset(f.bytes) + 1, 3},
        {"last page at the postamble", (size_t)post_offset(f.bytes) + 1, post_offset(f.bytes)},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        TestDoc t;
        std::vector<uint8_t> d = f.bytes;
        poke_long(d, c.at, c.wert);
        t.file(d, "back.dvi");
        // Damaged pointers must not stop the opening. The page reads below use the true offsets
        // kept in f, not those the finder arrived at, and with the full length every page counts
        // as whole.
        EXPECT_EQ(open_doc(t.doc, 2), 1);
        EXPECT_EQ(t.doc->fh, 0);
        // Whatever the page finder made of it, the pages read as pages.
        alle_seiten(t, f, d.size());
    }
}

TEST(DamagedDvi, DeepPushAndPop) {
    // tiefe is the number of pushes on the page, max_stack what the postamble announces, max_ptr
    // the limit expected in the document. 65535 has to become 32767, the largest signed 16-bit
    // value, and 33000 pushes go 233 past it.
    struct Fall {
        const char* name;
        int32_t max_stack;
        int tiefe;
        int16_t max_ptr;
    } faelle[] = {
        {"deeper than the postamble says", 3, 200, 3},
        {"postamble says none", 0, 10, 0},
        {"largest stack", 65535, 33000, 32767},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        TestDoc t;
        PROTOKOLL_DATEI = 0;
        DviWriter w;
        w.pre();
        int32_t bop = w.offset();
        w.bop(1);
        for (int i = 0; i < c.tiefe; ++i) {
            w.push();
            w.right(1000);
        }
        // Five pops more than pushes, so 200 pushes meet 205 pops. The stack is tried at both ends
        // this way, and stack_ptr must still finish at 0.
        for (int i = 0; i < c.tiefe + 5; ++i) w.pop();
        w.eop();
        int32_t ende = w.offset();
        DviPostOptions o;
        o.max_stack = c.max_stack;
        t.file(w.finish(o), "deep.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        EXPECT_EQ(t.doc->max_ptr, c.max_ptr);
        t.doc->seite = 0;
        EXPECT_EQ(lese_datei(t.doc, -1, 0, bop, ende - bop), 1);
        EXPECT_EQ(t.doc->stack_ptr, 0);
    }
}

TEST(DamagedDvi, BrokenPageStructure) {
    struct Fall {
        const char* name;
        std::vector<uint8_t> seite;  // after the bop
        // Defective pages are expected to return 1, the same value as a good page, so the result
        // alone does not show the damage; the DEFEKT box does.
        int16_t result;
    } faelle[] = {
        {"bop inside a page", {143, 1, 139}, 1},
        {"post inside a page", {248, 0, 0, 0, 0}, 1},
        {"post_post inside a page", {249, 0, 0, 0, 0}, 1},
        {"special longer than the file", {242, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 1},
        {"special of 2^31 bytes", {242, 0x80, 0, 0, 0, 'a'}, 1},
        {"font definition cut", {243, 1, 0, 0, 0, 0, 0, 10}, 1},
        {"font name longer than the file", {243, 1, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 255, 255, 'x'}, 1},
        {"movement cut", {146, 0, 0}, 1},
        {"rule cut", {132, 0, 0, 0, 1, 0, 0}, 1},
        {"character code cut", {131, 0, 0}, 1},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        TestDoc t;
        DviWriter w;
        w.pre();
        int32_t bop = w.offset();
        w.bop(1);
        w.raw(c.seite);
        int32_t ende = w.offset();
        // No postamble: what follows the page is the end of the file.
        t.file(w.finish(false), "broken.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        // Drops any box raised while opening, so that the DEFEKT found below can only come from
        // reading the page.
        plat_clear_captured();
        t.doc->seite = 0;
        EXPECT_EQ(lese_datei(t.doc, -1, 0, bop, ende - bop), c.result);
        EXPECT_TRUE(has_box(DEFEKT));
        EXPECT_EQ(t.doc->status.reading, 0u);
    }
}

// An end of page, or a postamble's end, that does not belong to what
// was begun.
TEST(DamagedDvi, RunsStartedAtTheWrongPlace) {
    DreiSeiten f;
    // start is where reading begins instead of at a bop. Offset 1 is the byte behind the
    // preamble's opcode, and bop[0] + 45 is the first command of page 0, as a bop takes 1 + 40 + 4
    // bytes.
    struct Fall {
        const char* name;
        int32_t start;
    } faelle[] = {
        {"in the preamble", 1},
        {"inside a page", f.bop[0] + 45},
        {"at the post_post", (int32_t)f.bytes.size() - 10},
        {"beyond the file", (int32_t)f.bytes.size() + 100},
        {"negative", -20},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        TestDoc t;
        t.file(f.bytes, "wrong.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        t.doc->seite = 0;
        int16_t r = lese_datei(t.doc, -1, 0, c.start, 200);
        EXPECT_TRUE(r == 1 || r == -1) << r;
        EXPECT_EQ(t.doc->status.reading, 0u);
    }
}

TEST(DamagedDvi, HugePageDimensions) {
    struct Fall {
        const char* name;
        int32_t max_v, max_h, bewegung;
    } faelle[] = {
        {"largest postamble sizes", 0x7FFFFFFF, 0x7FFFFFFF, 1000},
        {"negative postamble sizes", -1, INT32_MIN, 1000},
        {"movements to the 32-bit limit", 1000, 1000, 0x7FFFFFFF},
        {"movements to the negative limit", 1000, 1000, INT32_MIN},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        TestDoc t;
        PROTOKOLL_DATEI = 0;
        DviWriter w;
        w.pre();
        int32_t bop = w.offset();
        w.bop(1);
        // No push or pop separates the rounds, so movements add up: with 0x7FFFFFFF the second
        // right would already carry the position to 4294967294 or more, beyond a signed 32-bit
        // value.
        for (int i = 0; i < 3; ++i) {
            w.right(c.bewegung);
            w.down(c.bewegung);
            w.rule(c.bewegung, c.bewegung, true);
            w.rule(65536, 65536, false);
        }
        w.eop();
        int32_t ende = w.offset();
        DviPostOptions o;
        o.max_v = c.max_v;
        o.max_h = c.max_h;
        t.file(w.finish(o), "huge.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        t.doc->seite = 0;
        EXPECT_EQ(lese_datei(t.doc, -1, 0, bop, ende - bop), 1);
        // An ASSERT, because the next lines dereference the page. Its width and height must stay
        // within 32768 whatever the postamble or the movements ask for.
        ASSERT_NE(t.doc->seiten[0], nullptr);
        EXPECT_LE(t.doc->seiten[0]->weite, 32768);
        EXPECT_LE(t.doc->seiten[0]->hoehe, 32768);
    }
}

// A font whose file is missing, empty or not a PK file: the page is read,
// nothing of the font drawn.
TEST(DamagedDvi, FontFileMissingOrBroken) {
    struct Fall {
        const char* name;
        bool anlegen;
        std::vector<uint8_t> pk;
    } faelle[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"not a PK file", true, {'%', '!', 'P', 'S'}},
        {"PK preamble only", true, {247, 89, 0}},
        {"PK preamble cut", true, {247, 89, 200, 'x'}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        TestDoc t;
        VERSION = EM_TEX;
        std::string basis = temp_dir() + "/pkfonts";
        std::error_code ec;
        // The directory is emptied before each case, so that a cmr10.pk left by an earlier one
        // cannot turn "missing" into a file that exists. The error_code overload keeps a failed
        // removal from throwing.
        std::filesystem::remove_all(basis, ec);
        std::filesystem::create_directories(basis + "/lj/300dpi", ec);
        if (c.anlegen) write_temp_file(c.pk, "pkfonts/lj/300dpi/cmr10.pk");
        setze_text(FONTPATH1, sizeof FONTPATH1, basis.c_str());
        setze_text(FONTPATH2, sizeof FONTPATH2, basis.c_str());
        setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "lj");
        DviWriter w;
        w.pre();
        int32_t bop = w.offset();
        w.bop(1);
        w.fnt_def(0, 0x12345678, 655360, 655360, "cmr10");
        w.fnt(0);
        for (int ch = 0; ch < 128; ++ch) w.set_char(ch);
        w.set_char(200);
        w.put_char(65, 4);
        w.eop();
        int32_t ende = w.offset();
        t.file(w.finish(), "font.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        t.doc->seite = 0;
        EXPECT_EQ(lese_datei(t.doc, -1, 0, bop, ende - bop), 1);
        EXPECT_FALSE(captured_texts().empty());  // the user hears of it
        std::vector<std::string> lines = t.release();
        EXPECT_TRUE(has_line(lines, "Seite 1 gelesen!"));
        std::filesystem::remove_all(basis, ec);
    }
}

}  // namespace

namespace {

// Without memory for the page's bytes the reading gives up with the
// system's message instead of retrying for ever.
TEST(DamagedDvi, NoMemoryForThePage) {
    for (int less_mem = 0; less_mem <= 1; ++less_mem) {
        SCOPED_TRACE(less_mem);
        DreiSeiten f;
        TestDoc t;
        LESS_MEM = less_mem;
        t.file(f.bytes, "nomem.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        plat_clear_captured();
        t.doc->seite = 0;
        // Leaves 16 bytes beyond what is in use, so the document already opened is unaffected and
        // the next larger request fails. The limit is lifted right after the read, before the
        // results are checked.
        plat_set_memory_budget(plat_memory_in_use() + 16);
        int16_t r = lese_datei(t.doc, -1, 0, f.bop[0], f.ende[0] - f.bop[0]);
        plat_set_memory_budget(0);
        if (less_mem) {
            EXPECT_EQ(r, -1);
        } else {
            EXPECT_TRUE(r == 1 || r == -1) << r;  // the cached bytes need no memory; the bitmap does
        }
        EXPECT_TRUE(has_box("Zuwenig Speicher"));
        EXPECT_EQ(t.doc->status.reading, 0u);
    }
}

}  // namespace

namespace {

// Bytes overwritten at random places (a fixed sequence): whatever they
// hit, opening and reading every page end normally.
TEST(DamagedDvi, OverwrittenBytes) {
    DreiSeiten f;
    uint32_t zufall = 12345;
    // A linear congruential generator on uint32_t, where overflow wraps by definition. The low
    // bits of such a sequence repeat after few steps, so the lowest eight are dropped.
    auto naechste = [&zufall] {
        zufall = zufall * 1103515245u + 12345u;
        return zufall >> 8;
    };
    for (int fall = 0; fall < 200; ++fall) {
        std::vector<uint8_t> d = f.bytes;
        // One to four overwrites. The first value drawn is 3554416254 >> 8 = 13884438, which
        // leaves 2 when divided by 4, so case 0 makes three. Another draw added anywhere would
        // shift all later cases.
        int n = 1 + (int)(naechste() % 4);
        std::string wo;
        for (int i = 0; i < n; ++i) {
            size_t at = naechste() % d.size();
            d[at] = (uint8_t)naechste();
            wo += " " + std::to_string(at);
        }
        SCOPED_TRACE("case " + std::to_string(fall) + ", bytes" + wo);
        TestDoc t;
        PROTOKOLL_DATEI = 0;
        LESS_MEM = fall % 2;
        t.file(d, "random.dvi");
        int16_t r = open_doc(t.doc, 1);
        ASSERT_TRUE(r == 0 || r == 1);
        EXPECT_EQ(t.doc->fh, 0);
        // Without an opened document there are no pages to read. Otherwise they are read at their
        // original offsets in f, even if the damage led the finder to other places.
        if (r != 1) continue;
        for (size_t i = 0; i < f.bop.size(); ++i) {
            t.doc->seite = (int32_t)i;
            int16_t s = lese_datei(t.doc, -1, (int32_t)i, f.bop[i], f.ende[i] - f.bop[i]);
            EXPECT_TRUE(s == 1 || s == -1) << "page " << i;
            EXPECT_EQ(t.doc->status.reading, 0u);
        }
    }
}

}  // namespace
