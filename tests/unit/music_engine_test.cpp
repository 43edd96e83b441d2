// The sound engine's slot rules and streaming logic over the recording back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_music.h"
#include "platform/checked.h"
#include "platform/messages.h"
#include "platform/recording_audio.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/music_encode.h"
#include "tools/lib/synth_wave.h"

namespace {

using engine::kSoundFail;
using engine::kSoundOk;
using engine::TKWMusicEngine;
using platform::RecordingAudioBackend;
using platform::SourceState;

// Builds a mono 16-bit WAV in memory at the engine's nominal rate. At 22050 Hz the default 2205
// frames last a tenth of a second and take 4410 bytes of samples. The byte offsets used in later
// tests rely on a 44-byte header in front of the samples.
platform::Bytes ToneWave(int frames = 2205) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(8000 * std::sin(i * 0.1));
  return tools::MakeWaveFile(s, 1, engine::kNominalSampleRate);
}

// Interleaved stereo test music of the given number of frames.
std::vector<std::int16_t> MusicPcm(std::size_t frames) {
  // Each frame takes two samples, left at 2 * i and right at 2 * i + 1. The two channels carry
  // different tones, so they are not copies of each other.
  std::vector<std::int16_t> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    s[2 * i] = static_cast<std::int16_t>(9000 * std::sin(static_cast<double>(i) * 0.0627));
    s[2 * i + 1] = static_cast<std::int16_t>(9000 * std::sin(static_cast<double>(i) * 0.0419));
  }
  return s;
}

// The tests drive the engine and read the results from the recorder beneath it. The engine owns
// the back end, and `backend` is only a borrowed pointer into it, so it must not be used once the
// engine is gone. Passing false for `open` makes a back end whose device does not open.
struct Engine {
  RecordingAudioBackend* backend = nullptr;
  TKWMusicEngine engine;
  explicit Engine(bool open = true) {
    auto b = std::make_unique<RecordingAudioBackend>(open);
    // The raw pointer has to be taken before the move below, which leaves `b` null.
    backend = b.get();
    engine.Initialize(std::move(b));
  }
  void LoadSounds(int count) {
    // Index 0 appends, so after this loop the sounds sit in slots 1 to `count`. A failed ASSERT
    // here returns from this helper only; the calling test goes on.
    for (int i = 0; i < count; ++i) ASSERT_EQ(engine.SetSound(ToneWave(), 0, false), kSoundOk);
  }
  // The sources of a slot that are playing.
  int Playing() const { return backend->PlayingCount(); }
};

TEST(SoundSlots, PlacementFollowsTheSlotRules) {
  struct Case {
    int index;
    engine::HRESULT result;
    int countAfter;
  };
  // Every case starts with seven filled slots. Index 0 and index 8, the one just past the end,
  // both append and give eight. 3 and 7 replace in place, so the count stays at seven. 9 would
  // leave a gap and is refused, like 100 and -1.
  const Case cases[] = {{0, kSoundOk, 8}, {8, kSoundOk, 8}, {9, kSoundFail, 7}, {3, kSoundOk, 7},
                        {-1, kSoundFail, 7}, {7, kSoundOk, 7}, {100, kSoundFail, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // A fresh engine for each case keeps an append in one case from shifting the limits of the
    // next.
    Engine e;
    e.LoadSounds(7);
    EXPECT_EQ(e.engine.SetSound(ToneWave(), c.index, false), c.result);
    EXPECT_EQ(e.engine.SoundSlotCount(), c.countAfter);
  }
}

TEST(SoundSlots, ReplacingASlotStopsTheOldSoundAndFailedLoadsLeaveItEmpty) {
  Engine e;
  e.LoadSounds(7);
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 3), kSoundOk);
  // Without this check the expectation after the replacement would also pass for a sound that had
  // never started.
  ASSERT_TRUE(e.engine.IsSoundPlaying(3));
  ASSERT_EQ(e.engine.SetSound(ToneWave(), 3, false), kSoundOk);
  EXPECT_FALSE(e.engine.IsSoundPlaying(3));
  EXPECT_EQ(e.Playing(), 0);

  // A failing append keeps the count and its element is reused next time.
  const platform::Bytes junk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // The junk has a valid RIFF/WAVE start but no chunks after it, so it gets past a check of the
  // magic alone. Any negative result counts as failure here, not one particular code.
  EXPECT_LT(e.engine.SetSound(junk, 0, false), 0);
  EXPECT_EQ(e.engine.SoundSlotCount(), 7);
  // Index 8 is accepted only if the count is still seven, so this also shows that the failed
  // append took no slot number.
  EXPECT_EQ(e.engine.SetSound(ToneWave(), 8, false), kSoundOk);
  EXPECT_EQ(e.engine.SoundSlotCount(), 8);

  // A failing replacement leaves the slot empty and harmless.
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 5), kSoundOk);
  EXPECT_LT(e.engine.SetSound(junk, 5, false), 0);
  EXPECT_EQ(e.engine.SoundSlotCount(), 8);
  EXPECT_EQ(e.Playing(), 0);
  EXPECT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 5), kSoundFail);
  EXPECT_FALSE(e.engine.IsSoundPlaying(5));
  // These setters return nothing to compare. The point is that they can be called on a slot that
  // exists but holds no sound.
  e.engine.SetSoundVolume(50, 5);
  e.engine.SetSoundRepeats(3, 5);
  e.engine.SetSoundFrequency(11025, 5);
  EXPECT_EQ(e.engine.StopSound(5), 0);
}

