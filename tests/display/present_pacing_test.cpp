// The OpenGL device's presents and the frame pacer, on a fake clock that
// moves only when the pacer sleeps: under Xvfb the swap returns at once, so a
// device that waits for the display's refresh is held to it by the pacer
// alone, and a device that presents at once never sleeps.
#include <gtest/gtest.h>

#include "platform/d3d8.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/skip_reasons.h"

namespace {

using namespace platform;

struct IntervalCase {
  UINT interval;
  bool paced;
};

TEST(PresentPacing, APacedDeviceSleepsOutTheRefreshAndAnImmediateOneNever) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << testsupport::kSkipNoDisplay;
  testsupport::GlTestWindow window(64, 64);
  ASSERT_TRUE(window.ok()) << window.Problem();
  for (const IntervalCase c : {IntervalCase{D3DPRESENT_INTERVAL_DEFAULT, true}, IntervalCase{D3DPRESENT_INTERVAL_ONE, true},
                               IntervalCase{D3DPRESENT_INTERVAL_IMMEDIATE, false}}) {
    SCOPED_TRACE(c.interval);
    DevicePtr device;
    ASSERT_EQ(window.CreateDevice(device, 64, 64, D3DMULTISAMPLE_NONE, c.interval), D3D_OK);
    testsupport::FakeClock clock;
    constexpr int kPresents = 10;
    for (int i = 0; i < kPresents; ++i) ASSERT_EQ(device->Present(), D3D_OK);
    if (c.paced) {
      // Every present after the first waits about one period, at 60 Hz when
      // the display does not say.
      EXPECT_GE(clock.slept, (kPresents - 1) * 1000 / 500);
      EXPECT_LE(clock.slept, (kPresents - 1) * 1000 / 20 + kPresents);
    } else {
      EXPECT_EQ(clock.slept, 0);
    }
  }
}

}  // namespace
