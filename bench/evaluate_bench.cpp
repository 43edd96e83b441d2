// EvaluateSpin on the two shipped machines: nanoseconds per rated game, the
// stops walking over every combination.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "platform/files.h"
#include "state/u_Variables.h"

namespace {

// The global state is replaced by a fresh one before the definition is read, so nothing of the
// machine measured before carries over.
void LoadMachine(const std::string& file) {
  const std::filesystem::path path = std::filesystem::path(SLOT_SOURCE_DIR) / "data" / "Machines" / file;
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  game::MachineState = game::TMachineState{};
  game::ReadMachineDefinition(platform::SplitLines(text), file);
  shell::GameMode = shell::gmPlay;
}

// Counts like an odometer with reel 0 as the fastest digit: with 20 positions per reel, stops 19,
// 4, 0 become 0, 5, 0. After the last combination all stops are back at 0.
void NextStops(game::TMachineState& m, int reels) {
  for (int r = 0; r < reels; ++r) {
    auto& stop = m.StopPositions[static_cast<std::size_t>(r)];
    if (++stop < m.PositionsPerReel[static_cast<std::size_t>(r)]) return;
    stop = 0;
  }
}

void EvaluateMachine(benchmark::State& state, const std::string& file) {
  LoadMachine(file);
  game::TMachineState& m = game::MachineState;
  const int reels = m.IsLeverMachine ? m.LeverReelCount : 3;
  const std::uint8_t evaluate = m.IsLeverMachine ? 40 : 100;
  for (auto _ : state) {
    NextStops(m, reels);
    // These fields are set again before each call, so that a rating starts from the same play
    // state and credit whatever the previous one left. The cost of this and of NextStops is part
    // of the measured time.
    m.PlayState = evaluate;
    m.Credit = m.CreditTarget = 0;
    m.SpecialGamesPending = 0;
    benchmark::DoNotOptimize(game::MainGame.EvaluateSpin(true));
  }
}

void BM_EvaluateSpinLever(benchmark::State& state) { EvaluateMachine(state, "CROWN.txt"); }
void BM_EvaluateSpinDisc(benchmark::State& state) { EvaluateMachine(state, "COMET.txt"); }

}  // namespace

BENCHMARK(BM_EvaluateSpinLever);
BENCHMARK(BM_EvaluateSpinDisc);