// Index 0 has two meanings: StopSound takes it as every slot, while the other calls treat it as a
// bad index. Slot 2 is kept playing throughout so that a call landing on the wrong slot would
// show.
TEST(SoundSlots, BadIndexesNeverActOnAnySlot) {
  Engine e;
  e.LoadSounds(3);
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 2), kSoundOk);
  // The setup and the play above were recorded too. Clearing them lets the empty call list further
  // down stand for the bad indexes alone.
  e.backend->ClearCalls();
  for (int index : {-1, 0, 4, 99}) {
    SCOPED_TRACE(index);
    // StopSound(0) would stop slot 2 and spoil the later checks, so it is held back until the end
    // of the test.
    if (index != 0) {
      EXPECT_EQ(e.engine.StopSound(index), 0);
      EXPECT_FALSE(e.engine.IsSoundPlaying(index));
    }
    EXPECT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, index), kSoundFail);
    e.engine.SetSoundVolume(10, index);
    e.engine.SetSoundRepeats(engine::kSoundLoopForever, index);
    e.engine.SetSoundFrequency(44100, index);
  }
  // Slot 2 is playing at this point, yet index 0 still answers false: the query does not mean "is
  // anything playing".
  EXPECT_FALSE(e.engine.IsSoundPlaying(0));
  EXPECT_TRUE(e.backend->Calls().empty());
  EXPECT_TRUE(e.engine.IsSoundPlaying(2));
  EXPECT_EQ(e.engine.StopSound(0), 0);
  EXPECT_FALSE(e.engine.IsSoundPlaying(2));
}

// Percent maps to hundredths of a decibel, with 0 as full volume and -10000 as silence. Values
// outside 0 to 100 are clamped: -7 gives -10000 and 400 gives 0.
TEST(SoundSlots, VolumeCurve) {
  const std::pair<int, int> table[] = {{100, 0},      {50, -1500},    {10, -5000},    {1, -10000},
                                       {0, -10000},   {-7, -10000},   {60, -1100},    {2, -8500},
                                       {99, 0},       {101, 0},       {400, 0}};
  for (auto [percent, mb] : table) EXPECT_EQ(engine::VolumeToMillibels(percent), mb) << percent;
  // The plain formula, 10^(mB / 2000), would give 0.00001 here. The exact comparison requires the
  // floor to be true silence. For -1500 the formula gives 10^-0.75, or about 0.177828.
  EXPECT_EQ(engine::MillibelsToGain(-10000), 0.0f);
  EXPECT_FLOAT_EQ(engine::MillibelsToGain(0), 1.0f);
  EXPECT_NEAR(engine::MillibelsToGain(-1500), 0.177828f, 1e-5);

  Engine e;
  e.LoadSounds(1);
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 1), kSoundOk);
  e.engine.SetSoundVolume(50, 1);  // reaches the playing instance
  // One sound played once gives one source, so begin() further down is certain to be the instance
  // whose gain was changed.
  const auto& sources = e.backend->Sources();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_NEAR(sources.begin()->second.gain, 0.177828f, 1e-5);
}

