// The game frames run headless: what a running transition leaves out, the
// camera keys, leaving with ESC in every mode (files written or read back),
// the competition screens, the cursor colour and the lines a machine shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "game/u_LeaveGame.h"
#include "game/u_MachineDef.h"
#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/files.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "tests/support/frame_harness.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_fixtures.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace game;
using testsupport::FrameHarness;

// Key numbers as the harness takes them in Hold, Tap and Release. They equal the DirectInput scan
// codes, which number key positions and not characters, so 23 for kI has nothing to do with the
// letter's ASCII value.
constexpr int kEsc = 1, kSpace = 57, kShift = 42, kI = 23, kF9 = 67;
constexpr int kUp = 200, kPgUp = 201, kLeft = 203, kRight = 205, kDown = 208, kPgDn = 209;

class GameFrame : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetGameState(); }
  void TearDown() override {
    f.reset();
    testsupport::ResetGameState();
    shell::GameMode = shell::gmPlay;
  }
  // A machine selected and standing in `mode` on `page`.
  void Start(const char* machine, std::uint8_t mode, std::uint8_t page) {
    f.reset();  // one harness at a time: it owns the engine and the hooks
    f = std::make_unique<FrameHarness>();
    game::ReadMachineDefinition(testsupport::ShippedMachine(machine), machine);
    shell::MachineList = {machine};
    shell::MachineIndex = 0;
    testsupport::CalmWobble();
    auto& c = CameraOrbit;
    c.YawMin = -33, c.YawMax = 33, c.PitchMax = 17, c.PitchMin = -17, c.DistanceMax = 300, c.DistanceMin = 150;
    c.OrbitDistance = 200;
    shell::GameMode = mode;
    shell::CurrentPage = page;
    shell::LastMachineSound = 15;
    MachineState.CheatLine = 4;
    MachineState.LightSelected = 255;
  }
  std::string Path(const char* extension) const { return game::MachineFilePath(extension); }
  std::optional<std::string> FileBytes(const char* extension) const {
    const std::string p = Path(extension);
    if (!platform::FileExists(p)) return std::nullopt;
    return std::string(platform::AsText(platform::ReadWholeFile(p)));
  }
  // Saves a machine state file with the credit and empty lamps.
  void StoreState(std::int32_t credit) {
    auto& s = MachineState;
    const auto keep = s;
    s.Credit = s.CreditTarget = credit;
    s.SeriesLampLit.fill(0);
    s.SpecialLampLit.fill(0);
    MainGame.LoadSaveMachineState(false);
    s = keep;
  }
  // Start over a fresh machine folder holding a state with credit 1234; its bytes.
  std::optional<std::string> StartOverAStoredState(const char* machine, std::uint8_t mode, std::uint8_t page) {
    Start(machine, mode, page);
    std::filesystem::remove_all("MACHINES");
    StoreState(1234);
    return FileBytes(".CFG");
  }
  // A probe for the play tick: state 0 with its deadline passed moves on.
  static void ArmTickProbe() {
    MachineState.PlayState = 0;
    MachineState.MachineTimers[StateTimer] = 0;
  }
  static bool Ticked() { return MachineState.PlayState != 0; }

  // Declared before the harness and therefore destroyed after it, so the directory outlives
  // whatever the harness still uses in it.
  testsupport::TempDir dir_;
  std::unique_ptr<FrameHarness> f;
};

// ---- Transitions ---------------------------------------------------------------

struct TransitionCase {
  // Kind 0 starts no transition and is the control case: there the same held ESC and the same
  // clicks must take effect, which proves that the other kinds really hold them back.
  std::uint8_t mode, page, kind;
};
void PrintTo(const TransitionCase& c, std::ostream* os) {
  *os << "mode " << int{c.mode} << ", page " << int{c.page} << ", transition kind " << int{c.kind};
}

class TransitionFrames : public GameFrame, public ::testing::WithParamInterface<TransitionCase> {};

