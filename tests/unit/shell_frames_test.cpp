// The menu frame's key edges and hotkeys, the machine behind the chooser
// page, the exit slides frame by frame, and the close of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_camera.h"
#include "engine/u_typedefs.h"
#include "game/u_MachineDef.h"
#include "game/u_MainGame.h"
#include "screen/u_Effects.h"
#include "shell/u_Leave.h"
#include "shell/u_Menu.h"
#include "shell/u_Slides.h"
#include "state/u_Variables.h"
#include "tests/support/headless_engine.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/effects_log.h"
#include "tests/support/sound_slots.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace shell;

// Keyboard scan codes, used as indexes into both input.keys and KeyHit.
constexpr int kEscape = 1, kSpace = 57, kLeftShift = 42, kRightShift = 54, kI = 23;

// Drives the menu and the exit slides without a real device: tests set keys, clicks and FrameTick
// themselves, call one frame, and read the recorded draws, sounds and globals. Time moves only
// when a test changes FrameTick.
class Frames : public testsupport::HeadlessEngine {
 public:
  // 0x80 is the bit that marks a key as down in a DirectInput keyboard state. The method is public
  // because the lambdas in the input test call it through a Frames reference, which a derived test
  // class may not do with a protected member.
  void Key(int k, bool down) { input.keys[static_cast<std::size_t>(k)] = down ? 0x80 : 0; }

 protected:
  void SetUp() override {
    testsupport::WriteMenuData();  // what building the pages reads
    StartEngine();
    screen::Effects = std::make_unique<screen::TEffects>(pictures);
    screen::TransitionKind = 0;
    screen::BackgroundName.clear();
    MouseState = {};
    KeyHit = {};
    SoundEffectsOn = 1;
    ClosedFromWindow = 0;
    QuitRequested = 0;
    Language = 0;
    // A start well away from 0 shows up code that takes the tick for a time since the start; the
    // slide tests measure from t0 instead.
    FrameTick = 100000;
    LastMachineSound = 0;
  }
  void TearDown() override {
    // The global effects object was built on the fixture's pictures member, so it has to go before
    // the fixture is destroyed.
    screen::Effects.reset();
    screen::BackgroundPicture = {};
  }
  // A new run of slides: no trace, no transition, no quit.
  void Fresh(bool closedFromWindow) {
    // ClosedFromWindow has to be set before StartSlides, as it decides whether the first slide
    // comes with a transition.
    trace.clear();
    QuitRequested = 0;
    ClosedFromWindow = closedFromWindow ? 1 : 0;
    screen::TransitionKind = 0;
  }
  // Exit slides of SPLASH.TXT's values, due at once.
  void StartSlides(std::uint8_t count, std::uint8_t seconds, std::uint8_t last, bool hold) {
    ExitSlideCount = count;
    SlideSeconds = seconds;
    LastSlideSeconds = last;
    HoldLastSlide = hold ? 1 : 0;
    // Makes the first slide due at the current tick, so it appears in the first SlideFrame, at 10
    // ms. Sounds made by the start itself are thrown away below so that the trace holds only those
    // of the slides.
    StartExitSlidesOrQuit(false);
    t0 = FrameTick;
    sounds.Take();
  }
  // One exit-slide frame 10 ms after the last; a slide that starts goes into the trace.
  void SlideFrame() {
    FrameTick += 10;
    // Starting a slide lowers ExitSlideCount, so the old value serves both to notice the start and
    // to name the slide. A change from 3 to 2 in the first frame is logged as "10 slide 3 kind 2
    // p5".
    const auto count = ExitSlideCount;
    Menu.ExitSlideFrame();
    if (ExitSlideCount != count) {
      const auto played = sounds.Take();
      trace.push_back(std::to_string(FrameTick - t0) + " slide " + std::to_string(count) + " kind " +
                      std::to_string(screen::TransitionKind) + (played.empty() ? "" : " " + played.front()));
    }
  }
  // Frames until the program quits or ms have passed; the quit's time or -1.
  std::int64_t RunSlides(std::int64_t ms, const std::function<void(std::int64_t)>& each = {}) {
    // The limit counts from the current tick, but the returned quit time counts from t0. The two
    // differ when a test calls this twice for one run of slides.
    const std::int64_t end = FrameTick + ms;
    while (FrameTick < end) {
      // The callback gets the time that the coming frame will have, so input it sets at t is seen
      // by the frame that the trace logs as t.
      if (each) each(FrameTick + 10 - t0);
      SlideFrame();
      if (QuitRequested != 0) return FrameTick - t0;
    }
    return -1;
  }

