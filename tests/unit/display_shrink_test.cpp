// The page at its final size: the size at every zoom step, and the display
// buffer scaled to it with the lighter grey prevailing where the shrink
// drops pixels, rows turned back to top-first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "platform/platform.h"
#include "render/display_buffer.h"
#include "render/display_shrink.h"
#include "engine/pages.h"
#include "tests/support/test_doc.h"
#include "tests/support/render_doc.h"

namespace {

TEST(DisplayShrink, FinalSizeByZoomStep) {
    const struct {
        int32_t hf, vf, w, h;
        int32_t breite, hoehe;
    } cases[] = {
        {1, 1, 2560, 3301, 2560, 3301},
        {2, 2, 2560, 3301, 1280, 1650},
        {3, 3, 2560, 3301, 853, 1100},
        {4, 4, 2560, 3301, 640, 825},
        {5, 5, 2560, 3301, 512, 660},
        {6, 6, 2560, 3301, 426, 550},
        {7, 7, 2560, 3301, 365, 471},
        {8, 8, 2560, 3301, 320, 412},
        {3, 3, 16, 3, 5, 0},  // one buffer row scaled by 2/3 gives none
        // A stray step 0 shows the four-fold buffer unscaled.
        {0, 0, 2560, 3301, 640, 825},
    };
    for (const auto& c : cases) {
        DISPLAY_GROESSE g = display_groesse(c.hf, c.vf, c.w, c.h);
        EXPECT_EQ(g.breite, c.breite) << c.vf;
        EXPECT_EQ(g.hoehe, c.hoehe) << c.vf;
    }
}

// A 4-bit buffer of n x rows pixels from palette indices, top row first
// in `zeilen` (one hex digit a pixel); stored bottom row first.
struct Puffer {
    DISPLAY_FORMAT fmt{};
    std::vector<uint8_t> bytes;
    explicit Puffer(const std::vector<std::string>& zeilen) {
        int32_t n = (int32_t)zeilen[0].size();
        fmt = {2, 4, n, (int32_t)zeilen.size(), (4 * n + 31) / 32 * 4, (int32_t)zeilen.size()};
        bytes.assign((size_t)fmt.weite * fmt.zeilen, 0);
        for (int32_t r = 0; r < fmt.zeilen; ++r) {
            uint8_t* z = &bytes[(size_t)(fmt.zeilen - 1 - r) * fmt.weite];
            for (int32_t x = 0; x < n; ++x) {
                int v = std::stoi(std::string(1, zeilen[r][x]), nullptr, 16);
                z[x / 2] |= (uint8_t)((x & 1) ? v : v << 4);
            }
        }
    }
};

std::vector<std::vector<int>> grau(const ANZEIGE_BILD& b) {
    std::vector<std::vector<int>> out;
    for (int32_t y = 0; y < b.hoehe; ++y) {
        std::vector<int> z;
        for (int32_t x = 0; x < b.breite; ++x) z.push_back(b.pixel[(size_t)y * b.zeile + x]);
        out.push_back(z);
    }
    return out;
}

TEST(DisplayShrink, LighterGreyPrevailsWhereColumnsAreDropped) {
    // Six buffer columns to four (step 3 from the two-fold buffer): target
    // columns 0 and 2 take two source columns each, 1 and 3 one each.
    const struct {
        const char* name;
        const char* zeile;
        std::vector<int> erwartet;
    } cases[] = {
        {"black alone stays black", "00F000", {255, 0, 255, 255}},
        {"black beside white turns white", "0F0000", {255, 255, 255, 255}},
        {"black beside grey turns grey", "F7F0FF", {128, 0, 255, 0}},
        {"light grey beside grey turns light grey", "71F7F1", {160, 0, 128, 160}},
        {"solid black stays black", "FFFFFF", {0, 0, 0, 0}},
        {"white stays white", "000000", {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        Puffer p({c.zeile});
        ANZEIGE_BILD b;
        ASSERT_EQ(display_schrumpfen(p.bytes.data(), p.fmt.weite, p.fmt, {4, 1}, &b), 1) << c.name;
        EXPECT_EQ(grau(b), std::vector<std::vector<int>>{c.erwartet}) << c.name;
        EXPECT_EQ(b.zeile % 4, 0);
        anzeige_bild_frei(&b);
    }
}

TEST(DisplayShrink, RowsComeTopFirstAndCombineLikeColumns) {
    // Three rows to two: the top target row takes rows 0 and 1.
    Puffer p({"F0", "FF", "0F"});
    ANZEIGE_BILD b;
    ASSERT_EQ(display_schrumpfen(p.bytes.data(), p.fmt.weite, p.fmt, {2, 2}, &b), 1);
    EXPECT_EQ(grau(b), (std::vector<std::vector<int>>{{0, 255}, {255, 0}}));
    anzeige_bild_frei(&b);
    // Unscaled: the rows exactly as given, top first.
    ASSERT_EQ(display_schrumpfen(p.bytes.data(), p.fmt.weite, p.fmt, {2, 3}, &b), 1);
    EXPECT_EQ(grau(b), (std::vector<std::vector<int>>{{0, 255}, {0, 0}, {255, 0}}));
    anzeige_bild_frei(&b);
}

TEST(DisplayShrink, StretchRepeatsPixels) {
    Puffer p({"0F"});
    ANZEIGE_BILD b;
    ASSERT_EQ(display_schrumpfen(p.bytes.data(), p.fmt.weite, p.fmt, {4, 2}, &b), 1);
    EXPECT_EQ(grau(b), (std::vector<std::vector<int>>{{255, 255, 0, 0}, {255, 255, 0, 0}}));
    anzeige_bild_frei(&b);
}

// Target pixel d of n source pixels scaled to m: the sources s that land
// on it (s * m / n == d); a target that none lands on repeats source
// d * n / m. Found by walking the sources forward.
std::vector<std::vector<int32_t>> landeplaetze(int32_t n, int32_t m) {
    std::vector<std::vector<int32_t>> l((size_t)m);
    for (int32_t q = 0; q < n; ++q) l[(size_t)((int64_t)q * m / n)].push_back(q);
    for (int32_t d = 0; d < m; ++d)
        if (l[(size_t)d].empty()) l[(size_t)d].push_back((int32_t)((int64_t)d * n / m));
    return l;
}

// Grey of pixel x, y (y from the top) of a bottom-up buffer.
int grau_bei(const std::vector<uint8_t>& puffer, const DISPLAY_FORMAT& fmt, int32_t x, int32_t y) {
    const uint8_t* z = &puffer[(size_t)(fmt.zeilen - 1 - y) * fmt.weite];
    if (fmt.bits == 1) return (z[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
    return display_grau[(z[x / 2] >> ((x & 1) ? 0 : 4)) & 15];
}

// Buffers of both depths with ragged widths, blank stretches and ink,
// shrunk and stretched: every target pixel is the OR of the grey values
// of the source pixels that land on it.
TEST(DisplayShrink, EveryPixelIsTheOrOfItsSources) {
    uint32_t zufall = 12345;
    auto naechste = [&zufall] {
        zufall = zufall * 1103515245u + 12345u;
        return zufall >> 16;
    };
    const struct {
        int32_t bits, breite, zeilen, ziel_breite, ziel_hoehe;
    } cases[] = {
        {4, 37, 23, 24, 15}, {4, 64, 30, 42, 20}, {4, 33, 17, 13, 9}, {4, 9, 5, 20, 11},
        {1, 77, 21, 50, 13}, {1, 64, 16, 64, 16}, {1, 13, 9, 5, 4},   {1, 7, 3, 19, 8},   {1, 200, 12, 61, 5},
    };
    for (const auto& c : cases) {
        DISPLAY_FORMAT fmt{c.bits == 1 ? 1 : 2, c.bits, c.breite, c.zeilen, (c.breite * c.bits + 31) / 32 * 4,
                           c.zeilen};
        std::vector<uint8_t> puffer((size_t)fmt.weite * fmt.zeilen);
        // Half of the groups of four bytes blank, as paper between lines.
        for (size_t i = 0; i < puffer.size(); ++i) {
            if (i % 4 == 0 && (naechste() & 1u)) {
                i += 3;
                continue;
            }
            unsigned r = naechste();
            puffer[i] = (r & 3u) == 0 ? 0 : (r & 3u) == 1 ? 0xFF : (uint8_t)(r >> 4);
        }
        ANZEIGE_BILD b;
        ASSERT_EQ(display_schrumpfen(puffer.data(), fmt.weite, fmt, {c.ziel_breite, c.ziel_hoehe}, &b), 1);
        auto spalten = landeplaetze(c.breite, c.ziel_breite);
        auto zeilen = landeplaetze(c.zeilen, c.ziel_hoehe);
        for (int32_t y = 0; y < c.ziel_hoehe; ++y) {
            for (int32_t x = 0; x < c.ziel_breite; ++x) {
                int soll = 0;
                for (int32_t qy : zeilen[(size_t)y])
                    for (int32_t qx : spalten[(size_t)x]) soll |= grau_bei(puffer, fmt, qx, qy);
                ASSERT_EQ(b.pixel[(size_t)y * b.zeile + x], soll) << c.bits << " " << c.breite << ": " << x << "," << y;
            }
        }
        anzeige_bild_frei(&b);
    }
}

TEST(DisplayShrink, NothingToScaleOrNoMemory) {
    Puffer p({"0F"});
    ANZEIGE_BILD b;
    EXPECT_EQ(display_schrumpfen(nullptr, p.fmt.weite, p.fmt, {2, 1}, &b), 0);
    EXPECT_EQ(b.pixel, nullptr);
    EXPECT_EQ(display_schrumpfen(p.bytes.data(), p.fmt.weite, p.fmt, {0, 1}, &b), 0);
    EXPECT_EQ(display_schrumpfen(p.bytes.data(), 0, p.fmt, {2, 1}, &b), 0);  // rows too short
    plat_set_memory_budget(1);
    EXPECT_EQ(display_schrumpfen(p.bytes.data(), p.fmt.weite, p.fmt, {2, 1}, &b), -1);
    plat_set_memory_budget(0);
    EXPECT_EQ(b.pixel, nullptr);
    EXPECT_EQ(b.breite, 0);
}

// From a page bitmap through the display buffer to the image the window
// shows: size of every zoom step; solid ink black and paper white at
// every step; at steps 1, 2 and 4 pixel for pixel the buffer.
TEST(DisplayShrink, PageAtEveryZoomStep) {
    for (int32_t zoom = 1; zoom <= 8; ++zoom) {
        RenderDoc r;
        SEITE* s = r.seite(0, 96, 61);
        for (int32_t y = 0; y < 61; ++y)
            for (int32_t x = 0; x < 48; ++x) s->bitmap[y * 12 + x / 8] |= (uint8_t)(0x80 >> (x % 8));
        r.doc->status.hfaktor = r.doc->status.vfaktor = zoom;
        copy_to_display_buffer(r.doc);
        ASSERT_NE(r.doc->display, nullptr);
        ANZEIGE_BILD b;
        ASSERT_EQ(display_bild(r.doc, &b), 1) << zoom;
        DISPLAY_GROESSE g = display_groesse(zoom, zoom, 96, 61);
        EXPECT_EQ(b.breite, g.breite) << zoom;
        EXPECT_EQ(b.hoehe, g.hoehe) << zoom;
        for (int32_t y = 0; y < b.hoehe; ++y) {
            // Columns wholly in the inked left half are black, those wholly
            // in the right half white; one column may straddle the border.
            int32_t grenze = 48 / zoom;
            for (int32_t x = 0; x < b.breite; ++x) {
                int v = b.pixel[(size_t)y * b.zeile + x];
                int soll = x < grenze - 1 ? 0 : x > grenze ? 255 : v;
                ASSERT_EQ(v, soll) << zoom << " " << x << "," << y;
            }
        }
        if (zoom == 1 || zoom == 2 || zoom == 4) {
            DISPLAY_FORMAT fmt = display_format(zoom, 96, 61);
            EXPECT_EQ(b.breite, fmt.breite);
            EXPECT_EQ(b.hoehe, fmt.zeilen);
        }
        anzeige_bild_frei(&b);
    }
}

TEST(DisplayShrink, NoImageWithoutDisplayBuffer) {
    RenderDoc r;
    r.seite(0, 16, 4);
    r.doc->status.hfaktor = r.doc->status.vfaktor = 3;
    ANZEIGE_BILD b;
    EXPECT_EQ(display_bild(r.doc, &b), 0);
    EXPECT_EQ(b.pixel, nullptr);
    r.doc->dseite = 5;
    EXPECT_EQ(display_bild(r.doc, &b), 0);
}

// The rule of the screen, written out pixel by pixel from the page bitmap:
// ink of page pixel (x, y), y from the top.
bool tinte(const SEITE* s, int32_t x, int32_t y) {
    return (s->bitmap[(size_t)y * (size_t)(2 * ((s->weite + 15) / 16)) + (size_t)(x / 8)] >> (7 - x % 8)) & 1;
}

// Palette: nothing white, all black, the two three-pixel patterns of a 2x2
// block (all but the upper or the lower right pixel) grey, the rest light.
int palette(int index) {
    if (index == 0) return 255;
    if (index == 15) return 0;
    return index == 7 || index == 14 ? 128 : 160;
}

// Ink pixels of columns x0 .. x0 + 3 of page row y.
int tinte_in_vier(const SEITE* s, int32_t x0, int32_t y) {
    int n = 0;
    for (int32_t x = x0; x < x0 + 4; ++x) n += tinte(s, x, y);
    return n;
}

// Grey of pixel j of row r (from the top) of the reduction by `teiler`:
// 1 the page pixel; 2 the 2x2 block, upper row in the high bits; 4 the
// 4x4 block, the lower two rows a run of as many low bits as the fuller
// of them has ink, the upper two the same run one bit higher (all four
// bits when full). A reduction drops the rows left over at the top.
int reduziert(const SEITE* s, int32_t teiler, int32_t j, int32_t r) {
    int32_t h = s->hoehe;
    if (teiler == 1) return tinte(s, j, r) ? 0 : 255;
    int32_t k = h / teiler - 1 - r;  // row k of the bottom-up buffer
    if (teiler == 2) {
        int32_t unten = h - 1 - 2 * k, oben = h - 2 - 2 * k;
        return palette(tinte(s, 2 * j, oben) << 3 | tinte(s, 2 * j + 1, oben) << 2 | tinte(s, 2 * j, unten) << 1 |
                       tinte(s, 2 * j + 1, unten));
    }
    int32_t r1 = h - 1 - 4 * k;
    int unten = std::max(tinte_in_vier(s, 4 * j, r1), tinte_in_vier(s, 4 * j, r1 - 1));
    int oben = std::max(tinte_in_vier(s, 4 * j, r1 - 2), tinte_in_vier(s, 4 * j, r1 - 3));
    int lauf_unten = (1 << unten) - 1, lauf_oben = oben == 4 ? 15 : 2 * ((1 << oben) - 1);
    return palette(lauf_unten | lauf_oben);
}

// Pages typeset by TeX, at every zoom step: the picture made ahead for a
// page and the one the window takes from the display buffer are both,
// pixel for pixel, the OR of the reduced pixels that land on each of
// their pixels.
TEST(DisplayShrink, TypesetPagesFollowTheRuleAtEveryStep) {
    for (const char* name : {"long", "figuren"}) {
        TestDoc t;
        if (!t.fixture(name)) GTEST_SKIP() << "no fixture " << name << ".dvi";
        ASSERT_EQ(read_page(t.doc, 0), 0) << name;
        const SEITE* s = t.doc->seiten[t.doc->dseite];
        ASSERT_TRUE(s && s->bitmap) << name;
        for (int32_t zoom = 1; zoom <= 8; ++zoom) {
            t.doc->status.hfaktor = t.doc->status.vfaktor = (uint32_t)zoom;
            copy_to_display_buffer(t.doc);
            ANZEIGE_BILD voraus, gezeigt;
            ASSERT_EQ(seiten_bild(s, zoom, zoom, &voraus), 1) << name << " " << zoom;
            ASSERT_EQ(display_bild(t.doc, &gezeigt), 1) << name << " " << zoom;
            DISPLAY_FORMAT fmt = display_format(zoom, s->weite, s->hoehe);
            DISPLAY_GROESSE g = display_groesse(zoom, zoom, s->weite, s->hoehe);
            auto spalten = landeplaetze(fmt.breite, g.breite);
            auto zeilen = landeplaetze(fmt.zeilen, g.hoehe);
            for (const ANZEIGE_BILD* b : {&voraus, &gezeigt}) {
                ASSERT_EQ(b->breite, g.breite);
                ASSERT_EQ(b->hoehe, g.hoehe);
                int32_t farbig = 0;
                for (int32_t i = 0; i < b->zeile * b->hoehe; ++i) farbig += b->pixel[i] != 255;
                EXPECT_GT(farbig, 50) << name << " zoom " << zoom << ": a page with ink";
                for (int32_t y = 0; y < g.hoehe; ++y) {
                    for (int32_t x = 0; x < g.breite; ++x) {
                        int soll = 0;
                        for (int32_t qy : zeilen[(size_t)y])
                            for (int32_t qx : spalten[(size_t)x]) soll |= reduziert(s, fmt.teiler, qx, qy);
                        ASSERT_EQ(b->pixel[(size_t)y * b->zeile + x], soll)
                            << name << " zoom " << zoom << (b == &voraus ? " ahead " : " shown ") << x << "," << y;
                    }
                }
            }
            anzeige_bild_frei(&voraus);
            anzeige_bild_frei(&gezeigt);
        }
    }
}

TEST(DisplayShrink, NoPictureAheadWithoutBitmapOrMemory) {
    RenderDoc r;
    SEITE* s = r.seite(0, 64, 20);
    s->bitmap[0] = 0xFF;
    ANZEIGE_BILD b;
    plat_set_memory_budget(1);
    EXPECT_EQ(seiten_bild(s, 3, 3, &b), -1);
    plat_set_memory_budget(0);
    EXPECT_EQ(b.pixel, nullptr);
    EXPECT_EQ(seiten_bild(nullptr, 3, 3, &b), 0);
    SEITE ohne{};
    ohne.weite = 64;
    ohne.hoehe = 20;
    EXPECT_EQ(seiten_bild(&ohne, 3, 3, &b), 0);
    EXPECT_EQ(b.pixel, nullptr);
}

}  // namespace
