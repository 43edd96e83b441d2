// The sound engine over OpenAL Soft's loopback device, which mixes into memory:
// real samples without a sound card, no ALSOFT_DRIVERS or configuration file
// needed. Skipped where the ALC_SOFT_loopback extension is missing.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "engine/u_music.h"
#include "platform/openal_audio.h"
#include "tools/lib/music_encode.h"
#include "tools/lib/synth_wave.h"

namespace {

using engine::kSoundOk;
using engine::kSoundPlayFlags;

// The music tests encode their tracks at this same rate, so the mixer has nothing to resample and
// its output can be compared with the decoder's sample by sample.
constexpr int kRate = 44100;

struct Loopback {
  // Borrowed: the device itself is handed to the engine in Open, so this pointer must not be used
  // after the engine lets go of it. It stays null when Open finds no device.
  platform::OpenAlAudio* al = nullptr;
  engine::TKWMusicEngine engine;

  bool Open(int channels = 2) {
    auto device = platform::OpenAlAudio::OpenLoopback(kRate, channels);
    if (!device) return false;
    // Taken before the move below, which leaves device empty.
    al = device.get();
    return engine.Initialize(std::move(device)) == kSoundOk;
  }
  // Renders frames, running the music refill every 200 ms when refill is set.
  std::vector<float> Render(std::size_t frames, bool refill = false) {
    const std::size_t ch = static_cast<std::size_t>(al->Channels());
    std::vector<float> out(frames * ch);
    // 44100 / 5 = 8820 frames. The last block may be shorter: Render(11025) mixes 8820 and then
    // 2205 frames, and a refill, if asked for, follows each of the two.
    constexpr std::size_t kTick = kRate / 5;
    for (std::size_t done = 0; done < frames; done += kTick) {
      const std::size_t n = std::min(kTick, frames - done);
      al->Render(std::span(out).subspan(done * ch, n * ch));
      if (refill) engine.MusicStreamTimerProc();
    }
    return out;
  }
};

#define OPEN_LOOPBACK(lb, ...) \
  Loopback lb;                 \
  ASSERT_TRUE(lb.Open(__VA_ARGS__)) << "the OpenAL Soft loopback device does not open"

double Rms(std::span<const float> s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

float Peak(std::span<const float> s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

// The left channel of interleaved stereo.
std::vector<float> Left(const std::vector<float>& stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i];
  return out;
}

// The strongest frequency among 20 Hz steps, by correlation.
double DominantFrequency(std::span<const float> s, double rate) {
  // Correlating with both cosine and sine makes the result independent of the phase. The samples
  // must be one channel: in interleaved stereo a 440 Hz tone would show up at 220 Hz. Power starts
  // at -1, so silence yields the first candidate, 100 Hz.
  double best = 0, bestPower = -1;
  for (double f = 100; f <= 3000; f += 20) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double a = 2 * std::numbers::pi * f * static_cast<double>(i) / rate;
      re += s[i] * std::cos(a);
      im += s[i] * std::sin(a);
    }
    if (re * re + im * im > bestPower) {
      bestPower = re * re + im * im;
      best = f;
    }
  }
  return best;
}

// One second of a 440 Hz sine at the nominal rate, half scale.
platform::Bytes SineWave(double hz = 440.0, int frames = engine::kNominalSampleRate) {
  // With the default length a whole-number hz gives whole cycles, so the end of the sound joins
  // its start without a jump when it loops.
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    s[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * hz * i / engine::kNominalSampleRate));
  return tools::MakeWaveFile(s, 1, engine::kNominalSampleRate);
}

