/*
 * Times engine::TEncrypt::Apply in scramble mode on one 4 MiB buffer that all iterations share,
 * and reports the throughput in bytes per second.
 */
#include <benchmark/benchmark.h>

#include "engine/u_Encrypt.h"

namespace {

void BM_Scramble4MiB(benchmark::State& state) {
  platform::Bytes data(4u << 20, 0x5A);
  for (auto _ : state) {
    engine::TEncrypt::Apply(data, engine::kModeScramble, 123456789, false);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Scramble4MiB)->Unit(benchmark::kMillisecond);

}  // namespace
