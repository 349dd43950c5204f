// Opening a document: the trailer and postamble of real and hand-made
// files, the cache modes, the protocol, the search paths, the page grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "core/settings.h"
#include "engine/open_doc.h"
#include "render/units.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"
#include "tools/display_headless.h"

namespace {

// One pixel at 300 dpi in scaled points, rounded up.
const int32_t PIXEL_300 = 15788;
// Lengths from the settings go through hundredths of a pixel and a
// truncated factor: a pixel, or 0.1 % of a long length.
double tolerance(int32_t laenge) {
    // The cast comes before abs, so INT32_MIN has an absolute value too. One inch, about 4736287
    // sp, gives 4736, less than a pixel, so the pixel counts; 7.5 inches give about 35522, which
    // then counts instead. The change comes at 15788000 sp, a little over 3.3 inches.
    double t = std::abs((double)laenge) / 1000;
    return t > PIXEL_300 ? t : PIXEL_300;
}

// The path as the record holds it after opening.
std::string tos(std::string p) {
    // Works on its own copy, so the caller's path keeps the slashes the test needs to reach the
    // file on disk.
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// A file of one empty page, its postamble written with o.
std::vector<uint8_t> eine_seite(DviWriter& w, const DviPostOptions& o) {
    // The writer belongs to the caller and is filled in place, so w.last_bop can still be read
    // after the bytes are returned. It must come in unused, as pre() writes the start of the file.
    w.pre();
    w.bop(1);
    w.eop();
    return w.finish(o);
}

// Compares whole texts, not parts: a box that adds a second line with a file name is found when
// that line is in `text` too.
bool has_box(const char* text) {
    for (const std::string& t : captured_texts())
        if (t == text) return true;
    return false;
}

// Offset of post_post's pointer: the four bytes before the identification byte.
int32_t pointer_offset(const std::vector<uint8_t>& d) {
    // Strips the padding of 223 from the end, which leaves pos just behind the identification
    // byte. With 7 padding bytes in a file of 100, pos stops at 93: the identification byte is at
    // 92 and the pointer at 88 to 91, so the result is 88. The file must have a complete trailer;
    // without one the offset means nothing.
    size_t pos = d.size();
    while (pos > 0 && d[pos - 1] == 223) --pos;
    return (int32_t)pos - 5;
}

TEST(OpenDoc, TexFileGivesTheStandardConversionAndItsPostamble) {
    for (int less_mem = 0; less_mem <= 1; ++less_mem) {
        SCOPED_TRACE(less_mem ? "single-page cache" : "whole-file cache");
        TestDoc t;
        LESS_MEM = less_mem;
        DviWriter w;
        w.pre();
        std::vector<int32_t> bops;
        for (int i = 0; i < 3; ++i) {
            // Taken before bop() writes, so it is the offset of the bop byte itself, which is what
            // fpos in the page table is compared with below.
            bops.push_back(w.offset());
            w.bop(i + 1);
            // The font is defined on the first page and used on each. Its number 3 differs from
            // its place 0 in doc->fonts, so a mix-up of number and index would show.
            if (i == 0) w.fnt_def(3, 0, 655360, 655360, "cmr10");
            w.fnt(3);
            // Two nested pushes are the deepest the pages go; this is the 2 expected in max_ptr
            // below.
            w.push();
            w.push();
            w.rule(65536, DVI_INCH, true);
            w.pop();
            w.pop();
            w.eop();
        }
        // Read before finish() appends the postamble, so it is the bop of the third page.
        int32_t last = w.last_bop;
        std::vector<uint8_t> d = w.finish();
        t.file(d, "tex.dvi");
        // The counters run on through both rounds of the loop, so the opening is judged by the
        // difference to this copy and not by absolute numbers.
        HEADLESS_CALLS vorher = headless_calls;
        ASSERT_EQ(open_doc(t.doc, 1), 1);
        EXPECT_EQ(headless_calls.show_maximized, vorher.show_maximized + 1);
        EXPECT_GT(headless_calls.update_menu, vorher.update_menu);
        DVI_DOC* doc = t.doc;
        EXPECT_EQ(doc->fkt, 100);
        // Scaled points in a hundredth-pixel scale at 300 dpi: 4736286.72 / 300 = 15787.62 sp per
        // pixel, times 100 and cut off gives 1578762. hrfkt is half a pixel in plain sp, 7893.8
        // cut off to 7893.
        EXPECT_EQ(doc->hfkt, 1578762);
        EXPECT_EQ(doc->vfkt, 1578762);
        EXPECT_EQ(doc->hrfkt, 7893);
        EXPECT_EQ(doc->max_mass, 21000000);
        EXPECT_EQ(doc->mag, 1000);
        EXPECT_EQ(doc->last_bop, last);
        // Counted from the last bop up to post_post's pointer, so it takes in the last page, the
        // postamble and the one byte of the post_post command.
        EXPECT_EQ(doc->last_len, pointer_offset(d) - last);
        EXPECT_EQ(doc->max_ptr, 2);
        ASSERT_NE(doc->stack, nullptr);
        ASSERT_EQ(doc->max_font, 1);
        EXPECT_EQ(doc->fonts[0]->id, 3);
        EXPECT_EQ(doc->cache_all, less_mem ? 0 : 1);
        // clen is compared with the file size just for the whole-file cache, where the cache holds
        // the complete file.
        if (!less_mem) {
            EXPECT_EQ(doc->clen, (int32_t)d.size());
        }
        if (!less_mem) {
            EXPECT_EQ(doc->cache, nullptr);  // unlocked between uses
        }
        EXPECT_EQ(doc->fh, 0);
        EXPECT_EQ(doc->status.reading, 0u);
        // The page may grow to twice the width of letter paper (17 in, of
        // 4736286.72 sp each): its TeX page is narrower than that.
        EXPECT_NEAR(doc->limit_x, 17 * 4736287, 17 * 4736287 / 10000);
        // The opening ends with the complete page table.
        EXPECT_EQ(doc->status.all, 1u);
        ASSERT_NE(doc->seiten, nullptr);
        ASSERT_GE(doc->limit_seiten, 3);
        for (int i = 0; i < 3; ++i) {
            // An ASSERT, since the next two lines go through the pointer.
            ASSERT_NE(doc->seiten[i], nullptr) << i;
            EXPECT_EQ(doc->seiten[i]->fpos, bops[(size_t)i]) << i;
            EXPECT_EQ(doc->seiten[i]->nr, i + 1) << i;
        }
        EXPECT_STREQ(doc->datei, tos(t.path).c_str());
        // Releasing ends the record, so every check through doc has to stand above this line; what
        // comes back are the lines of the protocol.
        std::vector<std::string> lines = t.release();
        EXPECT_TRUE(has_line(lines, "Lese Datei: " + tos(t.path)));
        EXPECT_TRUE(has_line(lines, "Lese Postamble"));
    }
}

TEST(OpenDoc, TrailerPaddingOfAnyLength) {
    // TeX writes four to seven bytes of 223. Fewer, none at all and far more must lead to the same
    // postamble, so the search for the identification byte may not count on a fixed length.
    for (int pad : {0, 1, 4, 7, 100, 1500}) {
        SCOPED_TRACE(pad);
        TestDoc t;
        DviPostOptions o;
        o.padding = pad;
        DviWriter w;
        t.file(eine_seite(w, o), "pad.dvi");
        ASSERT_EQ(open_doc(t.doc, 1), 1);
        EXPECT_EQ(t.doc->last_bop, w.last_bop);
        EXPECT_EQ(t.doc->fkt, 100);
        EXPECT_FALSE(has_box("Dateistruktur defekt! (Daten verändert?)"));
    }
}

TEST(OpenDoc, MagnificationOfTheFileUnlessTheUserSetOne) {
    // A setting of 1000 stands for "not set" and lets the file decide: 1000 with 1500 in the file
    // gives 1500. Another setting wins over the file, 2000 over 1500. A magnification of 0 or
    // below in the file counts as 1000. fkt is the result in percent, so 1500 becomes 150.
    struct Fall {
        int32_t setting, in_file, expected, fkt;
    } faelle[] = {{1000, 1500, 1500, 150}, {2000, 1500, 2000, 200}, {1000, 1000, 1000, 100},
                  {1200, 1000, 1200, 120}, {1000, 0, 1000, 100}, {1000, -500, 1000, 100}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.setting);
        SCOPED_TRACE(f.in_file);
        TestDoc t;
        MAG = f.setting;
        DviWriter w;
        w.pre(DVI_NUM, DVI_DEN, f.in_file);
        w.bop(1);
        w.eop();
        t.file(w.finish(), "mag.dvi");
        ASSERT_EQ(open_doc(t.doc, 1), 1);
        EXPECT_EQ(t.doc->mag, f.expected);
        EXPECT_EQ(t.doc->fkt, f.fkt);
    }
}

TEST(OpenDoc, FilesThatCannotBeOpened) {
    // With `write` false the file is not made and the record gets a path that leads nowhere. An
    // empty file is a different case: it exists and can be opened, so it is refused for its
    // contents.
    struct Fall {
        const char* name;
        std::vector<uint8_t> bytes;
        bool write;
        const char* box;
    } faelle[] = {
        {"absent.dvi", {}, false, "Kann Datei nicht öffnen! (Falscher Pfad?)"},
        {"empty.dvi", {}, true, "Die ist keine DVI-Datei!"},
        {"text.dvi", {'H', 'a', 'l', 'l', 'o'}, true, "Die ist keine DVI-Datei!"},
        {"png.dvi", {0x89, 0x50, 0x4E, 0x47}, true, "Die ist keine DVI-Datei!"},
    };
    for (Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        if (f.write) {
            t.file(f.bytes, f.name);
        } else {
            t.record(temp_dir() + "/" + f.name);
        }
        EXPECT_EQ(open_doc(t.doc, 1), 0);
        if (f.write) {
            EXPECT_TRUE(has_box(f.box));
        } else {
            // The box names the file that is not there.
            EXPECT_TRUE(has_box((std::string(f.box) + "\n" + t.doc->datei).c_str()));
            // The info line holds the message alone, while the box carries the path on a second
            // line.
            EXPECT_STREQ(plat_info_text(), f.box);
        }
        // A refused file leaves no handle, no reading state and no page table behind, whichever
        // step turned it down.
        EXPECT_EQ(t.doc->fh, 0);
        EXPECT_EQ(t.doc->status.reading, 0u);
        EXPECT_EQ(t.doc->seiten, nullptr);
    }
}

// A preamble alone, or a damaged trailer: the conversion comes from the
// preamble, the last page is unknown (the page finder scans the file).
TEST(OpenDoc, UnusablePostambleFallsBackToThePreamble) {
    std::vector<uint8_t> gut = simple_dvi(2);
    // All the damage below is measured from this offset. The byte before it is the post_post
    // command, the four bytes from it on are the pointer to the postamble.
    int32_t zeiger = pointer_offset(gut);
    struct Fall {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Fall> faelle;
    faelle.push_back({"no postamble", simple_dvi(2, 1, false)});
    // Below zero, at the very start, near the start, at the pointer itself, behind it, and the two
    // ends of the range. None of these is where a postamble begins, and the extreme values must
    // not overflow when an offset is added or compared.
    for (int32_t q : {-5, 0, 3, 20, zeiger, zeiger + 100, INT32_MAX, INT32_MIN}) {
        std::vector<uint8_t> d = gut;
        poke_long(d, (size_t)zeiger, q);
        faelle.push_back({"pointer", d});
    }
    // Keeps two of the four pointer bytes. The case after it ends one byte before the pointer, so
    // the post_post command is gone as well.
    faelle.push_back({"cut in the pointer", truncated(gut, (size_t)zeiger + 2)});
    faelle.push_back({"cut before post_post", truncated(gut, (size_t)zeiger - 1)});
    for (Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        t.file(f.bytes, "nopost.dvi");
        // Damage in the trailer is reported in a box, but the document still opens: the result is
        // 1, not 0.
        ASSERT_EQ(open_doc(t.doc, 1), 1);
        EXPECT_TRUE(has_box("Dateistruktur defekt! (Daten verändert?)"));
        EXPECT_EQ(t.doc->fkt, 100);
        EXPECT_EQ(t.doc->hfkt, 1578762);
        // Zero or below stands for an unknown last page. The stack depth normally comes from the
        // postamble too, so here it has to be some positive value chosen without it.
        EXPECT_LE(t.doc->last_bop, 0);
        EXPECT_GT(t.doc->max_ptr, 0);
        // The page finder found both pages by scanning the file.
        ASSERT_NE(t.doc->seiten, nullptr);
        ASSERT_GE(t.doc->limit_seiten, 2);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(t.doc->seiten[i], nullptr) << i;
            EXPECT_EQ(t.doc->seiten[i]->nr, i + 1);
        }
        // The table may have more slots than pages; the slot after the last page is then null and
        // ends the list.
        if (t.doc->limit_seiten > 2) {
            EXPECT_EQ(t.doc->seiten[2], nullptr);
        }
    }
}

// The postamble's last page must lie before the postamble.
TEST(OpenDoc, LastPagePointerOutsideThePagesIsForgotten) {
    // -1 is what a bop holds when no page comes before it, 7 lies inside the preamble, which takes
    // at least 15 bytes, and 1 << 30 is far behind the end of this small file. Each ends up as 0,
    // the value for "unknown", and the opening still succeeds.
    for (int32_t lb : {-1, 7, 1 << 30}) {
        SCOPED_TRACE(lb);
        TestDoc t;
        DviPostOptions o;
        o.last_bop = lb;
        DviWriter w;
        t.file(eine_seite(w, o), "lastbop.dvi");
        ASSERT_EQ(open_doc(t.doc, 1), 1);
        EXPECT_EQ(t.doc->last_bop, 0);
    }
}

TEST(OpenDoc, PreambleWithoutConversionIsNoDviFile) {
    DviWriter w;
    // Numerator and denominator are 0 here and again in the postamble options below, so neither
    // place can supply a conversion to fall back on.
    w.pre(0, 0, 1000);
    w.bop(1);
    w.eop();
    TestDoc t;
    DviPostOptions o;
    o.num = 0;
    o.den = 0;
    t.file(w.finish(o), "zero.dvi");
    EXPECT_EQ(open_doc(t.doc, 1), 0);
    EXPECT_TRUE(has_box("Die ist keine DVI-Datei!"));
    EXPECT_EQ(t.doc->fh, 0);
}

TEST(OpenDoc, ProtocolFileName) {
    // What follows the last dot of the whole path is replaced, so a.b.c becomes a.b.prt and a dot
    // in a folder name counts as well. Without any dot the ending is appended. 123 characters plus
    // ".prt" and the closing null fill the 128 bytes exactly.
    struct Fall {
        std::string dvi, prt;
    } faelle[] = {
        {"C:\\tex\\brief.dvi", "C:\\tex\\brief.prt"},
        {"C:\\tex.neu\\brief", "C:\\tex.prt"},
        {"brief", "brief.prt"},
        {"a.b.c", "a.b.prt"},
        {std::string(123, 'x'), std::string(123, 'x') + ".prt"},
        {std::string(123, 'x') + ".dvi", std::string(123, 'x') + ".prt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.dvi);
        char out[128];
        ASSERT_EQ(protokoll_name(f.dvi.c_str(), out), 1);
        EXPECT_EQ(out, f.prt);
    }
    // One character more needs 129 bytes. The call then returns 0 and leaves an empty string, not
    // a shortened name that could belong to another file.
    char out[128];
    EXPECT_EQ(protokoll_name(std::string(124, 'x').c_str(), out), 0);
    EXPECT_STREQ(out, "");
}

TEST(OpenDoc, ProtocolFileThatCannotBeMadeOnlyWarns) {
    TestDoc t;
    t.file(simple_dvi(1), "noprt.dvi");
    std::error_code ec;
    // A folder of the same name makes creating the file fail on each platform without touching
    // access rights. The error code overload keeps a failure here from throwing.
    std::filesystem::create_directory(t.prt, ec);  // a folder where the file should be
    EXPECT_EQ(open_doc(t.doc, 1), 1);
    EXPECT_TRUE(has_box("Kann die Protokolldatei nicht anlegen!"));
    // Without a protocol the handle stays 0 and the document opens with its normal conversion.
    EXPECT_EQ(t.doc->ph, 0);
    EXPECT_EQ(t.doc->fkt, 100);
    std::filesystem::remove(t.prt, ec);
}

TEST(OpenDoc, ProtocolLinesEndWithCrLf) {
    TestDoc t;
    t.file(simple_dvi(1), "crlf.dvi");
    ASSERT_EQ(open_doc(t.doc, 1), 1);
    // Released first, so that the protocol is complete on disk before it is read back.
    t.release();
    std::string text = file_text(t.prt);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(0, 12), "Lese Datei: ");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Starts at 1 because each line feed is checked against the character before it.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r') << i;
        }
    }
}