TEST(SoundLoopback, VolumeOf50PercentIsMinus15Decibels) {
  OPEN_LOOPBACK(lb);
  ASSERT_EQ(lb.engine.SetSound(SineWave(), 0, false), kSoundOk);
  ASSERT_EQ(lb.engine.PlaySound(kSoundPlayFlags, 1), kSoundOk);
  const auto full = lb.Render(kRate / 2);
  lb.engine.StopSound(1);
  // Lets the stopped play fade out of the mixer, so that none of it leaks into the second
  // measurement.
  lb.Render(kRate / 10);
  lb.engine.SetSoundVolume(50, 1);
  ASSERT_EQ(lb.engine.PlaySound(kSoundPlayFlags, 1), kSoundOk);
  const auto half = lb.Render(kRate / 2);
  // Counts interleaved samples: 2000 are 1000 stereo frames, about 23 ms.
  const double skip = 2000;  // past the start of both plays
  const auto a = std::span(full).subspan(static_cast<std::size_t>(skip));
  const auto b = std::span(half).subspan(static_cast<std::size_t>(skip));
  ASSERT_GT(Rms(a), 0.05);
  // Volume 50 stands for -1500 hundredths of a decibel, an amplitude ratio of 10^-0.75, about
  // 0.178.
  EXPECT_NEAR(Rms(b) / Rms(a), std::pow(10.0, -1500.0 / 2000.0), 0.005);
}

TEST(SoundLoopback, DoublingTheFrequencyDoublesThePitch) {
  OPEN_LOOPBACK(lb);
  ASSERT_EQ(lb.engine.SetSound(SineWave(440.0), 0, false), kSoundOk);
  ASSERT_EQ(lb.engine.PlaySound(kSoundPlayFlags, 1), kSoundOk);
  const auto natural = Left(lb.Render(kRate / 4));
  lb.engine.StopSound(1);
  lb.engine.SetSoundFrequency(2 * engine::kNominalSampleRate, 1);
  ASSERT_EQ(lb.engine.PlaySound(kSoundPlayFlags, 1), kSoundOk);
  const auto doubled = Left(lb.Render(kRate / 4));
  // The search grid starts at 100 in steps of 20 and so contains both 440 and 880; the tolerance
  // is one step.
  EXPECT_NEAR(DominantFrequency(natural, kRate), 440.0, 20.0);
  EXPECT_NEAR(DominantFrequency(doubled, kRate), 880.0, 20.0);
}

TEST(SoundLoopback, TwoPlaysOverlapAndStopAllSilencesEverything) {
  OPEN_LOOPBACK(lb);
  ASSERT_EQ(lb.engine.SetSound(SineWave(), 0, false), kSoundOk);
  ASSERT_EQ(lb.engine.SetSound(SineWave(660.0), 0, false), kSoundOk);
  ASSERT_EQ(lb.engine.PlaySound(kSoundPlayFlags, 1), kSoundOk);
  const float single = Peak(lb.Render(kRate / 4));
  lb.engine.StopSound(1);
  lb.Render(kRate / 10);
  // Both plays start before anything is rendered, which puts them in phase. With a render in
  // between, the peaks would not have to add up to twice the single one.
  ASSERT_EQ(lb.engine.PlaySound(kSoundPlayFlags, 1), kSoundOk);
  ASSERT_EQ(lb.engine.PlaySound(kSoundPlayFlags, 1), kSoundOk);
  const float both = Peak(lb.Render(kRate / 4));
  EXPECT_NEAR(both / single, 2.0, 0.05);  // two instances in phase add up

  lb.engine.SetSoundRepeats(engine::kSoundLoopForever, 2);
  ASSERT_EQ(lb.engine.PlaySound(kSoundPlayFlags, 2), kSoundOk);
  // The one-second plays of sound 1 have run out by now as well, so what is heard next comes from
  // the looping sound 2.
  lb.Render(kRate * 3 / 2);  // longer than the sound: it loops
  EXPECT_TRUE(lb.engine.IsSoundPlaying(2));
  EXPECT_GT(Rms(lb.Render(kRate / 10)), 0.05);
  // Number 0 addresses all sounds at once instead of a single one.
  EXPECT_EQ(lb.engine.StopSound(0), 0);
  lb.Render(2048);  // the mixer fades the stop out
  EXPECT_EQ(Peak(lb.Render(kRate / 10)), 0.0f);
  EXPECT_FALSE(lb.engine.IsSoundPlaying(1));
  EXPECT_FALSE(lb.engine.IsSoundPlaying(2));
}