// Each case sets up input that would have visible results, runs one frame and then compares the
// complete list of recorded calls. An additional, missing or reordered drawing call fails the
// test, so a new call in a game frame has to be entered in the lists below.
TEST_P(TransitionFrames, OnlyTheDrawingRunsAndTheClicksStay) {
  const auto [mode, page, kind] = GetParam();
  Start("COMET.txt", mode, page);
  // With the hints on, HintPanel has to show up in the call list of a fade.
  shell::ShowHints = 1;
  ArmTickProbe();
  // One second is far longer than the single frame below, so the transition is still running when
  // the results are checked.
  if (kind != 0) screen::Effects->Start("NEXT.R7G", kind, 1000, 0, true);
  f->Hold(kEsc);  // would leave the game if the keys were polled
  f->Click(0);
  f->Click(1);
  shell::MouseState.MiddleClick = 1;
  f->Frame();
  EXPECT_EQ(shell::MouseState.MiddleClick, 1);  // no game frame consumes it
  if (kind == 0) {
    EXPECT_EQ(shell::GameMode, shell::gmMenu);
    EXPECT_EQ(shell::MouseState.LeftClick + shell::MouseState.RightClick, 0);
    return;
  }
  // ESC was down during the frame, yet the mode stands and the play state has not moved. Both
  // clicks are still waiting and can be handled once the transition is over.
  EXPECT_EQ(shell::GameMode, mode);
  EXPECT_FALSE(Ticked());
  EXPECT_EQ(shell::MouseState.LeftClick, 1);
  EXPECT_EQ(shell::MouseState.RightClick, 1);
  // A fade still draws the machine and uses the normal game cursor. For the other kinds the only
  // recorded call is the menu cursor, so neither the machine nor the hints are drawn.
  if (kind == screen::trFade) {
    // The machine is drawn under the fading texts.
    const std::vector<std::string> want{"HintPanel", "RenderMachine", FrameHarness::CursorCall(FrameHarness::kCursor),
                                        "UpdateHover"};
    EXPECT_EQ(f->calls, want);
  } else {
    const std::vector<std::string> want{FrameHarness::CursorCall(FrameHarness::kMenuCursor)};
    EXPECT_EQ(f->calls, want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllFramesAndKinds, TransitionFrames,
    ::testing::Values(TransitionCase{shell::gmPlay, shell::mpGameStart, 0}, TransitionCase{shell::gmPlay, shell::mpGameStart, 1},
                      TransitionCase{shell::gmPlay, shell::mpGameStart, 2}, TransitionCase{shell::gmPlay, shell::mpGameStart, 3},
                      TransitionCase{shell::gmPlay, shell::mpGameStart, 4},
                      TransitionCase{shell::gmLikelihood, shell::mpLikelihoodRun, 0},
                      TransitionCase{shell::gmLikelihood, shell::mpLikelihoodRun, 1},
                      TransitionCase{shell::gmLikelihood, shell::mpLikelihoodRun, 4},
                      TransitionCase{shell::gmSimulation, shell::mpSimulation, 0},
                      TransitionCase{shell::gmSimulation, shell::mpSimulation, 3},
                      TransitionCase{shell::gmSimulation, shell::mpSimulation, 4}),
    [](const auto& info) {
      return "Mode" + std::to_string(info.param.mode) + "Kind" + std::to_string(info.param.kind);
    });

TEST_F(GameFrame, APictureChangeThatEndsStartsTheFollowUpFadeAndTheNextFramePlays) {
  Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
  screen::PageEffect.FollowUpKind = screen::trFade;
  screen::PageEffect.FollowUpDuration = 300;
  screen::Effects->Start("NEXT.R7G", screen::trCrossFade, 50, 0, true);
  // Seven frames reach 60 ms because the first one stands at 0 and each further one adds 10. The
  // cross-fade of 50 ms is over by then and the follow-up from PageEffect has replaced it in the
  // same frame.
  f->Frames(7);  // 60 ms: the cross-fade has ended in the last frame
  EXPECT_EQ(screen::TransitionKind, screen::trFade);
  // Armed after the cross-fade, so a tick seen at the end belongs to the follow-up part. Forty
  // frames of 10 ms make 400 ms, enough for the 300 ms fade and some play frames behind it.
  ArmTickProbe();
  f->Frames(40);
  EXPECT_EQ(screen::TransitionKind, 0);
  EXPECT_TRUE(Ticked());
}

// ---- Free play ------------------------------------------------------------------

TEST_F(GameFrame, ThePreviousPollFlagsComeFromBeforeThisFramesPoll) {
  // The flags are copied before the new input is read and so lag one frame behind. Pressed in
  // frame one they read 0, released in frame two they read 1, and in frame three they are back at
  // 0. Code that compares flag and current input to find a fresh press depends on this order.
  Start("CROWN.txt", shell::gmPlay, shell::mpGameStart);
  f->Hold(kKeyReturn);
  f->HoldButton(1);
  f->Hold(kKeyF1 + 4);
  f->Frame();
  EXPECT_EQ(ReturnKeyWasDown + MouseButtonWasDown + CoinKeyWasDown, 0);
  f->Release(kKeyReturn);
  f->ReleaseButton(1);
  f->Release(kKeyF1 + 4);
  f->Frame();
  EXPECT_EQ(ReturnKeyWasDown, 1);
  EXPECT_EQ(MouseButtonWasDown, 1);
  EXPECT_EQ(CoinKeyWasDown, 1);
  f->Frame();
  EXPECT_EQ(ReturnKeyWasDown + MouseButtonWasDown + CoinKeyWasDown, 0);
}

TEST_F(GameFrame, TheCursorTakesTheOtherColourOverAClickablePart) {
  struct Case {
    const char* machine;
    std::uint8_t mode;
    int pick;          // -1 none
    // Points into the global MachineState, so the flag can be set before the frame and cleared
    // again after it through the same pointer.
    std::uint8_t* over;  // a pointer flag, or null
    std::uint8_t nudges;
    bool alt;
  };
  auto& s = MachineState;
  // Pick 12 counts as clickable only while nudges are available, pick 19 not even then. In
  // likelihood mode 25, 26 and 28 change the cursor but 29 and 3 do not, and pick 25 does nothing
  // in simulation mode.
  const Case cases[] = {
      {"CROWN.txt", shell::gmPlay, -1, nullptr, 0, false}, {"CROWN.txt", shell::gmPlay, 0, nullptr, 0, true},
      {"CROWN.txt", shell::gmPlay, 7, nullptr, 0, true},   {"CROWN.txt", shell::gmPlay, 12, nullptr, 0, false},
      {"CROWN.txt", shell::gmPlay, 12, nullptr, 3, true},  {"CROWN.txt", shell::gmPlay, 19, nullptr, 3, false},
      {"CROWN.txt", shell::gmPlay, -1, &s.PointerOverLever, 0, true},
      {"CROWN.txt", shell::gmPlay, -1, &s.PointerOverCoinSlot, 0, true},
      {"CROWN.txt", shell::gmPlay, -1, &s.PointerOverCashOut, 0, true},
      {"CROWN.txt", shell::gmPlay, -1, &s.PointerOverPlayCoin, 0, true},
      {"COMET.txt", shell::gmLikelihood, 25, nullptr, 0, true}, {"COMET.txt", shell::gmLikelihood, 26, nullptr, 0, true},
      {"COMET.txt", shell::gmLikelihood, 28, nullptr, 0, true}, {"COMET.txt", shell::gmLikelihood, 29, nullptr, 0, false},
      {"COMET.txt", shell::gmLikelihood, 3, nullptr, 0, false}, {"COMET.txt", shell::gmSimulation, 25, nullptr, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " mode " + std::to_string(c.mode) + " pick " + std::to_string(c.pick));
    Start(c.machine, c.mode, c.mode == shell::gmLikelihood ? shell::mpLikelihoodRun : shell::mpGameStart);
    LikelihoodState.RunNumber = 10;
    s.PickFlags = {};
    if (c.pick >= 0) s.PickFlags[static_cast<std::size_t>(c.pick)] = 1;
    if (c.over != nullptr) *c.over = 1;
    NudgeState.MaxNudges = c.nudges;
    f->Frame();
    EXPECT_TRUE(f->Called(FrameHarness::CursorCall(c.alt ? FrameHarness::kAltCursor : FrameHarness::kCursor)));
    // The next Start does not wipe the whole machine state. A flag or nudge count left standing
    // would give the following case the other colour for the wrong reason.
    if (c.over != nullptr) *c.over = 0;
    NudgeState.MaxNudges = 0;
  }
}

TEST_F(GameFrame, ADiscMachineShowsItsLinesOnlyWhenReadyWithoutCredit) {
  struct Case {
    std::uint8_t state;
    std::int32_t credit, target;
    bool lines;
  };
  // Credit 10 shows the lines and credit 20 no longer does, so the limit for this machine lies
  // between them. The dsDebit row has the credit of the first row and differs only in the state,
  // which shows that both conditions are needed.
  const Case cases[] = {{dsReady, 10, 10, true},   {dsReady, 0, 0, true},    {dsReady, 500, 500, false},
                        {dsDebit, 10, 10, false},  {dsReady, 20, 20, false}};
  Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credit);
    auto& s = MachineState;
    s.PlayState = c.state;
    // A deadline 100 seconds ahead keeps the play tick from leaving the chosen state during the
    // frame. Other tests here use the same trick.
    s.MachineTimers[StateTimer] = f->Now() + 100000;
    s.Credit = c.credit;
    s.CreditTarget = c.target;
    f->Frame();
    EXPECT_EQ(f->Called("DrawLines"), c.lines);
    // Holds for a disc machine whether its lines show or not. The lever machine in the next test
    // does call UpdateHover.
    EXPECT_FALSE(f->Called("UpdateHover"));
  }
}