// The repeat count belongs to the slot, not to a single play: it is set once and has to hold for
// every later play until it is changed.
TEST(SoundSlots, RepeatsAreKeptBetweenPlays) {
  Engine e;
  e.LoadSounds(1);
  auto* slot = e.engine.SoundSlot(1);
  ASSERT_NE(slot, nullptr);
  auto lastSource = [&] {
    // The most recently played source: the one with the highest id among playing ones.
    const RecordingAudioBackend::Source* last = nullptr;
    // The loop has no break on purpose: sources are visited in ascending id order, so the last
    // match wins. The result is null when nothing is playing.
    for (const auto& [id, s] : e.backend->Sources())
      if (s.state == SourceState::Playing) last = &s;
    return last;
  };
  e.engine.SetSoundRepeats(engine::kSoundLoopForever, 1);
  for (int play = 0; play < 3; ++play) {
    ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 1), kSoundOk);
    ASSERT_NE(lastSource(), nullptr);
    EXPECT_TRUE(lastSource()->looping);
    e.backend->PlayOutAll();  // a looping sound never ends by itself
    EXPECT_TRUE(e.engine.IsSoundPlaying(1));
    // The loop has to be stopped by hand; otherwise the old instance would still be playing and
    // lastSource could return it instead of the new one.
    e.engine.StopSound(1);
  }
  // The number counts extra plays after the first. Finite repeats are made by queueing the sound's
  // buffer again rather than by the looping flag: 2 gives three queue entries, 0 gives one.
  e.engine.SetSoundRepeats(2, 1);
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 1), kSoundOk);
  EXPECT_FALSE(lastSource()->looping);
  EXPECT_EQ(lastSource()->queue.size(), 3u);  // played three times
  e.backend->PlayOutAll();
  EXPECT_FALSE(e.engine.IsSoundPlaying(1));
  e.engine.SetSoundRepeats(0, 1);
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 1), kSoundOk);
  EXPECT_EQ(lastSource()->queue.size(), 1u);
}

// Each slot owns a pool of sources. A play takes a finished source if there is one, adds a source
// while the pool has room, and otherwise takes over the oldest.
TEST(SoundSlots, PlaysOverlapFromAPoolAndFrequencyIsPitch) {
  Engine e;
  e.LoadSounds(2);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 1), kSoundOk);
  EXPECT_EQ(e.Playing(), 3);
  e.engine.SetSoundFrequency(44100, 1);
  // Pitch is the requested rate over the sound's own: 44100 / 22050 = 2. It must reach all three
  // instances already playing. Slot 2 has not been played yet, so every source here belongs to
  // slot 1.
  for (const auto& [id, s] : e.backend->Sources()) EXPECT_FLOAT_EQ(s.pitch, 2.0f);
  // The pool is bounded: further plays restart the oldest instance.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 1), kSoundOk);
  // Thirteen plays have been made by now, three above and ten here, but the pool stops growing at
  // its limit.
  EXPECT_EQ(e.engine.SoundSlot(1)->SourceCount(), static_cast<std::size_t>(engine::kSourcesPerSoundSlot));
  // A finished source is reused instead of a new one.
  e.backend->PlayOutAll();
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 2), kSoundOk);
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 2), kSoundOk);
  e.backend->PlayOutAll();
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 2), kSoundOk);
  // The first two plays overlapped and needed two sources. The third came after both had ended, so
  // the count stays at two.
  EXPECT_EQ(e.engine.SoundSlot(2)->SourceCount(), 2u);
  // A new play keeps the slot's pitch; 0 Hz restores the natural rate.
  e.engine.SetSoundFrequency(0, 1);
  ASSERT_EQ(e.engine.PlaySound(engine::kSoundPlayFlags, 1), kSoundOk);
  // Sources of both slots are visited. Slot 2 never had its frequency changed, so 1.0 is right for
  // each one that is playing.
  for (const auto& [id, s] : e.backend->Sources())
    if (s.state == SourceState::Playing && s.pitch != 1.0f) ADD_FAILURE() << "source " << id;
}

