// DVI distances to pixels: rounding to the nearest pixel with halves away
// from zero, symmetry for negative distances, the coarser divide-first way
// at and beyond max_mass, and no overflow near the 32-bit limits.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/dvi_doc.h"
#include "core/pixel.h"

namespace {

// Factors as the postamble gives them: a pixel is hfkt / fkt DVI units.
void faktoren(DVI_DOC* doc, int32_t fkt, int32_t hfkt, int32_t vfkt) {
    doc->fkt = fkt;
    doc->hfkt = hfkt;
    doc->vfkt = vfkt;
    doc->hrfkt = hfkt / (2 * fkt);
    doc->vrfkt = vfkt / (2 * fkt);
    doc->max_mass = 2100000000 / fkt;
}

struct PixelCase {
    const char* name;
    int32_t fkt, hfkt;
    int32_t mass;
    int32_t pixel;
};

TEST(Pixel, HorizontalConversionCases) {
    // 300 dpi at magnification 1000: fkt 100, hfkt 1578762 (15787.62 DVI
    // units a pixel), hrfkt 7893, max_mass 21000000.
    const PixelCase cases[] = {
        {"zero", 100, 1578762, 0, 0},
        {"one inch", 100, 1578762, 4736287, 300},
        {"a pixel", 100, 1578762, 15788, 1},
        {"just under half", 100, 1578762, 7894, 0},
        {"just over half", 100, 1578762, 7895, 1},
        {"negative pixel", 100, 1578762, -15788, -1},
        {"negative under half", 100, 1578762, -7894, 0},
        {"negative over half", 100, 1578762, -7895, -1},
        // Ten DVI units a pixel: half a pixel is exactly 5.
        {"exact half", 1, 10, 5, 1},
        {"below exact half", 1, 10, 4, 0},
        {"negative exact half", 1, 10, -5, -1},
        {"negative below half", 1, 10, -4, 0},
        {"one and a half", 1, 10, 15, 2},
        // Below max_mass the product is exact: (20990000 + 7893) * 100 / 1578762.
        {"just below max_mass", 100, 1578762, 20990000, 1330},
        {"at max_mass", 100, 1578762, 21000000, 21007893 / 15787},
        // Factors 3/10 (max_mass 700000000, hrfkt 1) show the coarser
        // divide-first way: by 10 / 3 = 3 instead of times 3 / 10.
        {"last exact distance", 3, 10, 699999998, 209999999},
        {"first divided distance", 3, 10, 700000000, 700000001 / 3},
        {"negative first divided distance", 3, 10, -700000000, -700000001 / 3},
        // The rounding offset must not wrap around at the limits.
        {"largest distance", 100, 1578762, INT32_MAX, INT32_MAX / 15787},
        {"smallest distance", 100, 1578762, INT32_MIN, INT32_MIN / 15787},
    };
    for (const PixelCase& c : cases) {
        DVI_DOC doc{};
        faktoren(&doc, c.fkt, c.hfkt, 999);
        EXPECT_EQ(h_to_pixel(&doc, c.mass), c.pixel) << c.name;
    }
}

TEST(Pixel, VerticalUsesItsOwnFactor) {
    DVI_DOC doc{};
    faktoren(&doc, 1, 10, 20);  // 10 units a pixel across, 20 down
    EXPECT_EQ(h_to_pixel(&doc, 100), 10);
    EXPECT_EQ(v_to_pixel(&doc, 100), 5);
    EXPECT_EQ(v_to_pixel(&doc, 10), 1);  // exactly half a vertical pixel
    EXPECT_EQ(v_to_pixel(&doc, 9), 0);
    EXPECT_EQ(v_to_pixel(&doc, -10), -1);
}

TEST(Pixel, NegativeDistancesMirrorPositiveOnes) {
    const int32_t faktoren_liste[][2] = {{100, 1578762}, {100, 1052508}, {1, 10}, {120, 1578762}};
    for (const auto& f : faktoren_liste) {
        DVI_DOC doc{};
        faktoren(&doc, f[0], f[1], f[1]);
        for (int32_t d = 1; d < 200000; d += 37)
            ASSERT_EQ(h_to_pixel(&doc, -d), -h_to_pixel(&doc, d)) << f[1] << " " << d;
        for (int32_t d : {doc.max_mass - doc.hrfkt - 1, doc.max_mass, INT32_MAX - 1, INT32_MAX})
            EXPECT_EQ(h_to_pixel(&doc, -d), -h_to_pixel(&doc, d)) << f[1] << " " << d;
    }
}

TEST(Pixel, ConversionGrowsWithTheDistance) {
    DVI_DOC doc{};
    faktoren(&doc, 100, 1578762, 1578762);
    int32_t vorher = h_to_pixel(&doc, 0);
    for (int64_t d = 0; d <= INT32_MAX; d += 1048573) {
        int32_t p = h_to_pixel(&doc, (int32_t)d);
        ASSERT_GE(p, vorher) << d;
        vorher = p;
    }
}

}  // namespace
