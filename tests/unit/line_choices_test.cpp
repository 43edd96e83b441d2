// What a click on a value line does, page by page.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/u_music.h"
#include "game/u_MachineFiles.h"
#include "platform/files.h"
#include "state/u_MachineState.h"
#include "platform/recording_audio.h"
#include "screen/u_MenuLines.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"
#include "game/u_MainGame.h"
#include "tests/support/menu_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/music_encode.h"

namespace shell {
namespace {

// The menu works on global settings, so the constructor copies them and the destructor puts them
// back; otherwise one test's choices would leak into the next. The music engine is not saved but
// destroyed, so a test that needs one creates it.
class LineChoices : public ::testing::Test {
 protected:
  LineChoices() {
    // The values are matched to the fields of Snapshot by position. Many share one type, so two
    // swapped entries would compile and restore the wrong settings.
    saved_ = Snapshot{GameMode, CurrentPage, Language, LanguageCount, FontIndex, MusicMode, MusicTrack,
                      MusicTrackCount, ExitSlideCount, QuitRequested, AntiAliasCaps, ResolutionList,
                      ResolutionIndex, MouseState, Brightness, InfoSubPage, game::MachineState};
  }
  ~LineChoices() override {
    GameMode = saved_.mode;
    CurrentPage = saved_.page;
    Language = saved_.language;
    LanguageCount = saved_.languageCount;
    FontIndex = saved_.font;
    MusicMode = saved_.musicMode;
    MusicTrack = saved_.musicTrack;
    MusicTrackCount = saved_.trackCount;
    ExitSlideCount = saved_.slides;
    QuitRequested = saved_.quit;
    AntiAliasCaps = saved_.caps;
    ResolutionList = saved_.resolutions;
    ResolutionIndex = saved_.resolutionIndex;
    MouseState = saved_.mouse;
    Brightness = saved_.brightness;
    InfoSubPage = saved_.infoSubPage;
    game::MachineState = saved_.state;
    engine::MusicEngine.reset();
  }

  // Clicks line `line` of `page` with the option index the click pass left.
  void Choose(std::uint8_t page, std::uint8_t line, std::uint8_t optionIndex = 0, bool left = true) {
    CurrentPage = page;
    // The option index and the buttons have to be in place before the call, which reads them from
    // the globals. Exactly one button is set.
    screen::MenuLines[line].OptionIndex = optionIndex;
    MouseState.LeftClick = left ? 1 : 0;
    MouseState.RightClick = left ? 0 : 1;
    MenuText.ApplyLineChoice(line);
  }

