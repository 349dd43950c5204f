// A test whose message boxes are recorded instead of shown, answered with
// the first button, and whose settings start from their initial values.
#pragma once
#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/platform.h"

class MitBoxenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_reset();
        plat_capture_boxes(1, 0);
        plat_clear_captured();
    }
    void TearDown() override {
        plat_capture_boxes(0, 0);
        plat_clear_captured();
        settings_reset();
    }
};
