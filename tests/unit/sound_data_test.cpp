// The shipped sounds and tracks: what the data tool writes, how the sounds are
// shaped, and a rendering of each through the engine on the loopback device
// into SLOT_BINARY_DIR/listen/*.wav (check them with `sox F -n stat`).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "engine/u_Encrypt.h"
#include "engine/u_music.h"
#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "platform/files.h"
#include "platform/openal_audio.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/datagen.h"
#include "tools/lib/synth_sounds.h"
#include "tools/lib/synth_wave.h"

namespace {

namespace fs = std::filesystem;
using tools::GeneratedSound;

using tools::MachineFamily;

std::vector<GeneratedSound> AllSounds() {
  auto sounds = tools::SharedSounds();
  for (auto& s : tools::MachineSounds("CROWN", MachineFamily::Lever)) sounds.push_back(std::move(s));
  for (auto& s : tools::MachineSounds("COMET", MachineFamily::Disc)) sounds.push_back(std::move(s));
  return sounds;
}

// The shipped machine definitions, read by the game's reader.
std::vector<fs::path> ShippedDefinitions() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(SLOT_SOURCE_DIR) / "data" / "Machines"))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  return files;
}
void ReadDefinition(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  game::ReadMachineDefinition(platform::SplitLines(bytes), file.string());
}

double Db(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

TEST(ShippedSounds, LevelsEndsAndLoopSeams) {
  for (const GeneratedSound& s : AllSounds()) {
    SCOPED_TRACE(s.gamePath + " " + s.what);
    ASSERT_GT(s.samples.size(), 200u);
    const float peak = tools::synth::PeakOf(s.samples);
    EXPECT_LE(Db(peak), -2.9);  // never near clipping
    EXPECT_GE(Db(peak), -12.0);
    float maxStep = 0;
    for (std::size_t i = 1; i < s.samples.size(); ++i) maxStep = std::max(maxStep, std::abs(s.samples[i] - s.samples[i - 1]));
    const float seam = std::abs(s.samples.front() - s.samples.back());
    if (s.loops) {
      // The jump from the last sample back to the first is like any other step.
      EXPECT_LE(seam, maxStep) << "loop seam";
    } else {
      EXPECT_LT(std::abs(s.samples.front()), 0.01f) << "click at the start";
      EXPECT_LT(std::abs(s.samples.back()), 0.01f) << "click at the end";
    }
  }
}

// A note cut off while it still sounds (a later note of the same sound takes
// over) ends softly instead of with a click.
TEST(ShippedSounds, ANoteCutBeforeItHasDiedEndsAtSilence) {
  const tools::synth::Partial held[] = {{1.0, 1.0, 0.0}};
  const auto note = tools::synth::Tone(1234.5, 0.05, tools::kSoundRate, held);
  ASSERT_GT(tools::synth::PeakOf(note), 0.9f);
  EXPECT_LT(std::abs(note.back()), 0.01f);
  EXPECT_LT(std::abs(note.front()), 0.01f);
}

// The game loops sound 8 for a lever machine's jackpot and sound 4 while a disc
// machine's games follow each other; the other of the two is played once.
TEST(ShippedSounds, EachFamilyLoopsTheSoundsItsGameLoops) {
  const std::pair<MachineFamily, std::array<bool, 16>> table[] = {
      {MachineFamily::Lever, {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}},
      {MachineFamily::Disc, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
  };
  for (const auto& [family, loops] : table) {
    const auto sounds = tools::MachineSounds("M", family);
    ASSERT_EQ(sounds.size(), 16u);
    for (std::size_t n = 0; n < 16; ++n) EXPECT_EQ(sounds[n].loops, loops[n]) << sounds[n].gamePath;
  }
}

// Each blink sounds on its own: slowed to a machine's lowest tone, the blink
// has ended when the next one starts (a blink still sounding would take the
// next blink's tone).
TEST(ShippedSounds, TheRiskBlinkEndsWithinTheBlinkIntervalOfEveryShippedMachine) {
  const auto blink = tools::MachineSounds("M", MachineFamily::Lever)[10].samples;
  const auto files = ShippedDefinitions();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    ReadDefinition(file);
    const auto& s = game::MachineState;
    int lowest = INT_MAX;
    for (int p = 1; p <= 25; ++p)
      if (s.RiskToneTable[p] > 0) lowest = std::min(lowest, s.RiskToneTable[p]);
    ASSERT_NE(lowest, INT_MAX);
    const double seconds = static_cast<double>(blink.size()) / lowest;
    EXPECT_LE(seconds * 1000.0, s.RiskBlinkMs);
  }
}

TEST(ShippedSounds, MachinesSoundDistinctAndTheBlinkIsAClean441HzTone) {
  const auto a = tools::MachineSounds("CROWN", MachineFamily::Lever);
  const auto b = tools::MachineSounds("COMET", MachineFamily::Disc);
  ASSERT_EQ(a.size(), 16u);
  // Within a machine, no two sounds are alike.
  ASSERT_EQ(b.size(), 16u);
  for (const auto* m : {&a, &b})
    for (std::size_t i = 0; i < m->size(); ++i)
      for (std::size_t j = i + 1; j < m->size(); ++j)
        EXPECT_NE((*m)[i].samples, (*m)[j].samples) << (*m)[i].gamePath << " " << (*m)[j].gamePath;
  // Every machine shares the blink tone, so one tone table fits all.
  EXPECT_EQ(a[10].samples, b[10].samples);
  const auto& blink = a[10].samples;
  // Exactly periodic: 50 samples a period at 22050 Hz, in the held part.
  for (std::size_t i = 600; i < 1820; ++i) ASSERT_NEAR(blink[i], blink[i + 50], 1e-4f) << i;
  double best = 0, bestF = 0;
  for (double f = 300; f < 1000; f += 3) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < blink.size(); ++i) {
      re += blink[i] * std::cos(2 * std::numbers::pi * f * static_cast<double>(i) / tools::kSoundRate);
      im += blink[i] * std::sin(2 * std::numbers::pi * f * static_cast<double>(i) / tools::kSoundRate);
    }
    if (re * re + im * im > best) {
      best = re * re + im * im;
      bestF = f;
    }
  }
  EXPECT_NEAR(bestF, 441.0, 3.0);
}

