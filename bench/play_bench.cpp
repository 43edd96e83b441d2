// Whole games ticked headless as fast as they go, in 10 ms frames: one disc
// game (from ready to ready) and one lever game (from ready to the settle
// after it). The simulation page plays 1000 disc games this way.
#include <benchmark/benchmark.h>

#include "tests/support/play_fixtures.h"
#include "tests/support/play_harness.h"

namespace {

using namespace game;

void BM_DiscGame(benchmark::State& state) {
  testsupport::PlayHarness h;
  h.Load(testsupport::ShippedMachine("COMET.txt"), "COMET.txt");
  auto& s = MachineState;
  std::int64_t frames = 0;
  for (auto _ : state) {
    s.Credit = s.CreditTarget = 1000;
    s.SpecialGamesCurrent = s.SpecialGamesTarget = 0;
    const auto before = h.Frames();
    h.RunUntil([] { return MachineState.PlayState == dsDebit; }, 60000, "disc start");
    h.RunUntil([] { return MachineState.PlayState == dsReady; }, 600000, "disc game");
    frames += h.Frames() - before;
    h.ClearRecords();
  }
  state.counters["frames/game"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DiscGame)->Unit(benchmark::kMicrosecond);

void BM_LeverGame(benchmark::State& state) {
  testsupport::PlayHarness h;
  h.Load(testsupport::ShippedMachine("CROWN.txt"), "CROWN.txt");
  auto& s = MachineState;
  s.MoneyMode = 0;
  s.BetLevel = s.PreviousBetLevel = 1;
  s.Bet = BetOfLevel(1, false);
  NudgeState.MaxNudges = 0;  // nudges wait for the player's clicks
  h.Hold(kKeySpace);         // starts each game and risks every offer
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto before = h.Frames();
    h.RunUntil([] { return MachineState.PlayState == lsLeverPull; }, 60000, "lever start");
    h.RunUntil([] { return MachineState.PlayState == lsSettle || MachineState.PlayState == lsDebit; }, 600000,
               "lever game");
    frames += h.Frames() - before;
    h.ClearRecords();
  }
  state.counters["frames/game"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LeverGame)->Unit(benchmark::kMicrosecond);

}  // namespace
