// Rules: size in pixels (truncated, plus one), bottom row at the reference
// point, clipping to the strip held, the advance of a set rule, and the
// rectangle fill itself against a pixel-by-pixel reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/dvi_doc.h"
#include "engine/placement.h"
#include "render/bitmap.h"
#include "tests/support/render_doc.h"

namespace {

// Ten DVI units a pixel in both directions; positions are not corrected
// towards the exact DVI position (no drift limit is reached).
void zehn_je_pixel(DVI_DOC* doc) {
    doc->fkt = 1;
    doc->hfkt = doc->vfkt = 10;
    doc->hrfkt = doc->vrfkt = 5;
    doc->max_mass = 2100000000;
    doc->font_space = 1 << 28;
    doc->max_drift = 1 << 28;
}

struct RuleCase {
    const char* name;
    int32_t h, v;          // reference point in page pixels
    int32_t breite, hoehe;  // DVI units
    int32_t strip_x, strip_y;
    Art erwartet;          // the 16 x 6 bitmap afterwards
};

TEST(Rule, PlacementAndClippingCases) {
    const RuleCase cases[] = {
        {"plain: 30 x 20 units is 4 x 3 pixels, bottom row at the reference", 2, 3, 30, 20, 0, 0,
         {"................", "..####..........", "..####..........", "..####..........",
          "................", "................"}},
        {"below one pixel still one pixel", 7, 0, 1, 1, 0, 0,
         {".......#........", "................", "................", "................",
          "................", "................"}},
        {"reaching above the top is cut at row 0", 0, 1, 10, 50, 0, 0,
         {"##..............", "##..............", "................", "................",
          "................", "................"}},
        {"cut at the left edge", -2, 5, 50, 1, 0, 0,
         {"................", "................", "................", "................",
          "................", "####............"}},
        {"cut at the right edge", 13, 5, 50, 1, 0, 0,
         {"................", "................", "................", "................",
          "................", ".............###"}},
        {"across several bytes", 5, 0, 100, 1, 0, 0,
         {".....###########", "................", "................", "................",
          "................", "................"}},
        {"wider than the bitmap", -3, 2, 500, 1, 0, 0,
         {"................", "................", "################", "................",
          "................", "................"}},
        {"below the bitmap", 0, 7, 10, 10, 0, 0,
         {"................", "................", "................", "................",
          "................", "................"}},
        {"bottom rows cut", 0, 8, 10, 40, 0, 0,
         {"................", "................", "................", "................",
          "##..............", "##.............."}},
        {"wholly right of the bitmap", 16, 3, 10, 10, 0, 0,
         {"................", "................", "................", "................",
          "................", "................"}},
        {"in a lower strip", 1, 12, 10, 10, 0, 10,
         {"................", ".##.............", ".##.............", "................",
          "................", "................"}},
        {"in a right strip", 17, 0, 10, 1, 16, 0,
         {".##.............", "................", "................", "................",
          "................", "................"}},
        {"zero width", 3, 3, 0, 10, 0, 0,
         {"................", "................", "................", "................",
          "................", "................"}},
        {"negative height", 3, 3, 10, -10, 0, 0,
         {"................", "................", "................", "................",
          "................", "................"}},
    };
    for (const RuleCase& c : cases) {
        RenderDoc r;
        zehn_je_pixel(r.doc);
        RandSeite g(r, 0, 16, 6);
        SEITE* s = g.s;
        s->x = c.strip_x;
        s->y = c.strip_y;
        r.doc->i_cur_h = c.h;
        r.doc->i_cur_v = c.v;
        put_box(r.doc, c.breite, c.hoehe, 0, s);
        EXPECT_EQ(seiten_art(s), c.erwartet) << c.name;
        EXPECT_EQ(g.rand_tinte(), 0) << c.name << ": ink outside the strip";
        EXPECT_EQ(r.doc->i_cur_h, c.h) << c.name << ": a put rule does not move";
    }
}

struct AdvanceCase {
    const char* name;
    int32_t fkt, hfkt;
    int32_t breite, hoehe;
    int32_t pixel;  // the advance in pixels
};

TEST(Rule, SetRuleAdvancesByItsPixelWidth) {
    const AdvanceCase cases[] = {
        {"truncated plus one", 1, 10, 29, 10, 3},
        {"exact multiple plus one", 1, 10, 30, 10, 4},
        // With a zero or negative side the position moves as a horizontal
        // move by the width does: rounded, without the extra pixel.
        {"no height", 1, 10, 30, 0, 3},
        {"negative width", 1, 10, -30, 10, -3},
        // Factors 3/10: exact below 0x200000 units, divided by
        // hfkt / fkt = 3 from there on.
        {"last exact width", 3, 10, 0x1FFFFF, 1, 0x1FFFFF * 3 / 10 + 1},
        {"first divided width", 3, 10, 0x200000, 1, 0x200000 / 3 + 1},
    };
    for (const AdvanceCase& c : cases) {
        RenderDoc r;
        zehn_je_pixel(r.doc);
        r.doc->fkt = c.fkt;
        r.doc->hfkt = c.hfkt;
        r.doc->hrfkt = c.hfkt / (2 * c.fkt);
        r.doc->max_mass = 2100000000 / c.fkt;
        SEITE* s = r.seite(0, 16, 4);
        r.doc->koord.h = 1000;
        r.doc->i_cur_h = 20;
        r.doc->i_cur_v = 2;
        put_box(r.doc, c.breite, c.hoehe, 1, s);
        EXPECT_EQ(r.doc->koord.h, 1000 + c.breite) << c.name;
        EXPECT_EQ(r.doc->i_cur_h, 20 + c.pixel) << c.name;
    }
}

// A set rule stands at the reference point it started from, as a put rule
// does; only the point moves on (TeX's \vrule in a line of text).
TEST(Rule, SetRuleIsDrawnWhereItStarts) {
    RenderDoc r;
    zehn_je_pixel(r.doc);
    SEITE* s = r.seite(0, 16, 6);
    r.doc->i_cur_h = 2;
    r.doc->i_cur_v = 3;
    put_box(r.doc, 30, 20, 1, s);
    EXPECT_EQ(seiten_art(s), (Art{"................", "..####..........", "..####..........",
                                  "..####..........", "................", "................"}));
    EXPECT_EQ(r.doc->i_cur_h, 6);
}

TEST(Rule, NothingIsDrawnIntoAPageWithoutBitmap) {
    RenderDoc r;
    zehn_je_pixel(r.doc);
    SEITE* s = r.seite_ohne_bitmap(0);
    s->weite = 16;
    s->wweite = 1;
    s->hoehe = 4;
    r.doc->i_cur_h = 0;
    r.doc->i_cur_v = 2;
    put_box(r.doc, 30, 20, 1, s);
    EXPECT_EQ(s->bitmap, nullptr);
    EXPECT_EQ(r.doc->i_cur_h, 4);  // a set rule still advances
}

// The fill ORs exactly the w x h rectangle, for every bit offset and
// width across byte borders, and leaves the ink around it alone.
TEST(Rule, BoxToBitmapFillsExactlyTheRectangle) {
    const int32_t ZEILE = 5, ZEILEN = 4;  // 40 pixels a row
    for (int32_t x = 0; x < 24; ++x) {
        for (int32_t w = 1; x + w <= 40; ++w) {
            std::vector<uint8_t> bild(ZEILE * ZEILEN);
            for (size_t i = 0; i < bild.size(); ++i) bild[i] = (uint8_t)(i % 3 == 0 ? 0x81 : 0);
            std::vector<uint8_t> vorher = bild;
            box_to_bitmap(bild.data(), ZEILE, x, 1, w, 2);
            for (int32_t y = 0; y < ZEILEN; ++y)
                for (int32_t px = 0; px < 40; ++px) {
                    int32_t i = y * ZEILE + px / 8;
                    int bit = 0x80 >> (px % 8);
                    bool drin = y >= 1 && y < 3 && px >= x && px < x + w;
                    bool soll = drin || (vorher[i] & bit);
                    ASSERT_EQ((bild[i] & bit) != 0, soll) << "x " << x << " w " << w << " at " << px << "," << y;
                }
        }
    }
}

}  // namespace
