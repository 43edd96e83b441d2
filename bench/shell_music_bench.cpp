// The background track's start on the shipped data: PlayMusicTrack from
// reading and unscrambling MUSIC\N.OGG to the track playing in slot 1 (the
// time the frame that starts it is held up).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/u_Encrypt.h"
#include "engine/u_music.h"
#include "platform/recording_audio.h"
#include "shell/u_Menu.h"
#include "state/u_Variables.h"

namespace {

void BM_PlayMusicTrackFromLoadToPlaying(benchmark::State& state) {
  const auto datas = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "DATAS";
  if (!std::filesystem::exists(datas / "MUSIC")) {
    state.SkipWithError("the data set is not built");
    return;
  }
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(datas);
  engine::FileKey = engine::kDefaultFileKey;
  engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
  engine::MusicEngine->Initialize(std::make_unique<platform::RecordingAudioBackend>());
  shell::MusicTrackCount = 2;
  shell::MusicVolume = 29;
  std::uint8_t mode = 2;
  for (auto _ : state) {
    shell::MusicMode = mode;
    shell::Menu.PlayMusicTrack(mode);  // each run replaces the other track in slot 1
    if (!engine::MusicEngine->IsMusicPlaying(1)) state.SkipWithError("the track did not start");
    mode = mode == 2 ? 3 : 2;
  }
  engine::MusicEngine.reset();
  shell::MusicMode = shell::MusicTrack = 0;
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_PlayMusicTrackFromLoadToPlaying)->Unit(benchmark::kMillisecond);

}  // namespace