TEST(OpenDoc, FontSearchPaths) {
    // KRANICH_TEX appends a folder made from the resolution, res300.las at 300 dpi; the other
    // three conventions append the driver name. The first path is set with a slash below and must
    // come out with backslashes.
    struct Fall {
        int32_t version;
        const char* pfad1;
        const char* pfad2;
    } faelle[] = {
        {KRANICH_TEX, "C:\\fonts\\res300.las", "D:\\pk\\res300.las"},
        {REIHER_TEX, "C:\\fonts\\laserjet", "D:\\pk\\laserjet"},
        {EM_TEX, "C:\\fonts\\laserjet", "D:\\pk\\laserjet"},
        {DIRECT_TEX, "C:\\fonts\\laserjet", "D:\\pk\\laserjet"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.version);
        TestDoc t;
        VERSION = f.version;
        H_DPI = 300;
        setze_text(FONTPATH1, sizeof FONTPATH1, "C:/fonts");
        setze_text(FONTPATH2, sizeof FONTPATH2, "D:\\pk");
        setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "laserjet");
        t.record(temp_dir() + "/absent.dvi");
        // The result is not looked at: the file is absent, and the search paths must be in the
        // record even when the opening fails.
        open_doc(t.doc, 1);
        EXPECT_STREQ(t.doc->suchpfad1, f.pfad1);
        EXPECT_STREQ(t.doc->suchpfad2, f.pfad2);
    }
}

