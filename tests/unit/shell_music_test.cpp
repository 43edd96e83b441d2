// The background music: which track each mode loads, the watcher that starts
// the next one, and a track that cannot be loaded or never starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/u_music.h"
#include "platform/recording_audio.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuMusic.h"
#include "shell/u_MenuSettings.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/play_harness.h"
#include "tests/support/shell_fixtures.h"
#include "tools/lib/music_encode.h"

namespace {

using namespace shell;

// A backend whose sources stop right after starting (a stream that never
// gets going), when told so.
class StallingAudio final : public platform::RecordingAudioBackend {
 public:
  platform::SourceState State(platform::AudioSourceId source) const override {
    const auto state = RecordingAudioBackend::State(source);
    if (stall && state == platform::SourceState::Playing && ++looks_ > 1) return platform::SourceState::Stopped;
    return state;
  }
  void Play(platform::AudioSourceId source) override {
    looks_ = 0;
    RecordingAudioBackend::Play(source);
  }
  bool stall = false;

 private:
  mutable int looks_ = 0;
};

class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetShellState();
    auto backend = std::make_unique<StallingAudio>();
    audio = backend.get();
    engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
    engine::MusicEngine->Initialize(std::move(backend));
    // Track file n holds (n + 1) x 1000 stereo frames, so the queue tells which one plays.
    for (int n = 0; n < 4; ++n) {
      const std::vector<std::int16_t> pcm(static_cast<std::size_t>(n + 1) * 2000, 0);
      engine::SaveScrambledFile("MUSIC\\" + std::to_string(n) + ".OGG", tools::EncodeOggVorbis(pcm, 2, 44100));
    }
    MusicTrackCount = 4;
    MusicVolume = 29;
    SoundDeviceOk = 1;
  }
  void TearDown() override { testsupport::ResetShellState(); }

  // The file number whose frames the playing source holds; -1 when none plays.
  int PlayingFile() const {
    for (const auto& [id, source] : audio->Sources()) {
      if (source.state != platform::SourceState::Playing) continue;
      std::size_t bytes = 0;
      for (const auto b : source.queue) bytes += audio->Buffers().at(b).pcm.size();
      return static_cast<int>(bytes / 4 / 1000) - 1;
    }
    return -1;
  }
  float Gain() const {
    for (const auto& [id, source] : audio->Sources()) return source.gain;
    return -1;
  }

  testsupport::ShellDataDir dir;
  testsupport::FakeClock clock;
  testsupport::ScriptedRandom random;
  StallingAudio* audio = nullptr;
};

TEST_F(Music, FixedModePlaysItsTrackAndReplaysItFromTheStart) {
  MusicMode = 3;
  Menu.PlayMusicTrack(3);
  EXPECT_EQ(MusicTrack, 2);
  EXPECT_EQ(PlayingFile(), 1);
  EXPECT_FLOAT_EQ(Gain(), engine::MillibelsToGain(engine::VolumeToMillibels(60)));
  Menu.MusicTick();  // still playing: nothing happens
  EXPECT_EQ(engine::MusicEngine->MusicSlotCount(), 1);

  audio->PlayOutAll();
  EXPECT_EQ(PlayingFile(), -1);
  Menu.MusicTick();
  EXPECT_EQ(PlayingFile(), 1);
  EXPECT_EQ(MusicTrack, 2);
  EXPECT_EQ(clock.slept, 0);  // it started at once
}

TEST_F(Music, RandomModeDrawsEachNewTrack) {
  MusicMode = 1;
  random.Expect(4, 2);
  Menu.LoadSounds();  // the loading step starts the first track
  EXPECT_EQ(MusicTrack, 3);
  EXPECT_EQ(PlayingFile(), 2);

  audio->PlayOutAll();
  random.Expect(4, 0);
  Menu.MusicTick();
  EXPECT_EQ(MusicTrack, 1);
  EXPECT_EQ(PlayingFile(), 0);

  // The sound page turns random music into the first track: it replaces the
  // playing one in slot 1 at once.
  random.Expect(4, 3);
  Menu.PlayMusicTrack(1);
  Menu.PlayMusicTrack(2);
  EXPECT_EQ(MusicTrack, 1);
  EXPECT_EQ(PlayingFile(), 0);
  EXPECT_EQ(engine::MusicEngine->MusicSlotCount(), 1);
}

