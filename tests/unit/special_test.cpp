// The special dispatcher: which rule takes a special, what it stores, and
// what is logged when no rule, or only a rule of a family switched off,
// would take it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "config/paths.h"
#include "core/settings.h"
#include "core/dvi_doc.h"
#include "render/special.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/image_files.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

// Calls do_special as the interpreter does: the text in a buffer of 256
// bytes that has no terminator of its own.
void special(RenderDoc& r, SEITE* s, const std::string& text) {
    // Filled with '#', so that a terminator behind the text can only come from do_special. It
    // writes one byte past the text, so a text may have at most 255 bytes here.
    char puffer[256];
    std::memset(puffer, '#', sizeof puffer);
    std::memcpy(puffer, text.data(), text.size());
    do_special(r.doc, s, (int32_t)text.size(), puffer);
    EXPECT_EQ(puffer[text.size()], 0) << text;
    // The log shows specials in lower case, but the caller's bytes must keep their capitals.
    EXPECT_EQ(std::string(puffer), text) << "the text itself stays as written";
}

// The log line for a special no rule takes. The caller passes the text with its ASCII letters
// already in lower case.
std::string unbekannt(const std::string& klein) { return klein + " ist mir unbekanntes Special!"; }

TEST(Special, EachRuleTakesItsSpecials) {
    // A case runs its texts in order on one page of one document. The zeilen are the complete log,
    // so an unexpected extra line fails too; pruefen looks at what was stored and may be null.
    const struct {
        const char* name;
        std::function<void()> settings;
        std::vector<std::string> texte;
        std::vector<std::string> zeilen;
        std::function<void(DVI_DOC*, SEITE*)> pruefen;
    } cases[] = {
        {"source line in capitals: the first one per page is kept", [] {},
         {"SRC: 12 Haupt.TEX", "src: 30 zweite.tex"}, {"src: 30 zweite.tex"},
         [](DVI_DOC*, SEITE* s) {
             // The second source special neither replaces the first nor vanishes: it is logged in
             // lower case, while the stored name keeps its capitals.
             EXPECT_EQ(s->src_zeile, 12);
             ASSERT_NE(s->src_special, nullptr);
             EXPECT_STREQ(s->src_special, "Haupt.TEX");
         }},
        {"source line anywhere in the text, number from the fifth character", [] {}, {"xsrc: 7 a b.tex"}, {},
         [](DVI_DOC*, SEITE* s) {
             EXPECT_EQ(s->src_zeile, 0);  // the fifth character is the colon: no number
             ASSERT_NE(s->src_special, nullptr);
             // A file name with a blank in it keeps only its last part: "a b.tex" becomes "b.tex".
             EXPECT_STREQ(s->src_special, "b.tex");
         }},
        {"source line: the name is the text after the last blank", [] {}, {"src: 5"}, {},
         [](DVI_DOC*, SEITE* s) {
             EXPECT_EQ(s->src_zeile, 5);
             EXPECT_STREQ(s->src_special, "5");  // the text after the last blank
         }},
        // TeX's own form: the line right after the colon, the file after it.
        {"TeX's source special without a blank", [] {}, {"src:12file.tex"}, {},
         [](DVI_DOC*, SEITE* s) {
             // Without a blank the name begins where the digits end: "12file.tex" gives 12 and
             // "file.tex".
             EXPECT_EQ(s->src_zeile, 12);
             ASSERT_NE(s->src_special, nullptr);
             EXPECT_STREQ(s->src_special, "file.tex");
         }},
        {"TeX's source special with a path, the first one per page kept", [] {},
         {"src:4 /pfad/Haupt.tex", "src:9 /pfad/Haupt.tex"}, {"src:9 /pfad/haupt.tex"},
         [](DVI_DOC*, SEITE* s) {
             EXPECT_EQ(s->src_zeile, 4);
             ASSERT_NE(s->src_special, nullptr);
             EXPECT_STREQ(s->src_special, "/pfad/Haupt.tex");
         }},
        {"src: without a number is no source special", [] {}, {"src:x.tex"}, {unbekannt("src:x.tex")},
         [](DVI_DOC*, SEITE* s) { EXPECT_EQ(s->src_special, nullptr); }},
        {"synchronize", [] {}, {"Synchronize"}, {}, [](DVI_DOC* d, SEITE*) { EXPECT_EQ(d->status.sync, 1u); }},
        {"reset_synchronize after synchronize", [] {}, {"synchronize", "RESET_synchronize"}, {},
         [](DVI_DOC* d, SEITE*) { EXPECT_EQ(d->status.sync, 0u); }},
        {"reset_max_drift in mixed case", [] {}, {"max_drift 9", "Reset_Max_Drift"}, {},
         [](DVI_DOC* d, SEITE*) { EXPECT_EQ(d->max_drift, 2); }},
        {"max_drift 3", [] {}, {"max_drift 3"}, {}, [](DVI_DOC* d, SEITE*) { EXPECT_EQ(d->max_drift, 3); }},
        {"max_drift alone", [] {}, {"max_drift 3", "max_drift"}, {}, [](DVI_DOC* d, SEITE*) { EXPECT_EQ(d->max_drift, 0); }},
        {"Kranich specials off", [] { KRANICH_SPEC = 0; }, {"Reset_Max_Drift", "synchronize"},
         {unbekannt("reset_max_drift"), unbekannt("synchronize")},
         [](DVI_DOC* d, SEITE*) {
             // Still the 7 set before the case, so the special was logged but not carried out.
             EXPECT_EQ(d->max_drift, 7);
             EXPECT_EQ(d->status.sync, 0u);
         }},
        {"graphic of a metafile type", [] {}, {"graphic gem bild"}, {"Kann keine TOS-Metafiles lesen!"}, nullptr},
        {"graphic type IMG in capitals is a metafile", [] {}, {"Graphic IMG bild"}, {"Kann keine TOS-Metafiles lesen!"},
         nullptr},
        {"emTeX prefix in capitals is no emTeX special", [] {}, {"EM:moveto"}, {unbekannt("em:moveto")}, nullptr},
        {"emTeX specials off", [] { EMTEX_SPEC = 0; }, {"em:moveto"}, {unbekannt("em:moveto")}, nullptr},
        {"emTeX drawing opens the page's graphics once", [] {}, {"em:moveto", "em:lineto"}, {"Special-Grafik initialisiert!"},
         nullptr},
        {"emTeX text without a keyword opens the graphics too", [] {}, {"em:nichts"}, {"Special-Grafik initialisiert!"},
         nullptr},
        {"PasTeX off", [] { PASTEX_SPEC = 0; }, {"imgfile=bild"}, {unbekannt("imgfile=bild")}, nullptr},
        {"CS! off", [] { CSG_SPEC = 0; }, {"CS!G 1 bild"}, {unbekannt("cs!g 1 bild")}, nullptr},
        {"CS! with another letter than G does nothing", [] {}, {"CS!H 1 bild", "CS!G1 bild"}, {}, nullptr},
        {"CS! in lower case is unknown", [] {}, {"cs!g 1 bild"}, {unbekannt("cs!g 1 bild")}, nullptr},
        {"non-ASCII bytes stay as they are", [] {}, {"Gr\xC3\x96\xC3\x9F" "E"}, {unbekannt("gr\xC3\x96\xC3\x9F" "e")}, nullptr},
        {"empty", [] {}, {""}, {unbekannt("")}, nullptr},
        {"longest", [] {}, {std::string(254, 'X')}, {unbekannt(std::string(254, 'x'))}, nullptr},
        {"em:message and em:graph at the very end of the text", [] {}, {"em:message", "em:graph"},
         {"Fehler beim Öffnen von Bitmapdatei: "},
         [](DVI_DOC* d, SEITE*) {
             // With nothing after em:message the comment is an empty string, not null. The
             // em:graph that follows has no name either and ends in the error line with nothing
             // behind the colon.
             ASSERT_NE(d->kommentar, nullptr);
             EXPECT_STREQ(d->kommentar, "");
         }},
    };
    for (const auto& c : cases) {
        // The settings switch off global families, and later cases need them on again: "em:moveto"
        // is unknown in one case and opens the graphics in the next. The loop does not set them
        // back itself, so this rests on the RenderDoc made anew each time, and c.settings() has to
        // run after it.
        RenderDoc r;
        // GRAFIKEN is global; a directory left by another test could change which files are found.
        GRAFIKEN[0] = 0;
        // A value that none of the max_drift specials in the table sets (9, 3, 0, and 2 for the
        // reset), so that a change can be told from no change.
        r.doc->max_drift = 7;
        c.settings();
        SEITE* s = r.seite(0, 16, 4);
        // The same page for all texts: only so can a second source line be refused, or the
        // graphics be opened just once for two em: specials.
        for (const std::string& t : c.texte) special(r, s, t);
        EXPECT_EQ(r.zeilen(), c.zeilen) << c.name;
        // Calling an empty std::function would throw.
        if (c.pruefen) c.pruefen(r.doc, s);
    }
}

