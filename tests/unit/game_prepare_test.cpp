// The game's start-up defaults, the loading of the selected machine, the
// picture behind the machine, the game camera and the reset of a new game.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_camera.h"
#include "game/u_LeaveGame.h"
#include "game/u_MainGame.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"
#include "tests/support/effects_log.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_harness.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace game;

class Prepare : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    shell::MachineList = {"COMET.txt", "CROWN.txt"};
    shell::MachineIndex = 0;
    shell::HoveredLine = 0;
    screen::TransitionKind = 0;
    screen::BackgroundName.clear();
  }
  // Effects and camera are globals that some tests create, so they are released here or they would
  // reach into the next test.
  void TearDown() override {
    screen::Effects.reset();
    engine::Camera.reset();
    shell::MachineList.clear();
  }
};

TEST_F(Prepare, ProgramStartDefaults) {
  // Set to other values first, since a zero found after InitDefaults would otherwise prove
  // nothing.
  CameraOrbit.SavedYaw = 5;
  MachineState.SpinAngle = 2;
  MachineState.CheatList = {"x"};
  ProtocolsOn = 1;
  MainGame.InitDefaults();
  const auto& o = CameraOrbit;
  // The saved camera values are whole thousandths, so 300000 means a distance of 300, equal to
  // DistanceMax below.
  EXPECT_EQ(o.SavedDistance, 300000);
  EXPECT_EQ(o.SavedYaw, 0);
  EXPECT_EQ(std::vector<float>({o.PitchMax, o.PitchMin, o.YawMin, o.YawMax, o.DistanceMax, o.DistanceMin}),
            std::vector<float>({17, -17, -33, 33, 300, 150}));
  EXPECT_EQ(MachineState.SpinAngle, 0);
  EXPECT_TRUE(MachineState.CheatList.empty());
  EXPECT_EQ(ProtocolsOn, 0);
  EXPECT_EQ(SceneLight.LightDirection, (std::array<float, 3>{2.3f, -45.9f, 6.0f}));
  EXPECT_EQ(SceneLight.DiffuseColour, (std::array<float, 4>{1, 1, 1, 0}));
  EXPECT_EQ(SceneLight.AmbientColour, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0}));
}

TEST_F(Prepare, AnIndexBeyondTheListLoadsTheFirstMachine) {
  testsupport::TempDir dir;
  // The contents are chosen for the test and not by the machine's name: COMET gets a lever
  // definition and CROWN a disc definition. IsLeverMachine then tells which of the two files was
  // read.
  engine::SaveScrambledFile("Machines\\COMET.txt", platform::AsBytes(testsupport::MachineFixtureText("LEVERTEST.txt")));
  engine::SaveScrambledFile("Machines\\CROWN.txt", platform::AsBytes(testsupport::MachineFixtureText("DISCTEST.txt")));
  // Everything either machine must have, in full quality.
  shell::TextureQuality = 0;
  shell::MaxTextureWidth = 2048;
  testsupport::WriteMachineAssets("COMET", true);
  testsupport::WriteMachineAssets("CROWN", false);
  // With two entries, 2 is the first index past the end. It must fall back to 0 and be stored that
  // way, while the valid index 1 further down is kept.
  shell::MachineIndex = 2;
  MainGame.LoadSelectedMachine();
  EXPECT_EQ(shell::MachineIndex, 0);
  EXPECT_EQ(MachineState.IsLeverMachine, 1);  // the first entry's definition
  shell::MachineIndex = 1;
  MainGame.LoadSelectedMachine();
  EXPECT_EQ(shell::MachineIndex, 1);
  EXPECT_EQ(MachineState.IsLeverMachine, 0);
}