  struct Snapshot {
    std::uint8_t mode, page, language, languageCount, font, musicMode, musicTrack, trackCount, slides, quit;
    TAntiAliasCaps caps;
    platform::TStringList resolutions;
    std::uint16_t resolutionIndex;
    TMouseState mouse;
    std::int8_t brightness;
    std::uint8_t infoSubPage;
    game::TMachineState state;
  };
  Snapshot saved_;
};

TEST_F(LineChoices, TheAntiAliasLineWalksThroughTheSupportedLevelsOfTheChosenModesRow) {
  // The expected walks show that entry 0 uses the fullscreen levels and entry 1, which starts with
  // 99, the windowed ones.
  ResolutionList = {"3210240768", "9910240768"};
  AntiAliasCaps.FullscreenLevels = {};
  AntiAliasCaps.FullscreenLevels[1] = AntiAliasCaps.FullscreenLevels[2] = AntiAliasCaps.FullscreenLevels[4] = true;
  AntiAliasCaps.WindowedLevels = {};
  AntiAliasCaps.WindowedLevels[1] = AntiAliasCaps.WindowedLevels[8] = true;
  struct Case {
    std::uint16_t mode;
    bool left;
    std::vector<int> levels;
  };
  // With 2 and 4 supported, left clicks go 0, 2, 4 and wrap to 0, while right clicks go 0, 4, 2,
  // 0. Level 1 is marked as supported in both rows, yet no walk stops there. With only 8 left,
  // both directions alternate between 8 and 0.
  const Case cases[] = {
      {0, true, {2, 4, 0, 2}},
      {0, false, {4, 2, 0, 4}},
      {1, true, {8, 0, 8}},
      {1, false, {8, 0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.left ? " left" : " right"));
    ResolutionIndex = c.mode;
    AntiAliasCaps.ChosenLevel = 0;
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      Choose(mpGraphics, 10, 1, c.left);
      seen.push_back(AntiAliasCaps.ChosenLevel);
    }
    EXPECT_EQ(seen, c.levels);
  }
  // Both buttons in one frame count as the left one.
  ResolutionIndex = 0;
  AntiAliasCaps.ChosenLevel = 0;
  // Choose sets just one button, so this case fills the globals itself. A right click from level 0
  // would have given 4.
  CurrentPage = mpGraphics;
  MouseState.LeftClick = MouseState.RightClick = 1;
  MenuText.ApplyLineChoice(10);
  EXPECT_EQ(AntiAliasCaps.ChosenLevel, 2);
}

TEST_F(LineChoices, TheBrightnessInfoAndLanguageLinesWriteTheirSettings) {
  // The brightness is the option index less 11: option 10 gives -1 and option 21 gives 10.
  Choose(mpGraphics, 4, 10);
  EXPECT_EQ(Brightness, -1);
  Choose(mpGraphics, 4, 21);
  EXPECT_EQ(Brightness, 10);

  InfoSubPage = 0;
  Choose(mpManual, 3);
  EXPECT_EQ(InfoSubPage, 0) << "the sub-page never goes below 0";
  Choose(mpManual, 4);
  Choose(mpManual, 4);
  Choose(mpManual, 3);
  EXPECT_EQ(InfoSubPage, 1);

  // The language page offers as many lines as the list has languages, at most nine.
  LanguageCount = 9;
  Language = 0;
  Choose(mpLanguageChoice, 9);
  EXPECT_EQ(Language, 8);
  LanguageCount = 2;
  Choose(mpLanguageChoice, 3);
  EXPECT_EQ(Language, 8) << "a line past the list chooses nothing";
  Choose(mpLanguageChoice, 2);
  EXPECT_EQ(Language, 1);
}

TEST_F(LineChoices, AFontSetThatDoesNotLoadKeepsTheOneOnScreenNamed) {
  testsupport::TempDir empty;  // no FONTS.TXT here
  FontIndex = 0;
  Choose(mpGraphics, 6, 2);
  EXPECT_EQ(FontIndex, 0);
  // Options count from 1 and font sets from 0. Option 2 asked for set 1; after the failed load the
  // line is put back to option 1, the name of set 0.
  EXPECT_EQ(screen::MenuLines[6].OptionIndex, 1);
}

TEST_F(LineChoices, LeavingTheSoundPageMakesTheMusicFollowItsMode) {
  auto backend = std::make_unique<platform::RecordingAudioBackend>();
  engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
  engine::MusicEngine->Initialize(std::move(backend));
  // One second of silent stereo sound, enough for a real stream that can be playing or stopped.
  std::vector<std::int16_t> pcm(44100 * 2, 0);
  ASSERT_EQ(engine::MusicEngine->SetMusic(tools::EncodeOggVorbis(pcm, 2, 44100), 1), engine::kSoundOk);

  struct Case {
    std::uint8_t tracks, mode, track;
    bool playingBefore;
    std::uint8_t trackAfter;
    bool playingAfter;
  };
  const Case cases[] = {
      {2, 0, 1, true, 0, false},   // off: the track stops
      {2, 1, 0, false, 1, false},  // random: the watcher starts one
      {2, 1, 2, true, 2, true},    // random with a track playing: nothing
      {0, 1, 0, false, 0, false},  // no tracks at all: the music stays off
      {0, 0, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.tracks) << " tracks, mode " << int(c.mode) << ", track " << int(c.track));
    // Stopped first, so each case begins from its own state and not from what the last one left.
    engine::MusicEngine->StopMusic(1);
    if (c.playingBefore) engine::MusicEngine->PlayMusic(1);
    MusicTrackCount = c.tracks;
    MusicMode = c.mode;
    MusicTrack = c.track;
    Choose(mpSound, 1);
    EXPECT_EQ(MusicTrack, c.trackAfter);
    EXPECT_EQ(engine::MusicEngine->IsMusicPlaying(1), c.playingAfter);
  }
  // The music line only toggles between off and the first track.
  MusicMode = 3;
  Choose(mpSound, 4, 1);
  EXPECT_EQ(MusicMode, 0);
  Choose(mpSound, 4, 1);
  EXPECT_EQ(MusicMode, 2);
}