// The image specials: which file each one loads, with which scale and
// placement. The image is an IMG file of 85 um pixels (299 dpi, drawn
// unscaled at 300 dpi); its size on the page shows the scale, its
// position the placement.
TEST(Special, ImageSpecialsLoadTheirFile) {
    Art art = muster_art(24, 12);
    // The reference point is (40, 30) in every case. With the top-left corner there the ink begins
    // in row 30; graphic img puts the bottom-left corner there, so it begins at 30 less the drawn
    // height: 18 for 12 rows, 6 for the 24 rows at magnification 2000.
    const struct {
        const char* name;
        const char* datei;  // written in the test folder
        std::string text;
        int32_t mag;
        int32_t links, oben, weite, hoehe;  // expected ink box
    } cases[] = {
        {"PasTeX, default extension", "pastex.img", "imgfile=%D/pastex rest", 1000, 40, 30, 24, 12},
        {"PasTeX, extension given", "p2.img", "imgfile=%D/p2.img", 1000, 40, 30, 24, 12},
        {"CS! at half the magnification", "cs.img", "CS!G 0.5 %D/cs", 1000, 40, 30, 12, 6},
        {"CS! at the magnification", "cs1.img", "CS!g 1.0   %D/cs1.img", 1000, 40, 30, 24, 12},
        {"graphic img, bottom-left corner at the point", "gr.img", "graphic img %D/gr", 1000, 40, 30 - 12, 24, 12},
        {"graphic img at magnification 2000", "gr2.img", "graphic img %D/gr2", 2000, 40, 30 - 24, 48, 24},
        {"emTeX graph, top-left corner at the point, name as given", "em.img", "em:graph %D/em.img", 1000, 40, 30, 24, 12},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        GRAFIKEN[0] = 0;
        r.doc->mag = c.mag;
        std::string pfad = write_temp_file(img_datei(art), c.datei);
        std::string dir = temp_dir();
        std::string text = c.text;
        // Every text must contain %D: if it were not found, replace would throw for a position
        // past the end.
        text.replace(text.find("%D"), 2, dir);
        // Large enough that nothing is clipped: the largest image covers columns 40 to 87 and rows
        // 6 to 29.
        SEITE* s = r.seite(0, 128, 64);
        r.doc->i_cur_h = 40;
        r.doc->i_cur_v = 30;
        special(r, s, text);
        Art a = seiten_art(s);
        // Start values that any ink pixel improves. On a page without ink they stay, and all four
        // comparisons fail without an overflow.
        int32_t l = 1 << 30, o = 1 << 30, re = -1, u = -1;
        for (int32_t y = 0; y < (int32_t)a.size(); ++y)
            for (int32_t x = 0; x < (int32_t)a[y].size(); ++x)
                if (a[y][x] == '#') {
                    // Widens the box to take in this pixel. The box equals the image size only
                    // because the pattern has ink in its outermost rows and columns.
                    l = std::min(l, x);
                    o = std::min(o, y);
                    re = std::max(re, x);
                    u = std::max(u, y);
                }
        EXPECT_EQ(l, c.links) << c.name;
        EXPECT_EQ(o, c.oben) << c.name;
        // Both borders are inside the box, hence the one: columns 40 to 63 are 24 pixels.
        EXPECT_EQ(re - l + 1, c.weite) << c.name;
        EXPECT_EQ(u - o + 1, c.hoehe) << c.name;
        std::vector<std::string> z = r.zeilen();
        ASSERT_FALSE(z.empty()) << c.name;
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // prefix and leaves the rest of the line, the file name, open.
        EXPECT_EQ(z[0].rfind("Lese Bitmapdatei: ", 0), 0u) << c.name << ": " << z[0];
    }
}