TEST_F(Prepare, PreviewPictureBehindTheMachine) {
  struct Case {
    std::uint8_t neutral;
    bool ownPicture;
    const char* shown;
  };
  // The machine's own picture is taken if it exists, otherwise the general wall picture. The
  // neutral setting wins over both, which is why the last case supplies an own picture as well.
  for (const Case c : {Case{0, true, "GRAPHICS\\COMET.R7G"}, Case{0, false, "GRAPHICS\\000WAL.R7G"},
                       Case{1, true, "GRAPHICS\\NEUTRAL.R7G"}}) {
    SCOPED_TRACE(c.shown);
    // A new directory for each case, so the picture written for the first one is not found in the
    // second.
    testsupport::TempDir dir;
    if (c.ownPicture) engine::SaveScrambledFile("GRAPHICS\\COMET.R7G", platform::AsBytes("x"));
    testsupport::PictureLog log;
    screen::Effects = std::make_unique<screen::TEffects>(log);
    screen::BackgroundName.clear();
    MachineState.NeutralPreview = c.neutral;
    screen::PageEffect = {screen::trRollIn, 4, 700, 350};
    MainGame.ShowMachinePreview();
    EXPECT_EQ(log.loads, std::vector<std::string>{c.shown});
    EXPECT_EQ(screen::TransitionKind, screen::trRollIn);
    EXPECT_EQ(screen::TransitionDuration, 700u);
    EXPECT_EQ(screen::Effects->Sound, 0);
    // The effects report to the log of this round, which is destroyed at the end of the loop body.
    // They have to go before it.
    screen::Effects.reset();
  }
}

TEST_F(Prepare, CameraFromTheSavedValues) {
  // An empty device pointer is enough, because the test only reads the eye, the target and the
  // view matrix.
  engine::Camera = std::make_unique<engine::TCamera>(std::weak_ptr<platform::IDirect3DDevice8>{});
  MachineState.LookAtHeight = 40;
  struct Case {
    std::int32_t yaw, pitch, distance;
    float x, y, z;  // eye offset from the target
  };
  // The pitch lifts the eye by distance times its sine, and the yaw turns the remaining length
  // around the target. For -33 and 17 degrees at 150 the height is 150 * 0.2924 = 43.86 and the
  // rest 143.45, which gives x = -78.13 and z = -120.30. Yaw 0 puts the eye on the negative z
  // side.
  for (const Case c : {Case{0, 0, 300000, 0, 0, -300}, Case{90000, 0, 200000, 200, 0, 0},
                       Case{0, 30000, 300000, 0, 150, -259.80762f}, Case{-33000, 17000, 150000, -78.12613f, 43.85576f, -120.30370f}}) {
    SCOPED_TRACE(c.yaw);
    CameraOrbit.SavedYaw = c.yaw;
    CameraOrbit.SavedPitch = c.pitch;
    CameraOrbit.SavedDistance = c.distance;
    CameraOrbit.SavedThird = 1500;
    MainGame.ApplyCameraSettings();
    const auto& cam = *engine::Camera;
    EXPECT_EQ(cam.LookAt.x, 0);
    EXPECT_EQ(cam.LookAt.y, 40);
    EXPECT_NEAR(cam.Eye.x - cam.LookAt.x, c.x, 1e-3);
    EXPECT_NEAR(cam.Eye.y - cam.LookAt.y, c.y, 1e-3);
    EXPECT_NEAR(cam.Eye.z - cam.LookAt.z, c.z, 1e-3);
    EXPECT_FLOAT_EQ(CameraOrbit.OrbitThird, 1.5f);
    EXPECT_FLOAT_EQ(CameraOrbit.OrbitDistance, static_cast<float>(c.distance) / 1000.0f);
    // The view matrix follows the eye: the target lies straight ahead.
    const auto v = platform::D3DXVec3TransformCoord(cam.LookAt, cam.View);
    EXPECT_NEAR(v.x, 0, 1e-3);
    EXPECT_NEAR(v.y, 0, 1e-3);
    // In view space the z axis points from the eye to the target, so the target lies at exactly
    // the camera distance.
    EXPECT_NEAR(v.z, static_cast<float>(c.distance) / 1000.0f, 1e-2);
  }
}

