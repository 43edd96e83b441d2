// What a player reads on the faces of both shipped machines, drawn by the
// game's own scene from the built data set with the engine's filters and
// alpha states, at the first camera of a new game: at 1024 x 768 and
// 640 x 480, in both texture qualities. Every lamp of each kind lights up
// clearly, and the LED and drum displays stay dark around their digits (no
// reel or disc shows through). Screenshots go to the build tree's
// screenshots/ folder (faces_<machine>_<screen>[_low]_<lit|unlit>.png and
// close-ups of the glass, *_close.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_texture.h"
#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/files.h"
#include "screen/u_Effects.h"
#include "state/u_Variables.h"
#include "tests/support/png_writer.h"
#include "tests/support/shipped_scene.h"
#include "tools/lib/machine_art.h"

namespace {

using namespace game;
using platform::D3DCOLOR;
using platform::UINT;
namespace art = tools::art;

// A rectangle on the machine's face: centre, size and depth in model units.
struct Face {
  std::string what;
  float x, y, z, w, h;
};

struct Screen {
  UINT width, height;
  bool low;
  std::string Tag() const { return std::to_string(width) + (low ? "_low" : ""); }
};
constexpr Screen kScreens[] = {{1024, 768, false}, {1024, 768, true}, {640, 480, false}, {640, 480, true}};

using testsupport::Luma;
// Light and hardly coloured: the paper of a reel strip, also behind smoked glass.
bool NearWhite(D3DCOLOR v) { return std::min({(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF}) >= 160; }

class MachineFaces : public testsupport::ShippedScene {
 protected:
  void TearDown() override {
    screen::BackgroundPicture = {};
    ShippedScene::TearDown();
  }
  // The machine as a new game shows it, on a screen of that size and quality.
  void Start(const std::string& file, const Screen& screen) {
    UseScreen(screen.width, screen.height);
    testsupport::ResetGameState();
    testsupport::LoadShippedMachine(file);
    if (screen.low) {
      shell::TextureQuality = 1;
      MainGame.LoadMachineAssets(true, false);
    }
    SetUnsavedCamera();
    MainGame.ApplyCameraSettings();
    // The game page's picture, which the disc machine's wall shows.
    screen::BackgroundPicture = {};
    engine::LoadTexture("GRAPHICS\\" + file.substr(0, file.size() - 4) + ".R7G", 0, 1, screen::BackgroundPicture, 1, engine::FileKey,
                        false, true);
    auto& s = MachineState;
    s.Credit = s.CreditTarget = 1230;
    s.SpecialGamesCurrent = s.SpecialGamesTarget = 47;
    s.LightSelected = 255;
    shell::FrameTick = 600;  // the blinks are off
  }

  // The screen pixels a face covers, shrunk about its centre by k.
  template <typename F>
  void ForEachPixel(const Face& f, float k, F&& visit) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Project(f.x - f.w * k / 2, f.y + f.h * k / 2, f.z, x0, y0);
    Project(f.x + f.w * k / 2, f.y - f.h * k / 2, f.z, x1, y1);
    for (int y = std::max(0, y0); y <= std::min<int>(static_cast<int>(height_) - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min<int>(static_cast<int>(width_) - 1, x1); ++x) visit(x, y);
  }
  double MeanLuma(const testsupport::Capture& c, const Face& f, float k) const {
    double sum = 0;
    int n = 0;
    ForEachPixel(f, k, [&](int x, int y) {
      sum += Luma(c.At(static_cast<UINT>(x), static_cast<UINT>(y)));
      ++n;
    });
    return n > 0 ? sum / n : -1;
  }
  double NearWhiteShare(const testsupport::Capture& c, const Face& f) const {
    int white = 0, n = 0;
    ForEachPixel(f, 1, [&](int x, int y) {
      white += NearWhite(c.At(static_cast<UINT>(x), static_cast<UINT>(y))) ? 1 : 0;
      ++n;
    });
    return n > 0 ? static_cast<double>(white) / n : 1;
  }
  // The glass of the machine, cut out and doubled, as <name>_close.png.
  void CloseUp(const testsupport::Capture& c, const std::string& name) const {
    const art::Rect& g = MachineState.IsLeverMachine != 0 ? art::kLeverGlass : art::kDiscGlass;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Project(g.x0, g.y1, MachineState.GlassZ, x0, y0);
    Project(g.x1, g.y0, MachineState.GlassZ, x1, y1);
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min<int>(static_cast<int>(width_), x1);
    y1 = std::min<int>(static_cast<int>(height_), y1);
    const int w = 2 * (x1 - x0), h = 2 * (y1 - y0);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
            c.At(static_cast<UINT>(x0 + x / 2), static_cast<UINT>(y0 + y / 2));
    testsupport::WritePng(std::string(SLOT_BINARY_DIR) + "/screenshots/" + name + "_close.png", w, h, px);
  }
};

// ---------------------------------------------------------------- lamps

// The lamps and buttons of one kind, and the state that lights them all.
struct LampKind {
  std::string name;
  std::vector<Face> lamps;
};

Face ButtonFace(const std::string& what, std::size_t b, art::Size s) {
  const auto& m = MachineState;
  return {what, m.ButtonX[b], m.ButtonY[b], m.ButtonZ - 2, s.w, s.h};  // the cap's face stands 2 in front
}

std::vector<LampKind> LampKinds() {
  const auto& s = MachineState;
  const auto& n = NudgeState;
  std::vector<LampKind> kinds;
  const art::Size ladder = s.IsLeverMachine != 0 ? art::kLeverLadderLamp : art::kDiscLadderLamp;
  // RiskPosition -3 in the risk state lights the ladder lamp of step 1.
  kinds.push_back({"ladder", {{"ladder lamp 1", s.LadderLampX[1], s.LadderLampY[1], s.LadderLampZ[1], ladder.w, ladder.h}}});
  if (s.IsLeverMachine != 0) {
    LampKind buttons{"buttons", {ButtonFace("risk button", 5, art::kRiskButton)}};
    for (std::size_t i = 0; i < s.HoldButtonCount; ++i) buttons.lamps.push_back(ButtonFace("hold " + std::to_string(i), i, art::kLeverHold));
    kinds.push_back(buttons);
    LampKind nudges{"nudge lamps", {}};
    for (std::size_t i = 1; i <= n.MaxNudges; ++i)
      nudges.lamps.push_back({"nudge lamp " + std::to_string(i), n.NudgeLampX[i], n.NudgeLampY[i], n.NudgeLampZ[i], art::kNudgeLamp.w, art::kNudgeLamp.h});
    kinds.push_back(nudges);
    return kinds;
  }
  LampKind series{"series", {}};
  for (std::size_t k = 0; k < std::max<std::size_t>(s.SeriesLampCount, 1); ++k)
    series.lamps.push_back({"series lamp " + std::to_string(k), s.SeriesLampX[k], s.SeriesLampY[k], s.SeriesLampZ, art::kSeriesLamp.w, art::kSeriesLamp.h});
  kinds.push_back(series);
  kinds.push_back({"light run", {{"light-run lamp 2", s.LightTargetX[2], s.LightTargetY[2], s.LightRunZ, art::kLightRunLamp.w, art::kLightRunLamp.h}}});
  LampKind special{"special games", {}};
  for (std::size_t i = 0; i < s.SpecialLampsInUse; ++i) {
    const art::Size z = s.SpecialLampMesh[i] == 2 ? art::kSpecialLampWide : art::kSpecialLamp;
    special.lamps.push_back({"special lamp " + std::to_string(i), s.SpecialLampX[i], s.SpecialLampY[i], s.SpecialLampZ, z.w, z.h});
  }
  kinds.push_back(special);
  LampKind buttons{"buttons", {ButtonFace("risk button", 5, art::kRiskButton), ButtonFace("light-run button", 7, art::kRiskButton)}};
  for (std::size_t i = 0; i < std::min<std::size_t>(s.HoldButtonCount, 3); ++i)
    buttons.lamps.push_back(ButtonFace("stop " + std::to_string(i), i, art::kDiscStop));
  kinds.push_back(buttons);
  return kinds;
}

// A risk offer with a step reached, the stop lamps, the light run on target
// 2, every special-game and series lamp, all nudges.
void LightEverything() {
  auto& s = MachineState;
  auto& n = NudgeState;
  shell::FrameTick = 400;  // the blinks are on
  s.PlayState = lsRisk;    // also dsRisk
  s.RiskPosition = -3;
  s.ReelLamps = {1, 1, 1, 0};
  s.LightLamp = 255;
  s.LightSelected = 2;
  s.SpecialLampLit.fill(1);
  s.SeriesLampLit.fill(1);
  n.NudgesLeft = n.MaxNudges;
  n.NudgeActive = 1;
}

TEST_P(MachineFaces, EveryKindOfLampLightsUpClearly) {
  const std::string file = GetParam();
  const std::string name = file.substr(0, file.size() - 4);
  // Unlit, then lit; each lamp over most of its face, not only its middle.
  auto check = [&](const std::string& shot, const std::string& view, bool whole) {
    const TMachineState saved = MachineState;
    const TNudgeState savedNudge = NudgeState;
    const auto tick = shell::FrameTick;
    const auto unlit = Shot(shot + "_unlit");
    const auto kinds = LampKinds();
    LightEverything();
    const auto lit = Shot(shot + "_lit");
    MachineState = saved;
    NudgeState = savedNudge;
    shell::FrameTick = tick;
    CloseUp(unlit, shot + "_unlit");
    CloseUp(lit, shot + "_lit");
    for (const LampKind& kind : kinds) {
      ASSERT_FALSE(kind.lamps.empty()) << kind.name;
      for (const Face& lamp : kind.lamps) {
        const double before = MeanLuma(unlit, lamp, 0.8f), after = MeanLuma(lit, lamp, 0.8f);
        if (before < 0 && !whole) continue;  // off the screen in this view
        ASSERT_GE(before, 0) << view << ", " << lamp.what << " lies off the screen";
        EXPECT_GE(after, before + 60) << view << ", " << kind.name << ", " << lamp.what << ": unlit " << before << ", lit " << after;
        EXPECT_GE(after, 1.8 * before) << view << ", " << kind.name << ", " << lamp.what << ": unlit " << before << ", lit " << after;
        if (lamp.what == kind.lamps.front().what)
          RecordProperty(view + " " + kind.name, std::to_string(before) + " -> " + std::to_string(after));
      }
    }
  };
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.Tag());
    Start(file, screen);
    const std::string shot = "faces_" + name + "_" + screen.Tag();
    check(shot, screen.Tag(), true);
    if (screen.low || screen.width != 1024) continue;
    // Zoomed in as far as the camera goes.
    CameraOrbit.OrbitDistance = CameraOrbit.DistanceMin;
    MainGame.PlaceOrbitCamera();
    check(shot + "_near", screen.Tag() + " near", false);
  }
}

