// Both shipped machines from the built data set, drawn by the game's scene on
// the OpenGL device at 1024 x 768 with the game camera: idle, spinning and
// behind the machine chooser. Screenshots go to the build tree's screenshots/
// folder (scene_<machine>_<view>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_camera.h"
#include "game/u_MachineAssets.h"
#include "game/u_MachineDef.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_SpinEvaluation.h"
#include "platform/d3dx_math.h"
#include "platform/files.h"
#include "state/u_Variables.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/shipped_scene.h"
#include "tools/lib/machine_art.h"

namespace {

using namespace game;
using platform::D3DCOLOR;
using platform::UINT;

class MachineScreens : public testsupport::ShippedScene {
 protected:
  static int Luma(D3DCOLOR c) { return testsupport::Luma(c); }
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

// A place on the machine where the win line shows a symbol, and which
// symbol the spin evaluation reads there.
struct LinePoint {
  float x, y, z;
  std::function<int(const TSpinSymbols&)> symbol;
};

// Lever reels: the middle of each reel's front. Discs: the windows, above
// the outer discs' centres (top symbol on the outer ring, bottom on the
// inner) and below the middle disc's.
std::vector<LinePoint> LinePoints() {
  const auto& s = MachineState;
  auto at = [&](std::size_t i, float dy) { return std::array<float, 3>{s.ReelX[i], s.ReelY[i] + dy, s.ReelZ[i]}; };
  std::vector<LinePoint> out;
  auto add = [&out](std::array<float, 3> p, std::function<int(const TSpinSymbols&)> f) {
    out.push_back({p[0], p[1], p[2], std::move(f)});
  };
  if (s.IsLeverMachine != 0) {
    add(at(0, 0), [](const TSpinSymbols& y) { return y.A; });
    add(at(1, 0), [](const TSpinSymbols& y) { return y.B; });
    add(at(2, 0), [](const TSpinSymbols& y) { return y.C; });
    return out;
  }
  namespace art = tools::art;
  const float top = (art::kDiscMiddle + art::kDiscOuter) / 2, bottom = (art::kDiscInner + art::kDiscMiddle) / 2;
  const float middle = (art::kDiscInner + art::kDiscOuter) / 2;
  add(at(0, top), [](const TSpinSymbols& y) { return y.A; });
  add(at(0, bottom), [](const TSpinSymbols& y) { return y.D; });
  add(at(1, -middle), [](const TSpinSymbols& y) { return y.B; });
  add(at(2, top), [](const TSpinSymbols& y) { return y.C; });
  add(at(2, bottom), [](const TSpinSymbols& y) { return y.E; });
  return out;
}

TEST_P(MachineScreens, IdleSpinningAndBehindTheChooser) {
  const std::string file = GetParam();
  const std::string name = file.substr(0, file.size() - 4);
  Load(file);
  auto& s = MachineState;
  const auto idle = Shot("scene_" + name + "_idle");

  // The middle reel's line, or the middle disc's window, stands in the picture.
  const auto points = LinePoints();
  const LinePoint& mid = points[points.size() / 2];
  int cx = 0, cy = 0;
  Project(mid.x, mid.y, mid.z, cx, cy);
  ASSERT_GT(cx, 40);
  ASSERT_LT(cx, static_cast<int>(kW) - 40);
  ASSERT_GT(cy, 40);
  ASSERT_LT(cy, static_cast<int>(kH) - 40);
  EXPECT_GT(Luma(idle.At(static_cast<UINT>(cx), static_cast<UINT>(cy))), 20) << "the middle reel or disc is dark";

  // Spinning, the strip is drawn blurred: far less detail along the reel.
  s.ReelSpinning = {1, 1, 1, 1, 1};
  s.SpinAngle = 1.0f;
  const auto spinning = Shot("scene_" + name + "_spinning");
  const int halfH = s.IsLeverMachine != 0 ? 30 : 8;
  const long sharp = VerticalDetail(idle, cx, cy, 6, halfH);
  const long blurred = VerticalDetail(spinning, cx, cy, 6, halfH);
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

// At every stop each reel's or disc's win-line patch shows the symbol the
// spin evaluation reads there: stops with the same symbol look alike at
// that place, stops with different symbols do not.
TEST_P(MachineScreens, TheWinLineShowsTheStopsSymbol) {
  const std::string file = GetParam();
  const std::string name = file.substr(0, file.size() - 4);
  Load(file);
  auto& s = MachineState;
  const int stops = *std::max_element(s.PositionsPerReel.begin(), s.PositionsPerReel.begin() + 3);
  std::vector<testsupport::Capture> shots;
  std::vector<TSpinSymbols> symbols;
  for (int p = 0; p < stops; ++p) {
    for (std::size_t k = 0; k < 3; ++k) {
      s.StopPositions[k] = static_cast<std::uint8_t>(p % s.PositionsPerReel[k]);
      SetReelAngleFromStop(static_cast<int>(k));
      ReelSpinAnim[k].SwingsLeft = 0;
    }
    symbols.push_back(ReadSpinSymbols(s));
    shots.push_back(Shot(p == 0 ? "scene_" + name + "_stop0" : std::string()));
  }
  const auto points = LinePoints();
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE("line place " + std::to_string(i));
    int cx = 0, cy = 0;
    Project(points[i].x, points[i].y, points[i].z, cx, cy);
    double maxSame = 0, minOther = 1e9;
    for (std::size_t p = 0; p < shots.size(); ++p) {
      for (std::size_t q = p + 1; q < shots.size(); ++q) {
        const double d = PatchDifference(shots[p], shots[q], cx, cy, 4);
        if (points[i].symbol(symbols[p]) == points[i].symbol(symbols[q])) {
          maxSame = std::max(maxSame, d);
        } else {
          minOther = std::min(minOther, d);
        }
      }
    }
    EXPECT_LT(maxSame, minOther) << "same symbol differs by up to " << maxSame << ", other symbols by " << minOther;
    RecordProperty("place" + std::to_string(i), std::to_string(maxSame) + " < " + std::to_string(minOther));
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MachineScreens, ::testing::Values("CROWN.txt", "COMET.txt"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
