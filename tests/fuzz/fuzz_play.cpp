// Random play: every input byte is one frame's keys, buttons, clicks and
// pointer, fed to one of the shipped machines' play states. The states must
// never throw, never drive the credit below zero and never leave their
// family's states. With the top bit of the first byte the input drives the
// whole game frames instead (free play, or on the disc machine the
// calculation and the simulation), the camera keys and ESC among them; the
// camera must then stay inside its limits.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/frame_harness.h"
#include "tests/support/play_harness.h"

namespace {

platform::TStringList Machine(const char* file) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "Machines" / file;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return platform::SplitLines(text.str());
}

const platform::TStringList& Lever() {
  static const auto lines = Machine("CROWN.txt");
  return lines;
}
const platform::TStringList& Disc() {
  static const auto lines = Machine("COMET.txt");
  return lines;
}

const std::set<int> kLeverStates{0, 5, 6, 10, 20, 30, 40, 42, 43, 44, 45, 46, 47, 48, 50, 52, 60, 70, 100, 103, 105};
const std::set<int> kDiscStates{0,  10, 20, 21, 30, 40,  50,  55,  60,  70,  74,  76,  80, 90,
                                100, 101, 102, 103, 105, 110, 120, 125, 130, 140, 255};

void CheckFrame(const std::set<int>& states) {
  const auto& s = game::MachineState;
  const auto& c = game::CameraOrbit;
  if (states.count(s.PlayState) == 0) std::abort();
  if (s.CreditTarget < 0 || s.Credit < 0) std::abort();
  if (c.OrbitYaw < c.YawMin || c.OrbitYaw > c.YawMax || c.OrbitPitch < c.PitchMin || c.OrbitPitch > c.PitchMax ||
      c.OrbitDistance < c.DistanceMin || c.OrbitDistance > c.DistanceMax) {
    std::abort();
  }
}

