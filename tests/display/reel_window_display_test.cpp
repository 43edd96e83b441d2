// The lever machine's reel window from every corner of the camera orbit: the
// reels fill the window from its top edge to its bottom edge, with no dark
// strip of the box behind them and no symbol cut off inside the window.
// Screenshots go to the build tree's screenshots/ folder
// (reels_CROWN_<view>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "state/u_Variables.h"
#include "tests/support/shipped_scene.h"
#include "tools/lib/machine_art.h"

namespace {

using namespace game;
using platform::UINT;
namespace art = tools::art;

class ReelWindow : public testsupport::ShippedScene {};

struct View {
  const char* name;
  float yaw, pitch;
  bool near;
};

// Each row of the window over each reel: the mean brightness across the
// reel's middle; a row of the dark box behind the reels is far below paper
// and symbols alike.
TEST_P(ReelWindow, TheReelsFillTheirWindowAtEveryCameraAngle) {
  testsupport::LoadShippedMachine(GetParam());
  SetUnsavedCamera();
  MainGame.ApplyCameraSettings();
  const auto& s = MachineState;
  ASSERT_NE(s.IsLeverMachine, 0);
  auto& c = CameraOrbit;
  const std::vector<View> views{{"home", 0, 17, false},       {"below", 0, c.PitchMin, false},
                                {"above", 0, c.PitchMax, false}, {"left", c.YawMin, 0, false},
                                {"right", c.YawMax, 0, false},  {"near_above", 0, c.PitchMax, true},
                                {"near_below", 0, c.PitchMin, true}, {"corner_a", c.YawMax, c.PitchMax, true},
                                {"corner_b", c.YawMin, c.PitchMin, true}};
  const art::Rect& w = art::kLeverReelWindow;
  constexpr float kRim = 1.2f;  // the window's gold rim and the glass print's soft edge
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    c.OrbitYaw = v.yaw;
    c.OrbitPitch = v.pitch;
    c.OrbitDistance = v.near ? c.DistanceMin : c.DistanceMax;
    MainGame.PlaceOrbitCamera();
    const auto shot = Shot(std::string("reels_CROWN_") + v.name);
    for (std::size_t k = 0; k < 3; ++k) {
      // Across the reel's middle at its front, clear of its chrome rims.
      const float front = s.ReelZ[k] - art::kReelRadius, half = art::kReelWidth / 2 - 4;
      int x0 = 0, x1 = 0, top = 0, bottom = 0, unused = 0;
      Project(s.ReelX[k] - half, s.ReelY[k], front, x0, unused);
      Project(s.ReelX[k] + half, s.ReelY[k], front, x1, unused);
      Project(s.ReelX[k], w.y1 - kRim, s.GlassZ, unused, top);
      Project(s.ReelX[k], w.y0 + kRim, s.GlassZ, unused, bottom);
      ASSERT_LT(x0 + 4, x1);
      ASSERT_LT(top + 10, bottom);
      ASSERT_GE(std::min({x0, top}), 0);
      ASSERT_LT(x1, static_cast<int>(width_));
      ASSERT_LT(bottom, static_cast<int>(height_));
      double darkest = 255;
      int darkestRow = -1, darkRows = 0;
      for (int y = top; y <= bottom; ++y) {
        double sum = 0;
        for (int x = x0; x <= x1; ++x) sum += testsupport::Luma(shot.At(static_cast<UINT>(x), static_cast<UINT>(y)));
        const double mean = sum / (x1 - x0 + 1);
        if (mean < 70) ++darkRows;
        if (mean < darkest) {
          darkest = mean;
          darkestRow = y;
        }
      }
      EXPECT_EQ(darkRows, 0) << "reel " << k << ": " << darkRows << " of the rows " << top << ".." << bottom
                             << " are dark, the darkest " << darkestRow << " (mean " << darkest << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ReelWindow, ::testing::Values("CROWN.txt"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