TEST(SoundSlots, TheDecodedSamplesAreHandedOverAndTheFileBytesFreed) {
  Engine e;
  const platform::Bytes wave = ToneWave(1000);
  ASSERT_EQ(e.engine.SetSound(wave, 0, false), kSoundOk);
  ASSERT_EQ(e.backend->Buffers().size(), 1u);
  // This is a reference into the recorder's own data, so it is read before the replacements below
  // change the buffers.
  const auto& buffer = e.backend->Buffers().begin()->second;
  EXPECT_EQ(buffer.format, (platform::PcmFormat{1, 16, 22050}));
  // 1000 mono frames of two bytes each. They must match the file from byte 44 on, which shows that
  // the header was cut off and the samples were left unchanged.
  ASSERT_EQ(buffer.pcm.size(), 2000u);
  EXPECT_TRUE(std::equal(buffer.pcm.begin(), buffer.pcm.end(), wave.begin() + 44));
  // Replacing slots over and over keeps one buffer per slot.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(e.engine.SetSound(wave, 1, false), kSoundOk);
  EXPECT_EQ(e.backend->Buffers().size(), 1u);
}

TEST(SoundSlots, DamagedWaveFilesFailOrLoadWhatIsThere) {
  Engine e;
  const platform::Bytes good = ToneWave(100);
  // Copies the good file and overwrites four bytes at `at` with a little-endian size. In the
  // 44-byte header, offset 16 holds the format chunk's size and offset 40 the data chunk's.
  auto withSize = [&](std::size_t at, std::uint32_t size) {
    platform::Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return b;
  };
  // A data chunk claiming 4 GB in a small file plays the samples it has.
  EXPECT_EQ(e.engine.SetSound(withSize(40, 0xFFFFFF00u), 0, false), kSoundOk);
  // The 100 frames really present give 200 bytes, whatever the header claims. rbegin() picks the
  // buffer with the highest id, the one just made.
  EXPECT_EQ(e.backend->Buffers().rbegin()->second.pcm.size(), 200u);
  // A format chunk running past the end, a cut header, no samples: errors.
  EXPECT_EQ(e.engine.SetSound(withSize(16, 0x7FFFFFFFu), 0, false), kSoundFail);
  // 30 bytes end inside the format chunk. 44 bytes keep the whole header, with its data size of
  // 200, but not one sample.
  EXPECT_EQ(e.engine.SetSound(std::span(good).first(30), 0, false), kSoundFail);
  EXPECT_EQ(e.engine.SetSound(std::span(good).first(44), 0, false), kSoundFail);
  EXPECT_EQ(e.engine.SetSound(platform::Bytes{}, 0, false), kSoundFail);
  // Only the oversized data chunk loaded, so the four failed appends added no slots.
  EXPECT_EQ(e.engine.SoundSlotCount(), 1);
}

// A one-channel WAV of the given sample format (1 PCM, 3 float) and width.
platform::Bytes WaveOf(int format, int bits, std::span<const double> samples) {
  platform::Bytes out;
  auto put = [&](std::uint32_t v, int n) {
    // Writes the lowest `n` bytes of `v`, least significant first, as WAV requires.
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * static_cast<std::size_t>(bits / 8));
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 gives 36, plus the
  // samples.
  put(36 + bytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(static_cast<std::uint32_t>(format), 2);
  put(1, 2);  // one channel
  put(22050, 4);
  put(22050u * static_cast<std::uint32_t>(bits / 8), 4);
  put(static_cast<std::uint32_t>(bits / 8), 2);
  put(static_cast<std::uint32_t>(bits), 2);
  tag("data");
  put(bytes, 4);
  for (double v : samples) {
    if (format == 3) {
      const auto f = static_cast<float>(v);
      std::uint32_t w = 0;
      // The bits of the float are copied as they are; a cast to an integer would convert the value
      // instead.
      std::memcpy(&w, &f, 4);
      put(w, 4);
    } else {
      // Full scale for 24 bits is 8388607. Negative values work because the low three bytes of a
      // 32-bit two's complement number are its 24-bit form: -0.5 rounds to -4194304, stored as 00
      // 00 C0.
      put(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 8388607.0))), 3);
    }
  }
  return out;
}

