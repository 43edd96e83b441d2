// Cost of streamed music: decoding and refilling, in CPU milliseconds per
// second of music (the counter cpu_ms_per_music_s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "engine/u_music.h"
#include "platform/openal_audio.h"
#include "platform/recording_audio.h"
#include "tools/lib/music_encode.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 10.0;

// The track is encoded on the first call and kept for both benchmarks. They fetch it before their
// loops, so the encoding is not timed.
const platform::Bytes& TestTrack() {
  static const platform::Bytes track = [] {
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<std::int16_t> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      // The slow factor swings between 0 and 2, so the left channel stays within 16,000 and fits
      // 16 bits. The changing loudness and the different right channel keep the signal from being
      // one steady tone.
      pcm[2 * i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 220 * t) *
                                             (1 + std::sin(2 * std::numbers::pi * 0.5 * t)));
      pcm[2 * i + 1] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 331 * t));
    }
    return tools::EncodeOggVorbis(pcm, 2, kRate, 0.3f);
  }();
  return track;
}

// The library multiplies the value by the iterations, divides by the CPU time and inverts the
// result. With 10 s of music the value is 0.01, so 0.05 s of CPU time per iteration gives 0.05 /
// 0.01 = 5 ms per second of music.
void SetCounter(benchmark::State& state) {
  state.counters["cpu_ms_per_music_s"] =
      benchmark::Counter(kSeconds / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Decoding and queueing every chunk of the track (the back end keeps copies).
void BM_MusicDecodeAndRefill(benchmark::State& state) {
  const auto& track = TestTrack();
  for (auto _ : state) {
    auto backend = std::make_unique<platform::RecordingAudioBackend>();
    // The engine takes over the back end; this plain pointer is only good while the engine lives.
    auto* fake = backend.get();
    engine::TKWMusicEngine engine;
    engine.Initialize(std::move(backend));
    engine.SetMusic(track, 1);
    engine.PlayMusic(1);
    while (engine.IsMusicPlaying(1)) {
      fake->PlayOutAll();
      engine.MusicStreamTimerProc();
    }
  }
  SetCounter(state);
}
BENCHMARK(BM_MusicDecodeAndRefill)->Unit(benchmark::kMillisecond);

// The same on OpenAL Soft's loopback device, with its mixing of the output.
void BM_MusicStreamOnLoopback(benchmark::State& state) {
  const auto& track = TestTrack();
  // One block holds 8,820 stereo frames, 0.2 s of sound, so the track takes about 50 rounds of
  // rendering and refilling.
  std::vector<float> block(kRate / 5 * 2);
  for (auto _ : state) {
    auto device = platform::OpenAlAudio::OpenLoopback(kRate, 2);
    if (!device) {
      state.SkipWithError("no loopback device");
      return;
    }
    auto* al = device.get();
    engine::TKWMusicEngine engine;
    engine.Initialize(std::move(device));
    engine.SetMusic(track, 1);
    engine.PlayMusic(1);
    while (engine.IsMusicPlaying(1)) {
      al->Render(block);
      engine.MusicStreamTimerProc();
    }
  }
  SetCounter(state);
}
BENCHMARK(BM_MusicStreamOnLoopback)->Unit(benchmark::kMillisecond);

}  // namespace