TEST_F(GameFrame, AMoneyModeLeverMachineWithoutCreditForTheBetShowsTheHelpLines) {
  Start("CROWN.txt", shell::gmPlay, shell::mpGameStart);
  auto& s = MachineState;
  s.MoneyMode = 1;
  // 50 does not cover the bet of 100, and credit and target are equal so that no counting is under
  // way.
  s.Credit = s.CreditTarget = 50;
  s.Bet = 100;
  s.PlayState = lsReady;
  s.MachineTimers[StateTimer] = f->Now() + 100000;
  // Emptied before each frame, so the text afterwards tells whether this very frame wrote the
  // line.
  screen::MenuLines[1] = {};
  f->Frame();
  EXPECT_EQ(screen::MenuLines[1].Text, "F1 - F5: INSERT MONEY");
  EXPECT_TRUE(f->Called("DrawLines"));
  EXPECT_TRUE(f->Called("UpdateHover"));
  // Covered by the credit: the help lines are not set again.
  s.Credit = s.CreditTarget = 500;
  screen::MenuLines[1] = {};
  f->Frame();
  EXPECT_EQ(screen::MenuLines[1].Text, "");
  // A coin that covers the bet put the statistics up; while the credit counts
  // up to it the screen stays dimmed but the help lines do not come back.
  s.Credit = 50;
  s.CreditTarget = 450;
  // Holds the count at 50, still below the bet of 100, while the target of 450 covers it. That the
  // line stays empty proves that the help lines go by the target and not by the credit shown.
  s.MachineTimers[CreditNextStep] = f->Now() + 100000;
  screen::MenuLines[1] = {};
  f->Frame();
  EXPECT_EQ(s.Credit, 50);
  EXPECT_EQ(screen::MenuLines[1].Text, "");
}

