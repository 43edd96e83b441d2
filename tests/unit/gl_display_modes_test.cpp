/*
 * Checks the display modes offered for a desktop size: 4:3 sizes from 640 wide up to the largest
 * listed one that fits, each in 16-bit and then in 32-bit colour.
 */
#include <gtest/gtest.h>

#include "platform/gl_device.h"

namespace platform {
namespace {

TEST(GlDisplayModes, FourByThreeSizesUpToTheDesktopInBothDepths) {
  struct {
    UINT w, h;
    std::size_t count;
    UINT largestWidth;
  } cases[] = {{1280, 1024, 10, 1280}, {1920, 1080, 12, 1400}, {640, 480, 2, 640}, {600, 400, 0, 0}};
  for (const auto& c : cases) {
    const auto modes = GlDisplayModes(c.w, c.h);
    ASSERT_EQ(modes.size(), c.count) << c.w << "x" << c.h;
    // A 600x400 desktop yields no modes, and front and back must not be read from an empty list.
    if (modes.empty()) continue;
    EXPECT_EQ(modes.front().Width, 640u);
    EXPECT_EQ(modes.back().Width, c.largestWidth);
    for (std::size_t i = 0; i < modes.size(); ++i) {
      EXPECT_EQ(modes[i].Width * 3, modes[i].Height * 4);
      EXPECT_EQ(modes[i].Format, i % 2 == 0 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8);
    }
  }
}

}  // namespace
}  // namespace platform
