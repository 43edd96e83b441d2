// The loading screen: one step per frame at its progress value, the cover of
// the progress bar, the first page and its sound, the font-set fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "platform/message_box.h"
#include "screen/u_Effects.h"
#include "screen/u_FontSet.h"
#include "shell/u_Leave.h"
#include "shell/u_Loading.h"
#include "shell/u_Menu.h"
#include "state/u_Variables.h"
#include "tests/support/headless_engine.h"
#include "tests/support/effects_log.h"
#include "tests/support/sound_slots.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace shell;

// Runs the loading screen frame by frame with the real drawing code on a simulated device, but
// with the work of each step replaced by a record of when it was asked for.
class Loading : public testsupport::HeadlessEngine {
 protected:
  void SetUp() override {
    testsupport::WriteMenuData();  // what building the pages reads
    StartEngine();
    engine::SaveScrambledFile("GRAPHICS\\DEFAULT.R7G", testsupport::GreyPng(8, 6));
    engine::SaveScrambledFile("GRAPHICS\\SPLASHB.R7G", testsupport::GreyPng(4, 4));
    DisplaySetup.ReferenceWidth = 800;
    DisplaySetup.ReferenceHeight = 600;
    // 1024 by 768 over the 800 by 600 reference gives 1024 / 800 = 768 / 600 = 1.28, the scale
    // that the first test expects.
    engine->ScreenWidth = 1024;
    engine->ScreenHeight = 768;
    LoadProgress = 0;
    GameMode = gmStartup;
    CurrentPage = 0;
    LanguageCount = 2;
    SoundEffectsOn = 1;
    screen::TransitionKind = 0;
    screen::BackgroundName.clear();
    screen::BackgroundPicture = {};
    screen::TransitionPicture = {};
    screen::Effects = std::make_unique<screen::TEffects>(starts);
    // Keeps only progress values that have a step of their own, each with the frame it came in.
    // The lambda holds a pointer to this fixture, so TearDown must put RunLoadStep back before the
    // fixture is gone.
    LoadStep = [this](std::uint8_t p) {
      if (std::find(kLoadStepProgress.begin(), kLoadStepProgress.end(), p) != kLoadStepProgress.end()) {
        steps.push_back({frame, p});
      }
    };
  }
  void TearDown() override {
    LoadStep = RunLoadStep;
    screen::Effects.reset();
    screen::BackgroundPicture = {};
    screen::TransitionPicture = {};
  }
  // Runs loading frames until the menu takes over; the draws of each frame.
  std::vector<std::size_t> RunLoading() {
    std::vector<std::size_t> draws;
    // The frame number is a member because the LoadStep lambda reads it. The limit of 200 ends the
    // loop if the menu never takes over; a full run needs 101.
    for (frame = 1; frame <= 200 && GameMode != gmMenu; ++frame) {
      const auto before = Device().Draws().size();
      Menu.LoadingFrame();
      draws.push_back(Device().Draws().size() - before);
    }
    return draws;
  }

  testsupport::TempDir dir;
  testsupport::PictureLog starts;
  testsupport::SoundSlots sounds;
  int frame = 0;
  std::vector<std::pair<int, int>> steps;  // (frame, p)
};

TEST_F(Loading, OneStepPerFrameAtItsProgressThenTheMenu) {
  const auto draws = RunLoading();
  ASSERT_EQ(draws.size(), 101u);  // the set-up frame and p = 2 .. 101
  EXPECT_EQ(LoadProgress, 101);
  EXPECT_EQ(draws[0], 0u);  // the first frame draws nothing
  // Index f is frame f + 1, so this covers p = 2 to 100, the values for which there is a cover to
  // draw.
  for (std::size_t f = 1; f < 100; ++f) EXPECT_EQ(draws[f], 2u) << "frame " << f + 1;  // splash and cover
  EXPECT_EQ(draws[100], 1u);  // p = 101: the splash alone
  std::vector<std::pair<int, int>> expected;
  for (const auto p : kLoadStepProgress) expected.push_back({p, p});  // step p in frame p
  EXPECT_EQ(steps, expected);
  EXPECT_FLOAT_EQ(ScaleX, 1.28f);
  EXPECT_FLOAT_EQ(ScaleY, 1.28f);
}