TEST_F(GameFrame, TheFrameCounterKey) {
  Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
  f->Hold(kShift);
  f->Frame();
  EXPECT_EQ(shell::ShowFps, 0);
  f->Hold(kI);
  f->Frame();
  EXPECT_EQ(shell::ShowFps, 1);
  f->Release(kI);
  f->Frame();  // Shift alone keeps it
  EXPECT_EQ(shell::ShowFps, 1);
  EXPECT_TRUE(f->Called("Fps"));
  f->Release(kShift);
  f->Frame();
  EXPECT_EQ(shell::ShowFps, 0);
}

// ---- Camera ------------------------------------------------------------------------

TEST_F(GameFrame, CameraKeys) {
  struct Case {
    const char* name;
    const char* machine;
    std::vector<int> keys;
    std::int32_t wheel;
    float yaw, pitch, distance;  // before
    int frames;                  // of 100 ms
    float wantYaw, wantPitch, wantDistance;
  };
  // In a 100 ms frame the arrows turn by 5 degrees and the page keys move by 9, so five frames of
  // page down give 200 + 45 = 245. The wheel adds a fifth of its value: 1000 would lead to 400 and
  // stops at 300. F9 moves 15 degrees and 29 units per frame towards its goal and is not held by
  // the usual limits on the way: from 100 it reaches 129, still below DistanceMin, and a pitch of
  // 25 above PitchMax stays on a lever machine.
  const Case cases[] = {
      {"right stops at YawMax", "COMET.txt", {kRight}, 0, 30, 0, 200, 10, 33, 0, 200},
      {"left stops at YawMin", "COMET.txt", {kLeft}, 0, -30, 0, 200, 10, -33, 0, 200},
      {"up and down clamp", "COMET.txt", {kUp}, 0, 0, 10, 200, 10, 0, 17, 200},
      {"down", "COMET.txt", {kDown}, 0, 0, 0, 200, 2, 0, -10, 200},
      {"F9 lever: pitch rises to 17", "CROWN.txt", {kF9}, 0, 20, 10, 200, 10, 0, 17, 300},
      {"F9 lever: a higher pitch stays", "CROWN.txt", {kF9}, 0, -20, 25, 290, 1, -5, 25, 300},
      {"F9 disc: pitch back to 0", "COMET.txt", {kF9}, 0, -20, -5, 200, 10, 0, 0, 300},
      {"F9 disc: one step", "COMET.txt", {kF9}, 0, 20, 30, 100, 1, 5, 15, 129},
      {"wheel 120 adds 24", "COMET.txt", {}, 120, 0, 0, 200, 1, 0, 0, 224},
      {"wheel clamps high", "COMET.txt", {}, 1000, 0, 0, 200, 1, 0, 0, 300},
      {"wheel clamps low", "COMET.txt", {}, -1000, 0, 0, 200, 1, 0, 0, 150},
      {"page up not below min", "COMET.txt", {kPgUp}, 0, 0, 0, 200, 10, 0, 0, 150},
      {"page down", "COMET.txt", {kPgDn}, 0, 0, 0, 200, 5, 0, 0, 245},
      {"all keys in one frame", "COMET.txt", {kRight, kUp, kPgDn}, 0, 0, 0, 200, 1, 5, 5, 209},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.machine, shell::gmPlay, shell::mpGameStart);
    f->frameMs = 100;
    auto& o = CameraOrbit;
    o.OrbitYaw = c.yaw, o.OrbitPitch = c.pitch, o.OrbitDistance = c.distance;
    for (int k : c.keys) f->Hold(k);
    // Given once before the first frame, so the wheel acts in one frame only, whatever the frame
    // count of the case.
    f->Wheel(c.wheel);
    f->Frames(c.frames);
    EXPECT_NEAR(o.OrbitYaw, c.wantYaw, 1e-3);
    EXPECT_NEAR(o.OrbitPitch, c.wantPitch, 1e-3);
    EXPECT_NEAR(o.OrbitDistance, c.wantDistance, 1e-3);
  }
}

