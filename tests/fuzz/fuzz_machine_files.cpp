// The per-machine files over arbitrary bytes, through the whole cycle the
// game runs them: the bytes are the scrambled file on disk, the game loads
// it, saves it back and loads it again. The first byte picks the file and the
// machine: bits 0..1 the file (0 machine state, 1 best balance, 2 competition
// hiscore, 3 cheat list, whose game lines are then taken as stops until they
// run out), bit 2 the machine of the state file (the lever or the disc one of
// the data set). Loading never throws and never leaves a credit or jackpot
// the game cannot add to; what was loaded comes back the same after a save.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "engine/u_Encrypt.h"
#include "game/u_MachineDef.h"
#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "state/u_MachineState.h"
#include "state/u_Variables.h"
#include "tests/support/play_fixtures.h"

namespace {

// The fuzzer's own data folder, made the working directory once.
void EnterFolder() {
  static const bool entered = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("fuzz_machine_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    return true;
  }();
  (void)entered;
}

void Select(bool lever) {
  static const platform::TStringList crown = testsupport::ShippedMachine("CROWN.txt");
  static const platform::TStringList comet = testsupport::ShippedMachine("COMET.txt");
  game::MachineState = {};
  game::CameraOrbit = {};
  game::MainGame.InitDefaults();
  game::ReadMachineDefinition(lever ? crown : comet, "Machines\\FUZZ.txt");
  shell::MachineList = {"FUZZ.txt"};
  shell::MachineIndex = 0;
  game::ForgetNotedDamage();
  platform::ForgetReports();
}

void Require(bool condition) {
  if (!condition) std::abort();
}

void WriteScrambled(const std::string& path, std::span<const std::uint8_t> bytes) {
  engine::SaveScrambledFile(path, bytes, engine::FileKey);
}

// What a loaded machine state sets.
struct TLoaded {
  std::int32_t Credit, CreditTarget, Jackpot;
  std::uint16_t Special, SpecialTarget;
  std::array<std::uint8_t, 12> Series;
  std::array<std::uint8_t, 40> Lamps;
  std::uint8_t BetLevel;
  bool operator==(const TLoaded&) const = default;
};

TLoaded Loaded() {
  const auto& m = game::MachineState;
  Require(m.Credit >= 0 && m.Credit <= game::kMoneyLimit && m.Credit == m.CreditTarget);
  Require(m.JackpotCurrent >= 0 && m.JackpotCurrent <= game::kMoneyLimit);
  const auto& c = game::CameraOrbit;
  Require(c.SavedDistance >= platform::Round(c.DistanceMin * 1000.0) &&
          c.SavedDistance <= platform::Round(c.DistanceMax * 1000.0));
  return {m.Credit,          m.CreditTarget,  m.JackpotCurrent, m.SpecialGamesCurrent, m.SpecialGamesTarget,
          m.SeriesLampLit,   m.SpecialLampLit, m.BetLevel};
}

void StateCycle(std::span<const std::uint8_t> bytes) {
  WriteScrambled("MACHINES\\FUZZ.CFG", bytes);
  game::MainGame.LoadSaveMachineState(true);
  const TLoaded first = Loaded();
  game::MainGame.ApplyCameraSettings();
  game::MainGame.LoadSaveMachineState(false);
  game::MainGame.LoadSaveMachineState(true);
  Require(Loaded() == first);
}

void HiscoreCycle(std::span<const std::uint8_t> bytes, bool lever) {
  const std::string path = lever ? "MACHINES\\FUZZ.SHI" : "MACHINES\\FUZZ.HI";
  WriteScrambled(path, bytes);
  std::string text;
  game::MainGame.LoadSaveHiscore(true, text);
  const std::int32_t best = game::BestBalance;
  const std::uint16_t points = game::HiscorePoints;
  game::NewBestBalance = 1;
  game::CompetitionNewHiscore = 1;
  game::CompetitionPoints = points;
  game::MainGame.LoadSaveHiscore(false, text);
  game::MainGame.LoadSaveHiscore(true, text);
  Require(lever ? game::BestBalance == best : game::HiscorePoints == points);
}

void CheatCycle(std::span<const std::uint8_t> bytes) {
  platform::WriteFileAtomic("MACHINES\\FUZZ.cht", bytes);
  game::MainGame.LoadCheatList();
  auto& m = game::MachineState;
  if (!m.CheatActive) return;
  Require(m.Credit >= 0 && m.Credit <= game::kDiscCoinLimit);
  for (std::size_t i = 0; i < m.CheatList.size() + 2; ++i) {
    if (const auto stops = game::TakeCheatStops()) {
      for (std::size_t reel = 0; reel < 3; ++reel) Require((*stops)[reel] < m.PositionsPerReel[reel]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  EnterFolder();
  const std::uint8_t kind = data[0] & 3;
  const bool lever = kind == 1 || (kind == 0 && (data[0] & 4) != 0);
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  Select(lever);
  switch (kind) {
    case 0: StateCycle(bytes); break;
    case 1:
    case 2: HiscoreCycle(bytes, lever); break;
    default: CheatCycle(bytes); break;
  }
  return 0;
}
