// The main program headless: whole runs of RunProgram over a copy of the data
// set (recording device, fake clock, recording audio, scripted frames), and
// its handlers on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "game/u_GameHooks.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/recording_audio.h"
#include "platform/recording_device.h"
#include "platform/window.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Loading.h"
#include "shell/u_MenuText.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/frame_harness.h"
#include "tests/support/headless_engine.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_fixtures.h"
#include "tests/support/program_data.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_program.h"

namespace {

using namespace shell;
namespace fs = std::filesystem;

// One run of the whole program in a temporary program folder, with the
// helpers of these tests: the first still menu, a game page built directly,
// the machine selected at loading.
class WholeProgram : public testsupport::WholeProgramTest {
 protected:
  void NoExitSlides() {
    InDatas([] { testsupport::WriteList("SPLASH.TXT", {"0", "2", "3", "FALSE"}); });
  }

  // The first frame that finds the main menu (or the language page) standing
  // still runs atMenu once; every later frame runs after.
  void OnceAtMenu(std::function<void(std::uint64_t)> atMenu, std::function<void(std::uint64_t)> after = {}) {
    onFrame = [this, atMenu = std::move(atMenu), after = std::move(after)](std::uint64_t frame) {
      if (menuFrame == 0 && GameMode == gmMenu && screen::TransitionKind == 0) {
        menuFrame = frame;
        atMenu(frame);
      } else if (menuFrame != 0 && after) {
        after(frame);
      }
    };
  }
  // Builds a game page as the chooser's lines do; the game mode follows.
  static void EnterPage(std::uint8_t page) {
    PreviousPage = CurrentPage;
    CurrentPage = page;
    MenuText.BuildPage(true);
  }
  // The machine loaded at step 60: index into the sorted machine list.
  void SelectMachineAtLoading(std::uint8_t index) {
    LoadStep = [index](std::uint8_t p) {
      if (p == 60) MachineIndex = index;
      RunLoadStep(p);
    };
  }

