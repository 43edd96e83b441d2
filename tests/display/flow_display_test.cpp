// The loading screen and the exit slides on the OpenGL device (under Xvfb)
// with the shipped pictures at 1024 x 768: the bar cover at three progress
// values, slide 3 half-way through its swing, and the farewell slide in both
// languages. Screenshots go into the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/kw_engine.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "screen/u_Effects.h"
#include "shell/u_Leave.h"
#include "shell/u_Loading.h"
#include "shell/u_Menu.h"
#include "state/u_Variables.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/skip_reasons.h"

namespace {

using namespace shell;
using testsupport::Capture;

int Brightness(platform::D3DCOLOR c) {
  return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
}

class FlowDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto data = std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
    ASSERT_TRUE(testsupport::DataSetBuilt(data / "GRAPHICS" / "SPLASH.R7G"));
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(data);
    platform::SetMessageBoxInteractive(false);
    platform::MessageQueue().Clear();
    engine_ = std::make_unique<engine::TKWEngine>();
    engine_->PresentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;  // many frames
    engine_->WindowTitle = "flow display test";
    engine_->ScreenWidth = 1024;
    engine_->ScreenHeight = 768;
    ASSERT_EQ(engine_->Init(), platform::S_OK) << "no OpenGL device";
    DisplaySetup.ReferenceWidth = 800;
    DisplaySetup.ReferenceHeight = 600;
    screen::Effects = std::make_unique<screen::TEffects>();
    screen::TransitionKind = 0;
    screen::BackgroundName.clear();
    SoundEffectsOn = 0;
    FrameTick = 500000;
  }
  void TearDown() override {
    LoadStep = RunLoadStep;
    screen::Effects.reset();
    screen::BackgroundPicture = {};
    screen::TransitionPicture = {};
    engine_.reset();
    engine::Camera.reset();
    platform::MessageQueue().Clear();
    if (!home_.empty()) std::filesystem::current_path(home_);
  }
  // One frame of the procedure; the back buffer, saved when named.
  Capture Frame(const std::function<void()>& procedure, const std::string& name = {}) {
    Capture c;
    engine_->OnRender = [&] {
      procedure();
      c = testsupport::CaptureBackBuffer(*engine_->Device, name);
    };
    EXPECT_EQ(engine_->Render3DEnvironment(), platform::S_OK);
    return c;
  }
  std::filesystem::path home_;
  std::unique_ptr<engine::TKWEngine> engine_;
};

TEST_F(FlowDisplay, LoadingBarCoverShrinksFromTheLeft) {
  LoadStep = [](std::uint8_t) {};  // the screen only
  LoadProgress = 0;
  GameMode = gmStartup;
  Frame([] { Menu.LoadingFrame(); });
  ASSERT_EQ(LoadProgress, 1);
  const int y = 660;  // the middle of the bar: reference y 515
  for (int p = 2; p <= 100; ++p) {
    const bool shot = p == 2 || p == 50 || p == 100;
    const Capture c = Frame([] { Menu.LoadingFrame(); }, shot ? "loading_p" + std::to_string(p) : "");
    if (!shot) continue;
    SCOPED_TRACE(p);
    const int edge = LoadingCover(static_cast<std::uint8_t>(p), 1.28f, 1.28f)->X;
    // Left of the cover's edge the glowing bar, right of it the dark groove.
    EXPECT_GT(Brightness(c.At(static_cast<platform::UINT>(edge - 6), y)), 400) << "edge " << edge;
    if (p < 100) {
      EXPECT_LT(Brightness(c.At(static_cast<platform::UINT>(edge + 6), y)), 150) << "edge " << edge;
    }
  }
}

TEST_F(FlowDisplay, SlideThreeSwingsHalfWay) {
  screen::Effects->Start("G-99.R7G", screen::trImmediate, 0, 0, false);
  ExitSlideCount = 3;
  SlideSeconds = 5;
  LastSlideSeconds = 8;
  HoldLastSlide = 0;
  ClosedFromWindow = 0;
  Language = 0;
  StartExitSlidesOrQuit(false);
  Frame([] { Menu.ExitSlideFrame(); });  // slide 3 starts its swing
  ASSERT_EQ(screen::TransitionKind, screen::trSwing);
  FrameTick += 10;
  Frame([] { Menu.ExitSlideFrame(); });  // the swing's first frame
  FrameTick += 750;
  const Capture mid = Frame([] { Menu.ExitSlideFrame(); }, "slide3_mid_swing");
  FrameTick += 1000;
  Frame([] { Menu.ExitSlideFrame(); });
  const Capture done = Frame([] { Menu.ExitSlideFrame(); }, "slide3_shown");
  EXPECT_EQ(screen::TransitionKind, 0);
  // Half-way, the old picture still covers part of the screen: the frames differ.
  int differing = 0;
  for (platform::UINT yy = 0; yy < mid.height; yy += 16)
    for (platform::UINT xx = 0; xx < mid.width; xx += 16) differing += mid.At(xx, yy) != done.At(xx, yy);
  EXPECT_GT(differing, 200);
}

TEST_F(FlowDisplay, FarewellSlideInBothLanguages) {
  std::vector<Capture> shots;
  for (const std::uint8_t language : {0, 1}) {
    Language = language;
    ExitSlideCount = 1;
    LastSlideSeconds = 8;
    ClosedFromWindow = 0;
    screen::BackgroundName.clear();
    StartExitSlidesOrQuit(false);
    Frame([] { Menu.ExitSlideFrame(); });
    for (int i = 0; i < 4; ++i) {
      FrameTick += 300;
      Frame([] { Menu.ExitSlideFrame(); });
    }
    shots.push_back(Frame([] { Menu.ExitSlideFrame(); }, "slide1_language" + std::to_string(language)));
    EXPECT_EQ(screen::BackgroundName, "SPLASH1-" + std::to_string(language) + ".R7G");
  }
  // The farewell line (reference y 470..500) differs between the languages.
  int differing = 0;
  for (platform::UINT y = 600; y < 640; y += 2)
    for (platform::UINT x = 150; x < 870; x += 4) differing += shots[0].At(x, y) != shots[1].At(x, y);
  EXPECT_GT(differing, 300);
}

}  // namespace