// ---------------------------------------------------------------- displays

// Each display's digits and the face they make together.
struct Display {
  std::string name;
  std::vector<Face> digits;
  float border = 0;  // the dark rim a player takes for part of the display (< 0: inside the window)
  float inkW = 0.7f, inkH = 0.8f;  // where a digit's ink lies in its cell
  bool dark = true;
  Face FaceOf() const {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Face& d : digits) {
      x0 = std::min(x0, d.x - d.w / 2);
      x1 = std::max(x1, d.x + d.w / 2);
      y0 = std::min(y0, d.y - d.h / 2);
      y1 = std::max(y1, d.y + d.h / 2);
    }
    return {name, (x0 + x1) / 2, (y0 + y1) / 2, digits.front().z, x1 - x0 + 2 * border, y1 - y0 + 2 * border};
  }
};

std::vector<Display> Displays() {
  const auto& d = MachineState;
  std::vector<Display> out;
  if (d.IsLeverMachine != 0) {
    auto led = [&](bool cents, float x, float y, float z) {
      const art::Size s = cents ? art::kLedCentDigit : art::kLedDigit;
      return Face{"digit", x, y, z, s.w, s.h};
    };
    Display credit{"credit", {}, 0.6f}, bet{"bet", {}, 0.6f}, jackpot{"jackpot", {}, 0.6f};
    for (std::size_t k = 0; k < 5; ++k) credit.digits.push_back(led(k < 2, d.DisplayX[k], d.DisplayY[k], d.DisplayZ[0]));
    for (std::size_t k = 0; k < 3; ++k)
      bet.digits.push_back(led(k < 2, d.DisplayX[k] + d.DisplayX[5], d.DisplayY[k] + d.DisplayY[5], d.DisplayZ[1]));
    for (int i = 1; i <= d.JackpotDigits; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      const float x = i <= 2 ? d.DisplayX[k] : d.DisplayX[2] + static_cast<float>(i - 3) * (d.DisplayX[2] - d.DisplayX[1]);
      const float y = i <= 2 ? d.DisplayY[k] : d.DisplayY[2];
      jackpot.digits.push_back(led(i <= 2, x + d.DisplayX[6], y + d.DisplayY[6], d.DisplayZ[2]));
    }
    out = {credit, bet};
    if (!jackpot.digits.empty()) out.push_back(jackpot);
    return out;
  }
  // Drums: the front of each drum, as high as its glass window.
  auto drum = [&](std::size_t k, float z, float radius, float width) { return Face{"drum", d.DisplayX[k], d.DisplayY[k], z - radius, width, 5}; };
  // A drum's digit fills most of its window; the gold rim round the window is not the face.
  Display credit{"credit", {}, -0.3f, 0.85f, 0.9f, false};
  for (std::size_t k = 0; k < 3; ++k) credit.digits.push_back(drum(k, d.DisplayZ[0], art::kDrumRadius, art::kDrumWindow.w));
  out.push_back(credit);
  if (d.HasSpecialGames != 0 && d.HasSpecialGamesWheel == 0)
    out.push_back({"special games", {drum(3, d.DisplayZ[1], art::kDrumRadius, art::kDrumWindow.w),
                                     drum(4, d.DisplayZ[1] + 2, art::kBigDrumRadius, art::kBigDrumWindow.w)}, -0.3f, 0.85f, 0.9f, false});
  return out;
}