TEST(ShippedSounds, TheDataToolWritesExactlyTheSoundFiles) {
  testsupport::TempDir dir;
  fs::create_directories("src/Machines");
  for (const auto& file : ShippedDefinitions()) fs::copy_file(file, fs::path("src/Machines") / file.filename());
  std::ofstream("src/Machines/notes.doc") << "x";
  const tools::BuildContext ctx{"src", "out", engine::FileKey};
  tools::BuildSounds(ctx);
  fs::current_path("out");
  const auto menu = platform::ListFiles("SOUNDS\\S*.R7V");
  EXPECT_EQ(menu, (platform::TStringList{"S0.R7V", "S1.R7V", "S2.R7V", "S3.R7V", "S4.R7V", "S5.R7V"}));
  EXPECT_TRUE(platform::FileExists("SOUNDS\\X.R7V"));
  EXPECT_TRUE(platform::FileExists("SOUNDS\\X\\0.R7V"));
  for (const char* m : {"COMET", "CROWN"}) {
    const auto files = platform::ListFiles(std::string("SOUNDS\\") + m + "\\*.R7V");
    EXPECT_EQ(files.size(), 16u) << m;
    EXPECT_TRUE(platform::FileExists(std::string("SOUNDS\\") + m + "\\15.R7V"));
  }
  EXPECT_FALSE(platform::ResolvePath("SOUNDS\\notes").has_value());
  // Each machine's set follows the family its definition names.
  for (auto [m, family] : {std::pair{"COMET", MachineFamily::Disc}, std::pair{"CROWN", MachineFamily::Lever}}) {
    const auto want = tools::MachineSounds(m, family);
    for (int n : {4, 8})
      EXPECT_EQ(engine::LoadScrambledFile(want[static_cast<std::size_t>(n)].gamePath),
                tools::MakeWaveFile(tools::synth::ToPcm16(want[static_cast<std::size_t>(n)].samples), 1,
                                    tools::kSoundRate))
          << m << " " << n;
  }

  // The engine loads every one of them into the slots the game uses.
  engine::TKWMusicEngine engine;
  auto device = platform::OpenAlAudio::OpenLoopback(44100, 2);
  ASSERT_TRUE(device) << "the OpenAL Soft loopback device does not open";
  ASSERT_EQ(engine.Initialize(std::move(device)), engine::kSoundOk);
  auto load = [&](const std::string& path, int slot) {
    return engine.LoadSound(path, slot, engine::kModeUnscramble, engine::FileKey, false, true);
  };
  EXPECT_EQ(load("SOUNDS\\X.R7V", 1), engine::kSoundOk);
  for (int n = 0; n < 6; ++n) EXPECT_EQ(load("SOUNDS\\S" + std::to_string(n) + ".R7V", n + 2), engine::kSoundOk);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(load("SOUNDS\\CROWN\\" + std::to_string(n) + ".R7V", n + 8), engine::kSoundOk);
  EXPECT_EQ(engine.SoundSlotCount(), 23);
  fs::current_path(dir.Path());
}