  testsupport::TempDir dir;
  testsupport::PictureLog pictures;
  testsupport::SoundSlots sounds;
  std::int64_t t0 = 0;
  std::vector<std::string> trace;
};

TEST_F(Frames, EscapeByPage) {
  struct Case {
    std::uint8_t page, next;
  };
  for (const Case c : {Case{mpMainMenu, mpExitConfirm}, Case{mpExitConfirm, mpMainMenu}, Case{mpGraphics, mpMainMenu},
                       Case{mpMachineChooser, mpMainMenu}, Case{mpManual, mpMainMenu},
                       Case{mpLanguageChoice, mpLanguageChoice}}) {
    // The cast makes the page print as a number; an 8-bit value would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.page));
    CurrentPage = c.page;
    PreviousPage = 0;
    // The font 2 and the swing are markers. A page change must clear both, and on the language
    // page, where Escape does nothing, both must survive.
    ClickedLineFont = 2;
    screen::TransitionKind = screen::trSwing;
    // The round before left Escape down. Without a read in the released state the next press would
    // give no edge.
    Key(kEscape, false);
    Menu.ReadKeyEdges();
    Key(kEscape, true);
    Menu.ReadKeyEdges();
    Menu.HandleHotkeys();
    EXPECT_EQ(CurrentPage, c.next);
    const bool moved = c.page != mpLanguageChoice;
    EXPECT_EQ(PreviousPage, moved ? c.page : 0);
    EXPECT_EQ(ClickedLineFont, moved ? 0 : 2);
    // A running transition is dropped; the new page may bring in its own background.
    if (moved) {
      EXPECT_NE(screen::TransitionKind, screen::trSwing);
    } else {
      EXPECT_EQ(screen::TransitionKind, screen::trSwing);
    }
    // Held on: no second edge.
    Menu.ReadKeyEdges();
    // KeyHit reports the press for one read only, so holding Escape on the exit question does not
    // flip back and forth between it and the main menu.
    EXPECT_EQ(KeyHit[kEscape], 0);
    Menu.HandleHotkeys();
    EXPECT_EQ(CurrentPage, c.next);
  }
}

TEST_F(Frames, ShiftIShowsTheFrameCounterUntilShiftIsReleased) {
  struct Step {
    bool left, right, i;
    std::uint8_t fps;
  };
  ShowFps = 0;
  for (const Step s : {Step{false, false, true, 0}, Step{true, false, true, 1}, Step{true, false, false, 1},
                       Step{false, true, false, 1}, Step{false, false, false, 0}, Step{false, true, true, 1}}) {
    Key(kLeftShift, s.left);
    Key(kRightShift, s.right);
    Key(kI, s.i);
    Menu.ReadKeyEdges();
    Menu.HandleHotkeys();
    EXPECT_EQ(ShowFps, s.fps) << s.left << s.right << s.i;
  }
}