// The game frames, with ESC and the camera keys; ESC's files go to a
// folder of the fuzzer's own.
void DriveGameFrames(const std::uint8_t* data, std::size_t size, bool lever) {
  static const bool inFolder = [] {
    const auto dir = std::filesystem::temp_directory_path() / "fuzz_play_frames";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    return true;
  }();
  (void)inFolder;
  testsupport::FrameHarness f;
  f.instantCounters = true;
  f.play.Load(lever ? Lever() : Disc(), lever ? "CROWN.txt" : "COMET.txt");
  shell::MachineList = {lever ? "CROWN.txt" : "COMET.txt"};
  shell::MachineIndex = 0;
  game::MachineState.Credit = game::MachineState.CreditTarget = 200;
  const auto& states = lever ? kLeverStates : kDiscStates;
  const int variant = lever ? 0 : (data[0] >> 1) & 3;
  const std::uint8_t modes[] = {shell::gmPlay, shell::gmLikelihood, shell::gmSimulation, shell::gmPlay};
  const std::uint8_t pages[] = {shell::mpGameStart, shell::mpLikelihoodSetup, shell::mpSimulation, shell::mpGameStart};
  auto& c = game::CameraOrbit;
  c.YawMin = -33, c.YawMax = 33, c.PitchMax = 17, c.PitchMin = -17, c.DistanceMax = 300, c.DistanceMin = 150;
  c.OrbitYaw = 0, c.OrbitPitch = lever ? 17.0f : 0.0f, c.OrbitDistance = 300;
  constexpr int kCameraKeys[] = {67, 200, 201, 203, 205, 208, 209, 42};
  for (std::size_t i = 1; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (shell::GameMode == shell::gmMenu || i == 1) {
      shell::GameMode = modes[variant];
      shell::CurrentPage = pages[variant];
      if (variant == 1 && (b & 1) != 0) shell::CurrentPage = shell::mpLikelihoodRun;
      game::LikelihoodState.RunPassed = shell::CurrentPage == shell::mpLikelihoodRun ? 1 : 0;
    }
    for (int k = 0; k < 8; ++k) ((b >> k) & 1) != 0 ? f.Hold(kCameraKeys[k]) : f.Release(kCameraKeys[k]);
    (b & 0x18) == 0x18 ? f.Hold(game::kKeySpace) : f.Release(game::kKeySpace);
    b == 0x1B ? f.Hold(1) : f.Release(1);
    if ((b & 0x21) == 0x21) f.Click((b & 2) != 0 ? 1 : 0);
    if ((b & 0x44) == 0x44) f.Wheel(static_cast<std::int8_t>(b) * 8);
    game::MachineState.PickFlags[25 + b % 5] = (b & 0x80) != 0 ? 1 : 0;
    if ((b & 0x0F) == 0x0F) screen::Effects->Start("X.R7G", static_cast<std::uint8_t>(1 + (b >> 4) % 4), 30, 0, true);
    for (int k = 0; k < 4; ++k) {
      f.Frame();
      CheckFrame(states);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  game::MachineState = {};
  game::NudgeState = {};
  game::ReelSpinAnim = {};
  game::CompetitionMode = game::CompetitionRunning = 0;
  // Every input plays from a fresh start: counters that only a new competition
  // or a new session resets would otherwise add up over all inputs of a run
  // (the competition points passed 65535 after some 50,000 inputs).
  game::CompetitionIntro = game::CompetitionNewHiscore = 0;
  game::CompetitionGameNo = game::CompetitionPoints = 0;
  game::CompetitionFinalMoney = 0;
  game::HiscorePoints = 0;
  game::BestBalance = 0;
  game::NewBestBalance = 0;
  game::MouseButtonWasDown = game::CoinKeyWasDown = game::ReturnKeyWasDown = 0;
  game::LikelihoodState = {};
  shell::GameMode = shell::gmPlay;
  const bool lever = (data[0] & 1) != 0;
  if ((data[0] & 0x80) != 0) {
    DriveGameFrames(data, size, lever);
    return 0;
  }
  testsupport::PlayHarness h;
  h.Load(lever ? Lever() : Disc(), lever ? "CROWN.txt" : "COMET.txt");
  auto& s = game::MachineState;
  s.MoneyMode = (data[0] & 2) != 0 ? 1 : 0;
  s.BetLevel = s.PreviousBetLevel = 1;
  s.Bet = game::BetOfLevel(1, s.MoneyMode != 0);
  s.Credit = s.CreditTarget = (data[0] & 4) != 0 ? 8990 : 200;
  if ((data[0] & 8) != 0) game::CompetitionMode = game::CompetitionRunning = 1;
  h.frameMs = 10 + ((data[0] >> 4) & 7) * 5;
  const auto& states = lever ? kLeverStates : kDiscStates;
  for (std::size_t i = 1; i < size; ++i) {
    const std::uint8_t b = data[i];
    (b & 1) != 0 ? h.Hold(game::kKeySpace) : h.Release(game::kKeySpace);
    (b & 2) != 0 ? h.HoldButton(0) : h.ReleaseButton(0);
    (b & 4) != 0 ? h.HoldButton(1) : h.ReleaseButton(1);
    if ((b & 8) != 0) h.Click((b & 16) != 0 ? 1 : 0);
    (b & 32) != 0 ? h.Hold(game::kKeyF1 + (b >> 6)) : h.Release(game::kKeyF1 + (b >> 6));
    (b & 0x70) == 0x70 ? h.Hold(game::kKeyF12) : h.Release(game::kKeyF12);
    (b & 0x58) == 0x58 ? h.Hold(game::kKeyReturn) : h.Release(game::kKeyReturn);
    h.PointNowhere();
    const int over = (b * 7) % 24;
    if (over < 19) h.Point(over);
    if (over == 19) h.PointLever();
    if (over == 20) h.PointCoinSlot();
    if (over == 21) h.PointCashOut();
    if (over == 22) h.PointPlayCoin();
    for (int f = 0; f < 8; ++f) {
      h.Frame();
      if (states.count(s.PlayState) == 0) std::abort();
      if (s.CreditTarget < 0 || s.Credit < 0) std::abort();
    }
  }
  return 0;
}
