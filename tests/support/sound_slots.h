// Sound slots 1..n on the recording audio back end, each holding a wave of
// its own length, and the list of slots played or stopped since the last
// look, read from the back end's calls.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/u_music.h"
#include "platform/recording_audio.h"
#include "tools/lib/synth_wave.h"

namespace testsupport {

class SoundSlots {
 public:
  explicit SoundSlots(int count = 8) {
    auto backend = std::make_unique<platform::RecordingAudioBackend>();
    audio_ = backend.get();
    engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
    engine::MusicEngine->Initialize(std::move(backend));
    for (int slot = 1; slot <= count; ++slot) {
      const std::vector<std::int16_t> samples(static_cast<std::size_t>(slot), 0);
      engine::MusicEngine->SetSound(tools::MakeWaveFile(samples, 1, 22050), slot, false);
    }
    for (const auto& [id, buffer] : audio_->Buffers()) slotOf_[id] = static_cast<int>(buffer.pcm.size() / 2);
    audio_->ClearCalls();
  }
  ~SoundSlots() { engine::MusicEngine.reset(); }
  SoundSlots(const SoundSlots&) = delete;
  SoundSlots& operator=(const SoundSlots&) = delete;

  // "p7" for a play of slot 7, "s7" for a stop, since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    for (const auto& call : audio_->Calls()) {
      std::istringstream line(call);
      std::string op;
      std::uint32_t src = 0, arg = 0;
      line >> op >> src >> arg;
      if (op == "QueueBuffer") sourceSlot_[src] = slotOf_.count(arg) != 0 ? slotOf_[arg] : 0;
      if (op == "Play") out.push_back("p" + std::to_string(sourceSlot_[src]));
      if (op == "Stop" && sourceSlot_.count(src) != 0) out.push_back("s" + std::to_string(sourceSlot_[src]));
    }
    audio_->ClearCalls();
    return out;
  }
  platform::RecordingAudioBackend& Audio() { return *audio_; }

 private:
  platform::RecordingAudioBackend* audio_ = nullptr;
  std::map<std::uint32_t, int> slotOf_, sourceSlot_;
};

}  // namespace testsupport
