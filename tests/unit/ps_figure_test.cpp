// The figures Ghostscript renders, kept and bounded: the memory of many
// sizes of one file, many figures of a missing file, one file that never
// ends named several ways, DOS-binary EPS files, and the text of pages,
// which needs no Ghostscript. Ghostscript itself runs where it is
// installed (the cases that need it are skipped without it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "text/search.h"
#include "platform/platform.h"
#include "render/eps_box.h"
#include "render/ps_figure.h"
#include "render/ps_figure_cache.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/page_docs.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

bool ghostscript_da() {
    const char* gs[] = {"gs", "--version", nullptr};
    return plat_run_program(gs, 10000, nullptr, 0) == PROG_OK;
}

std::string eps_text(const char* box, const char* malen) {
    return std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: ") + box + "\n" + malen + "\n";
}

std::string schreibe(const std::string& text, const char* name) {
    return write_temp_file(std::vector<uint8_t>(text.begin(), text.end()), name);
}

// One page with these specials, two inches down.
std::vector<uint8_t> seite_mit(const std::vector<std::string>& specials) {
    DviWriter w;
    w.pre();
    w.bop(1);
    w.down(2 * DVI_INCH);
    for (const std::string& s : specials) w.special(s);
    w.eop();
    return w.finish();
}

int zeilen_mit(const std::vector<std::string>& zeilen, const std::string& anfang) {
    return (int)std::count_if(zeilen.begin(), zeilen.end(),
                              [&](const std::string& z) { return z.rfind(anfang, 0) == 0; });
}

// Forty sizes of one small EPS on a page: far more pixels than the cache
// may hold. The memory in use at the peak (the engine's own count of
// every allocation) stays within the cache's bound, the largest figure
// twice (Ghostscript's output and its image) and the page; the
// document's end releases what it showed.
TEST(FigureCache, FortySizesOfOneFileWithinTheBound) {
    if (!ghostscript_da()) GTEST_SKIP() << "no Ghostscript on the path";
    std::string eps = schreibe(eps_text("0 0 10 10", "0 0 moveto 10 10 lineto 0 10 lineto fill"), "vierzig.eps");
    ASSERT_LT(std::filesystem::file_size(eps), 100u);
    ps_figuren_vergessen();
    std::vector<std::string> specials;
    uint64_t summe = 0, groesste = 0;
    for (int k = 0; k < 40; ++k) {
        // rwi in tenths of a big point: (60 + k) / 3 in, 100 (60 + k) pixels at 300 dpi
        specials.push_back("PSfile=\"" + eps + "\" llx=0 lly=0 urx=10 ury=10 rwi=" + std::to_string(240 * (60 + k)));
        uint64_t w = 100 * (60 + k);
        uint64_t bytes = (w + 15) / 16 * 2 * w;
        summe += bytes;
        groesste = std::max(groesste, bytes);
    }
    ASSERT_GT(summe, 4 * MAX_FIGUREN_BYTES);
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seite_mit(specials), "vierzig.dvi"), 1);
    size_t vorher = plat_memory_in_use();
    plat_reset_memory_peak();
    ASSERT_EQ(read_page(t.doc, 0), 0);
    size_t spitze = plat_memory_peak() - vorher;
    EXPECT_EQ(zeilen_mit(protokoll_bisher(t), "Lese PostScript-Datei: "), 40);
    EXPECT_LE(spitze, MAX_FIGUREN_BYTES + 2 * groesste + (16u << 20)) << "bytes at the peak";
    EXPECT_LE(figuren_zaehler().bytes, MAX_FIGUREN_BYTES);
    EXPECT_GT(figuren_zaehler().eintraege, 0);
    t.release();
    EXPECT_EQ(figuren_zaehler().eintraege, 0);
    EXPECT_EQ(figuren_zaehler().bytes, 0u);
    ps_figuren_vergessen();
}

// 16,000 figures of a file that is not there, each of its own box: all
// drawn as frames, one message, and each found with a few looks into
// the cache, not a scan of the figures before it.
TEST(FigureCache, SixteenThousandFiguresOfAMissingFile) {
    ps_figuren_vergessen();
    const int N = 16000;
    std::string fehlt = temp_dir() + "/fehlt.eps";
    std::remove(fehlt.c_str());
    std::vector<std::string> specials;
    for (int k = 0; k < N; ++k)
        specials.push_back("PSfile=\"" + fehlt + "\" llx=" + std::to_string(k) + " lly=0 urx=" +
                           std::to_string(k + 10) + " ury=10 rwi=100");
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seite_mit(specials), "sechzehn.dvi"), 1);
    long fehlend = ps_figuren_fehlend();
    ASSERT_EQ(read_page(t.doc, 0), 0);
    EXPECT_EQ(ps_figuren_fehlend() - fehlend, N);
    std::vector<std::string> zeilen = protokoll_bisher(t);
    EXPECT_EQ(zeilen_mit(zeilen, "Fehler beim Öffnen von PostScript-Datei: "), 1);
    EXPECT_EQ(figuren_zaehler().eintraege, N);
    EXPECT_LE(figuren_zaehler().vergleiche, 4 * N) << "entries looked at";
    t.release();
    ps_figuren_vergessen();
}

