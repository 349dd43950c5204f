// The page interpreter: registers command by command, the drift rules,
// the register stack, specials, unknown commands, the second pass of an
// overrun page, the protocol lines, the yields and the conversion factors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/interpreter.h"
#include "engine/interpreter_intern.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"

namespace {

// A one-page file: pre, the page written by `seite`, postamble.
struct EineSeite {
    DviWriter w;
    int32_t bop = 0, ende = 0;
    template <typename F>
    std::vector<uint8_t> make(F seite, const DviPostOptions& o = DviPostOptions(), int32_t nr = 1) {
        // bop and ende are offsets into the finished file and hold once make has run; ende lies
        // just behind eop, so ende - bop is the page's length with both commands. The writer keeps
        // appending, so one object makes one file.
        w.pre();
        bop = w.offset();
        w.bop(nr);
        seite(w);
        w.eop();
        ende = w.offset();
        return w.finish(o);
    }
};

bool has_box(const char* text) {
    for (const std::string& t : captured_texts())
        if (t == text) return true;
    return false;
}

int count_lines(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

// The registers, the pixel position and the stack depth after a command.
struct Stand {
    int32_t h, v, w, x, y, z, H, V, tiefe;
    bool operator==(const Stand& o) const {
        // Comparing bytes works because the nine fields are all int32_t and leave no padding; a
        // field of another size could bring in bytes of no set value.
        return std::memcmp(this, &o, sizeof *this) == 0;
    }
};

// GoogleTest prints a Stand through this when a comparison fails, instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const Stand& s) {
    return os << "h=" << s.h << " v=" << s.v << " w=" << s.w << " x=" << s.x << " y=" << s.y << " z=" << s.z
              << " H=" << s.H << " V=" << s.V << " depth=" << s.tiefe;
}

Stand stand(const DVI_DOC* d) {
    const KOORD& k = d->koord;
    return Stand{k.h, k.v, k.w, k.x, k.y, k.z, d->i_cur_h, d->i_cur_v, d->stack_ptr};
}

// Runs the page of `t` one command at a time, as lese_datei does.
struct Schritte {
    TestDoc& t;
    LAUF lauf;
    // Takes over what has to be in place before the first command: the page number and the page's
    // bytes in the cache. t is kept by reference and must outlive the object.
    Schritte(TestDoc& t_, int32_t bop, int32_t len) : t(t_) {
        t.doc->seite = 0;
        fill_cache(t.doc, bop, len);
        // Filled by position, so the order must follow LAUF's fields. The first four values are
        // those the tests otherwise pass to lese_datei behind the document.
        lauf = LAUF{-1, 0, bop, len, false, nullptr, false, false, 0, 0, EM_GRAPH()};
    }
    // Returns WEITER while the page goes on and 1 once eop is done, so a test can look at the
    // document between two commands.
    int schritt() { return befehl_ausfuehren(t.doc, &lauf); }
};

// Origin of the page grid at the DVI origin, 300 dpi: one pixel is
// 15787.62 DVI units.
void ohne_raender() {
    // With the origin at 0 a pixel position is just the DVI position divided and rounded, 100000 /
    // 15787.62 = 6.3 giving 6. The tests call this before they open the file.
    setze_text(RAND_L, sizeof RAND_L, "0in");
    setze_text(RAND_O, sizeof RAND_O, "0in");
}

TEST(Interpreter, RegistersCommandByCommand) {
    TestDoc t;
    ohne_raender();
    EineSeite s;
    t.file(s.make([](DviWriter& w) {
        // The second argument is the number of parameter bytes; 0 writes the short form, which
        // moves by the register's present value again.
        w.right(100000, 3);
        w.w(20000, 3);
        w.w(0, 0);
        w.x(-3000, 2);
        w.x(0, 0);
        w.down(200000, 3);
        w.y(5000, 2);
        w.y(0, 0);
        w.z(-100, 1);
        w.z(0, 0);
        w.push();
        w.right(1000000, 4);
        w.w(-128, 1);
        w.down(-50000, 4);
        w.pop();
        w.nop();
        w.w(0, 0);
        w.right(-1, 1);
        w.right(-32768, 2);
        // The most negative values that two and three bytes can hold: without sign extension these
        // moves would go right instead of left.
        w.right(-8388608, 3);
        w.down(32767, 2);
    }),
           "trace.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);
    // Expected values worked out by hand from the DVI standard and the
    // rounding to the nearest pixel.
    struct Zeile {
        const char* befehl;
        // Pixels are the exact position rounded, not a sum of rounded steps: after w3 h is 120000,
        // 7.6 pixels, so 8, while 6 plus a rounded step of 1 would be 7. Behind push w becomes
        // -128; the w0 after pop moves by 20000 again, which shows that pop brings back the
        // spacing registers as well as the position.
        Stand nach;
    } erwartet[] = {
        {"bop", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"right3 100000", {100000, 0, 0, 0, 0, 0, 6, 0, 0}},
        {"w3 20000", {120000, 0, 20000, 0, 0, 0, 8, 0, 0}},
        {"w0", {140000, 0, 20000, 0, 0, 0, 9, 0, 0}},
        {"x2 -3000", {137000, 0, 20000, -3000, 0, 0, 9, 0, 0}},
        {"x0", {134000, 0, 20000, -3000, 0, 0, 8, 0, 0}},
        {"down3 200000", {134000, 200000, 20000, -3000, 0, 0, 8, 13, 0}},
        {"y2 5000", {134000, 205000, 20000, -3000, 5000, 0, 8, 13, 0}},
        {"y0", {134000, 210000, 20000, -3000, 5000, 0, 8, 13, 0}},
        {"z1 -100", {134000, 209900, 20000, -3000, 5000, -100, 8, 13, 0}},
        {"z0", {134000, 209800, 20000, -3000, 5000, -100, 8, 13, 0}},
        {"push", {134000, 209800, 20000, -3000, 5000, -100, 8, 13, 1}},
        {"right4 1000000", {1134000, 209800, 20000, -3000, 5000, -100, 72, 13, 1}},
        {"w1 -128", {1133872, 209800, -128, -3000, 5000, -100, 72, 13, 1}},
        {"down4 -50000", {1133872, 159800, -128, -3000, 5000, -100, 72, 10, 1}},
        {"pop", {134000, 209800, 20000, -3000, 5000, -100, 8, 13, 0}},
        {"nop", {134000, 209800, 20000, -3000, 5000, -100, 8, 13, 0}},
        {"w0", {154000, 209800, 20000, -3000, 5000, -100, 10, 13, 0}},
        {"right1 -1", {153999, 209800, 20000, -3000, 5000, -100, 10, 13, 0}},
        {"right2 -32768", {121231, 209800, 20000, -3000, 5000, -100, 8, 13, 0}},
        {"right3 -8388608", {-8267377, 209800, 20000, -3000, 5000, -100, -524, 13, 0}},
        {"down2 32767", {-8267377, 242567, 20000, -3000, 5000, -100, -524, 15, 0}},
    };
    Schritte lauf(t, s.bop, s.ende - s.bop);
    for (const Zeile& z : erwartet) {
        // Stops at the first command that does not go on, since the rows behind it build on its
        // registers.
        ASSERT_EQ(lauf.schritt(), WEITER) << z.befehl;
        EXPECT_EQ(stand(t.doc), z.nach) << z.befehl;
    }
    // eop clears the registers but leaves the pixel position of the last movement, -524 and 15.
    EXPECT_EQ(lauf.schritt(), 1) << "eop";
    EXPECT_EQ(stand(t.doc), (Stand{0, 0, 0, 0, 0, 0, -524, 15, 0})) << "registers cleared at the end";
    EXPECT_EQ(t.doc->status.update, 1u);
    EXPECT_EQ(t.doc->status.reading, 0u);
}

// Pixel positions after each movement, worked out from the drift rules:
// one step of 9473 DVI units is 0.6 pixel, rounded to 1; the space
// threshold is cmr10's (10pt / 6).
TEST(Interpreter, DriftRules) {
    // F is 6.92 pixels, so a move by it alone rounds to 7.
    const int32_t S = 9473, F = 109226;
    struct Fall {
        const char* name;
        bool horizontal;
        std::vector<int32_t> moves;
        int32_t max_drift;
        bool sync;
        // Six steps S lie at 0.6, 1.2, 1.8, 2.4, 3.0 and 3.6 pixels, so exactly at 1 1 2 2 3 4,
        // while adding rounded steps gives 1 to 6. With max_drift 1 the fourth step would reach 4
        // against an exact 2; that is too far, and the position goes to 2 itself, not to the edge
        // of the allowed range. After four steps, F leads to 147118 units, 9.3 pixels, so 9
        // instead of 4 + 7 = 11.
        std::vector<int32_t> pixel;
    } faelle[] = {
        {"max_drift 0: always exact", true, {S, S, S, S, S, S}, 0, false, {1, 1, 2, 2, 3, 4}},
        {"drift 1 accumulates, then exact", true, {S, S, S, S, S, S}, 1, false, {1, 2, 3, 2, 3, 4}},
        {"drift 3 accumulates", true, {S, S, S, S, S, S}, 3, false, {1, 2, 3, 4, 5, 6}},
        {"a word space puts it back", true, {S, S, S, S, F, S}, 3, false, {1, 2, 3, 4, 9, 10}},
        {"just below a word space accumulates", true, {S, S, S, F - 1}, 3, false, {1, 2, 3, 10}},
        {"a backspace of 4 spaces puts it back", true, {S, S, S, S, -4 * F}, 3, false, {1, 2, 3, 4, -25}},
        {"a smaller backspace accumulates", true, {S, S, S, S, -4 * F + 1}, 3, false, {1, 2, 3, 4, -24}},
        {"sync: always exact", true, {S, S, S, S, S, S}, 3, true, {1, 1, 2, 2, 3, 4}},
        {"down 5 spaces accumulates", false, {S, S, S, S, 5 * F}, 3, false, {1, 2, 3, 4, 39}},
        {"down more than 5 spaces puts it back", false, {S, S, S, S, 5 * F + 1}, 3, false, {1, 2, 3, 4, 37}},
        {"up more than 5 spaces puts it back", false, {S, S, S, S, -5 * F - 1}, 3, false, {1, 2, 3, 4, -32}},
        {"down with max_drift 0: always exact", false, {S, S, S, S, S, S}, 0, false, {1, 1, 2, 2, 3, 4}},
        {"down with sync: always exact", false, {S, S, S, S, S, S}, 3, true, {1, 1, 2, 2, 3, 4}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        ohne_raender();
        EineSeite s;
        t.file(s.make([&](DviWriter& w) {
            for (int32_t d : f.moves) f.horizontal ? w.right(d) : w.down(d);
        }),
               "drift.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        Schritte lauf(t, s.bop, s.ende - s.bop);
        ASSERT_EQ(lauf.schritt(), WEITER);  // bop
        // Set after bop and before the first move, so that the values of the case govern each move
        // that is checked.
        t.doc->font_space = F;
        t.doc->max_drift = f.max_drift;
        t.doc->status.sync = f.sync;
        for (size_t i = 0; i < f.moves.size(); ++i) {
            ASSERT_EQ(lauf.schritt(), WEITER);
            EXPECT_EQ(f.horizontal ? t.doc->i_cur_h : t.doc->i_cur_v, f.pixel[i]) << "move " << i;
        }
    }
}

TEST(Interpreter, StackDepthLimits) {
    TestDoc t;
    ohne_raender();
    EineSeite s;
    DviPostOptions o;
    // The postamble's stack depth becomes the document's limit, max_ptr.
    o.max_stack = 1;
    t.file(s.make(
               [](DviWriter& w) {
                   w.right(1000);
                   w.push();
                   w.right(2000);
                   w.push();  // refused: depth 1 is the limit
                   w.right(4000);
                   w.pop();  // back to h = 1000
                   w.pop();  // empty: stays
               },
               o),
           "stack.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);
    EXPECT_EQ(t.doc->max_ptr, 1);
    Schritte lauf(t, s.bop, s.ende - s.bop);
    // Index 0 is bop. The second push is refused and saves nothing, so h runs on to 7000 and the
    // first pop returns to 1000, not to 3000. The last pop finds the stack empty and changes
    // neither h nor the depth; the page still ends normally.
    int32_t h_nach[] = {0, 1000, 1000, 3000, 3000, 7000, 1000, 1000};
    int32_t tiefe[] = {0, 0, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(lauf.schritt(), WEITER) << i;
        EXPECT_EQ(t.doc->koord.h, h_nach[i]) << i;
        EXPECT_EQ(t.doc->stack_ptr, tiefe[i]) << i;
    }
    EXPECT_EQ(lauf.schritt(), 1);
    std::vector<std::string> lines = t.release();
    EXPECT_EQ(count_lines(lines, "Maximale Stacktiefe überschritten!"), 1);
    EXPECT_EQ(count_lines(lines, "Minimale Stacktiefe unterschritten!"), 1);
}

TEST(Interpreter, SpecialsUpTo254BytesReachTheHandler) {
    struct Fall {
        // xxx is the number of bytes that hold the length. 254 bytes are the most that get
        // through; a longer special has to be skipped to its last byte, or its letters would be
        // run as commands that set characters ('a' is 97).
        size_t laenge;
        int xxx;
        bool erreicht;
    } faelle[] = {{0, 1, true}, {1, 1, true}, {254, 1, true}, {254, 4, true}, {255, 1, false}, {256, 2, false},
                  {70000, 3, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.laenge);
        TestDoc t;
        EineSeite s;
        std::string text(f.laenge, 'a');
        // A different last letter, so that a text cut short or shifted does not match the expected
        // line.
        if (f.laenge > 0) text[f.laenge - 1] = 'z';
        t.file(s.make([&](DviWriter& w) {
            w.special(text, f.xxx);
            w.right(5000);
        }),
               "special.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        t.doc->seite = 0;
        EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
        EXPECT_EQ(t.doc->max_x, 30785863);  // the movement after it was read as a movement
        std::vector<std::string> lines = t.release();
        EXPECT_EQ(has_line(lines, text + " ist mir unbekanntes Special!"), f.erreicht);
        EXPECT_EQ(has_line(lines, "Zu langes Special! (>256)"), !f.erreicht);
        EXPECT_TRUE(has_line(lines, "Seite 1 gelesen!"));
    }
}

TEST(Interpreter, UnknownCommandsAreReportedOnceAndSkipped) {
    struct Fall {
        // The codes 250 to 255 have no meaning in DVI. Up to 15 of them are skipped after a single
        // box, even when the codes differ; with 16 the page is given up as damaged and the line
        // that reports it read is missing, though the result stays 1.
        int anzahl;
        bool defekt;
    } faelle[] = {{1, false}, {6, false}, {15, false}, {16, true}, {300, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.anzahl);
        TestDoc t;
        ohne_raender();
        EineSeite s;
        t.file(s.make([&](DviWriter& w) {
            for (int i = 0; i < f.anzahl; ++i) w.byte((uint8_t)(250 + i % 6));
            w.right(100000);
        }),
               "unknown.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        t.doc->seite = 0;
        EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
        int n = 0;
        for (const std::string& b : captured_texts()) n += b == "Unbekannter Befehl! (Datei defekt?)";
        EXPECT_EQ(n, 1);
        EXPECT_EQ(has_box("Dateistruktur defekt! (Daten verändert?)"), f.defekt);
        std::vector<std::string> lines = t.release();
        EXPECT_EQ(has_line(lines, "Seite 1 gelesen!"), !f.defekt);
    }
}

TEST(Interpreter, ProtocolOfAPageAndAPageReadAlready) {
    TestDoc t;
    EineSeite s;
    // The bop gives the page the number 7, while its index in seiten is 0: the protocol names the
    // first, the calls use the second.
    t.file(s.make([](DviWriter& w) { w.rule(65536, 65536, true); }, DviPostOptions(), 7), "seite7.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);
    t.doc->seite = 0;
    EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
    ASSERT_NE(t.doc->seiten[0], nullptr);
    EXPECT_EQ(t.doc->seiten[0]->nr, 7);
    ASSERT_NE(t.doc->seiten[0]->bitmap, nullptr);
    // The cache lives only while a page is read and is gone again when lese_datei returns.
    EXPECT_EQ(t.doc->cache, nullptr);
    // The bitmap is complete: nothing is read again, nothing reported.
    EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
    std::vector<std::string> lines = t.release();
    EXPECT_EQ(count_lines(lines, "Lese Seite 7"), 1);
    EXPECT_EQ(count_lines(lines, "Seite 7 gelesen!"), 1);
}

TEST(Interpreter, RepeatedFontDefinitionsMakeOneRecord) {
    TestDoc t;
    EineSeite s;
    t.file(s.make([](DviWriter& w) {
        // The arguments are number, checksum, size and design size in 1/65536 point (655360 is 10
        // pt), then the name. Font 5 is defined twice alike and counts once; 70000 does not fit
        // two bytes and takes a number of three.
        w.fnt_def(5, 0, 655360, 655360, "cmr10");
        w.fnt_def(5, 0, 655360, 655360, "cmr10");
        w.fnt_def(6, 0, 655360, 8, "cmtiny");  // design size below 16
        w.fnt_def(70000, 0, 655360, 655360, "cmbx10", 3);
    }),
           "fontdef.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);
    // The three records are there once the file is open. Reading the page meets the definitions
    // again and must find them instead of adding more.
    EXPECT_EQ(t.doc->max_font, 3);
    t.doc->seite = 0;
    EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
    EXPECT_EQ(t.doc->max_font, 3);
}

TEST(Interpreter, PreambleInsideAPageStopsIt) {
    TestDoc t;
    EineSeite s;
    // 247 is the preamble's command code, which has no place between bop and eop. The page ends
    // with -1, apart from 1 for a page read and 0 for one abandoned, and the cache is released
    // here too.
    t.file(s.make([](DviWriter& w) { w.byte(247); }), "pre.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);
    t.doc->seite = 0;
    EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), -1);
    EXPECT_EQ(t.doc->cache, nullptr);
}

// The reading yields at its start, after push, pop and font definitions
// and before font selections; a long run of rules costs no yield.
TEST(Interpreter, YieldsAndAbandon) {
    TestDoc t;
    EineSeite s;
    t.file(s.make([](DviWriter& w) {
        // Five yields come of this page: one at the start and one each for push, pop, the font
        // definition and the font selection. The 500 rules and 500 movements add none.
        for (int i = 0; i < 500; ++i) w.rule(1000, 1000, true);
        w.push();
        w.pop();
        w.fnt_def(9, 0, 655360, 655360, "cmr10");
        w.fnt(9);
        for (int i = 0; i < 500; ++i) w.right(1000);
    }),
           "yield.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);
    t.doc->seite = 0;
    long vorher = plat_yield_count();
    EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
    EXPECT_EQ(plat_yield_count() - vorher, 5);
    // Abandons the reading at each of the five yields in turn: k lets k of them pass and stops at
    // the next. Each way out has to release the cache.
    for (long k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        if (t.doc->seiten[0]) {
            // The first reading left a complete page, which lese_datei would hand back with 1
            // before reaching a yield.
            t.doc->seiten[0]->parts = 0;  // not complete: read again
        }
        plat_abandon_after(k);
        EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 0);
        plat_abandon_after(-1);
        EXPECT_EQ(t.doc->cache, nullptr);
    }
}

// A page that reaches below the postamble's tallest page is drawn again
// into a larger bitmap; a fixed height only warns.
TEST(Interpreter, OverrunPage) {
    struct Fall {
        const char* name;
        bool hoch;       // reaches down, else right
        bool fest;       // fixed size
        // With -1in the page is made an inch smaller than its content needs, so it can still be
        // overrun on the second pass; the reading must stop there and not go round again.
        const char* rand;  // bottom and right margin
        bool erneut;
        const char* box;
    } faelle[] = {
        {"too tall", true, false, "", true, nullptr},
        {"too wide", false, false, "", true, nullptr},
        {"too tall, fixed height", true, true, "", false, "Die Höhe wurde überschritten!"},
        {"too wide, fixed width", false, true, "", false, "Die Breite wurde überschritten!"},
        {"negative margin: read twice at most", true, false, "-1in", true, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        setze_text(RAND_U, sizeof RAND_U, f.rand);
        setze_text(RAND_R, sizeof RAND_R, f.rand);
        // Fixes just the direction in which the rule reaches out; 2in is less than it needs.
        HOEHE_ON = f.hoch && f.fest;
        BREITE_ON = !f.hoch && f.fest;
        setze_text(HOEHE, sizeof HOEHE, "2in");
        setze_text(BREITE, sizeof BREITE, "2in");
        EineSeite s;
        DviPostOptions o;
        // The postamble promises an inch while the page goes four inches out, so the bitmap sized
        // from it is too small on the first pass.
        o.max_v = DVI_INCH;
        o.max_h = DVI_INCH;
        t.file(s.make(
                   [&](DviWriter& w) {
                       if (f.hoch)
                           w.down(4 * DVI_INCH);
                       else
                           w.right(4 * DVI_INCH);
                       w.rule(65536, 65536, true);
                   },
                   o),
               "overrun.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        t.doc->seite = 0;
        ASSERT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
        SEITE* seite = t.doc->seiten[0];
        ASSERT_NE(seite, nullptr);
        ASSERT_NE(seite->bitmap, nullptr);
        // 300 dpi: the rule lies 4 inches from the origin, 5 from the edge.
        int32_t reicht = f.hoch ? seite->hoehe : seite->weite;
        if (f.fest) {
            EXPECT_LT(reicht, 3 * 300 + 2);
        } else {
            // Five inches at 300 dpi are 1500 pixels, and the margin of -1in takes off 300. A
            // fixed size stays below 902 pixels instead, as the bitmap must not grow.
            EXPECT_GE(reicht, 5 * 300 - (f.rand[0] ? 300 : 0));
        }
        if (f.box) {
            EXPECT_TRUE(has_box(f.box));
        }
        std::vector<std::string> lines = t.release();
        EXPECT_EQ(count_lines(lines, "Ränder überschritten: Lese Seite erneut!"), f.erneut ? 1 : 0);
        // A page that is read twice is still reported as read once.
        EXPECT_EQ(count_lines(lines, "Seite 1 gelesen!"), 1);
    }
}

TEST(Interpreter, OverrunInALayoutSheetMarksIt) {
    TestDoc t;
    EineSeite s;
    DviPostOptions o;
    o.max_v = DVI_INCH;
    t.file(s.make([](DviWriter& w) { w.down(4 * DVI_INCH); }, o), "sheet.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);
    t.doc->seite = 0;
    // The second argument is a layout slot here, not -1. The overrun is then noted in zugross, and
    // the page is not read again into a larger bitmap.
    EXPECT_EQ(lese_datei(t.doc, 0, 0, s.bop, s.ende - s.bop), 1);
    EXPECT_EQ(t.doc->status.zugross, 1u);
    std::vector<std::string> lines = t.release();
    EXPECT_FALSE(has_line(lines, "Ränder überschritten: Lese Seite erneut!"));
}

// The standard conversion: pixels = d * num / den * mag / 1000 * dpi / 254000.
TEST(Interpreter, ConversionFactors) {
    struct Fall {
        int32_t num, den, mag, dpi;
        bool gut;
        // hfkt is a hundred times the DVI units in a pixel at magnification 1000: 473628672 /
        // 25400000 * 254000 / 300 = 15787.62, so 1578762. The magnification enters through the
        // others: fkt is mag / 10, hrfkt is hfkt / (2 * fkt), at 1500 1578762 / 300 = 5262, and
        // max_mass is 2100000000 / fkt, 14000000 at 1500. Fractions are cut off.
        int32_t fkt, hfkt, hrfkt, max_mass;
    } faelle[] = {
        {25400000, 473628672, 1000, 300, true, 100, 1578762, 7893, 21000000},
        {25400000, 473628672, 1000, 101, true, 100, 4689392, 23446, 21000000},
        {25400000, 473628672, 1500, 300, true, 150, 1578762, 5262, 14000000},
        {12700000, 236814336, 1000, 300, true, 100, 1578762, 7893, 21000000},  // same scale, halved
        {254000, 473628672, 1000, 300, true, 100, 157876224, 789381, 21000000},  // 1/100 of TeX's
        {0, 473628672, 1000, 300, false, 0, 0, 0, 0},
        {25400000, 0, 1000, 300, false, 0, 0, 0, 0},
        {25400000, 473628672, 0, 300, false, 0, 0, 0, 0},
        {-25400000, 473628672, 1000, 300, false, 0, 0, 0, 0},
        {2147483647, 1, 1000, 300, false, 0, 0, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.num);
        SCOPED_TRACE(f.den);
        settings_reset();
        H_DPI = V_DPI = f.dpi;
        // Starts with zeroed factors, so the refused rows also show that none of them ends up with
        // another value. For 2147483647 / 1 a pixel would be far less than a hundredth of a DVI
        // unit, too small for hfkt to hold.
        DVI_DOC doc{};
        doc.mag = f.mag;
        EXPECT_EQ(umrechnung(&doc, f.num, f.den), f.gut);
        EXPECT_EQ(doc.fkt, f.fkt);
        EXPECT_EQ(doc.hfkt, f.hfkt);
        EXPECT_EQ(doc.vfkt, f.hfkt);
        EXPECT_EQ(doc.hrfkt, f.hrfkt);
        EXPECT_EQ(doc.max_mass, f.max_mass);
    }
    // H_DPI and V_DPI are global; the last row's values must not reach the tests that follow.
    settings_reset();
}

}  // namespace

namespace {

// A damaged page without a font, or selecting fonts never defined, brings
// up one box, not one per character.
TEST(Interpreter, MissingFontIsReportedOncePerPage) {
    struct Fall {
        const char* name;
        bool waehlen;
    } faelle[] = {{"characters before any font", false}, {"undefined fonts selected", true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        EineSeite s;
        t.file(s.make([&](DviWriter& w) {
            // Each round asks for two characters, put_char with codes up to 299, so 600 characters
            // without a font may bring up just one box.
            for (int i = 0; i < 300; ++i) {
                if (f.waehlen) w.fnt(i % 64);
                w.set_char(i % 128);
                w.put_char(i, 2);
            }
        }),
               "nofont.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        t.doc->seite = 0;
        EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
        EXPECT_EQ(captured_texts(), std::vector<std::string>{"Undefinierter Font! DVI-Datei evt. beschädigt?"});
        // A page read again reports it again.
        t.doc->seiten[0]->parts = 0;
        // Drops the first reading's box, so that the count of 1 below belongs to the second.
        // Clearing parts before it is what makes lese_datei read the page again.
        plat_clear_captured();
        EXPECT_EQ(lese_datei(t.doc, -1, 0, s.bop, s.ende - s.bop), 1);
        EXPECT_EQ(plat_captured_count(), 1);
    }
}

}  // namespace

namespace {

// A page drawn into a layout slot starts at the slot's offsets.
TEST(Interpreter, LayoutSlotOffsets) {
    TestDoc t;
    ohne_raender();
    EineSeite s;
    t.file(s.make([](DviWriter& w) { w.right(DVI_INCH); }), "slot.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);
    t.doc->layout[2].x = 30000;  // one inch at 300 dpi, in hundredths of a pixel
    t.doc->layout[2].y = 60000;
    Schritte lauf(t, s.bop, s.ende - s.bop);
    // Has to be set before bop is run, because bop places the origin from the slot's offsets.
    lauf.lauf.layout_nummer = 2;
    ASSERT_EQ(lauf.schritt(), WEITER);
    const int32_t pixel = 15788;
    // The offset comes from hundredths of a pixel and is turned into DVI units, so it is compared
    // with some slack: two pixels for one inch across, four for two inches down.
    EXPECT_NEAR(t.doc->koord.h, DVI_INCH, 2 * pixel);
    EXPECT_NEAR(t.doc->koord.v, 2 * DVI_INCH, 4 * pixel);
    EXPECT_NEAR(t.doc->i_cur_h, 300, 2);
    EXPECT_NEAR(t.doc->i_cur_v, 600, 4);
    // The movement adds its inch to the slot's: 300 + 300 = 600 pixels.
    ASSERT_EQ(lauf.schritt(), WEITER);
    EXPECT_NEAR(t.doc->i_cur_h, 600, 2);
    EXPECT_EQ(lauf.schritt(), 1);
}

}  // namespace
