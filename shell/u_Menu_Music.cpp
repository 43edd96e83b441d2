// The background music: one streamed track in music slot 1, chosen by the
// music mode, and the watcher that starts the next one when it has ended.
#include <string>

#include "engine/u_music.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/program_end.h"
#include "platform/random.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuMusic.h"
#include "state/u_Variables.h"

namespace shell {

std::string MusicFileName(int track) { return "MUSIC\\" + std::to_string(track - 1) + ".OGG"; }

namespace {

// Off for this session: the settings file keeps the player's mode, so that
// the music comes back once the track is mended.
void MusicOff(std::string_view why) {
  platform::NoteOnStderr("background music off: " + std::string(why));
  if (MusicMode != 0) SavedMusicMode = MusicMode;
  MusicTrack = 0;
  MusicMode = 0;
}

// Starts slot 1 and waits, in small sleeps on the game clock, until it plays.
// A track that cannot start, or does not within the wait, ends the music.
void StartAndWait() {
  if (engine::MusicEngine->PlayMusic(1) < 0) {
    MusicOff("the track cannot be started");
    return;
  }
  auto& clock = platform::Clock();
  const std::int64_t start = clock.TickMs();
  while (!engine::MusicEngine->IsMusicPlaying(1)) {
    if (clock.TickMs() - start >= kMusicStartWaitMs) {
      MusicOff("the track did not start within 5 seconds");
      return;
    }
    clock.Sleep(kMusicWaitStepMs);
  }
}

}  // namespace

void TMenu::PlayMusicTrack(std::uint8_t Mode) {
  if (engine::MusicEngine == nullptr || Mode == 0) return;
  if (Mode == 1) {
    MusicTrack = MusicTrackCount == 0 ? 1 : static_cast<std::uint8_t>(platform::Random(MusicTrackCount) + 1);
  } else {
    MusicTrack = static_cast<std::uint8_t>(Mode - 1);
  }
  // A missing track is as useless as one the decoder cannot open.
  engine::HRESULT loaded = engine::kSoundFail;
  try {
    loaded = engine::MusicEngine->LoadMusic(MusicFileName(MusicTrack), 1, engine::kModeUnscramble, FileKey, false,
                                            true);
  } catch (const platform::FileError& e) {
    platform::NoteOnStderr(e.what());
  }
  if (loaded < 0) {
    MusicOff(MusicFileName(MusicTrack) + " cannot be loaded");
    return;
  }
  StartAndWait();
  engine::MusicEngine->SetMusicVolume(2 * MusicVolume + 2, 1);
}

void TMenu::MusicTick() {
  if (MusicTrack == 0 || engine::MusicEngine == nullptr || engine::MusicEngine->IsMusicPlaying(1)) return;
  engine::MusicEngine->StopMusic(1);
  if (MusicMode == 1) {
    PlayMusicTrack(1);
  } else {
    StartAndWait();
  }
}

}  // namespace shell