// A figure that never ends, named six ways (with "." and "..", through a
// symbolic and a hard link) at six sizes: Ghostscript runs into the time
// bound once, and is not started for the file again under another name.
TEST(FigureCache, OneEndlessFileUnderSixNamesTimesOutOnce) {
    if (!ghostscript_da()) GTEST_SKIP() << "no Ghostscript on the path";
    namespace fs = std::filesystem;
    std::string eps = schreibe(eps_text("0 0 72 72", "{} loop"), "endlos.eps");
    std::string dir = temp_dir();
    fs::create_directories(dir + "/unter");
    std::error_code fehler;
    fs::remove(dir + "/verweis.eps", fehler);
    fs::remove(dir + "/hart.eps", fehler);
    fs::create_symlink(eps, dir + "/verweis.eps");
    fs::create_hard_link(eps, dir + "/hart.eps");
    const std::string namen[] = {eps, dir + "/./endlos.eps", dir + "/unter/../endlos.eps", dir + "/verweis.eps",
                                 dir + "/hart.eps", dir + "//endlos.eps"};
    std::vector<std::string> specials;
    int k = 0;
    for (const std::string& n : namen)
        specials.push_back("PSfile=\"" + n + "\" llx=0 lly=0 urx=72 ury=72 rwi=" + std::to_string(720 + 10 * k++));
    ps_figuren_vergessen();
    ps_wartezeit(300);
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, seite_mit(specials), "endlos.dvi"), 1);
    long fehlend = ps_figuren_fehlend();
    ASSERT_EQ(read_page(t.doc, 0), 0);
    ps_wartezeit(0);
    std::vector<std::string> zeilen = protokoll_bisher(t);
    EXPECT_EQ(zeilen_mit(zeilen, "Lese PostScript-Datei: "), 1);
    EXPECT_EQ(zeilen_mit(zeilen, "Ghostscript antwortet nicht, abgebrochen: "), 1);
    EXPECT_EQ(ps_figuren_fehlend() - fehlend, 6);
    t.release();
    ps_figuren_vergessen();
}

// A DOS-binary EPS header before the PostScript of `ps` and a TIFF
// preview of a few bytes after it: C5 D0 D3 C6, then the sections'
// offsets and lengths, little-endian.
std::vector<uint8_t> dos_eps(const std::string& ps, uint32_t ps_ab, uint32_t ps_laenge, size_t kopf = 30) {
    std::vector<uint8_t> b = {0xC5, 0xD0, 0xD3, 0xC6};
    uint32_t tiff_ab = 30 + (uint32_t)ps.size();
    for (uint32_t v : {ps_ab, ps_laenge, 0u, 0u, tiff_ab, 16u})
        for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
    b.push_back(0xFF);
    b.push_back(0xFF);
    b.resize(kopf);
    b.insert(b.end(), ps.begin(), ps.end());
    b.insert(b.end(), 16, 0x4D);
    return b;
}

TEST(DosEps, BoxFromThePostScriptSection) {
    std::string ps = eps_text("20 30 164 102", "0 0 moveto");
    uint32_t n = (uint32_t)ps.size();
    auto kurz = [](std::vector<uint8_t> b, size_t laenge) {
        b.resize(laenge);
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool box;
    } cases[] = {
        {"whole", dos_eps(ps, 30, n), true},
        {"section cut before the box", dos_eps(ps, 30, 30), false},
        {"offset past the end", dos_eps(ps, 100000, n), false},
        {"offset into the header", dos_eps(ps, 4, n), false},
        {"header alone, cut short", kurz(dos_eps(ps, 30, n), 20), false},
        {"huge offset", dos_eps(ps, 0xFFFFFFF0u, n), false},
    };
    for (const auto& c : cases) {
        std::string pfad = write_temp_file(c.bytes, "dos.eps");
        int64_t box[4] = {0, 0, 0, 0};
        EXPECT_EQ(eps_box_lesen(pfad.c_str(), box), c.box) << c.name;
        if (c.box) {
            EXPECT_EQ(std::vector<int64_t>(box, box + 4), (std::vector<int64_t>{20000, 30000, 164000, 102000}));
        }
    }
}

