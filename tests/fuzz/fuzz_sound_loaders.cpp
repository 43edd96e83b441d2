// The sound and music loaders on arbitrary bytes: a load either fails with a
// result code or gives a slot that plays and streams to its end.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/u_music.h"
#include "platform/recording_audio.h"

// libvorbisfile 1.3.7 loses what it has read so far when a damaged file fails
// to open: the list of stream serial numbers, and the headers of a link read
// before a later link of a chained file turned out broken (also after
// ov_clear). Those are the library's leaks, not ours: they are left out of the
// leak report so the run goes on to the readers' own faults. The unit tests
// under the sanitizer build still see a decoder we forget to clear.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto backend = std::make_unique<platform::RecordingAudioBackend>();
  auto* fake = backend.get();
  engine::TKWMusicEngine engine;
  engine.Initialize(std::move(backend));
  const std::span<const std::uint8_t> bytes(data, size);

  // The device takes whatever the decoder gives: a sound that decodes loads.
  engine::TDecodedSound decoded;
  const bool decodes = engine::DecodeSoundFile(bytes, decoded) >= 0;
  const bool loads = engine.SetSound(bytes, 0, false) >= 0;
  if (decodes != loads) __builtin_trap();
  if (loads) {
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