// --- Music ------------------------------------------------------------------

std::vector<std::int16_t> TestMusic(std::size_t frames) {
  // Each channel has its own tone and an opposite offset, so swapped channels would not match. The
  // offsets also make the first frame about (3000, -3000) instead of zero, which lets FirstSound
  // find the true start.
  std::vector<std::int16_t> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[2 * i] = static_cast<std::int16_t>(9000 * std::sin(2 * std::numbers::pi * 330 * t) + 3000);
    s[2 * i + 1] = static_cast<std::int16_t>(9000 * std::sin(2 * std::numbers::pi * 495 * t) - 3000);
  }
  return s;
}

// What the decoder makes of the file, as floats.
std::vector<float> DecodeAll(const platform::Bytes& ogg) {
  FILE* f = fmemopen(const_cast<std::uint8_t*>(ogg.data()), ogg.size(), "rb");
  OggVorbis_File vf;
  // When ov_open fails, the stream still belongs to the caller and is closed here; after success
  // ov_clear does it.
  if (ov_open(f, &vf, nullptr, 0) != 0) {
    std::fclose(f);
    return {};
  }
  std::vector<float> out;
  std::int16_t buf[4096];
  int link = 0;
  // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. ov_read returns bytes,
  // hence n / 2 samples; 0 at the end or a negative error ends the loop.
  for (long n; (n = ov_read(&vf, reinterpret_cast<char*>(buf), sizeof buf, 0, 2, 1, &link)) > 0;)
    for (long i = 0; i < n / 2; ++i) out.push_back(buf[i] / 32768.0f);
  ov_clear(&vf);  // closes f
  return out;
}

std::size_t FirstSound(const std::vector<float>& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == 0.0f) ++i;
  // Rounds down to a left sample: if the first nonzero value is at 4097, the frame starts at 4096.
  // An all-silent recording yields its full length.
  return i / 2 * 2;
}

void ExpectSame(std::span<const float> got, std::span<const float> want, const char* what) {
  // Extra samples in got are accepted, so callers check what follows themselves. A failure here
  // leaves this helper but not the calling test.
  ASSERT_GE(got.size(), want.size()) << what;
  std::size_t bad = 0, first = want.size();
  for (std::size_t i = 0; i < want.size(); ++i)
    if (std::abs(got[i] - want[i]) > 1.5f / 32768.0f) {
      if (bad++ == 0) first = i;
    }
  EXPECT_EQ(bad, 0u) << what << ": first difference at sample " << first << " of " << want.size();
}

// The parameter is the track length in stereo frames.
struct MusicLoopback : ::testing::TestWithParam<std::size_t> {};

TEST_P(MusicLoopback, ATrackRendersExactlyAsDecodedAndThenEnds) {
  OPEN_LOOPBACK(lb);
  const platform::Bytes ogg = tools::EncodeOggVorbis(TestMusic(GetParam()), 2, kRate);
  const auto want = DecodeAll(ogg);
  ASSERT_EQ(want.size(), GetParam() * 2);
  ASSERT_EQ(lb.engine.SetMusic(ogg, 1), kSoundOk);
  ASSERT_EQ(lb.engine.PlayMusic(1), kSoundOk);
  std::vector<float> got;
  bool endedEarly = false;
  // One second beyond the track, to see it end and to have a tail to check.
  const std::size_t total = GetParam() + kRate;
  while (got.size() / 2 < total) {
    const auto block = lb.Render(kRate / 5);
    got.insert(got.end(), block.begin(), block.end());
    const bool heard = got.size() / 2 < GetParam();
    // Asked before the refill below, so the query must hold even while the queue waits to be
    // topped up.
    if (heard && !lb.engine.IsMusicPlaying(1)) endedEarly = true;
    lb.engine.MusicStreamTimerProc();
  }
  EXPECT_FALSE(endedEarly) << "the playing query turned false before the end";
  EXPECT_FALSE(lb.engine.IsMusicPlaying(1));
  const std::size_t start = FirstSound(got);
  // Playback may begin at most 1024 stereo frames late.
  EXPECT_LT(start, 2u * 1024);
  ExpectSame(std::span(got).subspan(start), want, "track");
  // Nothing after the end: no repeat of any chunk.
  const auto tail = std::span(got).subspan(start + want.size());
  EXPECT_EQ(Peak(tail), 0.0f);
}

