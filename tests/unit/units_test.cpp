// Dimensions with units: hundredths of a pixel at a resolution, and
// hundredths of a pixel in DVI units.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "render/units.h"
#include "tests/support/captured_boxes.h"

namespace {

using UnitsTest = MitBoxenTest;

TEST_F(UnitsTest, ReadPixel) {
    const struct {
        const char* text;
        int32_t dpi;
        int32_t result;
        bool warns;
    } cases[] = {
        {"1in", 300, 30000, false},
        {"2.54cm", 300, 30000, false},
        {"25.4mm", 300, 30000, false},
        {"72.27pt", 300, 30000, false},
        {"6pc", 300, 29886, false},  // (60000 * 1200 / 7227) * 300 / 100
        {"-1in", 300, -30000, false},
        {"0in", 300, 0, false},
        {"0", 300, 0, false},
        {"-0.0cm", 300, 0, false},
        {"", 300, 0, false},
        {"1 in", 300, 30000, true},
        {"1", 300, 30000, true},
        {"1IN", 300, 30000, true},
        {"1xy", 300, 30000, true},
        {"  0.5in", 300, 15000, false},
        {"1.23456in", 300, 37035, false},  // four fraction digits: 1.2345
        {"0.0001in", 300, 3, false},
        {"-0.5cm", 300, -5904, false},  // (5000 * 100 / 254) * -300 / 100
        {"1in", 101, 10100, false},
        {"65536sp", 300, 414, false},   // one whole point
        {"100000sp", 300, 414, false},  // the remainder is dropped
        {"1sp", 300, 0, false},
        {"1.5", 0, 15000, false},
        {"-2.5cm", 0, -25000, false},
        {"7", 0, 70000, false},
        {"99999999999in", 300, INT32_MAX, false},
        {"-99999999999in", 300, INT32_MIN, false},
    };
    for (const auto& c : cases) {
        plat_clear_captured();
        EXPECT_EQ(read_pixel(c.text, c.dpi), c.result) << c.text << " at " << c.dpi;
        ASSERT_EQ(plat_captured_count(), c.warns ? 1 : 0) << c.text;
        if (c.warns) {
            EXPECT_STREQ(plat_captured_box(0)->text, "Unbekannte Maßeinheit wird durch Inch ersetzt!");
        }
    }
}

TEST_F(UnitsTest, UnknownUnitWarnsOnlyForDau) {
    USER = LUSER;
    EXPECT_EQ(read_pixel("2", 100), 20000);
    EXPECT_EQ(plat_captured_count(), 0);
}

// At 300 dpi with TeX's num and den: fkt 100, hfkt = den / 300, so one
// hundredth of a pixel is 157.8762 DVI units; results are rounded to the
// nearest unit, halves away from zero.
TEST_F(UnitsTest, HundredthsOfAPixelToDviUnits) {
    std::unique_ptr<DVI_DOC> doc(new DVI_DOC());
    doc->fkt = 100;
    doc->hfkt = 473628672 / 300;  // 1578762
    doc->vfkt = 473628672 / 150;  // 3157524
    const struct {
        int32_t pixel;
        int32_t h;
        int32_t v;
    } cases[] = {
        {30000, 4736286, 9472572},  // a 1in margin at 300 dpi, exactly
        {100, 15788, 31575},
        {0, 0, 0},
        {3, 474, 947},
        {4, 632, 1263},
        {-1, -158, -316},
        {-4, -632, -1263},
        {-5, -789, -1579},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h_pixel_sp(doc.get(), c.pixel), c.h) << c.pixel;
        EXPECT_EQ(v_pixel_sp(doc.get(), c.pixel), c.v) << c.pixel;
    }
}

TEST_F(UnitsTest, NoConversionBeforeThePostamble) {
    std::unique_ptr<DVI_DOC> doc(new DVI_DOC());
    EXPECT_EQ(h_pixel_sp(doc.get(), 30000), 0);
    EXPECT_EQ(v_pixel_sp(doc.get(), -30000), 0);
}

}  // namespace
