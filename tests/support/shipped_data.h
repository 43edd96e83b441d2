// Tests on the data set in the build tree: each runs in bin/DATAS with the
// layout at the reference size; they fail when the data set is not built.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "tests/support/skip_reasons.h"

namespace testsupport {

class ShippedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto dir = std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
    ASSERT_TRUE(DataSetBuilt(dir / "FONTS.TXT"));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    screen::SetDefaultLineStyles();
    screen::ScreenWidth = 800;
    screen::ScaleX = screen::ScaleY = 1.0f;
  }
  void TearDown() override {
    if (!previous_.empty()) std::filesystem::current_path(previous_);
  }

 private:
  std::filesystem::path previous_;
};

}  // namespace testsupport