// Around a display's digits its face stays dark: the share of near-white
// pixels there and their mean brightness.
struct Around {
  double share, mean;
  int pixels;
};

TEST_P(MachineFaces, DisplaysAreDarkAroundTheirDigits) {
  const std::string file = GetParam();
  const std::string name = file.substr(0, file.size() - 4);
  auto around = [&](const testsupport::Capture& shot, const Display& display) {
    int white = 0, n = 0;
    double sum = 0;
    ForEachPixel(display.FaceOf(), 1, [&](int x, int y) {
      // A digit's ink stays inside the middle of its cell.
      for (const Face& digit : display.digits) {
        int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
        Project(digit.x - digit.w * display.inkW / 2, digit.y + digit.h * display.inkH / 2, digit.z, ix0, iy0);
        Project(digit.x + digit.w * display.inkW / 2, digit.y - digit.h * display.inkH / 2, digit.z, ix1, iy1);
        if (x >= ix0 && x <= ix1 && y >= iy0 && y <= iy1) return;
      }
      const D3DCOLOR c = shot.At(static_cast<UINT>(x), static_cast<UINT>(y));
      white += NearWhite(c) ? 1 : 0;
      sum += Luma(c);
      ++n;
    });
    return Around{n > 0 ? static_cast<double>(white) / n : 1, n > 0 ? sum / n : 255, n};
  };
  auto expectDark = [&](const testsupport::Capture& shot, const std::string& view) {
    for (const Display& display : Displays()) {
      const Around a = around(shot, display);
      ASSERT_GT(a.pixels, 20) << view << ", " << display.name;
      // No reel or disc art anywhere on the face (a stray pixel or two of a
      // digit's edge on the smallest faces aside).
      EXPECT_LE(a.share * a.pixels, std::max(2.0, 0.01 * a.pixels)) << view << ", " << display.name << ": " << a.share * 100 << "% of the face around the digits is near-white";
      // An LED face is large enough to be dark as a whole; a drum's digit fills its window.
      if (display.dark) {
        EXPECT_LE(a.mean, 70) << view << ", " << display.name << ": the face around the digits is not dark (mean " << a.mean << ")";
      }
      RecordProperty(view + " " + display.name, "near-white " + std::to_string(NearWhiteShare(shot, display.FaceOf())) +
                                                     ", around the digits " + std::to_string(a.share) + ", mean " + std::to_string(a.mean));
    }
  };
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.Tag());
    Start(file, screen);
    const std::string shot = "faces_" + name + "_" + screen.Tag();
    expectDark(Shot(shot + "_displays"), screen.Tag());
    if (screen.low || screen.width != 1024) continue;
    // The views a player can turn to, at the farthest distance.
    for (const auto& [yaw, pitch] : {std::pair{33.0f, 0.0f}, {-33.0f, 0.0f}, {0.0f, 17.0f}, {0.0f, -17.0f}}) {
      CameraOrbit.OrbitYaw = yaw;
      CameraOrbit.OrbitPitch = pitch;
      MainGame.PlaceOrbitCamera();
      const std::string view = "yaw " + std::to_string(static_cast<int>(yaw)) + " pitch " + std::to_string(static_cast<int>(pitch));
      expectDark(Shot(shot + "_yaw" + std::to_string(static_cast<int>(yaw)) + "_pitch" + std::to_string(static_cast<int>(pitch))), view);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MachineFaces, ::testing::Values("CROWN.txt", "COMET.txt"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