TEST(OpenDoc, MissingFontsAskWhetherToStop) {
    // Answer 0 is neither yes nor no and goes on like no. ANSWER_YES alone makes open_doc return
    // 0.
    struct Fall {
        int answer;
        int16_t result;
    } faelle[] = {{0, 1}, {ANSWER_NO, 1}, {ANSWER_YES, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.answer);
        TestDoc t;
        plat_capture_boxes(1, f.answer);
        // Both font paths lead to the temporary folder, so the font of the page is not found and
        // the question comes up.
        setze_text(FONTPATH1, sizeof FONTPATH1, temp_dir().c_str());
        setze_text(FONTPATH2, sizeof FONTPATH2, temp_dir().c_str());
        t.file(simple_dvi(1), "missing.dvi");
        EXPECT_EQ(open_doc(t.doc, 1), f.result);
        EXPECT_TRUE(has_box("Es fehlen Zeichensätze! Treiber abbrechen?"));
        EXPECT_EQ(t.doc->fh, 0);
    }
}

// Default margins put the DVI origin one inch into the bitmap; the
// unprintable margins move column 0 of the grid right and down.
TEST(OpenDoc, PageGridFromTheMargins) {
    // The grid starts at the unprintable margin minus the one-inch default: 0.5in gives -0.5 inch,
    // 10mm gives 100/254 - 1 inch. A fixed width of 8.5in ends 7.5 inches right of the origin.
    // max_x is 0 where the width is free and is not compared there.
    struct Fall {
        const char* name;
        const char* d_rand_l;
        const char* d_rand_o;
        const char* breite;  // "" leaves the width free
        int32_t min_x, min_y, max_x;
    } faelle[] = {
        {"defaults", "", "", "", -DVI_INCH, -DVI_INCH, 0},
        {"unprintable", "0.5in", "10mm", "", -DVI_INCH / 2, DVI_INCH * 100 / 254 - DVI_INCH, 0},
        {"fixed width", "", "", "8.5in", -DVI_INCH, -DVI_INCH, DVI_INCH * 15 / 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        setze_text(D_RAND_L, sizeof D_RAND_L, f.d_rand_l);
        setze_text(D_RAND_O, sizeof D_RAND_O, f.d_rand_o);
        BREITE_ON = f.breite[0] != 0;
        setze_text(BREITE, sizeof BREITE, f.breite);
        t.file(simple_dvi(1), "grid.dvi");
        ASSERT_EQ(open_doc(t.doc, 1), 1);
        EXPECT_NEAR(t.doc->min_x, f.min_x, tolerance(f.min_x));
        EXPECT_NEAR(t.doc->min_y, f.min_y, tolerance(f.min_y));
        EXPECT_EQ(t.doc->off_x, 0);
        EXPECT_EQ(t.doc->status.weite, BREITE_ON ? 1u : 0u);
        if (BREITE_ON) {
            EXPECT_NEAR(t.doc->max_x, f.max_x, tolerance(f.max_x));
        }
    }
}

// All four margins, both unprintable margins and a fixed width and height
// that differ from each other across and down; lengths beyond any page
// stop at the largest length the record holds, with their sign, however
// the sums of margins would run over.
TEST(OpenDoc, PageGridFixedSizesAndExtremeMargins) {
    // 10 mm are 100/254 inch and 3 mm are 30/254 inch, kept in whole numbers.
    const int64_t I = DVI_INCH, MM10 = DVI_INCH * 100 / 254, MM3 = DVI_INCH * 30 / 254;
    const int64_t MAX = INT32_MAX, MIN = INT32_MIN;
    // The expected values follow one pattern: min is the unprintable margin minus the page margin,
    // off is the right or bottom margin, max is the fixed size plus min plus off. In the second
    // case max_x is 6 - 1 inches plus 3 mm. The limit of 32 bits lies near 453 inches, so 99999in
    // runs into it. With the top margin beyond any page, max_y is MIN itself and not 11 inches
    // above it: the height must not be added to a value already cut off.
    struct Fall {
        const char* name;
        const char* d_rand_l; const char* d_rand_o;
        const char* rand_l; const char* rand_o; const char* rand_r; const char* rand_u;
        const char* breite; const char* hoehe;  // "" leaves it free
        int64_t min_x, min_y, off_x, off_y, max_x, max_y;
        int32_t v_dpi = 300;
    } faelle[] = {
        {"fixed height, top and left differ", "0.5in", "10mm", "1in", "2in", "", "0.25in", "", "11in",
         -I / 2, MM10 - 2 * I, 0, I / 4, 0, 11 * I + MM10 - 2 * I + I / 4},
        {"fixed width and height, right and bottom differ", "", "", "1in", "1in", "3mm", "0.5in", "6in", "9in",
         -I, -I, MM3, I / 2, 6 * I - I + MM3, 9 * I - I + I / 2},
        {"left margin beyond any page", "99999in", "", "-9999in", "1in", "", "", "8in", "",
         MAX, -I, 0, 0, MAX, 0},
        {"top margin beyond any page, upwards", "", "-9999in", "1in", "99999in", "", "", "", "11in",
         -I, MIN, 0, 0, 0, MIN},
        {"height beyond any page", "2in", "", "1in", "3in", "", "99999in", "", "999999in",
         I, -3 * I, 0, MAX, 0, MAX},
        {"fixed sizes on a device of 300 x 150 dpi", "0.5in", "10mm", "1in", "2in", "3mm", "0.25in", "6in", "11in",
         -I / 2, MM10 - 2 * I, MM3, I / 4, 6 * I - I / 2 + MM3, 11 * I + MM10 - 2 * I + I / 4, 150},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        setze_text(D_RAND_L, sizeof D_RAND_L, f.d_rand_l);
        setze_text(D_RAND_O, sizeof D_RAND_O, f.d_rand_o);
        setze_text(RAND_L, sizeof RAND_L, f.rand_l);
        setze_text(RAND_O, sizeof RAND_O, f.rand_o);
        setze_text(RAND_R, sizeof RAND_R, f.rand_r);
        setze_text(RAND_U, sizeof RAND_U, f.rand_u);
        BREITE_ON = f.breite[0] != 0;
        HOEHE_ON = f.hoehe[0] != 0;
        setze_text(BREITE, sizeof BREITE, f.breite);
        setze_text(HOEHE, sizeof HOEHE, f.hoehe);
        V_DPI = f.v_dpi;
        t.file(simple_dvi(1), "grid_fest.dvi");
        ASSERT_EQ(t.open_without_pages(), 1);
        // max_x and max_y are fixed by the settings just when the width or height is; otherwise 0
        // is compared with 0.
        const struct {
            const char* was;
            int32_t ist;
            int64_t soll;
        } werte[] = {{"min_x", t.doc->min_x, f.min_x}, {"min_y", t.doc->min_y, f.min_y},
                     {"off_x", t.doc->off_x, f.off_x}, {"off_y", t.doc->off_y, f.off_y},
                     {"max_x", BREITE_ON ? t.doc->max_x : 0, f.max_x},
                     {"max_y", HOEHE_ON ? t.doc->max_y : 0, f.max_y}};
        for (const auto& w : werte) {
            // Lengths at the limit must match exactly. A tolerance of 0.1 % would let through a
            // value that had missed the limit by two million sp.
            if (w.soll == MAX || w.soll == MIN) {
                EXPECT_EQ(w.ist, w.soll) << w.was;
            } else {
                // Down, a pixel of a coarser device is longer.
                double n = w.was[4] == 'y' ? 300.0 / f.v_dpi : 1.0;
                // The fifth letter of the name, as in min_y, tells the direction. At 150 dpi n is
                // 2, so the allowed difference down the page is two pixels of 300 dpi.
                EXPECT_NEAR(w.ist, (double)w.soll, n * tolerance((int32_t)w.soll)) << w.was;
            }
        }
        EXPECT_EQ(t.doc->status.weite, BREITE_ON ? 1u : 0u);
        EXPECT_EQ(t.doc->status.hoehe, HOEHE_ON ? 1u : 0u);
    }
}

TEST(OpenDoc, FindPage) {
    TestDoc t;
    t.file(simple_dvi(1), "find.dvi");
    DVI_DOC* doc = t.doc;
    EXPECT_EQ(find_page(doc, 1, 0), KEINE_SEITE);  // no page table yet
    SEITE a{}, b{}, c{};
    a.fpos = 100;
    a.nr = 7;
    b.fpos = 200;
    b.nr = -3;
    c.fpos = 300;
    c.nr = 7;
    // The gap at index 1 must be stepped over and not end the search, or page -3 at index 2 would
    // not be found. Number 7 occurs twice and the first one, index 0, is the answer.
    SEITE* tabelle[5] = {&a, nullptr, &b, &c, nullptr};
    doc->seiten = tabelle;
    doc->limit_seiten = 5;
    struct Fall {
        int32_t nr;
        int16_t pos;
        int32_t index;
    } faelle[] = {{7, 0, 0}, {-3, 0, 2}, {8, 0, KEINE_SEITE}, {200, 1, 2}, {300, 1, 3}, {7, 1, KEINE_SEITE},
                  {0, 0, KEINE_SEITE}};
    // With pos 1 the value is a file offset, not a page number: 200 finds index 2, while 7 finds
    // nothing although two pages carry that number.
    for (const Fall& f : faelle) EXPECT_EQ(find_page(doc, f.nr, f.pos), f.index) << f.nr << " " << f.pos;
    // The table and its pages live on this function's stack. They are taken out of the record
    // before it is released, which would otherwise try to free them.
    doc->seiten = nullptr;
    doc->limit_seiten = 0;
}

}  // namespace