TEST_F(Frames, TheChooserMachineShowsThroughThePagePicture) {
  const auto bytes = testsupport::GreyPng(2, 2);
  ASSERT_EQ(engine::TextureFromStream(bytes, 0, 1, screen::BackgroundPicture), platform::S_OK);
  MachineState.MenuLookAtHeight = 55;
  ShowHints = 0;
  struct Case {
    std::uint8_t page;
    std::int64_t tick;
    std::vector<std::uint32_t> colours;
  };
  // The chooser page gives two draws, the second with alpha 0xAA, that is 170 of 255, so what lies
  // beneath stays partly visible. The setup page draws its picture once and opaque.
  for (const Case& c : {Case{mpMachineChooser, 0, {0xFFFFFFFF, 0xAAFFFFFF}},
                        Case{mpMachineChooser, 1571, {0xFFFFFFFF, 0xAAFFFFFF}}, Case{mpSetup, 1571, {0xFFFFFFFF}}}) {
    // A marker position: on a page without a machine, x must still be 1 after the frame.
    engine::Camera->Eye = {1, 2, 3};
    CurrentPage = c.page;
    FrameTick = c.tick;
    // The device keeps the draws of all frames so far; those from this index on belong to the
    // coming frame.
    const auto before = Device().Draws().size();
    Menu.MenuFrame();
    std::vector<std::uint32_t> colours;
    for (auto i = before; i < Device().Draws().size(); ++i) {
      colours.push_back(Device().Draws()[i].Vertex<engine::TScreenVertex>(0).Color);
    }
    EXPECT_EQ(colours, c.colours);
    const auto& eye = engine::Camera->Eye;
    if (c.page == mpMachineChooser) {
      const double t = static_cast<double>(c.tick);
      // The camera swings on two sine curves of different speed. At tick 0 the eye is at x 0 and y
      // 20; at 1571, close to half of pi seconds, x is near its limit of 150 and y is about 62.6.
      EXPECT_NEAR(eye.x, 150 * std::sin(t / 1000), 1e-3);
      EXPECT_NEAR(eye.y, 70 * std::sin(t / 2400) + 20, 1e-3);
      EXPECT_EQ(eye.z, -350);
      EXPECT_EQ(engine::Camera->LookAt.y, 55);
    } else {
      EXPECT_EQ(eye.x, 1);  // no machine, no camera move
    }
  }
}

TEST_F(Frames, SlidesCountDownAndEnd) {
  struct Case {
    const char* name;
    std::uint8_t count;
    bool closed;
    std::vector<std::string> trace;
    std::int64_t quit;
  };
  // Each slide but the last stands for 5 seconds and the last for 8, so three slides start at 10,
  // 5010 and 10010 ms and the program quits at 18010. A fourth adds 5000. After a close from the
  // window the first slide comes without transition or sound, while the later ones are unchanged.
  const std::vector<Case> cases{
      {"3/5/8", 3, false, {"10 slide 3 kind 2 p5", "5010 slide 2 kind 3 p6", "10010 slide 1 kind 3 p3"}, 18010},
      {"closed", 3, true, {"10 slide 3 kind 0", "5010 slide 2 kind 3 p6", "10010 slide 1 kind 3 p3"}, 18010},
      {"four",
       4,
       false,
       {"10 slide 4 kind 3 p6", "5010 slide 3 kind 2 p5", "10010 slide 2 kind 3 p6", "15010 slide 1 kind 3 p3"},
       23010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.closed);
    StartSlides(c.count, 5, 8, false);
    // The limit lies far beyond the latest quit at 23010 ms, so -1 can only mean that the slides
    // never ended.
    EXPECT_EQ(RunSlides(40000), c.quit);
    EXPECT_EQ(trace, c.trace);
  }
}

TEST_F(Frames, AHeldLastSlideWaitsForTheClose) {
  StartSlides(3, 5, 8, true);
  EXPECT_EQ(RunSlides(30000), -1);
  EXPECT_EQ(trace, (std::vector<std::string>{"10 slide 3 kind 2 p5", "5010 slide 2 kind 3 p6", "10010 slide 1 kind 3 p3"}));
  // From 18010 to 30000 ms there are about 1200 frames. The bound asks for 100 of them to sleep,
  // which leaves room for a change in when the waiting starts.
  EXPECT_GE(clock.slept, 500 * 100);  // 500 ms in every frame after 18 s
  // The last slide has already started and none is left to show, so the close quits directly.
  CloseFromWindow();
  EXPECT_EQ(QuitRequested, 1);
}

