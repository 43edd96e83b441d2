// The lamps and buttons of both shipped machines from the built data set on
// the OpenGL device with the game camera: every lamp the game state lights
// is brighter on the screen than the same lamp dark. Screenshots go to the
// build tree's screenshots/ folder (lamps_<machine>_dark.png, _lit.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_camera.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/d3dx_math.h"
#include "platform/files.h"
#include "state/u_Variables.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/shipped_scene.h"

namespace {

using namespace game;
using platform::D3DXVECTOR3;
using platform::UINT;

struct Lamp {
  std::string what;
  D3DXVECTOR3 at;
};

class MachineLamps : public testsupport::ShippedScene {
 protected:
  // Mean brightness of a 5 x 5 patch about where a point lands on the screen.
  static int Brightness(const testsupport::Capture& c, const D3DXVECTOR3& p) {
    int cx = 0, cy = 0;
    Project(p.x, p.y, p.z, cx, cy);
    if (cx < 2 || cy < 2 || cx >= static_cast<int>(kW) - 2 || cy >= static_cast<int>(kH) - 2) return -1;
    long sum = 0;
    for (int y = cy - 2; y <= cy + 2; ++y) {
      for (int x = cx - 2; x <= cx + 2; ++x) {
        const auto v = c.At(static_cast<UINT>(x), static_cast<UINT>(y));
        sum += static_cast<long>(((v >> 16) & 0xFF) * 3 + ((v >> 8) & 0xFF) * 6 + (v & 0xFF));
      }
    }
    return static_cast<int>(sum / 250);
  }

};

// Lights every lamp and button the state can light at once (a risk offer
// with a step reached, nudges, holds, special games, series, a light-run
// target) and lists those that must then show lit.
std::vector<Lamp> LightEverything() {
  auto& s = MachineState;
  auto& n = NudgeState;
  std::vector<Lamp> lit;
  auto button = [&](const std::string& what, std::size_t b) { lit.push_back({what, {s.ButtonX[b], s.ButtonY[b], s.ButtonZ}}); };
  shell::FrameTick = 400;  // the blinks are on
  s.PlayState = lsRisk;    // also dsRisk
  s.RiskPosition = -3;     // the ladder lamp of step 2 (rule C) and the first risk button
  s.ReelLamps = {1, 1, 1, 0};
  if (s.HasRiskLadder != 0) {
    lit.push_back({"ladder lamp 1", {s.LadderLampX[1], s.LadderLampY[1], s.LadderLampZ[1]}});
    button("risk button", 5);
  }
  if (s.IsLeverMachine != 0) {
    for (std::size_t i = 0; i < s.HoldButtonCount; ++i) {
      if (std::abs(s.ButtonX[i]) > 0.01f || std::abs(s.ButtonY[i]) > 0.01f) button("hold " + std::to_string(i), i);
    }
    n.NudgesLeft = n.MaxNudges;
    n.NudgeActive = 1;
    for (std::size_t i = 1; i <= n.MaxNudges; ++i) {
      lit.push_back({"nudge lamp " + std::to_string(i), {n.NudgeLampX[i], n.NudgeLampY[i], n.NudgeLampZ[i]}});
    }
    return lit;
  }
  for (std::size_t i = 0; i < std::min<std::size_t>(s.HoldButtonCount, 3); ++i) button("stop " + std::to_string(i), i);
  if (s.HasLightRun != 0) {
    s.LightLamp = 255;
    button("light-run button", 7);
    s.LightSelected = 2;
    lit.push_back({"light-run lamp 2", {s.LightTargetX[2], s.LightTargetY[2], s.LightRunZ}});
  }
  s.SpecialLampLit.fill(1);
  for (std::size_t i = 0; i < s.SpecialLampsInUse; ++i) {
    lit.push_back({"special lamp " + std::to_string(i), {s.SpecialLampX[i], s.SpecialLampY[i], s.SpecialLampZ}});
  }
  s.SeriesLampLit.fill(1);
  for (std::size_t k = 0; k < std::max<std::size_t>(s.SeriesLampCount, 1); ++k) {
    lit.push_back({"series lamp " + std::to_string(k), {s.SeriesLampX[k], s.SeriesLampY[k], s.SeriesLampZ}});
  }
  return lit;
}

TEST_P(MachineLamps, ALitLampIsBrighterThanTheSameLampDark) {
  const std::string file = GetParam();
  const std::string name = file.substr(0, file.size() - 4);
  if (!platform::FileExists("TEXTURES\\" + name + "\\LICHTER.R7G")) {
    GTEST_SKIP() << "the data set has no pictures of " << name << " yet";
  }
  testsupport::LoadShippedMachine(file);
  auto& s = MachineState;
  s.LightSelected = 255;
  shell::FrameTick = 600;  // the blinks are off
  const auto dark = Shot("lamps_" + name + "_dark");
  const auto lamps = LightEverything();
  ASSERT_GE(lamps.size(), 5u);
  const auto lit = Shot("lamps_" + name + "_lit");
  for (const Lamp& l : lamps) {
    const int before = Brightness(dark, l.at), after = Brightness(lit, l.at);
    ASSERT_GE(before, 0) << l.what << " lies off the screen";
    EXPECT_GE(after, before + 12) << l.what << ": dark " << before << ", lit " << after;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MachineLamps, ::testing::Values("CROWN.txt", "COMET.txt"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
