// The game frame of each shipped machine as the player sees it (under Xvfb):
// the program started on a copy of the data set, the machine chosen on the
// chooser page and started, and its frames run through the program's frame
// handler at 1024 x 768. The screen is dimmed while the money of a lever
// machine in money mode does not cover the bet; the cursor turns to the other
// colour over a clickable part, one frame after the pointer got there.
// Screenshots go to the build tree's screenshots/ folder (game_frame_*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/u_camera.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/d3dx_math.h"
#include "screen/u_MenuLines.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/game_screen.h"

namespace {

using game::MachineState;
using platform::D3DCOLOR;
using platform::UINT;
using testsupport::Capture;

constexpr UINT kW = 1024, kH = 768;

int Red(D3DCOLOR c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(D3DCOLOR c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(D3DCOLOR c) { return static_cast<int>(c & 0xFF); }
int Sum(D3DCOLOR c) { return Red(c) + Green(c) + Blue(c); }

struct Rect {
  int x0, y0, x1, y1;
};

// The median over a grid in the rectangle of dark / bright, taken where the
// bright frame has at least the given light (sum of R, G and B) to measure.
// Lines and lamps that differ between the frames stay in the tails.
double MedianRatio(const Capture& dark, const Capture& bright, Rect r, int light = 90) {
  std::vector<double> ratios;
  for (int y = r.y0; y < r.y1; y += 3) {
    for (int x = r.x0; x < r.x1; x += 3) {
      const int b = Sum(bright.At(static_cast<UINT>(x), static_cast<UINT>(y)));
      if (b < light) continue;
      ratios.push_back(static_cast<double>(Sum(dark.At(static_cast<UINT>(x), static_cast<UINT>(y)))) / b);
    }
  }
  if (ratios.size() < 50) return -1;
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  return ratios[ratios.size() / 2];
}

void PointAt(int x, int y) {
  shell::MouseState.X = x;
  shell::MouseState.Y = y;
}

// The drawn cursor's box at the pointer.
Rect CursorBox() {
  const int x = shell::MouseState.X + shell::MouseState.HotSpotX;
  const int y = shell::MouseState.Y + shell::MouseState.HotSpotY;
  const auto w = static_cast<int>(static_cast<float>(shell::CursorPicture.Width) * shell::ScaleX);
  const auto h = static_cast<int>(static_cast<float>(shell::CursorPicture.Height) * shell::ScaleX);
  return {std::max(0, x), std::max(0, y), std::min<int>(kW, x + w), std::min<int>(kH, y + h)};
}

// The cursor pixels tinted yellow (the game cursor colour) and green (the
// colour over a part) in the cursor's box.
struct Tint {
  int yellow = 0, green = 0;
};
Tint CursorTint(const Capture& c) {
  Tint t;
  const Rect r = CursorBox();
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const D3DCOLOR p = c.At(static_cast<UINT>(x), static_cast<UINT>(y));
      if (Green(p) < 170 || Blue(p) > 110) continue;
      if (Red(p) > 170) ++t.yellow;
      if (Red(p) < 110) ++t.green;
    }
  }
  return t;
}

// The two cursor colours differ only in red: the pixels of the cursor's box
// that are far redder in the first frame than in the second.
int RedderIn(const Capture& first, const Capture& second) {
  int n = 0;
  const Rect r = CursorBox();
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      n += Red(first.At(static_cast<UINT>(x), static_cast<UINT>(y))) -
               Red(second.At(static_cast<UINT>(x), static_cast<UINT>(y))) > 100;
    }
  }
  return n;
}

class GameFrame : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<testsupport::GameScreen>(kW, kH);
    if (screen_->NoDisplay()) GTEST_SKIP() << testsupport::kSkipNoDisplay;
    ASSERT_EQ(screen_->Problem(), "");
    ASSERT_TRUE(screen_->StandIns().empty()) << "the data set lacks " << screen_->StandIns().front();
    const std::string entry = GetParam();
    name_ = entry.substr(0, entry.size() - 4);
    PointAt(kBesideX, kBesideY);
    ASSERT_TRUE(screen_->StartMachine(entry)) << "the game page of " << entry << " does not stand";
    ASSERT_TRUE(WaitReady());
  }
  void TearDown() override { screen_.reset(); }

  // Frames until the machine stands ready for a game (it settles for a
  // second of the clock after the start).
  bool WaitReady() {
    const std::uint8_t ready = MachineState.IsLeverMachine != 0 ? std::uint8_t{game::lsReady} : std::uint8_t{game::dsReady};
    return screen_->FramesUntil([ready] { return MachineState.PlayState == ready; }) && shell::GameMode == shell::gmPlay;
  }
  static std::int32_t Stake() {
    return MachineState.IsLeverMachine != 0 ? MachineState.Bet : MachineState.CostPerGame;
  }
  // The pointer on a point of the machine as the camera projects it.
  static void PointAtMachine(float x, float y, float z) {
    const auto ndc = platform::D3DXVec3TransformCoord({x, y, z}, engine::Camera->View * engine::Camera->Projection);
    PointAt(static_cast<int>((ndc.x + 1) / 2 * kW), static_cast<int>((1 - ndc.y) / 2 * kH));
  }
  static void PointAtCoinSlot() {
    const auto& s = MachineState;
    PointAtMachine(s.CoinSlotX[0], s.CoinSlotY[0], s.CoinSlotZ[0]);
  }

  static constexpr int kBesideX = 40, kBesideY = static_cast<int>(kH) / 2;
  std::unique_ptr<testsupport::GameScreen> screen_;
  std::string name_;
};