TEST(SoundSlots, WideAndFloatSamplesBecome16Bit) {
  const double samples[] = {0.0, 0.5, -0.5, 1.0};
  for (auto [format, bits] : {std::pair{1, 24}, std::pair{3, 32}}) {
    SCOPED_TRACE(bits);
    engine::TDecodedSound sound;
    ASSERT_EQ(engine::DecodeSoundFile(WaveOf(format, bits, samples), sound), kSoundOk);
    EXPECT_EQ(sound.format, (platform::PcmFormat{1, 16, 22050}));
    // Four samples of two bytes each. This must hold before the memcpy below reads eight bytes.
    ASSERT_EQ(sound.pcm.size(), 8u);
    std::int16_t got[4];
    std::memcpy(got, sound.pcm.data(), 8);
    EXPECT_EQ(got[0], 0);
    // Half of full scale is 16383.5, so the tolerance of one accepts either rounding or
    // truncation.
    EXPECT_NEAR(got[1], 16383, 1);
    EXPECT_NEAR(got[2], -16384, 1);
    EXPECT_NEAR(got[3], 32767, 1);
  }
}

TEST(SoundSlots, MidiIsRecognisedByNameAndByMagicAndFailsToLoad) {
  testsupport::TempDir dir;
  Engine e;
  const platform::Bytes wave = ToneWave();
  const platform::Bytes midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  // The first three files hold the same WAV data, so a different result can only come from the
  // name. It also means the test does not depend on whether the file system tells .mid from .MID.
  engine::SaveScrambledFile("SOUND.mid", wave);
  engine::SaveScrambledFile("SOUND.MID", wave);
  engine::SaveScrambledFile("SOUND.R7V", wave);
  engine::SaveScrambledFile("TUNE.R7V", midi);
  auto load = [&](const char* name) {
    return e.engine.LoadSound(name, 0, engine::kModeUnscramble, engine::FileKey, false, true);
  };
  // Refused for its lower-case extension although the content is a good WAV. The upper-case name
  // loads, so the match is case-sensitive. TUNE.R7V is refused for its MThd start.
  EXPECT_EQ(load("SOUND.mid"), engine::kSoundUnsupported);
  EXPECT_EQ(load("SOUND.MID"), kSoundOk);
  EXPECT_EQ(load("SOUND.R7V"), kSoundOk);
  EXPECT_EQ(load("TUNE.R7V"), engine::kSoundUnsupported);
  EXPECT_EQ(e.engine.SoundSlotCount(), 2);
  // A missing file is reported by an exception, unlike unusable content, which comes back as a
  // result code.
  EXPECT_THROW(load("MISSING.R7V"), platform::FileError);
}

// Covers two states: a device that failed to open, and an engine on which Initialize was never
// called. Calls that start or load something return a negative result, stops return 0, queries
// answer false and setters do nothing.
TEST(SoundSlots, AFailedDeviceMakesEveryCallFailSoftly) {
  for (bool initialised : {true, false}) {
    SCOPED_TRACE(initialised);
    auto backend = std::make_unique<RecordingAudioBackend>(false);
    // Taken before the move and read at the end of the test, which relies on the engine holding on
    // to a back end that failed to open.
    const auto* recorded = backend.get();
    TKWMusicEngine engine;
    if (initialised) {
      EXPECT_LT(engine.Initialize(std::move(backend)), 0);
    }
    EXPECT_FALSE(engine.DeviceOpen());
    EXPECT_LT(engine.SetSound(ToneWave(), 0, false), 0);
    EXPECT_LT(engine.SetMusic(platform::Bytes{1, 2, 3}, 0), 0);
    EXPECT_EQ(engine.SoundSlotCount(), 0);
    EXPECT_LT(engine.PlaySound(engine::kSoundPlayFlags, 1), 0);
    EXPECT_LT(engine.PlayMusic(1), 0);
    EXPECT_EQ(engine.StopSound(0), 0);
    EXPECT_EQ(engine.StopMusic(0), 0);
    EXPECT_FALSE(engine.IsSoundPlaying(1));
    EXPECT_FALSE(engine.IsMusicPlaying(1));
    engine.SetSoundVolume(50, 1);
    engine.SetMusicVolume(50, 1);
    engine.MusicStreamTimerProc();
    if (initialised) {
      // Only checked when the engine was given this back end; in the other round it stays in the
      // local pointer and would be empty in any case.
      EXPECT_TRUE(recorded->Calls().empty());
    }
  }
}

