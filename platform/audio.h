// The audio back end the sound engine talks to: buffers of 16-bit PCM and
// sources that play them, either one buffer (sound effects, optionally looping)
// or a queue of buffers (streamed music). The real back end is OpenAL Soft
// (platform/openal_audio.h); tests use the recording fake in
// tests/support/recording_audio.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// 0 is never a valid id.
using AudioBufferId = std::uint32_t;
using AudioSourceId = std::uint32_t;

struct PcmFormat {
  int channels = 1;        // 1 or 2
  int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed, little-endian)
  int sampleRate = 22050;  // frames per second

  int BytesPerFrame() const { return channels * bitsPerSample / 8; }
  friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

enum class SourceState { Initial, Playing, Paused, Stopped };

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;

  // False when no device could be opened: every other call then fails softly
  // (creation returns 0, queries report nothing playing).
  virtual bool IsOpen() const = 0;

  // Buffers. Fill replaces the buffer's data; false when the format or data
  // is not accepted (the buffer keeps its old contents).
  virtual AudioBufferId CreateBuffer() = 0;
  virtual bool FillBuffer(AudioBufferId buffer, const PcmFormat& format, std::span<const std::uint8_t> pcm) = 0;
  virtual void DeleteBuffer(AudioBufferId buffer) = 0;

  // Sources.
  virtual AudioSourceId CreateSource() = 0;
  virtual void DeleteSource(AudioSourceId source) = 0;
  // Stops the source, drops its queue and attaches one buffer (0: none).
  virtual void AttachBuffer(AudioSourceId source, AudioBufferId buffer) = 0;
  // Appends buffers to the source's queue (streaming, or one buffer repeated).
  virtual void QueueBuffer(AudioSourceId source, AudioBufferId buffer) = 0;
  // Removes the buffers the source has played to their end, oldest first,
  // and returns how many were removed (ids in out, which must have room).
  virtual int UnqueueProcessed(AudioSourceId source, std::span<AudioBufferId> out) = 0;
  // Buffers still in the queue (played ones not yet removed included).
  virtual int QueuedCount(AudioSourceId source) const = 0;
  virtual int ProcessedCount(AudioSourceId source) const = 0;

  virtual void SetLooping(AudioSourceId source, bool looping) = 0;
  virtual void SetGain(AudioSourceId source, float gain) = 0;    // linear, 0 = silence, 1 = full
  virtual void SetPitch(AudioSourceId source, float pitch) = 0;  // playback rate factor, 1 = natural
  virtual void Play(AudioSourceId source) = 0;                   // from the start of its queue
  virtual void Stop(AudioSourceId source) = 0;                   // every queued buffer counts as played
  virtual SourceState State(AudioSourceId source) const = 0;
};

// Opens the system's default output device through OpenAL Soft. Never null:
// when no device can be opened the back end reports IsOpen() false.
std::unique_ptr<IAudioBackend> OpenDefaultAudioDevice();

}  // namespace platform