TEST_F(Loading, FirstPageByFirstStartAndLanguageCount) {
  struct Case {
    bool settings;
    std::uint8_t languages;
    bool picture;
    std::uint8_t effects;
    std::uint8_t page;
    const char* shown;
    std::uint8_t kind;
    std::uint32_t duration;
    std::vector<std::string> sounds;
  };
  // The language page comes only when FIRSTINT.CFG is absent and there is more than one language;
  // either the file or a single language leads to the main menu. A page without its own picture
  // shows DEFAULT.R7G with the same transition, and with sound effects off the log stays empty.
  const std::vector<Case> cases{
      {true, 2, true, 1, mpMainMenu, "GRAPHICS\\G-1.R7G", screen::trCrossFade, 500, {"p7"}},
      {false, 1, true, 1, mpMainMenu, "GRAPHICS\\G-1.R7G", screen::trCrossFade, 500, {"p7"}},
      {false, 2, true, 1, mpLanguageChoice, "GRAPHICS\\LANGUAGE.R7G", screen::trSwing, 1500, {"p5"}},
      {false, 2, false, 1, mpLanguageChoice, "GRAPHICS\\DEFAULT.R7G", screen::trSwing, 1500, {"p5"}},
      {true, 2, false, 0, mpMainMenu, "GRAPHICS\\DEFAULT.R7G", screen::trCrossFade, 500, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown + std::to_string(c.page));
    std::filesystem::remove("FIRSTINT.CFG");
    // All cases share one folder, so the files of the case before have to go first.
    std::filesystem::remove_all("GRAPHICS\\G-1.R7G");
    if (c.settings) engine::SaveScrambledFile("FIRSTINT.CFG", platform::AsBytes("x"));
    if (c.picture) {
      engine::SaveScrambledFile("GRAPHICS\\G-1.R7G", testsupport::GreyPng(2, 2));
      engine::SaveScrambledFile("GRAPHICS\\LANGUAGE.R7G", testsupport::GreyPng(2, 2));
    } else {
      // Takes the whole folder away, including the page pictures of earlier cases, and then
      // restores only the default picture to fall back on.
      std::filesystem::remove_all("GRAPHICS");
      engine::SaveScrambledFile("GRAPHICS\\DEFAULT.R7G", testsupport::GreyPng(8, 6));
    }
    LanguageCount = c.languages;
    SoundEffectsOn = c.effects;
    LoadProgress = 0;
    // RunLoading stops as soon as the mode is gmMenu, where the last case left it; without this
    // reset it would run no frame at all.
    GameMode = gmStartup;
    screen::TransitionKind = 0;
    screen::BackgroundName.clear();
    starts.loads.clear();
    sounds.Take();
    RunLoading();
    EXPECT_EQ(GameMode, gmMenu);
    EXPECT_EQ(CurrentPage, c.page);
    // Exactly one load is expected, so a picture loaded and then replaced would fail too.
    EXPECT_EQ(starts.loads, std::vector<std::string>{c.shown});
    EXPECT_EQ(screen::TransitionKind, c.kind);
    EXPECT_EQ(screen::TransitionDuration, c.duration);
    EXPECT_EQ(sounds.Take(), c.sounds);
  }
}

TEST(LoadingCover, RoundedHalfToEvenAfterScaling) {
  struct Case {
    std::uint8_t p;
    float scale;
    TCoverRect rect;
  };
  // The right edge stays put while the left one moves towards it, by 3.95 units for each point of
  // progress. At p = 50 the unscaled values are 559.5 and 197.5, which round to the even 560 and
  // 198. At 1.28 they are 716.16 and 252.8, giving 716 and 253. Scaling comes before rounding:
  // 1.28 times the rounded 560 would give 717.
  for (const Case c : {Case{1, 1.0f, {366, 497, 391, 36}}, Case{50, 1.0f, {560, 497, 198, 36}},
                       Case{100, 1.0f, {757, 497, 0, 36}}, Case{1, 1.28f, {468, 636, 501, 46}},
                       Case{50, 1.28f, {716, 636, 253, 46}}, Case{100, 1.28f, {969, 636, 0, 46}}}) {
    SCOPED_TRACE(std::to_string(c.p) + " at " + std::to_string(c.scale));
    EXPECT_EQ(LoadingCover(c.p, c.scale, c.scale), c.rect);
  }
  // Only 1 to 100 has a cover. At 100 it still exists with width 0, while 0 and 101 give no
  // rectangle.
  EXPECT_FALSE(LoadingCover(0, 1, 1));
  EXPECT_FALSE(LoadingCover(101, 1, 1));
}

TEST(LoadingFont, FallsBackToTheFirstSetThenEndsWithAMessage) {
  // No font files at all: neither the chosen set nor set 0 loads.
  testsupport::TempDir dir;
  platform::SetMessageBoxInteractive(false);
  FontIndex = 1;
  EXPECT_FALSE(LoadFontSetOrFirst());
  std::vector<int> ended;
  EndProcess = [&ended](int status) { ended.push_back(status); };
  testing::internal::CaptureStderr();
  RunLoadStep(98);
  const std::string err = testing::internal::GetCapturedStderr();
  EndProcess = [](int status) { std::_Exit(status); };
  EXPECT_EQ(ended, std::vector<int>{1});
  EXPECT_NE(err.find("quentara: no font set of FONTS.TXT could be loaded: FONTS.TXT is missing\n"), std::string::npos)
      << err;

  // Both sets tried are named, each with its own trouble.
  testsupport::WriteList("FONTS.TXT", {"ONE", "TWO"});
  engine::SaveScrambledFile("FONTS\\TWO.R7P", platform::AsBytes("no picture"));
  std::string problem;
  EXPECT_FALSE(LoadFontSetOrFirst(&problem));
  EXPECT_EQ(problem, "\"FONTS\\TWO.R7P\" cannot be read as a picture; \"FONTS\\ONE.R7P\" is missing");
}

}  // namespace