TEST_F(Frames, InputBringsTheNextSlideForward) {
  struct Case {
    const char* name;
    bool closed;
    std::function<void(Frames&, std::int64_t)> act;  // before the frame at t
    std::vector<std::string> trace;
  };
  // Compares for equality, so the click is set once and not again after the slides have used it
  // up. Frames come every 10 ms, so the time must be a multiple of 10.
  auto clickAt = [](std::int64_t at) {
    return [at](Frames&, std::int64_t t) {
      if (t == at) MouseState.LeftClick = 1;
    };
  };
  // A click acts at once, but not during a transition or in the frame in which a slide appears. A
  // key must be down in two frames running: held from 2000 it acts at 2010, while a tap of one
  // frame is ignored. The next slide then counts its full 5 seconds from the early start, as in
  // 2000 to 7000.
  const std::vector<Case> cases{
      {"click after the swing", false, clickAt(2000),
       {"10 slide 3 kind 2 p5", "2000 slide 2 kind 3 p6", "7000 slide 1 kind 3 p3"}},
      {"click without a transition", true, clickAt(500),
       {"10 slide 3 kind 0", "500 slide 2 kind 3 p6", "5500 slide 1 kind 3 p3"}},
      {"click as a switched slide comes", true, clickAt(10),
       {"10 slide 3 kind 0", "5010 slide 2 kind 3 p6", "10010 slide 1 kind 3 p3"}},
      {"click in a transition", false, clickAt(500),
       {"10 slide 3 kind 2 p5", "5010 slide 2 kind 3 p6", "10010 slide 1 kind 3 p3"}},
      {"escape tapped", false,
       [](Frames& f, std::int64_t t) { f.Key(kEscape, t == 2000); },
       {"10 slide 3 kind 2 p5", "5010 slide 2 kind 3 p6", "10010 slide 1 kind 3 p3"}},
      {"escape held", false,
       [](Frames& f, std::int64_t t) { f.Key(kEscape, t >= 2000 && t < 2020); },
       {"10 slide 3 kind 2 p5", "2010 slide 2 kind 3 p6", "7010 slide 1 kind 3 p3"}},
      {"space held", false,
       [](Frames& f, std::int64_t t) { f.Key(kSpace, t >= 2000 && t < 2020); },
       {"10 slide 3 kind 2 p5", "2010 slide 2 kind 3 p6", "7010 slide 1 kind 3 p3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.closed);
    // Clears keys and edges left by the case before, so that a key is not taken as already held.
    Key(kEscape, false);
    Key(kSpace, false);
    Menu.ReadKeyEdges();
    StartSlides(3, 5, 8, false);
    // Long enough for the third slide, at 10010 ms at the latest, and short enough to stop before
    // the earliest quit, at 5500 + 8000 = 13500.
    RunSlides(12000, [&](std::int64_t t) { c.act(*this, t); });
    EXPECT_EQ(trace, c.trace);
    // The click is used up even where it had no effect; otherwise it would skip a slide later on.
    EXPECT_EQ(MouseState.LeftClick, 0);
  }
}

// Only the picture for slide 1 in language 1 exists, so the other two requests give the name
// without a language suffix.
TEST_F(Frames, SlidePictureInTheLanguageFirst) {
  engine::SaveScrambledFile("GRAPHICS\\SPLASH1-1.R7G", platform::AsBytes("x"));
  EXPECT_EQ(SlidePicture(1, 1), "SPLASH1-1.R7G");
  EXPECT_EQ(SlidePicture(1, 0), "SPLASH1.R7G");
  EXPECT_EQ(SlidePicture(12, 1), "SPLASH12.R7G");
}

// Clicks still waiting when the slides begin are dropped. If one survived, slide 1 would come
// before 5010 ms.
TEST_F(Frames, PendingClicksDoNotSkipTheFirstSlide) {
  MouseState.LeftClick = MouseState.RightClick = MouseState.MiddleClick = 1;
  MusicTrack = 2;
  StartSlides(2, 5, 8, false);
  EXPECT_EQ(GameMode, gmExitSlides);
  EXPECT_EQ(MouseState.LeftClick + MouseState.RightClick + MouseState.MiddleClick, 0);
  EXPECT_EQ(MusicTrack, 0);
  RunSlides(6000);
  EXPECT_EQ(trace, (std::vector<std::string>{"10 slide 2 kind 3 p6", "5010 slide 1 kind 3 p3"}));
}

class Close : public Frames {
 protected:
  // The base set-up starts the engine and must run first. MachineList and MachineIndex have to be
  // in place before the definition is read, as they select the file.
  void SetUp() override {
    Frames::SetUp();
    testsupport::ResetGameState();
    engine::SaveScrambledFile("Machines\\LEVERTEST.txt",
                              platform::AsBytes(testsupport::MachineFixtureText("LEVERTEST.txt")));
    MachineList = {"LEVERTEST.txt"};
    MachineIndex = 0;
    game::ReadSelectedMachineDefinition();
    auto& s = MachineState;
    // The credit counter is caught halfway, at 100 on its way to 250, so a saved 250 proves that
    // the state was settled before it was written.
    s.Credit = 100;
    s.CreditTarget = 250;
    s.PlayState = 30;
    CurrentPage = mpGameStart;
    MusicTrack = 1;
    // With no slides configured a close quits at once; tests that want slides raise the count
    // themselves.
    ExitSlideCount = 0;
  }
  void TearDown() override {
    MachineList.clear();
    Frames::TearDown();
  }
  bool StateFileExists() { return platform::FileExists("MACHINES\\LEVERTEST.CFG"); }
};

TEST_F(Close, InAGameTheSettledStateIsSavedAndTheChooserIsCurrent) {
  GameMode = gmPlay;
  CompetitionMode = 0;
  CloseFromWindow();
  EXPECT_TRUE(StateFileExists());
  EXPECT_EQ(QuitRequested, 1);  // no slides
  EXPECT_EQ(ClosedFromWindow, 1);
  EXPECT_EQ(MusicTrack, 0);
  EXPECT_EQ(CurrentPage, mpMachineChooser);
  EXPECT_EQ(PreviousPage, mpGameStart);
  EXPECT_EQ(GameMode, gmMenu);
  // Wiped so that the 250 below can come only from the saved file.
  MachineState.Credit = 0;
  game::MainGame.LoadSaveMachineState(true);
  EXPECT_EQ(MachineState.Credit, 250);  // the target the counter was heading for
}

TEST_F(Close, NoFileIsWrittenInACompetitionASimulationOrTheSlides) {
  for (const std::uint8_t mode : {gmPlay, gmSimulation, gmExitSlides}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Set anew in each round because the close leaves the mode at gmExitSlides. Only play gets the
    // competition flag, so the other two modes must refuse to save on their own account.
    GameMode = mode;
    CompetitionMode = mode == gmPlay ? 1 : 0;
    ExitSlideCount = 2;
    CloseFromWindow();
    EXPECT_FALSE(StateFileExists());
    EXPECT_EQ(GameMode, gmExitSlides);
    // The first slide is due immediately, and because there are slides to show the quit is not
    // requested yet.
    EXPECT_EQ(SlideDueTick, FrameTick);
    EXPECT_EQ(QuitRequested, 0);
  }
}

TEST_F(Close, OnAMenuPageEverySoundStops) {
  GameMode = gmMenu;
  CurrentPage = mpSetup;
  sounds.Take();
  engine::MusicEngine->PlaySound(0, 3);
  engine::MusicEngine->PlaySound(0, 8);
  // Discards the log of the two starts, so that only what the close does to slots 3 and 8 is
  // looked at.
  sounds.Take();
  CloseFromWindow();
  EXPECT_EQ(CurrentPage, mpSetup);
  EXPECT_FALSE(StateFileExists());
  auto stops = sounds.Take();
  // Neither the order of the stops nor a repeated stop of one slot matters, so the log is sorted
  // and reduced to distinct entries.
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  EXPECT_EQ(stops, (std::vector<std::string>{"s3", "s8"}));
}

}  // namespace