TEST_F(GameFrame, AnglesWrapAtHalfATurnBeforeTheyAreClamped) {
  Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
  f->frameMs = 100;
  auto& o = CameraOrbit;
  // Opened far beyond half a turn so that only the wrap can act. 178 + 5 = 183 becomes -177, and
  // -178 - 5 = -183 becomes 177.
  o.YawMin = o.PitchMin = -400;
  o.YawMax = o.PitchMax = 400;
  o.OrbitYaw = 178;
  o.OrbitPitch = -178;
  f->Hold(kRight);
  f->Hold(kDown);
  f->Frame();
  EXPECT_NEAR(o.OrbitYaw, -177, 1e-3);
  EXPECT_NEAR(o.OrbitPitch, 177, 1e-3);
}

// ---- Leaving with ESC -----------------------------------------------------------------

TEST_F(GameFrame, EscInFreePlaySettlesTheCountersSavesAndOpensTheChooser) {
  Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
  auto& s = MachineState;
  s.Credit = 500;
  s.CreditTarget = 700;
  s.SpecialGamesCurrent = 1;
  s.SpecialGamesTarget = 3;
  s.SpecialGamesPending = 2;
  s.PlayState = dsStopMiddle;
  s.ReelSpinning = {1, 1, 1, 0, 0};
  s.RiskPosition = 3;
  s.ReelLamps = {1, 1, 1, 1};
  ReelSpinAnim[1].SwingsLeft = 4;
  PlayLooping(sndSpinLoop);
  ASSERT_TRUE(SlotPlaying(sndSpinLoop));
  f->Tap(kEsc);
  EXPECT_FALSE(SlotPlaying(sndSpinLoop));
  EXPECT_EQ(s.Credit, 700);
  EXPECT_EQ(s.SpecialGamesCurrent, 3);
  EXPECT_EQ(s.SpecialGamesPending, 0);
  EXPECT_EQ(s.PlayState, 0);
  EXPECT_EQ(s.ReelSpinning, (std::array<std::uint8_t, 5>{}));
  EXPECT_EQ(s.RiskPosition, 0);
  EXPECT_EQ(s.ReelLamps, (std::array<std::uint8_t, 4>{}));
  EXPECT_EQ(ReelSpinAnim[1].SwingsLeft, 0);
  EXPECT_EQ(shell::GameMode, shell::gmMenu);
  EXPECT_EQ(shell::CurrentPage, shell::mpMachineChooser);
  EXPECT_EQ(shell::PreviousPage, shell::mpGameStart);
  EXPECT_TRUE(f->Called("BuildPage 49"));
  EXPECT_FALSE(f->Called("DrawLines"));  // the game lines are not drawn once left
  const auto lines = testsupport::ReadList(Path(".CFG"));
  EXPECT_EQ(lines.at(0), "700");
  EXPECT_EQ(lines.at(1), "3");
  EXPECT_FALSE(FileBytes(".HI"));
  EXPECT_FALSE(f->Frame());  // the menu frame is not ours
}