namespace {

// The start page stays shown only when pages are taken in file order;
// otherwise the opening ends on the title page.
TEST(OpenDoc, StartPage) {
    // Pages numbered 1, 2, 3 at the physical indexes 0, 1, 2.
    struct Fall {
        // `gezeigt` is an index from 0: page number 3 is index 2, while physical index 3 is one
        // past the last page. A start page that does not exist gives index 0, and so does every
        // case with unsort 0.
        int32_t physikal, unsort, seite, gezeigt;
    } faelle[] = {{0, 1, 2, 1}, {0, 1, 3, 2}, {0, 1, 99, 0}, {1, 1, 2, 2}, {1, 1, -5, 0}, {1, 1, 3, 0},
                  {0, 0, 2, 0}, {0, 0, 99, 0}, {1, 0, 2, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.physikal ? "physical index" : "page number");
        SCOPED_TRACE(f.unsort);
        SCOPED_TRACE(f.seite);
        TestDoc t;
        UNSORT_ON = f.unsort;
        PHYSIKAL = f.physikal;
        t.file(simple_dvi(3), "start.dvi");
        ASSERT_EQ(open_doc(t.doc, f.seite), 1);
        EXPECT_EQ(t.doc->dseite, f.gezeigt);
        EXPECT_EQ(t.doc->status.reading, 0u);
        EXPECT_EQ(t.doc->status.icon, 0u);
    }
}

}  // namespace