// Ghostscript's own rendering of a plain EPS, 1 bit, cut to its box.
std::vector<uint8_t> gs_bild(const std::string& eps, int32_t* w, int32_t* h) {
    std::string pbm = temp_dir() + "/gs_eigen.pbm";
    std::string aus = "-sOutputFile=" + pbm;
    const char* argv[] = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw", "-r300", "-dEPSCrop",
                          aus.c_str(), eps.c_str(), nullptr};
    if (plat_run_program(argv, 20000, nullptr, 0) != PROG_OK) return {};
    std::string text = file_text(pbm);
    // "P4", a comment line, width and height, one blank, the rows
    size_t i = text.rfind("P4", 0) == 0 ? 2 : std::string::npos;
    while (i < text.size() && (text[i] == '\n' || text[i] == ' ')) ++i;
    if (i < text.size() && text[i] == '#') i = text.find('\n', i);
    int n = 0;
    if (i == std::string::npos || std::sscanf(text.c_str() + i, "%d %d%n", w, h, &n) != 2) return {};
    i += (size_t)n + 1;
    if (i + (size_t)(*w + 7) / 8 * (size_t)*h != text.size()) return {};
    return std::vector<uint8_t>(text.begin() + (long)i, text.end());
}

// The DOS EPS made of the fixture kreis.eps, without a box in the
// special: rendered as the plain file is, and with the ink Ghostscript
// draws for the plain file itself.
TEST(DosEps, RenderedLikeThePlainFile) {
    if (!ghostscript_da()) GTEST_SKIP() << "no Ghostscript on the path";
    std::string kreis = std::string(BW_BINARY_DIR) + "/fixtures/dvi/kreis.eps";
    if (!std::filesystem::exists(kreis)) GTEST_SKIP() << "fixture kreis.eps not built";
    std::string ps = file_text(kreis);
    std::string dos = write_temp_file(dos_eps(ps, 30, (uint32_t)ps.size()), "kreis_dos.eps");
    ps_figuren_vergessen();
    Art bilder[2];
    int32_t ink[2] = {0, 0};
    const std::string dateien[2] = {kreis, dos};
    for (int i = 0; i < 2; ++i) {
        TestDoc t;
        ASSERT_EQ(oeffne_seiten(t, figur_dvi(dateien[i], "", 1), "dos.dvi"), 1);
        ASSERT_EQ(read_page(t.doc, 0), 0);
        bilder[i] = seiten_art(t.doc->seiten[0]);
        ink[i] = tinte(t.doc->seiten[0]);
        std::vector<std::string> zeilen = t.release();
        EXPECT_EQ(zeilen_mit(zeilen, "Lese PostScript-Datei: "), 1) << dateien[i];
    }
    EXPECT_TRUE(bilder[0] == bilder[1]) << "the DOS EPS differs from the plain one";
    int32_t w = 0, h = 0;
    std::vector<uint8_t> gs = gs_bild(kreis, &w, &h);
    ASSERT_FALSE(gs.empty());
    int32_t gs_ink = 0;
    for (uint8_t b : gs) gs_ink += __builtin_popcount(b);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 300);
    EXPECT_NEAR(ink[1], gs_ink, gs_ink / 100);
    ps_figuren_vergessen();
}

// The viewer's search and its ANSI dump run the pages for their text:
// the figure on the page starts no Ghostscript (a stand-in that leaves a
// mark); drawing the page does.
TEST(FigureText, SearchAndDumpStartNoGhostscript) {
#ifdef _WIN32
    GTEST_SKIP() << "the stand-in is a shell script";
#endif
    std::string marke = temp_dir() + "/gs_marke";
    std::remove(marke.c_str());
    std::string skript = schreibe("#!/bin/sh\necho \"$@\" >> " + marke + "\nexit 1\n", "gs_standin.sh");
    std::filesystem::permissions(skript, std::filesystem::perms::owner_all);
    std::string eps = schreibe(eps_text("0 0 72 72", "0 0 moveto"), "text.eps");
    ps_figuren_vergessen();
    TestDoc t;
    setze_text(GHOSTSCRIPT, sizeof GHOSTSCRIPT, skript.c_str());
    ASSERT_EQ(oeffne_seiten(t, figur_dvi(eps, "llx=0 lly=0 urx=72 ury=72 rwi=720", 2), "text.dvi"), 1);
    TEXT_FUND f = {};
    EXPECT_EQ(text_finden(t.doc, text_muster("Wort", false), false, true, TEXT_VOR_ANFANG, 0, &f), -1);
    std::string txt = temp_dir() + "/dump.txt";
    EXPECT_EQ(text_schreiben(t.doc, 0, 1, txt.c_str(), true), 1);
    EXPECT_FALSE(std::filesystem::exists(marke)) << file_text(marke);
    ASSERT_EQ(read_page(t.doc, 0), 0);
    EXPECT_TRUE(std::filesystem::exists(marke)) << "the stand-in was not started for the page drawn";
    t.release();
    setze_text(GHOSTSCRIPT, sizeof GHOSTSCRIPT, "");
    ps_figuren_vergessen();
}

}  // namespace
