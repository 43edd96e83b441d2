// The simulation page's 1000 disc games run headless through the
// simulation frame, 10 ms a frame: the CPU time of the whole simulation and
// the frames it needs (the page shows one play tick per frame).
#include <benchmark/benchmark.h>

#include "game/u_Simulation.h"
#include "tests/support/frame_harness.h"
#include "tests/support/play_fixtures.h"

namespace {

using namespace game;

void BM_Simulation1000Games(benchmark::State& state) {
  testsupport::FrameHarness f;
  f.instantCounters = true;
  f.play.Load(testsupport::ShippedMachine("COMET.txt"), "COMET.txt");
  auto& s = MachineState;
  std::int64_t frames = 0;
  for (auto _ : state) {
    shell::GameMode = shell::gmSimulation;
    shell::CurrentPage = shell::mpSimulation;
    s.Credit = s.CreditTarget = 1000;
    s.PlayState = dsReady;
    SimulationGames = SimulationMoney = 0;
    const auto before = f.FrameCount();
    while (SimulationGames < kSimulatedGames) f.Frame();
    frames += f.FrameCount() - before;
    benchmark::DoNotOptimize(SimulationMoney);
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Simulation1000Games)->Unit(benchmark::kMillisecond);

}  // namespace