// Every field StartNewGame resets is dirtied first; what it must keep is
// dirtied too and compared afterwards.
TEST_F(Prepare, NewGameSetsItsFieldsAndKeepsTheMachinesMoneyAndLamps) {
  testsupport::PlayHarness h;  // an engine with input and sounds
  ReadMachineDefinition(testsupport::MachineFixture("LEVERTEST.txt"), "LEVERTEST.txt");
  auto& s = MachineState;
  auto& n = NudgeState;
  s.TrayCoinCount = 7;
  s.PointerOverPlayCoin = s.PointerOverBetText = s.PayoutToKeepAmount = 1;
  n.NudgeActive = n.NudgesLeft = n.NudgesShown = 3;
  n.NudgeDirection.fill(1);
  n.NudgeOffset.fill(2.5f);
  n.NudgeTarget.fill(4);
  s.PickFlags.fill(1);
  s.PointerOverCoinSlot = s.PointerOverCashOut = s.PointerOverLever = 1;
  s.LeverAngle = 50;
  s.CoinAnimation = 20;
  s.TotalBet = s.CurrentWin = s.TotalWon = s.NetResult = 900;
  s.JackpotHit = 1;
  NewBestBalance = 1;
  s.HoldsAllowed = 1;
  s.LightSelected = 3;
  s.LightLamp = 5;
  // A recognisable value in every timer shows afterwards which ones were set and which, like
  // LightStepTimer, were left alone.
  s.MachineTimers.fill(77777);
  s.CheatLine = 9;
  s.PlayState = 12;
  s.ReadyLamp = s.PayoutRequested = 1;
  s.ReelLamps.fill(1);
  // The first three angles must be computed anew from these positions. The last two angles have
  // values of their own and have to survive, so the loop over the reels must stop after the third.
  s.StopPositions = {3, 10, 23, 5, 6};
  s.ReelAngles = {9, 9, 9, 1.25f, 2.5f};
  // Kept.
  s.Credit = 1234;
  s.CreditTarget = 1500;
  s.SpecialGamesCurrent = 4;
  s.SpecialGamesTarget = 6;
  s.SeriesLampLit.fill(1);
  s.BetLevel = 3;
  s.Bet = 40;
  s.JackpotCurrent = 5555;
  s.RiskPosition = -2;
  // The target is 6 and the current count 4, and only the lamp with threshold 6 may light. Had the
  // current count been used, the lamp with threshold 4 would be lit instead.
  s.SpecialLampThreshold[0] = 6;  // lit from the target count
  s.SpecialLampThreshold[1] = 4;
  shell::FrameTick = 50000;

  MainGame.StartNewGame();

  EXPECT_EQ(s.TrayCoinCount, 0);
  EXPECT_EQ(s.PointerOverPlayCoin + s.PointerOverBetText + s.PayoutToKeepAmount, 0);
  EXPECT_EQ(n.NudgeActive + n.NudgesLeft + n.NudgesShown, 0);
  EXPECT_EQ(n.NudgeDirection, (std::array<std::int8_t, 5>{}));
  EXPECT_EQ(n.NudgeOffset, (std::array<float, 5>{}));
  EXPECT_EQ(n.NudgeTarget, (std::array<std::uint8_t, 5>{}));
  for (std::size_t i = 0; i <= 24; ++i) EXPECT_EQ(s.PickFlags[i], 0) << i;
  EXPECT_EQ(s.PickFlags[25], 1);  // beyond the holds: untouched
  EXPECT_EQ(s.PointerOverCoinSlot + s.PointerOverCashOut + s.PointerOverLever, 0);
  EXPECT_EQ(s.LeverAngle, 0);
  EXPECT_EQ(s.CoinAnimation, 0);
  EXPECT_EQ(s.TotalBet + s.CurrentWin + s.TotalWon + s.NetResult, 0);
  EXPECT_EQ(s.JackpotHit + NewBestBalance + s.HoldsAllowed, 0);
  EXPECT_EQ(s.LightSelected, 255);
  EXPECT_EQ(s.LightLamp, 0);
  EXPECT_EQ(s.MachineTimers[CreditStepEnd] + s.MachineTimers[CreditNextStep] + s.MachineTimers[SpecialStepEnd] +
                s.MachineTimers[SpecialNextStep],
            0);
  // FrameTick 50000 plus 1000 ms.
  EXPECT_EQ(s.MachineTimers[StateTimer], 51000);  // the first state waits one second
  EXPECT_EQ(s.MachineTimers[LightStepTimer], 77777);
  EXPECT_EQ(s.CheatLine, 4);
  EXPECT_EQ(s.PlayState, 0);
  EXPECT_EQ(s.ReadyLamp + s.PayoutRequested, 0);
  EXPECT_EQ(s.ReelLamps, (std::array<std::uint8_t, 4>{}));
  EXPECT_EQ(s.SpecialLampLit[0], 1);
  EXPECT_EQ(s.SpecialLampLit[1], 0);
  constexpr float k = std::numbers::pi_v<float> / 180.0f;
  for (std::size_t r = 0; r < 3; ++r) {
    // Position times degrees per position gives the angle in degrees, and k turns it into radians.
    EXPECT_FLOAT_EQ(s.ReelAngles[r], s.StopPositions[r] * s.DegreesPerPosition[r] * k) << r;
  }
  EXPECT_EQ(s.ReelAngles[3], 1.25f);
  EXPECT_EQ(s.ReelAngles[4], 2.5f);
  // Kept for the machine state file and the cheat list to set.
  EXPECT_EQ(s.Credit, 1234);
  EXPECT_EQ(s.CreditTarget, 1500);
  EXPECT_EQ(s.SpecialGamesCurrent, 4);
  EXPECT_EQ(s.SpecialGamesTarget, 6);
  EXPECT_EQ(s.SeriesLampLit, (std::array<std::uint8_t, kSeriesLampMax>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(s.BetLevel, 3);
  EXPECT_EQ(s.Bet, 40);
  EXPECT_EQ(s.JackpotCurrent, 5555);
  // StartNewGame keeps the risk position, whereas SettleRunningGame in the last test clears it.
  EXPECT_EQ(s.RiskPosition, -2);
}

TEST_F(Prepare, NewGameScattersEveryTrayCoinFromAFreshSeed) {
  testsupport::ScriptedRandom rnd;
  ReadMachineDefinition(testsupport::MachineFixture("LEVERTEST.txt"), "LEVERTEST.txt");
  MainGame.StartNewGame();
  EXPECT_EQ(rnd.reseeds, 1);
  // No number was drawn before the reseed, so the whole scatter comes from the new seed.
  EXPECT_EQ(rnd.reseedAt, 0u);
  // An exact count of 765: any further random draw in StartNewGame would fail here, and so would a
  // coin left out.
  EXPECT_EQ(rnd.Requests().size(), 255u * 3u);  // after the reseed: x, z and turn of all 255 coins
}

TEST_F(Prepare, LeavingAGameSettlesTheCounters) {
  ReadMachineDefinition(testsupport::MachineFixture("LEVERTEST.txt"), "LEVERTEST.txt");
  auto& s = MachineState;
  s.Credit = 100;
  s.CreditTarget = 250;
  s.SpecialGamesCurrent = 1;
  s.SpecialGamesTarget = 3;
  // Pending games are dropped and not added on top: the count ends at the target of 3, not at 5.
  s.SpecialGamesPending = 2;
  s.ReelSpinning = {1, 1, 1, 0, 0};
  s.PlayState = 40;
  s.RiskPosition = 3;
  s.RiskValue = 400;
  s.PickFlags[20] = 1;
  s.LeverAngle = 30;
  s.PayoutRequested = 1;
  s.CurrentWin = 150;
  NudgeState.NudgesLeft = 2;
  // Called directly, without a frame or a key press, so these results come from the settling alone
  // and not from the saving or page change that goes with ESC.
  SettleRunningGame();
  EXPECT_EQ(s.Credit, 250);
  EXPECT_EQ(s.SpecialGamesCurrent, 3);
  EXPECT_EQ(s.SpecialGamesPending, 0);
  EXPECT_EQ(s.ReelSpinning, (std::array<std::uint8_t, 5>{}));
  EXPECT_EQ(s.PlayState + s.RiskPosition + s.RiskValue + s.PickFlags[20] + s.PayoutRequested + s.CurrentWin, 0);
  EXPECT_EQ(s.LeverAngle, 0);
  EXPECT_EQ(NudgeState.NudgesLeft, 0);
}

}  // namespace
