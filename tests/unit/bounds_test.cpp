// Small hostile files whose work must stay bounded: an image named again
// and again, a scaled image far larger than the page, a page that would
// grow without end, magnifications the engine cannot compute, several
// documents in one run. The bounds are checked by the engine's own
// counters (files read, bytes decoded and combined, bytes in use at the
// peak), never by the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/param_file.h"
#include "config/magnification.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/dispatcher.h"
#include "engine/document.h"
#include "engine/open_doc.h"
#include "engine/pages.h"
#include "platform/platform.h"
#include "render/image.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/image_files.h"
#include "tests/support/page_docs.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"
#include "tools/display_headless.h"

namespace {

int zaehle(const std::vector<std::string>& zeilen, const std::string& anfang) {
    int n = 0;
    for (const auto& z : zeilen) n += z.rfind(anfang, 0) == 0;
    return n;
}

// A GEM IMG file of w x h pixels of pixel size `mikrometer`, every pixel
// ink: scanline runs of solid runs, a few hundred bytes for any size.
std::vector<uint8_t> schwarzes_img(uint16_t w, uint16_t h, uint16_t mikrometer) {
    std::vector<uint8_t> d = {0, 1, 0, 8, 0, 1, 0, 1};
    for (uint16_t v : {mikrometer, mikrometer, w, h}) {
        d.push_back((uint8_t)(v >> 8));
        d.push_back((uint8_t)v);
    }
    int32_t bytes = (w + 7) / 8;
    for (int32_t zeilen = h; zeilen > 0; zeilen -= 255) {
        d.insert(d.end(), {0, 0, 0xFF, (uint8_t)(zeilen > 255 ? 255 : zeilen)});
        for (int32_t rest = bytes; rest > 0; rest -= 127) d.push_back((uint8_t)(0x80 | (rest > 127 ? 127 : rest)));
    }
    return d;
}

// Pages, each with its specials, half an inch into the page.
std::vector<uint8_t> seiten_dvi(const std::vector<std::vector<std::string>>& seiten) {
    DviWriter w;
    w.pre();
    for (size_t i = 0; i < seiten.size(); ++i) {
        w.bop((int32_t)i + 1);
        w.down(DVI_INCH / 2);
        w.right(DVI_INCH / 2);
        for (const auto& s : seiten[i]) w.special(s);
        w.eop();
    }
    return w.finish();
}

std::vector<std::string> mal(int n, const std::string& text) { return std::vector<std::string>((size_t)n, text); }

// The last part of a path.
std::string fs_name(const std::string& pfad) { return pfad.substr(pfad.find_last_of('/') + 1); }

// Each file is read once per page however often the page names it; a
// file that is missing is reported once per page.
TEST(Grenzen, ImageReadOncePerPage) {
    std::string a = write_temp_file(img_datei(muster_art(30, 20)), "oft_a.img");
    std::string b = write_temp_file(pcx_datei(muster_art(17, 9)), "oft_b.pcx");
    std::string weg = temp_dir() + "/gibt_es_nicht.img";
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> seiten;
        int gelesen;  // "Lese Bitmapdatei" lines and files read
        int fehler;   // "Fehler beim Öffnen" lines
    } faelle[] = {
        {"one image 200 times", {mal(200, "em:graph " + a)}, 1, 0},
        {"one image under three names", {{"em:graph " + a, "em:graph " + temp_dir() + "/./oft_a.img",
                                          "em:graph " + temp_dir() + "/../" + fs_name(temp_dir()) + "/oft_a.img"}},
         1, 0},
        {"two images taking turns", {[&] {
             std::vector<std::string> v;
             for (int i = 0; i < 50; ++i) v.insert(v.end(), {"em:graph " + a, "imgfile=" + b});
             return v;
         }()},
         2, 0},
        {"the same image on three pages", {mal(9, "em:graph " + a), mal(9, "em:graph " + a), mal(9, "em:graph " + a)}, 3, 0},
        {"a missing image 100 times", {mal(100, "em:graph " + weg)}, 0, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        USER = EX;
        UNSORT_ON = 1;  // only the pages asked for are read
        t.file(seiten_dvi(f.seiten), "oft.dvi");
        int64_t vorher = bild_arbeit.gelesen;
        ASSERT_EQ(open_doc(t.doc, 0), 1);
        for (int32_t s = 1; s < (int32_t)f.seiten.size(); ++s) EXPECT_EQ(read_page(t.doc, s), 0);
        EXPECT_EQ(bild_arbeit.gelesen - vorher, f.gelesen);
        std::vector<std::string> z = t.release();
        EXPECT_EQ(zaehle(z, "Lese Bitmapdatei: "), f.gelesen);
        EXPECT_EQ(zaehle(z, "Fehler beim Öffnen von Bitmapdatei: "), f.fehler);
    }
}

// A page naming an image 200 times keeps it once: the memory at the peak
// is that of one decoded image, not of 200.
TEST(Grenzen, ImageKeptOnceInMemory) {
    std::string a = write_temp_file(schwarzes_img(2000, 2000, 85), "gross.img");  // 500 kB of pixels
    const uint64_t bild = 2000 / 8 * 2000;
    for (int n : {1, 200}) {
        SCOPED_TRACE(n);
        TestDoc t;
        USER = EX;
        t.file(seiten_dvi({mal(n, "em:graph " + a)}), "gross.dvi");
        size_t vorher = plat_memory_in_use();
        plat_reset_memory_peak();
        ASSERT_EQ(open_doc(t.doc, 0), 1);
        SEITE* s = t.doc->seiten[0];
        ASSERT_NE(s->bitmap, nullptr);
        uint64_t seite = 2 * (uint64_t)s->wweite * (uint64_t)s->hoehe;
        // The page, the image, the file cache and the records: far below a
        // second image.
        EXPECT_LT(plat_memory_peak() - vorher, seite + bild + bild / 2);
        t.release();
    }
}

// Scaled images cost in proportion to the page bytes they cover: an
// image of 3 dpi on a 300 dpi page, a hundred times larger than the page,
// and the same image placed outside the page, where it is not even
// decoded. Placed 20 times, it is decoded once.
TEST(Grenzen, ScaledImageCostFollowsTheCoveredPixels) {
    const int32_t W = 640, H = 400;
    // 8000 x 8000 pixels of 8467 µm: 3 dpi, 800000 page pixels wide.
    std::vector<uint8_t> datei = schwarzes_img(8000, 8000, 8467);
    std::string pfad = write_temp_file(datei, "drei_dpi.img");
    const struct {
        const char* name;
        int32_t x, y;
        int64_t bytes;  // page bytes covered
    } faelle[] = {
        {"covering the page", 0, 0, (int64_t)H * (W / 8)},
        {"from the middle", W / 2, H / 2, (int64_t)(H / 2) * (W / 16)},
        {"left of and above the page by far", -500000, -500000, (int64_t)H * (W / 8)},
        {"right of the page", W + 5, 0, 0},
        {"below the page", 0, H + 5, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        RenderDoc r;
        SEITE* s = r.seite(0, W, H);
        r.doc->i_cur_h = f.x;
        r.doc->i_cur_v = f.y;
        int64_t vorher = bild_arbeit.gesetzt, dekodiert = bild_arbeit.dekodiert;
        for (int i = 0; i < 20; ++i) EXPECT_EQ(set_img_datei(r.doc, s, 1000, pfad.c_str(), 0), 1);
        int64_t je_bild = (bild_arbeit.gesetzt - vorher) / 20;
        EXPECT_EQ(bild_arbeit.dekodiert - dekodiert, f.bytes > 0 ? 8000 * 1000 : 0);
        // Each covered row at most one byte more than it covers.
        EXPECT_LE(je_bild, f.bytes + H);
        EXPECT_GE(je_bild, f.bytes);
        // Every covered pixel inked: the rule of the placement, afresh.
        int64_t soll = 0;
        if (f.bytes > 0) {
            int32_t x0 = f.x > 0 ? f.x : 0, y0 = f.y > 0 ? f.y : 0;
            soll = (int64_t)(W - x0) * (H - y0);
        }
        EXPECT_EQ(tinte(s), soll);
        bilder_frei(r.doc);
    }
}

// The page grows with what the file draws, up to twice the paper (or the
// postamble's page and an inch), and says once per page and axis where
// it stopped. The limit written afresh: 17 in wide, 2 x 297 mm high, or
// the postamble's extent and an inch, with one inch of margin before.
TEST(Grenzen, PageGrowsToItsLimitAndSaysSo) {
    const int32_t IN = DVI_INCH;
    const struct {
        const char* name;
        int32_t rechts, unten;  // the rule's position
        int32_t post_h, post_v;  // the postamble's page
        double breite_in, hoehe_in;  // the bitmap, in inches of 300 pixels
        int breite_meldung, hoehe_meldung;
    } faelle[] = {
        {"a rule 120 in out", 120 * IN, 120 * IN, 6 * IN, 9 * IN, 18, 1 + 2 * 29.7 / 2.54, 1, 1},
        {"a rule 120 in right only", 120 * IN, 5 * IN, 6 * IN, 9 * IN, 18, 10.0 + 1 / 300.0, 1, 0},
        {"a rule inside the limit", 12 * IN, 14 * IN, 6 * IN, 9 * IN, 13, 15.0 + 1 / 300.0, 0, 0},
        {"a poster page of 40 x 50 in", 39 * IN, 49 * IN, 40 * IN, 50 * IN, 41, 51.0 + 1 / 300.0, 0, 0},
        {"a poster page and a rule beyond it", 80 * IN, 80 * IN, 40 * IN, 50 * IN, 42, 52.0, 1, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        DviWriter w;
        w.pre();
        for (int seite = 1; seite <= 2; ++seite) {
            w.bop(seite);
            w.push();
            w.right(f.rechts);
            w.down(f.unten);
            w.rule(IN / 10, IN / 10, false);
            w.pop();
            w.eop();
        }
        DviPostOptions o;
        o.max_h = f.post_h;
        o.max_v = f.post_v;
        TestDoc t;
        USER = EX;
        UNSORT_ON = 1;
        t.file(w.finish(o), "weit.dvi");
        plat_reset_memory_peak();
        size_t vorher = plat_memory_in_use();
        ASSERT_EQ(open_doc(t.doc, 0), 1);
        EXPECT_EQ(read_page(t.doc, 1), 0);
        SEITE* s = t.doc->seiten[1];
        ASSERT_NE(s->bitmap, nullptr);
        EXPECT_NEAR(s->weite, f.breite_in * 300, 17);  // rounded up to 16
        EXPECT_NEAR(s->hoehe, f.hoehe_in * 300, 3);
        // Two pages' bitmaps and the display buffer at most at any time.
        EXPECT_LT(plat_memory_peak() - vorher, 3 * (size_t)(f.breite_in * 300 / 8 + 2) * (size_t)(f.hoehe_in * 300 + 2) + 200000);
        std::vector<std::string> z = t.release();
        // Once per page: each page reaches beyond the limit.
        EXPECT_EQ(zaehle(z, "Die Breite wurde überschritten!"), 2 * f.breite_meldung);
        EXPECT_EQ(zaehle(z, "Die Höhe wurde überschritten!"), 2 * f.hoehe_meldung);
    }
}

// A magnification outside 10 to 32767 is refused where it comes from: the
// command string, the parameter file, the postamble, the dialog (which
// sets MAG directly); an intact file then opens at the magnification in
// force.
TEST(Grenzen, MagnificationOutsideTheRangeIsRefused) {
    const char* const BOX = "Vergrößerung außerhalb von 10 bis 32767!";
    const struct {
        const char* wo;  // "m" option, "Z" line, "post" of the DVI file
        int32_t wert;
        int32_t mag;  // MAG (or the document's mag) afterwards
        bool box;
    } faelle[] = {
        {"m", 1, 1000, true},        {"m", 9, 1000, true},        {"m", 10, 10, false},
        {"m", 32767, 32767, false},  {"m", 32768, 1000, true},    {"m", -5, 1000, true},
        {"m", 2147483647, 1000, true}, {"Z", 9, 1000, true},      {"Z", -3, 1000, true},
        {"Z", 2147483647, 1000, true}, {"Z", 1500, 1500, false},  {"post", 5, 1000, true},
        {"post", 40000, 1000, true}, {"post", 2000, 2000, false},
        {"dialog", 50000, 1000, true},  // the dialog keeps 16 bits: up to 65535
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.wo) + " " + std::to_string(f.wert));
        TestDoc t;
        USER = DAU;
        plat_clear_captured();
        DviWriter w;
        w.pre(DVI_NUM, DVI_DEN, std::string(f.wo) == "post" ? f.wert : 1000);
        w.bop(1);
        w.rule(DVI_INCH, DVI_INCH, true);
        w.eop();
        std::vector<uint8_t> dvi = w.finish();
        if (std::string(f.wo) == "m") {
            std::string cmd = "-m" + std::to_string(f.wert);
            std::vector<char> b(cmd.begin(), cmd.end());
            b.push_back(0);
            process_cmd(1, b.data(), 0);
            EXPECT_EQ(MAG, f.mag);
        } else if (std::string(f.wo) == "Z") {
            std::string zeile = "#Z " + std::to_string(f.wert) + "\n";
            std::string cnf = write_temp_file(std::vector<uint8_t>(zeile.begin(), zeile.end()), "grenze.cnf");
            ASSERT_EQ(read_parameter_datei(cnf.c_str()), 1);
            EXPECT_EQ(MAG, f.mag);
        } else if (std::string(f.wo) == "dialog") {
            MAG = f.wert;
        }
        t.file(dvi, "vergr.dvi");
        ASSERT_EQ(open_doc(t.doc, 0), 1);
        EXPECT_EQ(captured_texts(), f.box ? std::vector<std::string>{BOX} : std::vector<std::string>{});
        bool im_dokument = std::string(f.wo) == "post" || std::string(f.wo) == "dialog";
        if (im_dokument) EXPECT_EQ(t.doc->mag, f.mag);
        ASSERT_NE(t.doc->seiten[0]->bitmap, nullptr);
        EXPECT_GT(tinte(t.doc->seiten[0]), 0);
        std::vector<std::string> z = t.release();
        EXPECT_EQ(zaehle(z, "Die ist keine DVI-Datei!"), 0);
        EXPECT_EQ(zaehle(z, "Vergrößerung " + std::to_string(f.wert) + " außerhalb von 10 bis 32767!"),
                  im_dokument && f.box ? 1 : 0);
        headless_forget_docs();
    }
}

// A tool that renders one document after the other holds the page
// bitmaps of one document at a time; the viewer keeps them all.
TEST(Grenzen, OneDocumentsPagesAtATime) {
    std::vector<std::string> namen;
    for (const char* n : {"eins.dvi", "zwei.dvi", "drei.dvi"}) namen.push_back(write_temp_file(simple_dvi(2), n));
    for (int ein : {1, 0}) {
        SCOPED_TRACE(ein);
        TestDoc t;
        USER = EX;
        headless_forget_docs();
        headless_ein_dokument = ein;
        std::string cmd = namen[0] + " " + namen[1] + " " + namen[2];
        std::vector<char> b(cmd.begin(), cmd.end());
        b.push_back(0);
        process_cmd(1, b.data(), 0);
        headless_ein_dokument = 0;
        ASSERT_EQ(headless_doc_count(), 3);
        for (int i = 0; i < 3; ++i) {
            DVI_DOC* d = headless_doc(i);
            int bitmaps = 0;
            for (int32_t k = 0; d->seiten && k < d->limit_seiten; ++k) bitmaps += d->seiten[k] && d->seiten[k]->bitmap;
            if (ein && i < 2)
                EXPECT_EQ(bitmaps, 0) << i;
            else
                EXPECT_GT(bitmaps, 0) << i;
            FreeDoc(d);
        }
        headless_forget_docs();
    }
}

// A layout sheet holds its pages at their slots' offsets: the limit of
// the page grows by the largest offset, so that a second page 20 inches to
// the right and 25 inches down is drawn whole, without a message.
TEST(Grenzen, LayoutSheetReachesBeyondOnePage) {
    DviWriter w;
    w.pre();
    for (int k = 1; k <= 2; ++k) {
        w.bop(k);
        w.push();
        w.down(8 * DVI_INCH);
        w.right(6 * DVI_INCH);
        w.rule(DVI_INCH / 10, DVI_INCH / 10, true);
        w.pop();
        w.eop();
    }
    TestDoc t;
    USER = EX;
    ASSERT_EQ(oeffne_seiten(t, w.finish(), "bogen.dvi"), 1);
    DVI_DOC* doc = t.doc;
    doc->status.layout = 1;
    doc->status.titel = 0;
    doc->status.unsort = 1;
    doc->modulo_fkt = 2;
    doc->layout[0] = DLAYOUT{0, 0, 1, 0};
    doc->layout[1] = DLAYOUT{20 * 300 * 100, 25 * 300 * 100, 1, 0};  // hundredths of a pixel
    doc->layout[2] = doc->layout[3] = DLAYOUT{0, 0, 0, 0};
    ASSERT_EQ(goto_page(doc, KEINE_SEITE), KEINE_SEITE);
    ASSERT_EQ(read_page(doc, 0), 0);
    const SEITE* s = doc->seiten[0];
    ASSERT_NE(s->bitmap, nullptr);
    // The second page's rule: 1 + 20 + 6 in right, 1 + 25 + 8 in down, a
    // tenth of an inch square (30 x 30 pixels and the one added).
    int32_t x0 = 27 * 300, y1 = 34 * 300;
    ASSERT_GT(s->weite, x0 + 31);
    ASSERT_GT(s->hoehe, y1);
    int32_t n = 0;
    for (int32_t y = y1 - 30; y <= y1; ++y)
        for (int32_t x = x0; x <= x0 + 31; ++x) n += (s->bitmap[(size_t)y * 2 * s->wweite + x / 8] >> (7 - x % 8)) & 1;
    EXPECT_GE(n, 30 * 30);
    std::vector<std::string> z = t.release();
    EXPECT_EQ(zaehle(z, "Die Breite wurde überschritten!"), 0);
    EXPECT_EQ(zaehle(z, "Die Höhe wurde überschritten!"), 0);
}

// The images a page keeps hold at most MAX_BILDER_BYTES of pixels: past
// them the oldest is let go, never the one being placed, and the newer
// ones stay.
TEST(Grenzen, ImageStoreLetsTheOldestGo) {
    RenderDoc r;
    // A quarter more than a third of the store's bytes each: two fit,
    // a third does not.
    const int32_t zeilen = (int32_t)(MAX_BILDER_BYTES / 3 / 2048 + MAX_BILDER_BYTES / 12 / 2048);
    auto bild = [&]() {
        BILD b = {};
        b.img.fd_w = 16 * 1024;
        b.img.fd_wdwidth = 1024;
        b.img.fd_h = zeilen;
        b.ganz = true;
        b.ergebnis = 1;
        EXPECT_TRUE(bild_pixel(&b.img));
        return b;
    };
    const char* namen[] = {"erstes.pcx", "zweites.pcx", "drittes.pcx"};
    for (const char* n : namen) {
        BILD b = bild();
        ASSERT_NE(bild_speichern(r.doc, n, 1000, &b), nullptr) << n;
    }
    EXPECT_EQ(bild_gespeichert(r.doc, "erstes.pcx", 1000), nullptr) << "the oldest goes";
    EXPECT_NE(bild_gespeichert(r.doc, "zweites.pcx", 1000), nullptr);
    EXPECT_NE(bild_gespeichert(r.doc, "drittes.pcx", 1000), nullptr);
    // Room for one more while the older of the two is being placed: the
    // newer goes.
    BILD* zweites = bild_gespeichert(r.doc, "zweites.pcx", 1000);
    bilder_platz(r.doc, 2048u * (uint32_t)zeilen, zweites);
    EXPECT_EQ(bild_gespeichert(r.doc, "zweites.pcx", 1000), zweites);
    EXPECT_EQ(bild_gespeichert(r.doc, "drittes.pcx", 1000), nullptr);
    EXPECT_EQ(bilder_frei(r.doc), 1);
}

// A document naming more missing images than the list holds: the first
// 256 are listed, each once, the rest are not, and nothing is written
// past the list.
TEST(Grenzen, MoreThan256MissingImages) {
    RenderDoc r;
    const int vorher = fehlende_bilder();
    ASSERT_LT(vorher, 256);
    for (int i = 0; i < 300; ++i) {
        std::string name = "fehlt" + std::to_string(i) + ".pcx";
        bild_fehlt(r.doc, name.c_str(), "not found");
        bild_fehlt(r.doc, name.c_str(), "not found");
    }
    EXPECT_EQ(fehlende_bilder(), 256);
    for (int i = vorher; i < 256; ++i) {
        ASSERT_NE(fehlendes_bild(i), nullptr) << i;
        EXPECT_EQ(std::string(fehlendes_bild(i)->datei), "fehlt" + std::to_string(i - vorher) + ".pcx");
    }
    EXPECT_EQ(fehlendes_bild(256), nullptr);
}

}  // namespace