// Renders every sound (loops three times round) and every built track into
// listen/*.wav in the build tree.
TEST(ShippedSounds, RenderEverythingForListening) {
  auto device = platform::OpenAlAudio::OpenLoopback(44100, 2);
  ASSERT_TRUE(device) << "the OpenAL Soft loopback device does not open";
  platform::OpenAlAudio* al = device.get();
  engine::TKWMusicEngine engine;
  ASSERT_EQ(engine.Initialize(std::move(device)), engine::kSoundOk);
  const fs::path out = fs::path(SLOT_BINARY_DIR) / "listen";
  fs::create_directories(out);
  auto save = [&](const std::string& name, const std::vector<float>& pcm) {
    const auto bytes = tools::MakeWaveFile(tools::synth::ToPcm16(pcm), 2, 44100);
    std::ofstream(out / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
  };
  auto render = [&](std::size_t frames, bool refill) {
    std::vector<float> pcm(frames * 2);
    for (std::size_t done = 0; done < frames; done += 8820) {
      const std::size_t n = std::min<std::size_t>(8820, frames - done);
      al->Render(std::span(pcm).subspan(done * 2, n * 2));
      if (refill) engine.MusicStreamTimerProc();
    }
    return pcm;
  };
  for (const GeneratedSound& s : AllSounds()) {
    const auto wave = tools::MakeWaveFile(tools::synth::ToPcm16(s.samples), 1, tools::kSoundRate);
    ASSERT_EQ(engine.SetSound(wave, 1, false), engine::kSoundOk);
    engine.SetSoundRepeats(s.loops ? engine::kSoundLoopForever : 0, 1);
    ASSERT_EQ(engine.PlaySound(engine::kSoundPlayFlags, 1), engine::kSoundOk);
    const double seconds = static_cast<double>(s.samples.size()) / tools::kSoundRate * (s.loops ? 3 : 1) + 0.1;
    const auto pcm = render(static_cast<std::size_t>(seconds * 44100), false);
    engine.StopSound(0);
    render(4410, false);
    std::string name = s.gamePath.substr(7);
    std::replace(name.begin(), name.end(), '\\', '_');
    save(name + ".wav", pcm);
    EXPECT_LT(tools::synth::PeakOf(pcm), 0.99f) << name;
  }
  // The tracks of the built data set, when there is one.
  const fs::path datas = fs::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
  for (int n = 0; n < 8; ++n) {
    const fs::path file = datas / "MUSIC" / (std::to_string(n) + ".OGG");
    if (!fs::exists(file)) break;
    std::ifstream in(file, std::ios::binary);
    platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes = engine::ScrambleBytes("MUSIC\\" + std::to_string(n) + ".OGG", bytes, engine::FileKey,
                                  engine::kModeUnscramble);
    ASSERT_EQ(engine.SetMusic(std::move(bytes), 1), engine::kSoundOk);
    ASSERT_EQ(engine.PlayMusic(1), engine::kSoundOk);
    std::vector<float> pcm;
    while (engine.IsMusicPlaying(1) && pcm.size() < 2u * 44100 * 600) {
      const auto block = render(8820, true);
      pcm.insert(pcm.end(), block.begin(), block.end());
    }
    EXPECT_GT(pcm.size(), 2u * 44100 * 60) << "a track lasts a minute or more";
    EXPECT_LT(tools::synth::PeakOf(pcm), 0.99f);
    save("MUSIC_" + std::to_string(n) + ".wav", pcm);
  }
}

}  // namespace