TEST_P(GameFrame, DimmedUntilACoinCoversTheStake) {
  auto& s = MachineState;
  ASSERT_GT(Stake(), 0);
  ASSERT_LT(s.Credit, Stake()) << "a new machine state holds no money";
  const Capture poor = screen_->Frame("game_frame_" + name_);

  // A click on the coin slot throws a coin in; the credit counts up to it.
  PointAtCoinSlot();
  screen_->Frame();
  screen_->Frame();
  ASSERT_EQ(s.PointerOverCoinSlot, 1);
  shell::AppOnMouseDown(engine::mbLeft, 0, shell::MouseState.X, shell::MouseState.Y);
  screen_->Frame();
  shell::AppOnMouseUp(engine::mbLeft, 0, shell::MouseState.X, shell::MouseState.Y);
  ASSERT_GE(s.CreditTarget, Stake());
  screen_->FramesUntil([&s] { return s.Credit == s.CreditTarget; });
  ASSERT_EQ(s.Credit, s.CreditTarget);
  PointAt(kBesideX, kBesideY);
  screen_->Frame();  // the pick ray leaves the slot
  ASSERT_EQ(shell::GameMode, shell::gmPlay);
  const Capture rich = screen_->Frame("game_frame_" + name_ + "_credit");

  const int strip = static_cast<int>(35.0f * shell::FontScaleY);
  const double middle = MedianRatio(poor, rich, {0, strip + 10, static_cast<int>(kW), static_cast<int>(kH)});
  if (s.MoneyMode != 0) {
    // Without money the whole screen lies under a black veil of 0x55; with
    // money only the top strip, under 0xAA.
    EXPECT_NEAR(middle, 1.0 - 0x55 / 255.0, 0.05);
    const double top = MedianRatio(rich, poor, {0, 0, static_cast<int>(kW), strip - 2}, 30);
    EXPECT_NEAR(top, (1.0 - 0xAA / 255.0) / (1.0 - 0x55 / 255.0), 0.08);
    // The coin that covers the bet brings the statistics in place of the
    // help lines, though the credit counts up to it over several frames.
    EXPECT_EQ(screen::MenuLines[7].Text, "") << "bet " << s.Bet << ", coin " << s.CreditTarget;
    EXPECT_EQ(screen::MenuLines[4].Text.rfind("BALANCE: ", 0), 0u) << screen::MenuLines[4].Text;
    return;
  }
  EXPECT_NEAR(middle, 1.0, 0.04) << "a machine without money mode is never dimmed";
  // The disc machine shows its key lines only while the money is short.
  const auto textPixels = [](const Capture& c) {
    int n = 0;
    for (int b = 1; b <= 7; ++b) {
      const auto& l = screen::MenuLines[b];
      for (int y = l.Y; y < std::min<int>(kH, l.Y + l.Height); y += 2) {
        for (int x = l.X; x < std::min<int>(kW, l.X + l.Width); x += 2) {
          const D3DCOLOR p = c.At(static_cast<UINT>(x), static_cast<UINT>(y));
          n += Green(p) > 200 && Red(p) < 120 && Blue(p) < 120;
        }
      }
    }
    return n;
  };
  EXPECT_GT(textPixels(poor), 2000);
  EXPECT_LT(textPixels(rich) * 10, textPixels(poor));
}

TEST_P(GameFrame, CursorTakesTheOtherColourOverAPartOneFrameLater) {
  const auto& s = MachineState;
  struct Part {
    const char* name;
    std::function<void()> point;
    std::function<bool()> picked;
  };
  // The coin slot and the button in the eighth place of the button layout
  // (START on the lever machine, the light run on the disc machine).
  const Part parts[] = {
      {"coin_slot", [] { PointAtCoinSlot(); }, [&] { return s.PointerOverCoinSlot != 0; }},
      {"button_7", [&] { PointAtMachine(s.ButtonX[7], s.ButtonY[7], s.ButtonZ); }, [&] { return s.PickFlags[7] != 0; }},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    PointAt(kBesideX, kBesideY);
    screen_->Frame();
    const Tint b = CursorTint(screen_->Frame("game_frame_" + name_ + "_cursor_beside"));
    EXPECT_GT(b.yellow, 20) << "beside the machine the cursor has the game colour";
    EXPECT_LT(b.green * 4, b.yellow);

    part.point();
    // This frame still tests the parts against the ray of the last one.
    const Capture arriving = screen_->Frame();
    EXPECT_FALSE(part.picked());
    const Capture over = screen_->Frame("game_frame_" + name_ + "_cursor_" + part.name);
    EXPECT_TRUE(part.picked());
    // The same scene under the cursor: only its colour changed.
    EXPECT_GT(RedderIn(arriving, over), 20) << "arriving, the cursor still has the game colour";
    EXPECT_LT(RedderIn(over, arriving), 5);
    const Tint o = CursorTint(over);
    EXPECT_GT(o.green, 20) << "over the part the cursor has the other colour";
    EXPECT_LT(o.yellow * 4, o.green);
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, GameFrame, ::testing::Values("CROWN.txt", "COMET.txt"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