TEST_F(GameFrame, EscByMode) {
  struct Case {
    const char* name;
    const char* machine;
    std::uint8_t mode, page;
    bool competition, newHiscore, bestBalance, cheats;
    // What happens to the stored state (credit 1234 before) and the hiscore.
    bool stateWritten;
    std::int32_t creditAfter;
    const char* hiscoreFile;  // written, or null
  };
  const Case cases[] = {
      {"competition without a hiscore", "COMET.txt", shell::gmPlay, shell::mpGameStart, true, false, false, false, false, 1234, nullptr},
      {"competition with a new hiscore", "COMET.txt", shell::gmPlay, shell::mpGameStart, true, true, false, false, false, 1234, ".HI"},
      {"lever machine with a new best balance", "CROWN.txt", shell::gmPlay, shell::mpGameStart, false, false, true, false, true, 77, ".SHI"},
      {"a best balance means nothing on a disc machine", "COMET.txt", shell::gmPlay, shell::mpGameStart, false, false, true, false, true, 77, nullptr},
      {"likelihood", "COMET.txt", shell::gmLikelihood, shell::mpLikelihoodSetup, false, false, false, false, true, 77, nullptr},
      {"simulation reads the state back", "COMET.txt", shell::gmSimulation, shell::mpSimulation, false, false, false, false, false, 1234, nullptr},
      {"simulation, then the cheat list", "COMET.txt", shell::gmSimulation, shell::mpSimulation, false, false, false, true, false, 4321, nullptr},
      {"a cheat list keeps the state file", "COMET.txt", shell::gmPlay, shell::mpGameStart, false, false, false, true, false, 4321, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = StartOverAStoredState(c.machine, c.mode, c.page);
    auto& s = MachineState;
    if (c.cheats) {
      platform::WriteFileAtomic(Path(".cht"), platform::AsBytes(std::string("4321\r\n0\r\nFFFFFFFFFFFF\r\n") +
                                                                std::string(40, 'F') + "\r\n"));
      if (c.mode == shell::gmPlay) MainGame.LoadCheatList();
    }
    s.Credit = s.CreditTarget = 77;
    s.SpecialLampLit[3] = 1;
    CompetitionMode = c.competition ? 1 : 0;
    CompetitionNewHiscore = c.newHiscore ? 1 : 0;
    CompetitionPoints = 9100;
    NewBestBalance = c.bestBalance ? 1 : 0;
    BestBalance = 5000;
    f->Tap(kEsc);
    EXPECT_EQ(shell::GameMode, shell::gmMenu);
    EXPECT_EQ(shell::CurrentPage, shell::mpMachineChooser);
    EXPECT_EQ(s.Credit, c.creditAfter);
    if (c.stateWritten) {
      EXPECT_NE(FileBytes(".CFG"), before);
    } else {
      EXPECT_EQ(FileBytes(".CFG"), before);
    }
    EXPECT_EQ(FileBytes(".HI").has_value(), c.hiscoreFile != nullptr && std::string(c.hiscoreFile) == ".HI");
    EXPECT_EQ(FileBytes(".SHI").has_value(), c.hiscoreFile != nullptr && std::string(c.hiscoreFile) == ".SHI");
    EXPECT_EQ(s.CheatActive, c.cheats ? 1 : 0);
    if (!c.cheats) {
      EXPECT_EQ(s.SpecialLampLit[3], c.stateWritten ? 1 : 0);
    }
  }
}

// The BACK lines and the close go through the same leave routine as ESC; each
// way out keeps what its mode keeps.
TEST_F(GameFrame, EveryWayOutByModeSavesReadsOrLeavesTheStateAndKeepsABeatenHiscore) {
  using enum TStateFile;
  struct Case {
    const char* name;
    const char* machine;
    std::uint8_t mode, page;
    TWayOut way;
    bool competition, beaten;
    TStateFile state;
    const char* hiscoreFile;  // written when beaten
    std::uint8_t pageAfter;
  };
  constexpr std::uint8_t kChooser = shell::mpMachineChooser;
  const Case cases[] = {
      {"close in free play", "CROWN.txt", shell::gmPlay, shell::mpGameStart, TWayOut::Close, false, true, Saved, ".SHI", kChooser},
      {"close in a competition", "COMET.txt", shell::gmPlay, shell::mpGameStart, TWayOut::Close, true, true, ReadBack, ".HI", kChooser},
      {"close in the calculation", "COMET.txt", shell::gmLikelihood, shell::mpLikelihoodRun, TWayOut::Close, false, false, Saved, nullptr, kChooser},
      {"BACK from the calculation", "COMET.txt", shell::gmLikelihood, shell::mpLikelihoodSetup, TWayOut::BackLine, false, false, Untouched, nullptr, shell::mpLikelihoodSetup},
      {"close in the simulation", "COMET.txt", shell::gmSimulation, shell::mpSimulation, TWayOut::Close, false, false, Untouched, nullptr, kChooser},
      {"BACK from the simulation", "COMET.txt", shell::gmSimulation, shell::mpSimulation, TWayOut::BackLine, false, false, ReadBack, nullptr, shell::mpSimulation},
      {"close during the exit slides", "CROWN.txt", shell::gmExitSlides, 0, TWayOut::Close, false, false, Untouched, nullptr, kChooser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = StartOverAStoredState(c.machine, c.mode, c.page);
    auto& s = MachineState;
    s.Credit = s.CreditTarget = 77;
    s.PlayState = 3;
    CompetitionMode = c.competition ? 1 : 0;
    CompetitionNewHiscore = c.beaten && c.competition ? 1 : 0;
    CompetitionPoints = 9100;
    NewBestBalance = c.beaten && !c.competition ? 1 : 0;
    BestBalance = 5000;
    LeaveGame(c.way);
    EXPECT_EQ(shell::GameMode, shell::gmMenu);
    EXPECT_EQ(shell::CurrentPage, c.pageAfter);
    EXPECT_FALSE(f->Called("BuildPage 49")) << "the click pass or the exit slides build the next page";
    EXPECT_EQ(s.PlayState, c.mode == shell::gmExitSlides ? 3 : 0) << "the running game is settled";
    EXPECT_EQ(s.Credit, c.state == ReadBack ? 1234 : 77);
    if (c.state == Saved) {
      EXPECT_EQ(testsupport::ReadList(Path(".CFG")).at(0), "77");
    } else {
      EXPECT_EQ(FileBytes(".CFG"), before);
    }
    if (c.hiscoreFile == nullptr) {
      EXPECT_FALSE(FileBytes(".HI").has_value());
      EXPECT_FALSE(FileBytes(".SHI").has_value());
    } else {
      ASSERT_TRUE(FileBytes(c.hiscoreFile).has_value()) << "the beaten hiscore was dropped";
      EXPECT_EQ(testsupport::ReadList(Path(c.hiscoreFile)).at(c.competition ? 2 : 0), c.competition ? "9100" : "5000");
    }
  }
}

TEST_F(GameFrame, SpaceAndEscTogetherCloseTheRulesAndLeave) {
  Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
  CompetitionMode = CompetitionIntro = 1;
  screen::Effects->Start("NEXT.R7G", screen::trFade, 1000, 0, true);
  // A running transition would keep the keys from being polled, and the held ESC would have no
  // effect in this frame.
  screen::TransitionKind = 0;  // dropped by SPACE in any case
  f->Hold(kSpace);
  f->Hold(kEsc);
  f->Frame();
  EXPECT_EQ(CompetitionIntro, 0);
  EXPECT_EQ(shell::GameMode, shell::gmMenu);
  // The order counts: closing the rules builds page 50 first, then leaving builds the chooser,
  // page 49. The other way round the player would end on a game page in menu mode.
  const std::vector<std::string> builds{"BuildPage 50", "BuildPage 49"};
  std::vector<std::string> got;
  for (const auto& c : f->calls) {
    if (c.starts_with("BuildPage")) got.push_back(c);
  }
  EXPECT_EQ(got, builds);
}

TEST_F(GameFrame, SpaceEndsTheRulesAndDropsARunningTransition) {
  Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
  CompetitionMode = CompetitionIntro = 1;
  // Armed once for both frames. The first one must not tick, so the state is still 0 and the probe
  // still set when SPACE is pressed.
  ArmTickProbe();
  f->Frame();
  EXPECT_FALSE(Ticked());  // the machine waits for the rules
  EXPECT_EQ(f->Count("DrawLines"), 1);
  f->onClicks = [] {};
  f->Hold(kSpace);
  f->Frame();
  EXPECT_EQ(CompetitionIntro, 0);
  EXPECT_EQ(shell::HoveredLine, 1);
  EXPECT_TRUE(f->Called("BuildPage 50"));
  // The machine already runs in the frame that closes the rules, not one frame later.
  EXPECT_TRUE(Ticked());
}

// ---- Competition screens --------------------------------------------------------------

TEST_F(GameFrame, CompetitionLinesInBothLanguages) {
  struct Case {
    std::uint8_t language;
    bool running;
    std::uint8_t state;
    std::int32_t credit;
    std::uint16_t points, hiscore;
    const char *line1, *line2, *line3;  // null: not written
    bool passes;  // hover and click pass over the BACK line
  };
  const std::string b24(24, ' ');
  const Case cases[] = {
      {0, true, dsStopLeft, 100, 9020, 0, " GAME NO: 7", " POINTS: 9020", nullptr, false},
      {1, true, dsStopLeft, 100, 9020, 0, " SPIEL NR: 7", " PUNKTE: 9020", nullptr, false},
      {0, false, dsStopLeft, 10, 9020, 0, " GAME NO: 7 (LAST GAME).....       ", nullptr, nullptr, false},
      {1, false, dsStopLeft, 10, 9020, 0, " SPIEL NR: 7 (LETZES SPIEL).....   ", nullptr, nullptr, false},
      {0, false, dsReady, 10, 9020, 9000, " POINTS: 9020", " HISCORE POINTS: 9000", " CONGRATULATIONS! NEW HISCORE!!", true},
      {1, false, dsReady, 10, 9020, 9000, " PUNKTE: 9020", " REKORD-PUNKTE: 9000", " GRATULATION! NEUER REKORD!!", true},
      {0, false, dsReady, 10, 9000, 9000, " POINTS: 9000", " HISCORE POINTS: 9000", " NO NEW HISCORE...", true},
      {1, false, dsReady, 10, 8000, 9000, " PUNKTE: 8000", " REKORD-PUNKTE: 9000", " KEIN NEUER REKORD...", true},
  };
  // The third line is filled up to a total width instead of getting a fixed number of blanks. An
  // English text for a new hiscore is padded to 53 characters, one for a missed hiscore to 54.
  const std::size_t widths[2][2] = {{54, 53}, {51, 50}};  // by language: no new hiscore, new hiscore
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line1));
    Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
    shell::Language = c.language;
    auto& s = MachineState;
    s.PlayState = c.state;
    s.MachineTimers[StateTimer] = f->Now() + 100000;
    s.Credit = s.CreditTarget = c.credit;
    CompetitionMode = 1;
    CompetitionRunning = c.running ? 1 : 0;
    CompetitionGameNo = 7;
    CompetitionPoints = c.points;
    HiscorePoints = c.hiscore;
    // The marker survives in each line that the frame does not write, which is what a null in the
    // table stands for.
    for (int i = 1; i <= 3; ++i) screen::MenuLines[i].Text = "x";
    f->Frame();
    // The last-game text brings its own trailing blanks and is compared as it stands. The first
    // line in the other cases gets 24 blanks appended.
    const bool padded24 = c.line3 != nullptr || c.running;
    EXPECT_EQ(screen::MenuLines[1].Text, padded24 ? c.line1 + b24 : std::string(c.line1));
    EXPECT_EQ(screen::MenuLines[2].Text, c.line2 ? c.line2 + b24 : std::string("x"));
    if (c.line3 != nullptr) {
      // Only more points make a new hiscore: 9020 against 9000 does, 9000 against 9000 does not.
      const bool beaten = c.points > c.hiscore;
      std::string want = c.line3;
      want.resize(widths[c.language][beaten ? 1 : 0], ' ');
      EXPECT_EQ(screen::MenuLines[3].Text, want);
      EXPECT_EQ(CompetitionNewHiscore, beaten ? 1 : 0);
    } else {
      EXPECT_EQ(screen::MenuLines[3].Text, "x");
    }
    EXPECT_TRUE(f->Called("DrawLines"));
    EXPECT_EQ(f->Called("HandleClicks"), c.passes);
  }
}