TEST(RecordingAudio, RefusesTheSamplesTheDeviceRefuses) {
  struct Case {
    platform::PcmFormat format;
    std::size_t bytes;
    bool taken;
  };
  // Accepted data has one or two channels, 8 or 16 bits, a rate above zero, and a non-zero whole
  // number of frames. A 16-bit stereo frame is 4 bytes, so 4000 bytes pass while 4002 leave half a
  // frame over; 2001 bytes split a 16-bit mono sample.
  const Case cases[] = {
      {{1, 16, 22050}, 2000, true},  {{2, 16, 44100}, 4000, true},  {{2, 8, 11025}, 2, true},
      {{1, 8, 8000}, 1, true},       {{2, 16, 44100}, 4002, false}, {{1, 16, 22050}, 2001, false},
      {{1, 16, 22050}, 0, false},    {{3, 16, 22050}, 6, false},    {{1, 24, 22050}, 6, false},
      {{1, 16, 0}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format.channels) + " x " + std::to_string(c.format.bitsPerSample) + " bits, " +
                 std::to_string(c.bytes) + " bytes");
    RecordingAudioBackend backend;
    const auto buffer = backend.CreateBuffer();
    const platform::Bytes pcm(c.bytes, 0x40);
    EXPECT_EQ(backend.FillBuffer(buffer, c.format, pcm), c.taken);
    // A refused fill must leave the buffer empty, not partly written.
    EXPECT_EQ(backend.Buffers().at(buffer).pcm.size(), c.taken ? c.bytes : 0u);
  }
}

// --- Music over the recording back end -------------------------------------

struct MusicFixture : ::testing::Test {
  Engine e;
  // Encodes a test track, stores it and returns the last music slot. That is the new track when
  // `index` is 0, as in every call here; after a replacement it could be a different slot.
  engine::TOggSegment* Load(std::size_t frames, int index = 0) {
    const auto pcm = MusicPcm(frames);
    EXPECT_EQ(e.engine.SetMusic(tools::EncodeOggVorbis(pcm, 2, 44100), index), kSoundOk);
    return e.engine.MusicSlot(e.engine.MusicSlotCount());
  }
  platform::AudioSourceId MusicSource() const {
    // Music loads no sounds here: the only source is the stream's.
    return e.backend->Sources().begin()->first;
  }
};

TEST_F(MusicFixture, PlacementAndDataThatIsNotATrack) {
  Load(10000);
  EXPECT_EQ(e.engine.MusicSlotCount(), 1);
  Load(10000);
  EXPECT_EQ(e.engine.MusicSlotCount(), 2);
  EXPECT_LT(e.engine.SetMusic(platform::Bytes(5000, 7), 0), 0);
  // A WAV that loads as a sound is refused as music: the two kinds of slot do not share a decoder
  // check.
  EXPECT_LT(e.engine.SetMusic(ToneWave(), 0), 0);
  EXPECT_EQ(e.engine.MusicSlotCount(), 2);
  // With two slots filled, 3 is the highest index that can be used, so 4 is refused whatever the
  // data.
  EXPECT_EQ(e.engine.SetMusic(platform::Bytes(10, 1), 4), kSoundFail);
  // Replacing slot 1 with bad data leaves it empty.
  EXPECT_LT(e.engine.SetMusic(platform::Bytes(10, 1), 1), 0);
  EXPECT_EQ(e.engine.MusicSlot(1), nullptr);
  EXPECT_EQ(e.engine.PlayMusic(1), kSoundFail);
  EXPECT_FALSE(e.engine.IsMusicPlaying(1));
  EXPECT_FALSE(e.engine.IsMusicPlaying(0));
  EXPECT_FALSE(e.engine.IsMusicPlaying(3));
  // Index 0 does not mean "every track" for playing; slot 2 still holds a good one, and it is not
  // started.
  EXPECT_EQ(e.engine.PlayMusic(0), kSoundFail);
}

