/*
 * Pins the initial values of the global settings H_DPI and MAG.
 */
#include <gtest/gtest.h>

#include "core/settings.h"

TEST(Settings, InitialValues) {
    EXPECT_EQ(H_DPI, 101);
    EXPECT_EQ(MAG, 1000);
}