TEST_F(Music, RandomModeWithoutTrackNamesTakesTrackOne) {
  MusicTrackCount = 0;
  Menu.PlayMusicTrack(1);
  EXPECT_EQ(MusicTrack, 1);
  EXPECT_EQ(PlayingFile(), 0);
}

TEST_F(Music, ATrackThatCannotBeLoadedSwitchesTheMusicOffAtOnce) {
  const struct {
    const char* what;
    int mode;
  } rows[] = {{"missing", 9}, {"undecodable", 2}};
  engine::SaveScrambledFile("MUSIC\\0.OGG", platform::AsBytes("not a vorbis stream"));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    MusicMode = static_cast<std::uint8_t>(r.mode);
    ::testing::internal::CaptureStderr();
    Menu.PlayMusicTrack(MusicMode);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("music off"));
    EXPECT_EQ(MusicTrack, 0);
    EXPECT_EQ(MusicMode, 0);
    EXPECT_EQ(clock.slept, 0);
    // Off for this session only: the settings keep the player's mode.
    EXPECT_EQ(SettingsLines().at(4), std::to_string(r.mode));
  }
}

TEST_F(Music, AfterATrackFailedThePlayersNextChoiceIsSaved) {
  engine::SaveScrambledFile("MUSIC\\0.OGG", platform::AsBytes("not a vorbis stream"));
  MusicMode = 2;
  ::testing::internal::CaptureStderr();
  Menu.PlayMusicTrack(MusicMode);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(SettingsLines().at(4), "2");
  CurrentPage = mpSound;
  MenuText.ApplyLineChoice(4);  // on
  EXPECT_EQ(SettingsLines().at(4), "2");
  MenuText.ApplyLineChoice(4);  // off
  EXPECT_EQ(MusicMode, 0);
  EXPECT_EQ(SettingsLines().at(4), "0");
}

TEST_F(Music, ATrackThatNeverStartsIsSwitchedOffAfterFiveSeconds) {
  audio->stall = true;
  MusicMode = 2;
  ::testing::internal::CaptureStderr();
  Menu.PlayMusicTrack(2);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(MusicTrack, 0);
  EXPECT_EQ(MusicMode, 0);
  EXPECT_GE(clock.slept, kMusicStartWaitMs);
  EXPECT_LT(clock.slept, kMusicStartWaitMs + 2 * kMusicWaitStepMs);
  EXPECT_EQ(SettingsLines().at(4), "2");
  // Off for the rest of the run: the watcher leaves it alone.
  const auto slept = clock.slept;
  Menu.MusicTick();
  EXPECT_EQ(clock.slept, slept);
  EXPECT_EQ(PlayingFile(), -1);
}

TEST_F(Music, StoppedMusicRestartsUnlessTheTrackWasCleared) {
  MusicMode = 2;
  Menu.PlayMusicTrack(2);
  engine::MusicEngine->StopMusic(1);  // a display-mode change
  Menu.MusicTick();
  EXPECT_EQ(PlayingFile(), 0);

  engine::MusicEngine->StopMusic(1);  // closing the window clears the track too
  MusicTrack = 0;
  Menu.MusicTick();
  EXPECT_EQ(PlayingFile(), -1);
}

TEST_F(Music, NoSoundDeviceLoadsNoTrack) {
  SoundDeviceOk = 0;
  MusicMode = 1;
  Menu.LoadSounds();
  EXPECT_EQ(MusicTrack, 0);
  EXPECT_EQ(engine::MusicEngine->MusicSlotCount(), 0);
}

}  // namespace
