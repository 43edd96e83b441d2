// The start-up probes on a real display: the graphics layer's version, the
// list of offered modes made on a hidden window of its own, and a graphics
// object made afterwards (as the engine makes its own) still working.
#include <gtest/gtest.h>

#include "engine/u_resolution.h"
#include "platform/message_box.h"
#include "platform/probes.h"
#include "shell/u_CheckSystem.h"
#include "state/u_Variables.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/skip_reasons.h"

namespace {

TEST(StartupProbes, GraphicsLayerAndModeListThenTheEnginesObject) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << testsupport::kSkipNoDisplay;
  platform::SetMessageBoxInteractive(false);  // a failing probe's box must not wait for a click
  EXPECT_GE(platform::ProbeGraphicsLayerVersion(), shell::kRequiredGraphicsVersion);

  shell::DesktopWidth = 1280;
  shell::DesktopHeight = 1024;
  shell::CheckSystem.BuildResolutionList(640, 480, 1600, 1200, 16, 32, 0, true);
  ASSERT_FALSE(shell::ResolutionList.empty());
  EXPECT_EQ(shell::ResolutionList.front().substr(0, 2), "99");  // a window first

  // The probe's object and window are gone; a new one renders.
  testsupport::GlTestWindow window(64, 64);
  ASSERT_TRUE(window.ok()) << window.Problem();
  platform::DevicePtr device;
  ASSERT_EQ(window.CreateDevice(device, 64, 64), platform::D3D_OK);
  EXPECT_EQ(device->Clear({}, platform::D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), platform::D3D_OK);
  shell::ResolutionList.clear();
}

}  // namespace