TEST_F(MusicFixture, MoreThanTwoChannelsIsRefused) {
  // 5000 frames of three channels, encoded properly, so the refusal is due to the channel count
  // and not to broken data.
  std::vector<std::int16_t> pcm(3 * 5000, 1000);
  EXPECT_LT(e.engine.SetMusic(tools::EncodeOggVorbis(pcm, 3, 44100), 0), 0);
  EXPECT_EQ(e.engine.MusicSlotCount(), 0);
}

TEST_F(MusicFixture, PlayStartsTwoChunksAndTheTimerKeepsAtMostFourQueued) {
  // Six seconds is far more than the five chunks this test uses, so the end of the track cannot
  // affect the queue counts.
  Load(44100 * 6);
  ASSERT_EQ(e.engine.PlayMusic(1), kSoundOk);
  const auto src = MusicSource();
  EXPECT_EQ(e.backend->QueuedCount(src), 2);
  e.engine.MusicStreamTimerProc();
  e.engine.MusicStreamTimerProc();
  // Two chunks from the start plus one for each timer call makes four.
  EXPECT_EQ(e.backend->QueuedCount(src), 4);
  e.engine.MusicStreamTimerProc();  // no free buffer: nothing decoded
  EXPECT_EQ(e.backend->QueuedCount(src), 4);
  e.backend->PlayOut(src, 1);
  e.engine.MusicStreamTimerProc();
  EXPECT_EQ(e.backend->QueuedCount(src), 4);
  // The chunk that had played was taken off the queue and replaced in the same call, so four are
  // queued and none is waiting to be recycled.
  EXPECT_EQ(e.backend->ProcessedCount(src), 0);
  // Playing again while it plays does not restart it.
  const int plays = e.backend->FindSource(src)->plays;
  EXPECT_EQ(e.engine.PlayMusic(1), kSoundOk);
  EXPECT_EQ(e.backend->FindSource(src)->plays, plays);
}

// Drives the refill through the platform's message queue instead of calling the timer procedure
// directly. The queue is shared by the whole process, so it is cleared before and after to keep
// timers and messages from leaking between tests.
TEST(MusicTimer, TheMessageQueueRefillsEvery200MsFromInitialiseToDestruction) {
  testsupport::FakeClock clock;
  auto& queue = platform::MessageQueue();
  queue.Clear();
  {
    // An engine whose device did not open must not register a timer. The inner scope destroys it
    // before the working engine is made.
    TKWMusicEngine failed;
    failed.Initialize(std::make_unique<RecordingAudioBackend>(false));
    EXPECT_FALSE(queue.HasTimer(engine::kMusicTimerId));
  }
  {
    Engine e;
    EXPECT_TRUE(queue.HasTimer(engine::kMusicTimerId));
    const auto pcm = MusicPcm(44100 * 6);
    ASSERT_EQ(e.engine.SetMusic(tools::EncodeOggVorbis(pcm, 2, 44100), 0), kSoundOk);
    ASSERT_EQ(e.engine.PlayMusic(1), kSoundOk);
    const auto src = e.backend->Sources().begin()->first;
    EXPECT_EQ(e.backend->QueuedCount(src), 2);
    platform::TMsg msg{};
    EXPECT_FALSE(queue.Peek(msg, true));  // not due yet
    // The fake clock makes the timer due without waiting. The message is delivered only by
    // Dispatch, so the queue grows from two chunks to three there, not at the Peek.
    clock.Advance(engine::kMusicTimerPeriodMs);
    ASSERT_TRUE(queue.Peek(msg, true));
    EXPECT_EQ(msg.Message, platform::WM_TIMER);
    queue.Dispatch(msg, nullptr);
    EXPECT_EQ(e.backend->QueuedCount(src), 3);
  }
  // The engine was destroyed at the end of the scope above and must have removed its timer; one
  // left behind would call into a dead object.
  EXPECT_FALSE(queue.HasTimer(engine::kMusicTimerId));
  queue.Clear();
}

