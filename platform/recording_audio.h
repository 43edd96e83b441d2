// An audio back end that plays nothing: it keeps every buffer and source in
// memory, records each call as a line of text, and lets a test move the
// playback on by hand (a source's queued buffers are played only when the test
// says so). Used by logic tests, benchmarks and fuzz targets.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/files.h"

namespace platform {

class RecordingAudioBackend : public IAudioBackend {
 public:
  struct Buffer {
    PcmFormat format;
    Bytes pcm;
  };
  struct Source {
    std::vector<AudioBufferId> queue;
    int processed = 0;  // leading queue entries played to their end
    bool looping = false;
    float gain = 1.0f;
    float pitch = 1.0f;
    SourceState state = SourceState::Initial;
    int plays = 0;  // Play calls
  };

  explicit RecordingAudioBackend(bool open = true) : open_(open) {}

  bool IsOpen() const override { return open_; }
  AudioBufferId CreateBuffer() override;
  // Refuses what the OpenAL device refuses: another layout, no samples, or a
  // byte count that is not whole frames.
  bool FillBuffer(AudioBufferId buffer, const PcmFormat& format, std::span<const std::uint8_t> pcm) override;
  void DeleteBuffer(AudioBufferId buffer) override;
  AudioSourceId CreateSource() override;
  void DeleteSource(AudioSourceId source) override;
  void AttachBuffer(AudioSourceId source, AudioBufferId buffer) override;
  void QueueBuffer(AudioSourceId source, AudioBufferId buffer) override;
  int UnqueueProcessed(AudioSourceId source, std::span<AudioBufferId> out) override;
  int QueuedCount(AudioSourceId source) const override;
  int ProcessedCount(AudioSourceId source) const override;
  void SetLooping(AudioSourceId source, bool looping) override;
  void SetGain(AudioSourceId source, float gain) override;
  void SetPitch(AudioSourceId source, float pitch) override;
  void Play(AudioSourceId source) override;
  void Stop(AudioSourceId source) override;
  SourceState State(AudioSourceId source) const override;

  // Test controls. PlayOut marks up to count queued buffers as played (all
  // when count < 0); a non-looping source whose queue is all played stops.
  void PlayOut(AudioSourceId source, int count = -1);
  // Every playing source plays its whole queue.
  void PlayOutAll();
  void SetCreateLimit(int sources) { sourceLimit_ = sources; }  // CreateSource fails beyond it
  void SetFillFails(bool fails) { fillFails_ = fails; }

  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  const std::map<AudioBufferId, Buffer>& Buffers() const { return buffers_; }
  const std::map<AudioSourceId, Source>& Sources() const { return sources_; }
  const Source* FindSource(AudioSourceId source) const;
  int PlayingCount() const;  // sources in the playing state

 private:
  Source* Find(AudioSourceId source);
  void Record(std::string line) { calls_.push_back(std::move(line)); }

  bool open_;
  bool fillFails_ = false;
  int sourceLimit_ = 1 << 20;
  std::uint32_t nextId_ = 1;
  std::map<AudioBufferId, Buffer> buffers_;
  std::map<AudioSourceId, Source> sources_;
  std::vector<std::string> calls_;
};

}  // namespace platform
