// The OpenAL Soft audio back end: the system's default output device, or a
// loopback device that renders into memory on request (no sound card needed).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio.h"

namespace platform {

class OpenAlAudio : public IAudioBackend {
 public:
  // The default output device; IsOpen() false when there is none. OpenAL
  // Soft's "No Output" stand-in, which it opens when every real output
  // failed, counts as none.
  static std::unique_ptr<OpenAlAudio> OpenDefault();
  // The default output device can be opened (and is closed again).
  static bool OutputDevicePresent();
  // A loopback device mixing float samples (full scale 1.0) at the given rate
  // and channel count (1 or 2); null when the ALC_SOFT_loopback extension is
  // missing. It needs no sound card and no ALSOFT configuration.
  static std::unique_ptr<OpenAlAudio> OpenLoopback(int sampleRate, int channels);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // Loopback only: mixes the next out.size() / channels frames.
  void Render(std::span<float> out);
  int Channels() const { return channels_; }

  bool IsOpen() const override { return context_ != nullptr; }
  AudioBufferId CreateBuffer() override;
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

 private:
  OpenAlAudio(void* device, void* context, bool loopback, int channels);
  bool Use() const;  // makes this device's context current; false when closed

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  bool loopback_ = false;
  int channels_ = 2;
};

}  // namespace platform