TEST_F(MusicFixture, TheTrackPlaysUntilItsLastChunkHasSoundedAndRunsDryRecover) {
  auto* slot = Load(44100 * 3);  // 12 chunks and a bit
  ASSERT_EQ(e.engine.PlayMusic(1), kSoundOk);
  const auto src = MusicSource();
  // The refill comes too late: the source runs dry and is started again.
  e.backend->PlayOut(src);
  EXPECT_EQ(e.backend->State(src), SourceState::Stopped);
  // A stopped source does not mean a finished track. While the decoder still has data the engine
  // reports the track as playing, and the next timer call restarts the source.
  EXPECT_TRUE(e.engine.IsMusicPlaying(1));
  e.engine.MusicStreamTimerProc();
  EXPECT_EQ(e.backend->State(src), SourceState::Playing);
  EXPECT_EQ(e.backend->QueuedCount(src), 2);
  // Plays and refills one chunk at a time until the decoder reaches its end. About ten rounds are
  // enough for this track; the limit of 40 keeps a decoder that never finishes from hanging the
  // test.
  for (int tick = 0; tick < 40 && !slot->DecoderFinished(); ++tick) {
    e.backend->PlayOut(src, 1);
    e.engine.MusicStreamTimerProc();
    EXPECT_TRUE(e.engine.IsMusicPlaying(1));
  }
  ASSERT_TRUE(slot->DecoderFinished());
  EXPECT_TRUE(e.engine.IsMusicPlaying(1));  // the last chunks are still queued
  // The queued count still includes chunks that have sounded but have not been taken off, so the
  // difference is what remains to be heard.
  EXPECT_GT(e.backend->QueuedCount(src) - e.backend->ProcessedCount(src), 0);
  e.backend->PlayOut(src);
  // No timer call is needed in between: the query itself sees that the decoder is done and the
  // queue has played out.
  EXPECT_FALSE(e.engine.IsMusicPlaying(1));
  // The next play starts from the beginning.
  ASSERT_EQ(e.engine.PlayMusic(1), kSoundOk);
  EXPECT_TRUE(e.engine.IsMusicPlaying(1));
  EXPECT_FALSE(slot->DecoderFinished());
}

TEST_F(MusicFixture, StopEndsTheTrackAndTheNextPlayRewinds) {
  Load(44100 * 4);
  ASSERT_EQ(e.engine.PlayMusic(1), kSoundOk);
  const auto src = MusicSource();
  // Copied by value, because the buffer is refilled with later parts of the track as the stream
  // goes on.
  const platform::Bytes first = e.backend->Buffers().at(e.backend->FindSource(src)->queue.front()).pcm;
  // Moves the decoder further into the track, so that a missing rewind would show up in the
  // comparison below.
  e.engine.MusicStreamTimerProc();
  e.engine.MusicStreamTimerProc();
  EXPECT_EQ(e.engine.StopMusic(0), 0);
  EXPECT_FALSE(e.engine.IsMusicPlaying(1));
  EXPECT_NE(e.backend->State(src), SourceState::Playing);
  e.engine.MusicStreamTimerProc();  // a stopped track is not refilled
  EXPECT_NE(e.backend->State(src), SourceState::Playing);
  EXPECT_EQ(e.backend->QueuedCount(src), 0);
  ASSERT_EQ(e.engine.PlayMusic(1), kSoundOk);
  EXPECT_EQ(e.backend->QueuedCount(src), 2);
  // Identical bytes in the first queued chunk prove that the decoder went back to the start, not
  // just that playback resumed.
  EXPECT_EQ(e.backend->Buffers().at(e.backend->FindSource(src)->queue.front()).pcm, first);
  e.engine.SetMusicVolume(60, 1);
  // 60 percent is -1100 in the volume table, a gain of about 0.28, and it must reach the stream
  // that is already playing.
  EXPECT_NEAR(e.backend->FindSource(src)->gain, engine::MillibelsToGain(-1100), 1e-6);
}

}  // namespace
