// Rendering speed, printed, never asserted: pages of text in cmr10 read by
// the interpreter into page bitmaps, and their display buffers at the zoom
// steps 1, 2 and 4. A program of its own, not a test:
//   build/native/bench/bw_bench_render   (needs the build's fixtures)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/interpreter.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "render/display_buffer.h"
#include "render/display_shrink.h"
#include "render/ps_figure.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/page_docs.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

namespace fs = std::filesystem;

const int32_t PT = 65536;
const int SEITEN = 20;

double ms_seit(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

TEST(RenderBenchmark, TextPages) {
    std::string pk = std::string(BW_BINARY_DIR) + "/fixtures/pk/cmr10.300pk";
    if (!fs::exists(pk)) GTEST_SKIP() << "fixture cmr10.300pk not built";
    std::string wurzel = temp_dir() + "/bench_fonts";
    std::error_code ec;
    fs::create_directories(fs::path(wurzel) / "cx" / "300dpi", ec);
    fs::copy_file(pk, fs::path(wurzel) / "cx" / "300dpi" / "cmr10.pk", fs::copy_options::overwrite_existing, ec);

    // 45 lines of 60 characters a page, like a page of plain TeX.
    DviWriter w;
    w.pre();
    std::vector<int32_t> bop, len;
    for (int s = 0; s < SEITEN; ++s) {
        bop.push_back(w.offset());
        w.bop(s + 1);
        if (s == 0) w.fnt_def(0, 0, 10 * PT, 10 * PT, "cmr10");
        w.fnt(0);
        for (int z = 0; z < 45; ++z) {
            w.push();
            for (int c = 0; c < 60; ++c) w.set_char('a' + (c * 7 + z + s) % 26);
            w.pop();
            w.down(12 * PT);
        }
        w.eop();
        len.push_back(w.offset() - bop.back());
    }
    TestDoc t;
    VERSION = EM_TEX;
    setze_text(FONTPATH1, sizeof FONTPATH1, wurzel.c_str());
    setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
    USER = EX;
    t.file(w.finish(), "bench.dvi");
    ASSERT_EQ(t.open_without_pages(), 1);

    auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < SEITEN; ++s) {
        t.doc->seite = s;
        ASSERT_EQ(lese_datei(t.doc, -1, s, bop[s], len[s]), 1);
    }
    double lesen = ms_seit(t0);
    ASSERT_NE(t.doc->seiten[0], nullptr);
    ASSERT_GT(tinte(t.doc->seiten[SEITEN - 1]), 0);
    std::printf("[ figures  ] %d pages of 2700 characters read in %.1f ms (%.2f ms a page)\n", SEITEN, lesen,
                lesen / SEITEN);
    t.doc->dseite = SEITEN - 1;
    for (int zoom : {1, 2, 4}) {
        t.doc->status.hfaktor = t.doc->status.vfaktor = zoom;
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) copy_to_display_buffer(t.doc);
        std::printf("[ figures  ] display buffer of a %d x %d page at zoom %d: %.2f ms\n", t.doc->seiten[SEITEN - 1]->weite,
                    t.doc->seiten[SEITEN - 1]->hoehe, zoom, ms_seit(t1) / 10);
        ASSERT_NE(t.doc->display, nullptr);
    }
    // The steps that shrink the reduced buffer once more when painting,
    // and the same picture made ahead from the page bitmap alone.
    const SEITE* seite = t.doc->seiten[SEITEN - 1];
    for (int zoom : {3, 5, 8}) {
        t.doc->status.hfaktor = t.doc->status.vfaktor = zoom;
        copy_to_display_buffer(t.doc);
        ANZEIGE_BILD b;
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(display_bild(t.doc, &b), 1);
            anzeige_bild_frei(&b);
        }
        double schrumpfen = ms_seit(t1) / 10;
        auto t2 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(seiten_bild(seite, zoom, zoom, &b), 1);
            anzeige_bild_frei(&b);
        }
        std::printf("[ figures  ] picture at zoom %d: shrunk from the buffer %.2f ms, made ahead from the page %.2f ms\n",
                    zoom, schrumpfen, ms_seit(t2) / 10);
    }
}

// A page with one EPS figure three inches wide: the first showing runs
// Ghostscript, the second takes the image kept from the first.
TEST(RenderBenchmark, EpsFigurePage) {
    std::string eps = std::string(BW_BINARY_DIR) + "/fixtures/dvi/kreis.eps";
    if (!fs::exists(eps)) GTEST_SKIP() << "fixture kreis.eps not built";
    TestDoc t;
    USER = EX;
    ps_figuren_vergessen();
    ASSERT_EQ(oeffne_seiten(t, figur_dvi(eps, "llx=20 lly=30 urx=164 ury=102 rwi=2160", 1), "figur.dvi"), 1);
    for (const char* wann : {"first", "second"}) {
        auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(read_page(t.doc, 0), 0);
        double zeit = ms_seit(t0);
        ASSERT_GT(tinte(t.doc->seiten[0]), 0);
        std::printf("[ figures  ] page with one EPS figure at 300 dpi, %s showing: %.2f ms\n", wann, zeit);
        free_bitmap(t.doc->seiten[0]);
    }
    EXPECT_EQ(ps_figuren_fehlend(), 0);
}

}  // namespace