// The candidates of the path helper for image specials: a name relative
// to the graphics directory, or found beside the DVI file.
TEST(Special, ImageNamesAreLookedForInTheGraphicsDirectoryAndBesideTheDvi) {
    Art art = muster_art(16, 8);
    std::string dir = temp_dir();
    // Each image lies in one place only, neben.img beside the DVI file and drin.img in the
    // subfolder, so the name opened tells which candidate was taken.
    write_temp_file(img_datei(art), "neben.img");
    std::string unter = dir + "/grafik";
    std::filesystem::create_directories(unter);
    datei_schreiben(unter + "/drin.img", img_datei(art));
    // The directory written in the special does not count here: "bilder/neben" is found as
    // neben.img beside the DVI file, "x/drin" as drin.img in GRAFIKEN. The lines are compared byte
    // for byte, doubled backslashes included.
    const struct {
        const char* name;
        std::string grafiken;
        std::string text;
        std::string geoeffnet;  // protocol line
    } cases[] = {
        {"beside the DVI file", "C:/nirgends", "imgfile=bilder/neben", "Lese Bitmapdatei: " + dir + "\\\\neben.img"},
        {"in GRAFIKEN", unter, "imgfile=x/drin", "Lese Bitmapdatei: " + unter + "\\\\drin.img"},
        {"GRAFIKEN relative to the DVI file", "./grafik", "imgfile=drin", "Lese Bitmapdatei: " + dir + "\\.\\grafik\\drin.img"},
        {"none exists: the last candidate", "", "imgfile=a/fehlt", "Fehler beim Öffnen von Bitmapdatei: " + dir + "\\\\fehlt.img"},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        std::string datei = dir + "/render.dvi";
        // The folder of this name is what "beside the DVI file" and "./grafik" refer to. The copy
        // stops one byte short of the field, whose last byte has to be zero already.
        std::strncpy(r.doc->datei, datei.c_str(), sizeof r.doc->datei - 1);
        name_to_tos(r.doc->datei);
        // Set anew for every case, so no directory is carried over from the one before.
        setze_text(GRAFIKEN, sizeof GRAFIKEN, c.grafiken.c_str());
        name_to_tos(GRAFIKEN);
        SEITE* s = r.seite(0, 64, 16);
        special(r, s, c.text);
        std::string erwartet = c.geoeffnet;
        // The names above went through name_to_tos and are logged with backslashes, whereas the
        // temporary folder is spelled with slashes in the table.
        for (char& ch : erwartet)
            if (ch == '/') ch = '\\';
        std::vector<std::string> z = r.zeilen();
        ASSERT_FALSE(z.empty()) << c.name;
        EXPECT_EQ(z[0], erwartet) << c.name;
    }
}

}  // namespace