  std::uint64_t menuFrame = 0;
};

TEST_F(WholeProgram, CloseOnTheMenuWithoutSlidesEndsAfterOneMoreFrameAndWritesTheSettings) {
  NoExitSlides();
  std::uint8_t modeInLastFrame = 0;
  OnceAtMenu([](std::uint64_t) { PostClose(); }, [&](std::uint64_t) { modeInLastFrame = GameMode; });
  EXPECT_EQ(Run(), kExitOk) << err;
  ASSERT_NE(menuFrame, 0u) << err;
  EXPECT_EQ(lastFrame, menuFrame + 1);  // the close is seen by the next frame, which still dispatches
  EXPECT_EQ(modeInLastFrame, gmMenu);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(ClosedFromWindow, 1);
  EXPECT_TRUE(fs::exists(Datas() / "FIRSTINT.CFG"));
  EXPECT_TRUE(boxes.empty());
  // The shut-down freed the lists and the machine's models.
  EXPECT_TRUE(MachineList.empty());
  EXPECT_TRUE(ResolutionList.empty());
  EXPECT_TRUE(std::none_of(game::MachineModels.begin(), game::MachineModels.end(),
                           [](const auto& m) { return m != nullptr; }));
}

TEST_F(WholeProgram, AQuitSetDuringTheDispatchEndsThatFrameAfterTheBrightnessOverlay) {
  std::size_t drawsBefore = 0;
  OnceAtMenu([&](std::uint64_t) {
    Brightness = 4;
    // onFrame runs before the frame draws, so this count separates earlier draws from those of the
    // quitting frame.
    drawsBefore = static_cast<platform::RecordingDevice&>(*device).Draws().size();
    // The last exit slide is over: the slide frame sets QuitRequested.
    GameMode = gmExitSlides;
    // No slides are left, the last one is not held and its due tick has passed, so the slide frame
    // asks to quit at once and no further frame follows menuFrame.
    ExitSlideCount = 0;
    HoldLastSlide = 0;
    SlideDueTick = 0;
  });
  EXPECT_EQ(Run(), kExitOk) << err;
  EXPECT_EQ(lastFrame, menuFrame);
  const auto& draws = static_cast<platform::RecordingDevice&>(*device).Draws();
  ASSERT_GT(draws.size(), drawsBefore);
  const platform::DrawRecord& last = draws.back();  // the overlay is the frame's last draw
  // The overlay is one blended rectangle, drawn as a strip of two triangles.
  EXPECT_EQ(last.type, platform::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(last.primitiveCount, 2u);
  EXPECT_EQ(last.RenderState(platform::D3DRS_ALPHABLENDENABLE), 1u);
  const auto settings = testsupport::ReadList("FIRSTINT.CFG");  // the run leaves DATAS current
  ASSERT_GE(settings.size(), 11u);
  // The eleventh line of the settings is the brightness, so the 4 set during the run was saved.
  EXPECT_EQ(settings[10], "4");
}

TEST_F(WholeProgram, AQuitBeforeLoadingHasFinishedWritesNoSettings) {
  onFrame = [](std::uint64_t frame) {
    // Frame 30 still belongs to loading. The quit takes effect in that same frame and counts as a
    // success, but the settings file stays unwritten.
    if (frame == 30) QuitRequested = 1;
  };
  EXPECT_EQ(Run(), kExitOk) << err;
  EXPECT_EQ(lastFrame, 30u);
  EXPECT_FALSE(fs::exists(Datas() / "FIRSTINT.CFG"));
}

TEST_F(WholeProgram, ExitSlidesAfterACloseThenTheEndWithStatusZero) {
  // SPLASH.TXT of the data set: 3 slides, 2 s each, the last 3 s, not held.
  std::vector<std::uint8_t> modes;
  OnceAtMenu([](std::uint64_t) { PostClose(); }, [&](std::uint64_t) { modes.push_back(GameMode); });
  EXPECT_EQ(Run(), kExitOk) << err;
  ASSERT_FALSE(modes.empty());
  // The close is handled between two frames: every frame after it shows slides.
  EXPECT_EQ(std::count(modes.begin(), modes.end(), gmExitSlides), static_cast<std::ptrdiff_t>(modes.size()));
  // Frames are 20 ms apart, so 2 + 2 + 3 seconds of slides need at least 350 frames after the one
  // that posted the close.
  EXPECT_GE((lastFrame - menuFrame) * 20, 2000u + 2000u + 3000u);
  EXPECT_TRUE(fs::exists(Datas() / "FIRSTINT.CFG"));
}

// Ends that cannot wait for a frame: the window loses the focus or is
// minimised while the exit slides or a quit are pending (an inactive window
// renders none), and the session's end (a signal, the window destroyed),
// which skips the slides. Each ends before another frame, settings written.
struct EndAtOnceCase {
  const char* name;
  bool slides;                           // the data set's three, or none
  bool close;                            // the window's close first
  int framesBefore;                      // frames of slides before the next message
  std::optional<platform::TMsg> then;    // posted after the close
};
void PrintTo(const EndAtOnceCase& c, std::ostream* os) { *os << c.name; }

class EndAtOnce : public WholeProgram, public ::testing::WithParamInterface<EndAtOnceCase> {};

TEST_P(EndAtOnce, EndsBeforeAnotherFrameWithTheSettingsWritten) {
  const EndAtOnceCase& c = GetParam();
  if (!c.slides) NoExitSlides();
  std::uint64_t lastMessageFrame = 0;
  int slideFrames = 0;
  bool settingsDuringTheSlides = false;
  const auto post = [&](std::uint64_t frame) {
    lastMessageFrame = frame;
    if (c.then) platform::MessageQueue().Post(*c.then);
  };
  OnceAtMenu(
      [&](std::uint64_t frame) {
        if (!c.close) return post(frame);
        PostClose();
        if (c.framesBefore == 0) post(frame);
      },
      [&](std::uint64_t frame) {
        if (GameMode != gmExitSlides || ++slideFrames != c.framesBefore) return;
        settingsDuringTheSlides = fs::exists(Datas() / "FIRSTINT.CFG");
        post(frame);
      });
  EXPECT_EQ(Run(), kExitOk) << err;
  ASSERT_NE(lastMessageFrame, 0u);
  EXPECT_EQ(lastFrame, lastMessageFrame) << "a frame ran after the message";
  EXPECT_TRUE(fs::exists(Datas() / "FIRSTINT.CFG"));
  if (c.framesBefore > 0) {
    EXPECT_TRUE(settingsDuringTheSlides) << "a kill during the slides would lose the settings";
  }
  if (!c.close) {
    EXPECT_EQ(slideFrames, 0) << "the session's end showed slides";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndAtOnce,
    ::testing::Values(
        EndAtOnceCase{"FocusLostDuringTheSlides", true, true, 5, platform::TMsg{platform::WM_ACTIVATEAPP, 0, 0, 0}},
        EndAtOnceCase{"MinimisedDuringTheSlides", true, true, 5,
                      platform::TMsg{platform::WM_SIZE, platform::SIZE_MINIMIZED, 0, 0}},
        EndAtOnceCase{"SessionEndDuringTheSlides", true, true, 5, platform::TMsg{platform::WM_ENDSESSION, 0, 0, 0}},
        EndAtOnceCase{"FocusLostWithAQuitPending", false, true, 0, platform::TMsg{platform::WM_ACTIVATEAPP, 0, 0, 0}},
        EndAtOnceCase{"SessionEndOnTheMenu", true, false, 0, platform::TMsg{platform::WM_ENDSESSION, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A close of the window while a game runs (the window manager's close, SDL's
// quit event). In the background no frame runs, so the program ends at once,
// slides skipped.
enum class Window { Active, FocusLost, Minimised };

struct CloseInGameCase {
  const char* name;
  std::uint8_t machine;  // index in the sorted list: 0 COMET (disc), 1 CROWN (lever)
  std::uint8_t page;
  bool competition;
  bool stateWritten;
  bool beaten;  // a new best balance (lever) or competition hiscore (disc)
  Window window = Window::Active;
};
void PrintTo(const CloseInGameCase& c, std::ostream* os) { *os << c.name; }

class CloseInGame : public WholeProgram, public ::testing::WithParamInterface<CloseInGameCase> {};

TEST_P(CloseInGame, LeavesTheGameSavesWhatAnEscapeSavesAndEndsWithStatusZero) {
  const CloseInGameCase& c = GetParam();
  const bool background = c.window != Window::Active;
  if (!background) NoExitSlides();  // in the background the data set's slides are skipped
  SelectMachineAtLoading(c.machine);
  const bool lever = c.machine == 1;
  const std::string machine = lever ? "CROWN" : "COMET";
  // Game paths: the program keeps DATAS current from its start to its end.
  const std::string stateFile = "MACHINES\\" + machine + ".CFG";
  const std::string hiscoreFile = "MACHINES\\" + machine + (lever ? ".SHI" : ".HI");
  const auto bytes = [](const std::string& gamePath) -> std::optional<std::string> {
    if (!platform::FileExists(gamePath)) return std::nullopt;
    return std::string(platform::AsText(platform::ReadWholeFile(gamePath)));
  };
  std::optional<std::string> stateBefore;
  std::optional<std::string> hiscoreBefore;
  std::uint8_t modeInGame = 0;
  int framesInGame = 0;
  std::uint64_t closeFrame = 0;
  OnceAtMenu(
      [&](std::uint64_t) {
        game::CompetitionMode = c.competition ? 1 : 0;
        EnterPage(c.page);
        modeInGame = GameMode;
      },
      [&](std::uint64_t frame) {
        if (++framesInGame != 50) return;
        auto& s = game::MachineState;
        s.Credit = s.CreditTarget = 1234;
        if (c.beaten && lever) {
          s.NetResult = game::BestBalance = 98765;
          game::NewBestBalance = 1;
        } else if (c.beaten) {
          game::CompetitionPoints = 4321;
          game::CompetitionNewHiscore = 1;
        }
        stateBefore = bytes(stateFile);
        hiscoreBefore = bytes(hiscoreFile);
        if (c.window == Window::FocusLost) platform::MessageQueue().Post(platform::WM_ACTIVATEAPP, 0);
        if (c.window == Window::Minimised) platform::MessageQueue().Post(platform::WM_SIZE, platform::SIZE_MINIMIZED);
        closeFrame = frame;
        PostClose();
      });
  EXPECT_EQ(Run(), kExitOk) << err;
  EXPECT_NE(modeInGame, gmMenu);
  EXPECT_EQ(CurrentPage, mpMachineChooser);
  if (background) {
    EXPECT_EQ(lastFrame, closeFrame) << "no frame can run in the background";
  } else {
    EXPECT_EQ(GameMode, gmMenu);
  }
  if (c.beaten) {
    ASSERT_TRUE(platform::FileExists(hiscoreFile)) << "the close dropped the new hiscore";
    const auto lines = testsupport::ReadList(hiscoreFile);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lever ? lines[0] : lines.at(2), lever ? "98765" : "4321");
  } else {
    EXPECT_EQ(bytes(hiscoreFile), hiscoreBefore);
  }
  if (c.stateWritten) {
    const auto lines = testsupport::ReadList(stateFile);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "1234");
  } else {
    EXPECT_EQ(bytes(stateFile), stateBefore);
  }
  EXPECT_TRUE(fs::exists(Datas() / "FIRSTINT.CFG"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CloseInGame,
    ::testing::Values(CloseInGameCase{"LeverFreePlay", 1, mpGameStart, false, true, false},
                      CloseInGameCase{"LeverNewBestBalance", 1, mpGameStart, false, true, true},
                      CloseInGameCase{"DiscFreePlay", 0, mpGameStart, false, true, false},
                      CloseInGameCase{"DiscCompetition", 0, mpGameStart, true, false, false},
                      CloseInGameCase{"DiscCompetitionNewHiscore", 0, mpGameStart, true, false, true},
                      CloseInGameCase{"Likelihood", 0, mpLikelihoodSetup, false, true, false},
                      CloseInGameCase{"Simulation", 0, mpSimulation, false, false, false},
                      CloseInGameCase{"LeverNewBestBalanceInTheBackground", 1, mpGameStart, false, true, true,
                                      Window::FocusLost},
                      CloseInGameCase{"LikelihoodMinimised", 0, mpLikelihoodSetup, false, true, false,
                                      Window::Minimised},
                      CloseInGameCase{"SimulationInTheBackground", 0, mpSimulation, false, false, false,
                                      Window::FocusLost}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts that cannot go on: a non-zero status, a line on stderr, no settings.
struct FailedStartCase {
  const char* name;
  std::function<void(const fs::path& datas, std::shared_ptr<platform::RecordingDirect3D>& d3d)> arrange;
  const char* onStderr;  // "DATAS": the data folder's full path
  std::optional<bool> box;  // whether a message box is shown; nothing: not checked
};
void PrintTo(const FailedStartCase& c, std::ostream* os) { *os << c.name; }

class FailedStart : public WholeProgram, public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStart, EndsWithANonZeroStatusAndSaysWhy) {
  const FailedStartCase& c = GetParam();
  c.arrange(Datas(), d3d);
  const int status = Run();
  EXPECT_NE(status, kExitOk);
  // The run must fail by itself. Reaching the frame limit would also give a non-zero status, but
  // not before frame 4000.
  EXPECT_EQ(lastFrame < 200, true);
  // The temporary folder's path is known only at run time, so the table holds the word DATAS in
  // its place.
  const std::string expected = std::string(c.onStderr) == "DATAS" ? Datas().string() : c.onStderr;
  EXPECT_NE(err.find(expected), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n') >= 1, true);
  if (c.box) {
    EXPECT_EQ(!boxes.empty(), *c.box);
  }
  EXPECT_FALSE(fs::exists(Datas() / "FIRSTINT.CFG"));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedStart,
    ::testing::Values(
        FailedStartCase{"NoDataFolder", [](const fs::path& datas, auto&) { fs::remove_all(datas); }, "DATAS", true},
        FailedStartCase{"EngineInitFails",
                        [](const fs::path&, std::shared_ptr<platform::RecordingDirect3D>& d3d) {
                          d3d = std::make_shared<platform::RecordingDirect3D>(std::vector<platform::FakeAdapter>{});
                        },
                        "graphics could not be started", false},
        FailedStartCase{"ListedFileMissing", [](const fs::path& datas, auto&) { fs::remove(datas / "MUSIC" / "1.OGG"); },
                        "MUSIC\\1.OGG", true},
        FailedStartCase{"NoMachines",
                        [](const fs::path& datas, auto&) {
                          for (const auto& f : fs::directory_iterator(datas / "Machines")) fs::remove(f.path());
                        },
                        "no machine definitions", false},
        FailedStartCase{"NoFontSetLoads",
                        [](const fs::path& datas, auto&) {
                          const fs::path before = fs::current_path();
                          fs::current_path(datas);
                          testsupport::WriteList("FONTS.TXT", {"NOSUCH", "NOTHERE"});
                          fs::current_path(before);
                        },
                        "no font set of FONTS.TXT could be loaded: \"FONTS\\NOSUCH.R7P\" is missing", std::nullopt},
        FailedStartCase{"FileListCountAtTheTopOf64Bits",
                        [](const fs::path& datas, auto&) {
                          const fs::path before = fs::current_path();
                          fs::current_path(datas);
                          testsupport::WriteList("FILELIST.TXT", {"9223372036854775807"});
                          fs::current_path(before);
                        },
                        "FILELIST.TXT counts 9223372036854775807 files but lists 0", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Damaged data the game goes on without: the run reaches the main menu, ends
// with status 0 through the shut-down and writes the settings; each damaged
// file is named once on stderr with what was done about it.
struct DamagedDataCase {
  const char* name;
  std::function<void()> arrange;  // in the data folder
  std::vector<std::string> onStderr;
  std::vector<std::pair<std::size_t, std::string>> settingsAfter;  // lines of the FIRSTINT.CFG written at the end
};

void PrintTo(const DamagedDataCase& c, std::ostream* os) { *os << c.name; }

class DamagedData : public WholeProgram, public ::testing::WithParamInterface<DamagedDataCase> {};

TEST_P(DamagedData, IsNamedOnceAndTheGameGoesOn) {
  const DamagedDataCase& c = GetParam();
  NoExitSlides();
  InDatas(c.arrange);
  OnceAtMenu([](std::uint64_t) { PostClose(); });
  EXPECT_EQ(Run(), kExitOk) << err;
  EXPECT_NE(menuFrame, 0u) << err;
  EXPECT_TRUE(boxes.empty());
  for (const std::string& line : c.onStderr) {
    const auto at = err.find(line);
    EXPECT_NE(at, std::string::npos) << line << "\n" << err;
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "said twice: " << line;
  }
  EXPECT_EQ(err.find("\x1B"), std::string::npos);  // no raw control byte reaches the terminal
  platform::TStringList settings;
  InDatas([&] { settings = testsupport::ReadList("FIRSTINT.CFG"); });
  for (const auto& [line, value] : c.settingsAfter) {
    ASSERT_LT(line, settings.size());
    EXPECT_EQ(settings[line], value) << "line " << line + 1;
  }
}

// A settings file as a player's earlier run leaves it: a window of 800 x 600,
// German, the second font set, the second machine.
platform::TStringList SavedSettings() {
  return {"9908000600", "1", "0", "0", "1", "0", "29", "1", "0", "1", "0", "1", "0", "0"};
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedData,
    ::testing::Values(
        DamagedDataCase{"SettingsLinesOutOfTheirLists",
                        [] {
                          auto lines = SavedSettings();
                          lines[0] = "garbage";
                          lines[1] = "7";
                          lines[6] = "200";
                          lines[11] = "12";
                          testsupport::WriteList("FIRSTINT.CFG", lines);
                        },
                        {"quentara: FIRSTINT.CFG, line 1: display mode \"garbage\" is not offered, ",
                         "quentara: language 7 is not among the ",
                         "quentara: FIRSTINT.CFG, line 7: 200 is outside 0..49, clamped to 49\n",
                         "quentara: FIRSTINT.CFG, line 12: machine 12 is not among the 2 machines, the first machine "
                         "selected\n"},
                        {{1, "0"}, {6, "49"}, {11, "0"}}},
        DamagedDataCase{"MenuPicture",
                        [] {
                          testsupport::WriteList("FIRSTINT.CFG", SavedSettings());  // the main menu comes first
                          testsupport::WriteScrambled("GRAPHICS\\G-1.R7G", "\x89PNG\r\n\x1a\n\x1b[2J no chunks");
                        },
                        {"quentara: GRAPHICS\\G-1.R7G: a damaged PNG picture, left out\n"},
                        {}},
        DamagedDataCase{"MachineMesh",
                        [] { testsupport::WriteScrambled("MESHES\\COMET\\AUTOMAT.R7M", "no scene at all"); },
                        {"quentara: MESHES\\COMET\\AUTOMAT.R7M: "},
                        {}},
        DamagedDataCase{"ChosenFontSet",
                        [] {
                          testsupport::WriteList("FIRSTINT.CFG", SavedSettings());
                          const std::string raw = "\x1b]0;" + std::string(200, 'x');
                          testsupport::WriteList("FONTS\\CONDENSED.OFS", {"0", "0", "0", "0", "0", "100", "30", raw});
                        },
                        {"quentara: font set 2 not loaded, the first set used: \"FONTS\\CONDENSED.OFS\", line 8: value is "
                         "not a whole number: \"\\x1B]0;xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"\n"},
                        {{9, "0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeProgram, AnErrorInAFrameShowsABoxAndSavesNothing) {
  // The throw comes out of BeforeFrame, inside the run, so RunProgram has to catch it and turn it
  // into one box, a text on stderr and kExitFatal.
  OnceAtMenu([](std::uint64_t) { throw platform::GameError("a test error"); });
  EXPECT_EQ(Run(), kExitFatal);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("a test error"), std::string::npos);
  EXPECT_NE(err.find("a test error"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Datas() / "FIRSTINT.CFG"));
}

TEST_F(WholeProgram, ALoopEndedWithoutTheShutDownIsNoSuccess) {
  onFrame = [](std::uint64_t frame) {
    // The quit message carries status 0, yet the loop ended without QuitRequested and the
    // shut-down, so that 0 must not be passed on as success.
    if (frame == 5) platform::MessageQueue().PostQuit(0);
  };
  EXPECT_NE(Run(), kExitOk);
  EXPECT_NE(err.find("without the shut-down"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Datas() / "FIRSTINT.CFG"));
}

// The window is centred on the desktop, its edges never above or left of it.
struct WindowEdgeCase {
  std::uint16_t desktopWidth, desktopHeight;
  bool raised;  // the start-up mode is larger than the desktop
};
void PrintTo(const WindowEdgeCase& c, std::ostream* os) {
  *os << "desktop " << c.desktopWidth << " x " << c.desktopHeight;
}

class WindowEdge : public WholeProgram, public ::testing::WithParamInterface<WindowEdgeCase> {};

TEST_P(WindowEdge, CentredAndRaisedToZero) {
  const auto [w, h, raised] = GetParam();
  platform::SetDesktopModeOverride(platform::TDesktopMode{w, h, 32, 60});
  std::int64_t left = -1, top = -1, width = 0, height = 0;
  onFrame = [&](std::uint64_t) {
    const auto& e = *engine::Engine;
    left = e.WindowLeft;
    top = e.WindowTop;
    width = e.ScreenWidth;
    height = e.ScreenHeight;
    QuitRequested = 1;
  };
  EXPECT_EQ(Run(), kExitOk) << err;
  // width is signed and 64 bits wide, so the difference can go below zero: a window 100 pixels
  // wider than the desktop gives -50, which is raised to 0.
  EXPECT_EQ(left, std::max<std::int64_t>(0, (w - width) / 2));
  EXPECT_EQ(top, std::max<std::int64_t>(0, (h - height) / 2));
  // Confirms that the case really has a window larger than the desktop, since the clamp would
  // otherwise go untested.
  EXPECT_EQ(width > w || height > h, raised);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowEdge,
                         ::testing::Values(WindowEdgeCase{1024, 768, false}, WindowEdgeCase{600, 400, true},
                                           WindowEdgeCase{1024, 300, true}),
                         [](const auto& info) {
                           return "Desktop" + std::to_string(info.param.desktopWidth) + "x" +
                                  std::to_string(info.param.desktopHeight);
                         });

// ---- The handlers on their own, over a loaded machine ----

class Handlers : public ::testing::Test {
 protected:
  void SetUp() override {
    f.play.Load(testsupport::ShippedMachine("COMET.txt"), "COMET.txt");
    // Load steps are recorded instead of run, so a loading frame changes nothing here.
    // RenderMachine is replaced as well and notes the elapsed time at the moment it is called,
    // which is what the frame itself would see.
    LoadStep = [this](std::uint8_t p) { steps.push_back(p); };
    auto& hooks = game::GameHooks;
    hooks.RenderMachine = [this] {
      f.calls.emplace_back("RenderMachine");
      elapsedSeen = engine::Engine->ElapsedTime;
    };
    Brightness = 0;
    QuitRequested = 0;
  }
  void TearDown() override {
    LoadStep = RunLoadStep;
    GameMode = gmStartup;
    ExitSlideCount = 0;
  }
  testsupport::FrameHarness f;
  std::vector<std::uint8_t> steps;
  float elapsedSeen = -1;
};

// What one frame of AppOnRender ran, told by what each frame procedure leaves.
std::string WhatRan(const std::vector<std::uint8_t>& steps, const testsupport::FrameHarness& f,
                    std::uint8_t slidesBefore) {
  if (!steps.empty()) return "loading";
  if (screen::MenuLines[3].Text.starts_with("GAME NO: ")) return "simulation";
  // Play and likelihood both call RenderMachine, so HandleClicks has to tell them apart. The Space
  // edge is asked for last, as the weakest sign of which frame ran.
  if (f.Called("RenderMachine")) return f.Called("HandleClicks") ? "likelihood" : "play";
  if (ExitSlideCount != slidesBefore) return "slides";
  if (KeyHit[57] != 0) return "menu";  // the menu frame's key edges
  return "nothing";
}

TEST_F(Handlers, RenderDispatchesOnTheGameMode) {
  const std::pair<std::uint8_t, const char*> table[] = {
      {gmStartup, "loading"}, {gmLoading, "loading"},       {gmMenu, "menu"},         {gmPlay, "play"},
      {gmLikelihood, "likelihood"}, {gmSimulation, "simulation"}, {gmExitSlides, "slides"}, {77, "nothing"},
  };
  for (const auto& [mode, expected] : table) {
    SCOPED_TRACE(static_cast<int>(mode));
    GameMode = mode;
    CurrentPage = mode == gmMenu ? mpLanguageChoice : mode == gmLikelihood ? mpLikelihoodSetup : mpGameStart;
    LoadProgress = 5;
    ExitSlideCount = 2;
    SlideDueTick = 0;
    screen::TransitionKind = 0;
    // The traces that WhatRan reads are wiped before each row: the third line and the key edges
    // here, the steps and calls below. A trace left by the row before would name the wrong mode.
    screen::MenuLines[3].Text.clear();
    KeyHit.fill(0);
    f.Release(57);
    f.Frame();  // a frame with Space up, so that holding it now is an edge
    f.Hold(57);
    steps.clear();
    f.calls.clear();
    // Mode and slide count are set a second time, because the frame that brought Space up may have
    // moved them.
    GameMode = mode;
    ExitSlideCount = 2;
    AppOnRender();
    f.Release(57);
    EXPECT_EQ(WhatRan(steps, f, 2), expected);
    if (mode == gmStartup || mode == gmLoading) {
      // LoadProgress stood at 5, so a loading frame runs exactly one step, number 6.
      EXPECT_EQ(steps, std::vector<std::uint8_t>{6});
    }
  }
}

TEST_F(Handlers, AZeroElapsedTimeBecomesTinyBeforeTheFrameRuns) {
  GameMode = gmPlay;
  CurrentPage = mpGameStart;
  screen::TransitionKind = 0;
  for (const float elapsed : {0.0f, 0.02f}) {
    // The value is put into the engine and read back inside RenderMachine, which shows that 0 was
    // replaced before the frame used it. 0.02 passes unchanged.
    engine::Engine->ElapsedTime = elapsed;
    AppOnRender();
    EXPECT_FLOAT_EQ(elapsedSeen, elapsed == 0.0f ? 1e-8f : elapsed);
  }
}

class Overlay : public testsupport::HeadlessEngine {};

TEST_F(Overlay, DrawnAfterTheFrameOnlyWhenTheBrightnessIsNotZero) {
  StartEngine();
  GameMode = 77;  // a mode that draws nothing
  QuitRequested = 0;
  // The sign does not decide whether the overlay is drawn: 3 and -2 both add one draw, 0 adds
  // none. Mode 77 draws nothing itself, so the difference is the overlay alone.
  for (const std::int8_t b : {0, 3, -2}) {
    SCOPED_TRACE(static_cast<int>(b));
    Brightness = b;
    const auto before = Device().Draws().size();
    AppOnRender();
    EXPECT_EQ(Device().Draws().size() - before, b != 0 ? 1u : 0u);
  }
  Brightness = 0;
  GameMode = gmStartup;
}

TEST_F(Handlers, MouseHandlersRecordAndAReleaseLeavesTheClickEvent) {
  struct Row {
    engine::TMouseButton button;
    // Pointers to members let one loop run the same checks on the three buttons.
    std::uint8_t TMouseState::*click;
    std::uint8_t TMouseState::*down;
  };
  const Row rows[] = {{engine::mbLeft, &TMouseState::LeftClick, &TMouseState::LeftDown},
                      {engine::mbRight, &TMouseState::RightClick, &TMouseState::RightDown},
                      {engine::mbMiddle, &TMouseState::MiddleClick, &TMouseState::MiddleDown}};
  for (const Row& r : rows) {
    MouseState = {};
    AppOnMouseDown(r.button, 0, 10, 20);
    EXPECT_EQ(MouseState.*r.click, 1);
    EXPECT_EQ(MouseState.*r.down, 1);
    AppOnMouseUp(r.button, 0, 10, 20);
    EXPECT_EQ(MouseState.*r.click, 1);  // the frame that reads it clears it
    EXPECT_EQ(MouseState.*r.down, 0);
    // A sum of 1 shows that the press marked its own button and neither of the other two.
    const int others = MouseState.LeftClick + MouseState.RightClick + MouseState.MiddleClick;
    EXPECT_EQ(others, 1);
  }
  AppOnMouseMove(0, 321, 123);
  EXPECT_EQ(MouseState.X, 321);
  EXPECT_EQ(MouseState.Y, 123);
}

// A program folder that a test copies starts as a fresh installation: the
// settings and the machines' saves of earlier runs in the build tree stay behind.
TEST(ProgramData, ACopyLeavesBehindWhatEarlierRunsSaved) {
  testsupport::TempDir dir;
  const fs::path from = dir.Path() / "from" / "DATAS";
  struct File {
    const char* path;
    bool copied;
  };
  constexpr File kFiles[] = {
      {"FIRSTINT.CFG", false},       {"firstint.cfg", false},        {"Machines/CROWN.CFG", false},
      {"Machines/CROWN.SHI", false}, {"MACHINES/COMET.HI", false},   {"Machines/COMET.txt", true},
      {"Machines/COMET.cht", true},  {"FONTS.TXT", true},            {"GRAPHICS/G-1.R7G", true},
      {"TEXTURES/CROWN/A.CFG", true}, {"MUSIC/FIRSTINT.CFG", true},
  };
  for (const File& f : kFiles) {
    fs::create_directories((from / f.path).parent_path());
    std::ofstream(from / f.path) << f.path;
  }
  const fs::path to = dir.Path() / "to" / "DATAS";
  testsupport::CopyDataFolder(from, to);
  for (const File& f : kFiles) {
    EXPECT_EQ(fs::exists(to / f.path), f.copied) << f.path;
    if (f.copied) {
      std::ifstream in(to / f.path, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), f.path);
    }
  }
}

}  // namespace