TEST_F(GameFrame, TheCompetitionEndsReadyWithoutCreditAndTheHiscoreSoundPlaysOnce) {
  Start("COMET.txt", shell::gmPlay, shell::mpGameStart);
  auto& s = MachineState;
  CompetitionMode = CompetitionRunning = 1;
  CompetitionPoints = 9100;
  HiscorePoints = 9000;
  s.PlayState = dsReady;
  s.MachineTimers[StateTimer] = f->Now() + 100000;
  // The limit itself: a credit equal to the cost still pays for a game, so the competition goes
  // on. Ten less ends it, and that rest becomes the final money.
  s.Credit = s.CreditTarget = s.CostPerGame;  // still one game
  f->Frame();
  EXPECT_EQ(CompetitionRunning, 1);
  s.Credit = s.CreditTarget = s.CostPerGame - 10;
  f->Frame();
  EXPECT_EQ(CompetitionRunning, 0);
  EXPECT_EQ(s.PayoutRequested, 1);
  EXPECT_EQ(CompetitionFinalMoney, s.CostPerGame - 10);
  EXPECT_FALSE(SlotPlaying(1));  // the result shows from the next frame
  f->Frame();
  EXPECT_TRUE(SlotPlaying(1));
  EXPECT_EQ(CompetitionNewHiscore, 1);
  // Stopped by hand, because a sound that is merely still playing could not be told from one
  // started again by the next frame.
  StopSlot(1);
  f->Frame();
  EXPECT_FALSE(SlotPlaying(1));
}

}  // namespace
