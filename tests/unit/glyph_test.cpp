// Characters: placement at the reference point, exact clipping at the
// edges of the page and of a strip (by the direct copy, the 200-byte local
// buffer and a heap buffer), decoding only when horizontally visible,
// characters the font lacks, no font, and the advance of a set character.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "core/pixel.h"
#include "core/settings.h"
#include "engine/placement.h"
#include "platform/platform.h"
#include "tests/support/render_doc.h"

namespace {

const Art GLYPH_A = {
    "..####....",
    ".#....#...",
    "#######...",
    "#......#..",
    "#.......##",
};

// A glyph wide and tall enough that its clipping buffer exceeds 200 bytes.
Art gross() {
    Art a;
    for (int y = 0; y < 30; ++y) {
        std::string z;
        for (int x = 0; x < 41; ++x) z += (x == 0 || x == 40 || y == 29 || (x + 2 * y) % 7 == 0) ? '#' : '.';
        a.push_back(z);
    }
    return a;
}

// The page as it must look after placing `art` with its top-left pixel at
// (x, y) of a w x h bitmap: pixel by pixel, whatever lies outside dropped.
Art erwartet(const Art& art, int32_t x, int32_t y, int32_t w, int32_t h) {
    Art seite(h, std::string(w, '.'));
    for (int32_t r = 0; r < (int32_t)art.size(); ++r)
        for (int32_t c = 0; c < (int32_t)art[r].size(); ++c) {
            int32_t px = x + c, py = y + r;
            if (art[r][c] == '#' && px >= 0 && px < w && py >= 0 && py < h) seite[py][px] = '#';
        }
    return seite;
}

// No correction towards the exact DVI position while the tests move.
void ohne_drift(DVI_DOC* doc) {
    doc->font_space = 1 << 28;
    doc->max_drift = 1 << 28;
}

void leeren(SEITE* s) { std::memset(s->bitmap, 0, (size_t)(2 * s->wweite * s->hoehe)); }

ZCHN* zeichen(fnts* f, int32_t code) { return &f->zeichen[code - f->start]; }

TEST(Glyph, SmallGlyphAtTheReferencePoint) {
    RenderDoc r;
    fnts* f = r.font({{65, 2, 4, GLYPH_A}});
    r.waehle(f);
    SEITE* s = r.seite(0, 16, 7);
    r.doc->i_cur_h = 5;  // top-left pixel 2 left of and 4 above the reference
    r.doc->i_cur_v = 5;
    put_char(r.doc, 65, 0, s);
    const Art bild = {
        "................",
        ".....####.......",
        "....#....#......",
        "...#######......",
        "...#......#.....",
        "...#.......##...",
        "................",
    };
    EXPECT_EQ(seiten_art(s), bild);
    EXPECT_EQ(r.doc->i_cur_h, 5);  // put: no advance
}

struct ClipCase {
    const char* name;
    int32_t x, y;              // top-left pixel in page coordinates
    int32_t strip_x, strip_y;  // part of the page held
    bool dekodiert;            // the glyph is decoded afterwards
};

TEST(Glyph, ClippingAtPageAndStripEdges) {
    // A 32 x 8 bitmap; glyph 10 x 5.
    const ClipCase cases[] = {
        {"inside", 3, 1, 0, 0, true},
        {"inside, byte aligned", 8, 0, 0, 0, true},
        {"ending in the last column", 22, 3, 0, 0, true},
        {"one column over the right edge", 23, 3, 0, 0, true},
        {"mostly right of the edge", 30, 3, 0, 0, true},
        {"last column visible at the right", 31, 0, 0, 0, true},
        {"one column over the left edge", -1, 2, 0, 0, true},
        {"cut at a byte border on the left", -8, 2, 0, 0, true},
        {"only the last column visible at the left", -9, 2, 0, 0, true},
        {"wholly left", -10, 2, 0, 0, false},
        {"wholly right", 32, 2, 0, 0, false},
        {"cut at the top", 4, -2, 0, 0, true},
        {"cut at the bottom", 4, 6, 0, 0, true},
        {"wholly above: decoded, not drawn", 4, -5, 0, 0, true},
        {"wholly below: decoded, not drawn", 4, 8, 0, 0, true},
        {"corner top left", -3, -3, 0, 0, true},
        {"corner bottom right", 27, 6, 0, 0, true},
        {"across the top of a lower strip", 5, 18, 0, 20, true},
        {"across the bottom of an upper strip", 5, 26, 0, 0, true},
        {"across the left of a right strip", 28, 1, 32, 0, true},
        {"beside a right strip", 20, 1, 32, 0, false},
    };
    for (const ClipCase& c : cases) {
        RenderDoc r;
        fnts* f = r.font({{65, 0, 0, GLYPH_A}});
        r.waehle(f);
        RandSeite g(r, 0, 32, 8, 6);
        SEITE* s = g.s;
        s->x = c.strip_x;
        s->y = c.strip_y;
        r.doc->i_cur_h = c.x;
        r.doc->i_cur_v = c.y;
        put_char(r.doc, 65, 0, s);
        EXPECT_EQ(seiten_art(s), erwartet(GLYPH_A, c.x - c.strip_x, c.y - c.strip_y, 32, 8)) << c.name;
        EXPECT_EQ(g.rand_tinte(), 0) << c.name << ": ink outside the strip";
        EXPECT_EQ(zeichen(f, 65)->daten != nullptr, c.dekodiert) << c.name;
    }
}

// Every position around a page that is one word wide and one that is two
// words wide, for a glyph that fits the local buffer and one that needs
// heap memory: the visible pixels are exactly those of the glyph.
TEST(Glyph, EveryPositionDrawsExactlyTheVisiblePixels) {
    const Art big = gross();
    const struct {
        const char* name;
        const Art* art;
        int32_t w, h;
    } cases[] = {
        {"small glyph, 16-pixel page", &GLYPH_A, 16, 6},
        {"small glyph, 32-pixel page", &GLYPH_A, 32, 8},
        {"large glyph, 32-pixel page", &big, 32, 20},
        {"large glyph, 64-pixel page", &big, 64, 34},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        fnts* f = r.font({{65, 0, 0, *c.art}});
        r.waehle(f);
        RandSeite g(r, 0, c.w, c.h, (int32_t)c.art->size() + 2);
        SEITE* s = g.s;
        int32_t gw = (int32_t)(*c.art)[0].size(), gh = (int32_t)c.art->size();
        for (int32_t y = -gh; y <= c.h; y += 3)
            for (int32_t x = -gw - 1; x <= c.w + 1; ++x) {
                leeren(s);
                r.doc->i_cur_h = x;
                r.doc->i_cur_v = y;
                put_char(r.doc, 65, 0, s);
                ASSERT_EQ(seiten_art(s), erwartet(*c.art, x, y, c.w, c.h)) << c.name << " at " << x << "," << y;
                ASSERT_EQ(g.rand_tinte(), 0) << c.name << " at " << x << "," << y << ": ink outside the strip";
            }
    }
}

TEST(Glyph, ClippedGlyphIsSkippedWhenItsBufferCannotBeHad) {
    RenderDoc r;
    fnts* f = r.font({{65, 0, 0, gross()}});
    r.waehle(f);
    SEITE* s = r.seite(0, 32, 40);
    r.doc->i_cur_h = 0;
    r.doc->i_cur_v = 0;
    put_char(r.doc, 65, 0, s);  // decodes it: 41 columns, clipped on the right
    ASSERT_NE(zeichen(f, 65)->daten, nullptr);
    leeren(s);
    plat_set_memory_budget(plat_memory_in_use());
    r.doc->i_cur_h = -3;
    put_char(r.doc, 65, 0, s);
    plat_set_memory_budget(0);
    EXPECT_EQ(tinte(s), 0);
}

struct UnknownCase {
    const char* name;
    int32_t code;
    const char* zeile;
};

TEST(Glyph, CharacterTheFontLacksIsReportedAndNeitherDrawnNorAdvanced) {
    const UnknownCase cases[] = {
        {"below the first code", 64, "@ ist unbekannter Buchstabe!"},
        {"a gap in the table", 66, "B ist unbekannter Buchstabe!"},
        {"past the last code", 68, "D ist unbekannter Buchstabe!"},
        {"far past it", 122, "z ist unbekannter Buchstabe!"},
    };
    for (const UnknownCase& c : cases) {
        RenderDoc r;
        USER = DAU;
        ohne_drift(r.doc);
        fnts* f = r.font({{65, 0, 0, GLYPH_A}, {67, 0, 0, GLYPH_A}});
        r.waehle(f);
        SEITE* s = r.seite(0, 16, 8);
        r.doc->i_cur_h = 2;
        r.doc->i_cur_v = 1;
        r.doc->koord.h = 500;
        plat_clear_captured();
        put_char(r.doc, c.code, 1, s);
        EXPECT_EQ(tinte(s), 0) << c.name;
        EXPECT_EQ(r.doc->i_cur_h, 2) << c.name;
        EXPECT_EQ(r.doc->koord.h, 500) << c.name;
        EXPECT_TRUE(has_line(r.zeilen(), c.zeile)) << c.name;
        EXPECT_EQ(captured_texts(), std::vector<std::string>{"Unbekannter Buchstabe!"}) << c.name;
    }
}

TEST(Glyph, CharacterWithoutFontIsReported) {
    RenderDoc r;
    SEITE* s = r.seite(0, 16, 8);
    r.doc->a_font = nullptr;
    put_char(r.doc, 65, 1, s);
    EXPECT_EQ(tinte(s), 0);
    EXPECT_TRUE(has_line(r.zeilen(), "Undefinierter Font! DVI-Datei evt. beschädigt?"));
}

TEST(Glyph, SetCharacterAdvancesEvenWhenInvisibleAndUndecoded) {
    RenderDoc r;
    ohne_drift(r.doc);
    fnts* f = r.font({{65, 0, 0, GLYPH_A, 0x100000}});  // width: the whole at size
    r.waehle(f);
    SEITE* s = r.seite(0, 16, 8);
    ZCHN* z = zeichen(f, 65);
    ASSERT_GT(z->tfm, 0);
    int32_t pixel = h_to_pixel(r.doc, z->tfm);
    ASSERT_GT(pixel, 0);
    const struct {
        const char* name;
        int32_t x;
    } cases[] = {{"wholly right", 40}, {"visible", 3}, {"visible again, decoded", 3}};
    for (const auto& c : cases) {
        r.doc->i_cur_h = c.x;
        r.doc->i_cur_v = 2;
        r.doc->koord.h = 0;
        put_char(r.doc, 65, 1, s);
        EXPECT_EQ(r.doc->i_cur_h, c.x + pixel) << c.name;
        EXPECT_EQ(r.doc->koord.h, z->tfm) << c.name;
    }
}

TEST(Glyph, NothingIsDrawnIntoAPageWithoutBitmap) {
    RenderDoc r;
    fnts* f = r.font({{65, 0, 0, GLYPH_A}});
    r.waehle(f);
    SEITE* s = r.seite_ohne_bitmap(0);
    s->weite = 16;
    s->wweite = 1;
    s->hoehe = 8;
    put_char(r.doc, 65, 0, s);
    EXPECT_EQ(s->bitmap, nullptr);
    EXPECT_EQ(zeichen(f, 65)->daten, nullptr);
}

std::vector<uint8_t> datei(const std::string& pfad) {
    std::ifstream in(pfad, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Real glyphs from METAFONT: placed across the left and right edges they
// show exactly the columns they show when placed whole.
TEST(Glyph, RealGlyphsClipLikeWholeOnes) {
    std::vector<uint8_t> pk = datei(std::string(BW_BINARY_DIR) + "/fixtures/pk/cmr10.300pk");
    if (pk.empty()) GTEST_SKIP() << "fixture cmr10.300pk not built";
    RenderDoc r;
    fnts* f = r.font_bytes(pk, "cmr10");
    ASSERT_NE(f->zeichen, nullptr);
    r.waehle(f);
    const int32_t W = 64, H = 48;
    SEITE* s = r.seite(0, W, H);
    int32_t geprueft = 0;
    for (int32_t code = f->start; code < f->ende; ++code) {
        ZCHN* z = zeichen(f, code);
        if (z->nr != code || z->w <= 0 || z->h <= 0 || z->w > W - 2 || z->h > H) continue;
        // Whole, with its top-left pixel at (1, 0).
        leeren(s);
        r.doc->i_cur_h = 1 + z->dx;
        r.doc->i_cur_v = z->dy;
        put_char(r.doc, code, 0, s);
        Art ganz = seiten_art(s);
        Art glyph;
        for (const std::string& zeile : ganz) glyph.push_back(zeile.substr(1, z->w));
        glyph.resize(z->h);
        for (int32_t x : {-z->w + 1, -z->w / 2, -3, W - z->w / 2, W - 2}) {
            leeren(s);
            r.doc->i_cur_h = x + z->dx;
            put_char(r.doc, code, 0, s);
            ASSERT_EQ(seiten_art(s), erwartet(glyph, x, 0, W, H)) << "code " << code << " at " << x;
        }
        ++geprueft;
    }
    EXPECT_GT(geprueft, 50);
}

}  // namespace
