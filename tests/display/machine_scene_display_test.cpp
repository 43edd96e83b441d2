// Both shipped machines from the built data set, drawn by the game's scene on
// the OpenGL device at 1024 x 768 with the game camera: idle, spinning and
// behind the machine chooser. Screenshots go to the build tree's screenshots/
// folder (scene_<machine>_<view>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_camera.h"
#include "game/u_MachineAssets.h"
#include "game/u_MachineDef.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/d3dx_math.h"
#include "platform/files.h"
#include "shell/variables/u_Variables.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/shipped_scene.h"

namespace {

using namespace game;
using platform::D3DCOLOR;
using platform::UINT;

class MachineScreens : public testsupport::ShippedScene {
 protected:
  static int Luma(D3DCOLOR c) {
    return static_cast<int>(((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10;
  }
  // The sum of brightness steps between vertical neighbours in a patch: a
  // sharp strip has many, a blurred one few.
  static long VerticalDetail(const testsupport::Capture& c, int cx, int cy, int halfW, int halfH) {
    long sum = 0;
    for (int y = cy - halfH; y < cy + halfH; ++y) {
      for (int x = cx - halfW; x <= cx + halfW; ++x) {
        sum += std::abs(Luma(c.At(static_cast<UINT>(x), static_cast<UINT>(y + 1))) -
                        Luma(c.At(static_cast<UINT>(x), static_cast<UINT>(y))));
      }
    }
    return sum;
  }

  void Load(const std::string& file) { testsupport::LoadShippedMachine(file); }
};

TEST_P(MachineScreens, IdleSpinningAndBehindTheChooser) {
  const std::string file = GetParam();
  const std::string name = file.substr(0, file.size() - 4);
  if (!platform::FileExists("TEXTURES\\" + name + "\\SCHEIBEN.R7G")) {
    GTEST_SKIP() << "the data set has no pictures of " << name << " yet";
  }
  Load(file);
  auto& s = MachineState;
  const auto idle = Shot("scene_" + name + "_idle");

  // The middle reel or disc stands in the picture.
  int cx = 0, cy = 0;
  Project(s.ReelX[1], s.ReelY[1], s.ReelZ[1], cx, cy);
  ASSERT_GT(cx, 40);
  ASSERT_LT(cx, static_cast<int>(kW) - 40);
  ASSERT_GT(cy, 40);
  ASSERT_LT(cy, static_cast<int>(kH) - 40);
  EXPECT_GT(Luma(idle.At(static_cast<UINT>(cx), static_cast<UINT>(cy))), 20) << "the middle reel is dark";

  // Spinning, the strip is drawn blurred: far less detail along the reel.
  s.ReelSpinning = {1, 1, 1, 1, 1};
  s.SpinAngle = 1.0f;
  const auto spinning = Shot("scene_" + name + "_spinning");
  const long sharp = VerticalDetail(idle, cx, cy, 8, 30);
  const long blurred = VerticalDetail(spinning, cx, cy, 8, 30);
  EXPECT_LT(blurred * 10, sharp * 7) << "sharp " << sharp << ", spinning " << blurred;
  s.ReelSpinning = {};

  // Behind the chooser: no room or wall, so the corners stay clear.
  shell::GameMode = shell::gmMenu;
  shell::CurrentPage = shell::mpMachineChooser;
  const auto chooser = Shot("scene_" + name + "_chooser");
  EXPECT_EQ(chooser.At(2, 2) & 0xFFFFFFu, 0u);
  EXPECT_EQ(chooser.At(kW - 3, 2) & 0xFFFFFFu, 0u);
  EXPECT_NE(idle.At(2, 2) & 0xFFFFFFu, 0u) << "in play the room or wall fills the corner";
}

// Mean difference of R, G and B over a square patch of two captures.
double PatchDifference(const testsupport::Capture& a, const testsupport::Capture& b, int cx, int cy, int half) {
  double sum = 0;
  int n = 0;
  for (int y = cy - half; y <= cy + half; ++y) {
    for (int x = cx - half; x <= cx + half; ++x) {
      const D3DCOLOR p = a.At(static_cast<UINT>(x), static_cast<UINT>(y)), q = b.At(static_cast<UINT>(x), static_cast<UINT>(y));
      for (int shift : {16, 8, 0}) {
        sum += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
        ++n;
      }
    }
  }
  return sum / n;
}

// The symbol a lever reel shows on the win line at its stop, as the spin
// evaluation reads it.
int LeverLineSymbol(int reel, int stop) {
  const auto& s = MachineState;
  const auto v = s.ReelStrips[static_cast<std::size_t>(reel)][static_cast<std::size_t>(stop)];
  return reel == 1 ? static_cast<int>(v % 100) : static_cast<int>(v / 100);
}

// At every stop the win-line patch of each reel shows that stop's symbol:
// stops with the same symbol look alike there, stops with different
// symbols do not.
TEST_P(MachineScreens, TheWinLineShowsTheStopsSymbol) {
  const std::string file = GetParam();
  const std::string name = file.substr(0, file.size() - 4);
  if (!platform::FileExists("TEXTURES\\" + name + "\\SCHEIBEN.R7G")) {
    GTEST_SKIP() << "the data set has no pictures of " << name << " yet";
  }
  Load(file);
  auto& s = MachineState;
  if (s.IsLeverMachine == 0) GTEST_SKIP() << "discs: see the disc test";
  const int stops = s.PositionsPerReel[0];
  std::vector<testsupport::Capture> shots;
  for (int p = 0; p < stops; ++p) {
    for (int k = 0; k < 3; ++k) {
      s.StopPositions[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(p % s.PositionsPerReel[static_cast<std::size_t>(k)]);
      SetReelAngleFromStop(k);
      ReelSpinAnim[static_cast<std::size_t>(k)].SwingsLeft = 0;
    }
    shots.push_back(Shot(p == 0 ? "scene_" + name + "_stop0" : std::string()));
  }
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("reel " + std::to_string(k));
    int cx = 0, cy = 0;
    const auto i = static_cast<std::size_t>(k);
    Project(s.ReelX[i], s.ReelY[i], s.ReelZ[i], cx, cy);
    double maxSame = 0, minOther = 1e9;
    for (int p = 0; p < stops; ++p) {
      for (int q = p + 1; q < stops; ++q) {
        const double d = PatchDifference(shots[static_cast<std::size_t>(p)], shots[static_cast<std::size_t>(q)], cx, cy, 6);
        if (LeverLineSymbol(k, p) == LeverLineSymbol(k, q)) {
          maxSame = std::max(maxSame, d);
        } else {
          minOther = std::min(minOther, d);
        }
      }
    }
    EXPECT_LT(maxSame, minOther) << "same symbol differs by up to " << maxSame << ", other symbols by " << minOther;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MachineScreens, ::testing::Values("CROWN.txt", "COMET.txt"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