// 3 s and a bit; exactly 8 chunks (chunk = 22050 stereo frames).
INSTANTIATE_TEST_SUITE_P(Lengths, MusicLoopback, ::testing::Values(3 * kRate + 1234, 8 * 22050),
                         [](const auto& info) { return std::to_string(info.param) + "Frames"; });

TEST(MusicLoopbackRefill, AnInterruptedRefillRecoversWithoutLosingOrRepeatingAudio) {
  OPEN_LOOPBACK(lb);
  const std::size_t frames = 6 * kRate;
  const platform::Bytes ogg = tools::EncodeOggVorbis(TestMusic(frames), 2, kRate);
  const auto want = DecodeAll(ogg);
  ASSERT_EQ(lb.engine.SetMusic(ogg, 0), kSoundOk);
  ASSERT_EQ(lb.engine.PlayMusic(1), kSoundOk);
  std::vector<float> got = lb.Render(kRate, true);
  // A frame that blocks for two seconds: the queue runs dry.
  auto stall = lb.Render(2 * kRate, false);
  got.insert(got.end(), stall.begin(), stall.end());
  // An empty queue is not the end of the track: the query must stay true through the stall.
  EXPECT_TRUE(lb.engine.IsMusicPlaying(1));
  // The bound is in samples, 10 s of stereo, so a track that never ends fails the test instead of
  // hanging it.
  while (lb.engine.IsMusicPlaying(1) && got.size() < 20u * kRate) {
    auto block = lb.Render(kRate / 5, true);
    got.insert(got.end(), block.begin(), block.end());
  }
  auto tail = lb.Render(kRate / 2);
  got.insert(got.end(), tail.begin(), tail.end());
  // Cut the silent gap out: what is left is the track, whole and once.
  const std::size_t start = FirstSound(got);
  std::vector<float> heard;
  std::size_t run = 0;  // silent frames in a row
  for (std::size_t i = start; i + 1 < got.size(); i += 2) {
    const bool silent = got[i] == 0.0f && got[i + 1] == 0.0f;
    run = silent ? run + 1 : 0;
    heard.push_back(got[i]);
    heard.push_back(got[i + 1]);
    // Shorter silent runs are kept, as they may belong to the music. In a gap of 100 frames, 63
    // are kept at first, the 64th removes all 64, and the remaining 36 are dropped one by one. The
    // silence after the track goes the same way.
    if (run == 64) heard.resize(heard.size() - 2 * 64);  // a gap begins: drop it
    if (run > 64) heard.resize(heard.size() - 2);
  }
  // ExpectSame tolerates extra samples, so repeated audio at the end would show up in this
  // comparison.
  EXPECT_EQ(heard.size(), want.size());
  ExpectSame(heard, want, "recovered track");
}

}  // namespace

namespace {

// Without a sound card the default device does not open, and the engine then
// fails every call softly (the game switches sound off).
TEST(SoundDevice, TheDefaultDeviceOpensOrFailsSoftly) {
  engine::TKWMusicEngine engine;
  const engine::HRESULT hr = engine.Initialize();
  // A non-negative HRESULT means success, and it has to agree with DeviceOpen either way; the test
  // passes with or without a sound card.
  EXPECT_EQ(hr >= 0, engine.DeviceOpen());
  if (!engine.DeviceOpen()) {
    EXPECT_LT(engine.PlaySound(kSoundPlayFlags, 1), 0);
    EXPECT_FALSE(engine.IsMusicPlaying(1));
    // Has no result to check: without a device it just has to return.
    engine.MusicStreamTimerProc();
  }
}

}  // namespace
