#include <gtest/gtest.h>

#include "config/settings.h"

TEST(Settings, InitialValues) {
    EXPECT_EQ(H_DPI, 101);
    EXPECT_EQ(MAG, 1000);
}
