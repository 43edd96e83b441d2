// The sound and music loaders on arbitrary bytes: a load either fails with a
// result code or gives a slot that plays and streams to its end.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/u_music.h"
#include "platform/recording_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto backend = std::make_unique<platform::RecordingAudioBackend>();
  auto* fake = backend.get();
  engine::TKWMusicEngine engine;
  engine.Initialize(std::move(backend));
  const std::span<const std::uint8_t> bytes(data, size);

  if (engine.SetSound(bytes, 0, false) >= 0) {
    engine.SetSoundFrequency(44100, 1);
    engine.PlaySound(engine::kSoundPlayFlags, 1);
    engine.StopSound(0);
  }
  if (engine.SetMusic(platform::Bytes(bytes.begin(), bytes.end()), 0) >= 0 && engine.PlayMusic(1) >= 0) {
    for (int tick = 0; tick < 64 && engine.IsMusicPlaying(1); ++tick) {
      fake->PlayOutAll();
      engine.MusicStreamTimerProc();
    }
  }
  return 0;
}