namespace {

// The window may ask to close at any yield of the opening.
TEST(OpenDoc, AbandonAtEveryYield) {
    // Declared outside the block so that the count outlives the document it was taken from; that
    // document is gone before the loop makes its own.
    long yields;
    {
        TestDoc t;
        t.file(simple_dvi(4), "yields.dvi");
        long vorher = plat_yield_count();
        ASSERT_EQ(open_doc(t.doc, 1), 1);
        yields = plat_yield_count() - vorher;
    }
    ASSERT_GT(yields, 2);
    // From closing at the first chance to as many yields as a complete opening of the same file
    // made, so each point of interruption gets its turn.
    for (long k = 0; k <= yields; ++k) {
        SCOPED_TRACE(k);
        TestDoc t;
        t.file(simple_dvi(4), "yields.dvi");
        plat_abandon_after(k);
        int16_t r = open_doc(t.doc, 1);
        // Switched off right after the opening, so that neither the release of this document nor
        // the next round is abandoned.
        plat_abandon_after(-1);
        // Abandoned while the postamble is read: no document; later: the
        // document as far as it got.
        EXPECT_TRUE(r == 0 || r == 1);
        EXPECT_EQ(t.doc->fh, 0);
        EXPECT_EQ(t.doc->status.reading, 0u);
        // The whole-file cache must be unlocked wherever the opening stopped. For the single-page
        // cache the expression is null by itself and nothing is checked.
        EXPECT_EQ(t.doc->cache_all ? t.doc->cache : nullptr, nullptr);
        // Asked to close at once, the opening has not got through the postamble, so there can be
        // no document.
        if (k == 0) {
            EXPECT_EQ(r, 0);
        }
    }
}

}  // namespace