TEST_F(LineChoices, YesEndsTheProgramOrStartsTheSlidesWithTheMusicStopped) {
  ExitSlideCount = 0;
  QuitRequested = 0;
  Choose(mpExitConfirm, 2);
  EXPECT_EQ(QuitRequested, 1);

  QuitRequested = 0;
  ExitSlideCount = 3;
  MusicTrack = 2;
  // The slides become due at the current frame's tick, so the first one need not wait.
  FrameTick = 1234;
  GameMode = gmMenu;
  Choose(mpExitConfirm, 2);
  EXPECT_EQ(QuitRequested, 0);
  EXPECT_EQ(GameMode, gmExitSlides);
  EXPECT_EQ(SlideDueTick, 1234);
  EXPECT_EQ(MusicTrack, 0);

  // Back to the menu mode, so that a change made by NO would show.
  GameMode = gmMenu;
  Choose(mpExitConfirm, 1);
  EXPECT_EQ(GameMode, gmMenu) << "NO does nothing here";
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// On the menus' small data tree: the choices that prepare a game.
class GameChoices : public ::testing::Test {
 protected:
  testsupport::MenuTree tree_;
};

TEST_F(GameChoices, StartCompetitionStartsWithTwentyFiveGamesOfCredit) {
  tree_.SelectMachine(0);  // the disc machine
  auto& s = game::MachineState;
  ASSERT_EQ(s.IsLeverMachine, 0);
  s.CostPerGame = 20;
  s.SeriesLampLit.fill(1);
  s.SpecialGamesCurrent = s.SpecialGamesTarget = 7;
  CurrentPage = mpMachineChooser;
  MenuText.ApplyLineChoice(19);
  EXPECT_EQ(s.Credit, 500);
  EXPECT_EQ(s.CreditTarget, 500);
  EXPECT_EQ(s.SeriesLampLit[0], 0);
  EXPECT_EQ(s.SpecialGamesCurrent + s.SpecialGamesTarget, 0);
  EXPECT_EQ(game::CompetitionMode, 1);
  EXPECT_EQ(game::CompetitionRunning, 1);
  EXPECT_EQ(game::CompetitionIntro, 1);

  // START GAME is free play again.
  s.Credit = 40;
  MenuText.ApplyLineChoice(2);
  EXPECT_EQ(game::CompetitionMode, 0);
  EXPECT_EQ(game::CompetitionIntro, 0);
  EXPECT_EQ(s.Credit, 40);
}

// START and CHOOSE SLOTMACHINE on the main menu: the saved state first, then
// the new game, then the cheat list over both (its credit wins), then the
// series groups it completes are cleared and the lamps set from its count.
TEST_F(GameChoices, TheMainMenuPreparesTheStateThenTheNewGameThenTheCheatList) {
  tree_.SelectMachine(0);  // the disc machine
  auto& s = game::MachineState;
  std::array<std::uint8_t, 12> cleared{};
  {
    const auto lamps = s.SeriesLampLit;
    s.SeriesLampLit.fill(1);
    game::MainGame.ClearCompletedSeriesGroups();
    cleared = s.SeriesLampLit;
    s.SeriesLampLit = lamps;
  }
  ASSERT_NE(cleared, (std::array<std::uint8_t, 12>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})) << "no series group";
  s.Credit = s.CreditTarget = 120;
  game::MainGame.LoadSaveMachineState(false);
  platform::WriteFileAtomic(game::MachineFilePath(".cht"),
                            platform::AsBytes("777\n3\n" + std::string(12, 'T') + "\n" + std::string(40, 'F') + "\n000102\n"));
  for (const std::uint8_t line : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "line " << int{line});
    s.Credit = s.CreditTarget = 0;
    s.TotalBet = 55;
    s.CheatActive = 0;
    s.CheatLine = 9;
    tree_.calls.clear();
    CurrentPage = mpMainMenu;
    MenuText.ApplyLineChoice(line);
    EXPECT_EQ(tree_.calls, (std::vector<std::string>{"LoadSaveMachineState", "StartNewGame", "LoadCheatList",
                                                     "ClearCompletedSeriesGroups", "UpdateSpecialGameLamps"}));
    EXPECT_EQ(s.Credit, 777) << "the cheat list's credit, not the saved 120";
    EXPECT_EQ(s.CreditTarget, 777);
    EXPECT_EQ(s.CheatActive, 1);
    EXPECT_EQ(s.CheatLine, 4);
    EXPECT_EQ(s.SpecialGamesTarget, 3);
    EXPECT_EQ(s.TotalBet, 0) << "a new game";
    EXPECT_EQ(s.SeriesLampLit, cleared);
  }
}

TEST_F(GameChoices, BackFromTheSimulationPutsBackTheSavedState) {
  tree_.SelectMachine(0);
  auto& s = game::MachineState;
  s.Credit = s.CreditTarget = 120;
  game::MainGame.LoadSaveMachineState(false);
  // What 1000 simulated games leave behind.
  s.Credit = s.CreditTarget = 9990;
  s.SpecialGamesPending = 4;
  s.ReelSpinning = {1, 1, 1, 0, 0};
  s.ReelLamps = {1, 1, 1, 1};
  s.PayoutRequested = 1;
  GameMode = gmSimulation;
  HoveredLine = 1;
  CurrentPage = mpSimulation;
  MenuText.ApplyLineChoice(1);
  EXPECT_EQ(s.Credit, 120);
  EXPECT_EQ(s.SpecialGamesPending, 0);
  EXPECT_EQ(s.ReelSpinning[0] + s.ReelSpinning[1] + s.ReelSpinning[2], 0);
  EXPECT_EQ(s.ReelLamps, (std::array<std::uint8_t, 4>{}));
  EXPECT_EQ(s.PayoutRequested, 0);
  EXPECT_EQ(GameMode, gmMenu);
  EXPECT_EQ(HoveredLine, 0) << "the chooser that follows must not reload the machine";
}

}  // namespace
}  // namespace shell
