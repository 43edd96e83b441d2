// The sound engine: numbered sound slots (effects) and numbered music slots
// (streamed Ogg Vorbis tracks), both addressed from 1, over an audio back end.
//
// Sound effects are RIFF WAVE PCM. Every sound is authored at the nominal rate
// of 22050 Hz: SetSoundFrequency(Hz) plays a slot at Hz / 22050 times its
// natural speed, so the risk blink's tone table is written in Hz against that
// rate. Music is decoded one chunk of 88200 bytes at a time and streamed through
// one source holding at most four queued chunks; MusicStreamTimerProc refills
// them and is called every 200 ms by the main loop's window timer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/files.h"

namespace engine {

using HRESULT = std::int32_t;

// Result codes of the sound engine (non-negative: success).
inline constexpr HRESULT kSoundOk = 0;
inline constexpr HRESULT kSoundFail = static_cast<HRESULT>(0x80004005u);            // bad slot, bad data
inline constexpr HRESULT kSoundNotInitialized = static_cast<HRESULT>(0x800401F0u);  // no device or empty slot
inline constexpr HRESULT kSoundUnsupported = static_cast<HRESULT>(0x80004001u);     // MIDI: no synthesiser

// What every caller passes to PlaySound: a secondary segment at the default
// boundary, so that sounds overlap.
inline constexpr std::uint32_t kSoundPlayFlags = 0x4080;
// The repeat count of a looping sound.
inline constexpr std::uint32_t kSoundLoopForever = 999999999;
// Every sound is authored at this rate; SetSoundFrequency is relative to it.
inline constexpr int kNominalSampleRate = 22050;
// Sources per sound slot: plays beyond this restart the slot's oldest instance.
inline constexpr int kSourcesPerSoundSlot = 8;

// Music streaming.
inline constexpr std::size_t kMusicChunkSize = 88200;  // bytes of 16-bit PCM per chunk
inline constexpr int kMusicChunkCount = 4;             // chunks queued at most
inline constexpr std::int64_t kMusicTimerPeriodMs = 200;
inline constexpr int kMusicTimerId = 1;

// Volume in percent to hundredths of a decibel: 100 -> 0, 50 -> -1500,
// 10 -> -5000, below 1 -> -10000 (silence). Never above 0.
std::int32_t VolumeToMillibels(std::int32_t percent);
// Hundredths of a decibel to a linear gain; -10000 and below is exactly 0.
float MillibelsToGain(std::int32_t millibels);

// Decoded 16-bit PCM of one sound file.
struct TDecodedSound {
  platform::PcmFormat format;
  platform::Bytes pcm;
};
// Decodes a sound file by its magic bytes: RIFF WAVE PCM is accepted;
// a standard MIDI file gives kSoundUnsupported; anything else kSoundFail.
HRESULT DecodeSoundFile(std::span<const std::uint8_t> bytes, TDecodedSound& out);

// One sound slot: a PCM buffer and the pool of sources that play it.
class TSoundSegment {
 public:
  TSoundSegment(platform::IAudioBackend& backend, TDecodedSound sound);  // uploads the PCM
  ~TSoundSegment();                                                      // stops and frees everything
  TSoundSegment(const TSoundSegment&) = delete;
  TSoundSegment& operator=(const TSoundSegment&) = delete;

  // The buffer is on the device (false when the device refused the data).
  HRESULT Download();
  bool Downloaded() const { return downloaded_; }
  // Starts one more instance; instances of a slot overlap.
  HRESULT Play(std::uint32_t flags);
  // Ends every instance at once.
  void Stop(std::uint32_t flags);
  bool IsPlaying() const;
  // 0 plays once, n plays n + 1 times, kSoundLoopForever loops; kept for later plays.
  HRESULT SetRepeats(std::uint32_t count);
  std::uint32_t Repeats() const { return repeats_; }
  // Applied to playing instances too.
  void SetVolume(std::int32_t millibels);
  void SetFrequency(std::uint32_t hz);
  std::size_t SourceCount() const { return sources_.size(); }

 private:
  platform::AudioSourceId TakeSource();
  void ApplySettings(platform::AudioSourceId source) const;

  platform::IAudioBackend* backend_;
  TDecodedSound sound_;  // freed once uploaded
  platform::AudioBufferId buffer_ = 0;
  bool downloaded_ = false;
  std::vector<platform::AudioSourceId> sources_;  // oldest started first
  std::uint32_t repeats_ = 0;
  float gain_ = 1.0f;
  float pitch_ = 1.0f;
};

// One music slot: the whole Ogg Vorbis file in memory, its decoder and one
// streaming source with four chunk buffers.
class TOggSegment {
 public:
  explicit TOggSegment(platform::IAudioBackend& backend);  // Create: nothing open
  ~TOggSegment();                                          // Close
  TOggSegment(const TOggSegment&) = delete;
  TOggSegment& operator=(const TOggSegment&) = delete;

  // Opens the decoder on the bytes and creates the source and its buffers.
  // Fails for data that is not Ogg Vorbis or has more than two channels.
  HRESULT Open(platform::Bytes data);
  // From the start; a playing slot is left alone.
  HRESULT Play();
  void Stop();
  void Close();
  // True from Play until the last decoded sample has sounded (or Stop).
  bool IsPlaying();
  // One timer tick: removes played chunks, decodes and queues at most one
  // chunk, restarts a source that ran dry while the track still plays.
  void Refill();
  void SetVolume(std::int32_t millibels);

  // Decodes up to one chunk into Chunk; returns the byte count (0 at the end).
  std::size_t DecodeChunk();
  // Queues the first size bytes of Chunk on the source.
  HRESULT WriteChunk(std::size_t size);

  int Channels() const { return format_.channels; }
  int SampleRate() const { return format_.sampleRate; }
  std::size_t ChunkSize() const { return chunkSize_; }
  bool DecoderFinished() const { return decoderFinished_; }

 private:
  struct Decoder;
  void RecycleProcessed();
  void QueueNextChunk();
  void ReleaseDevice();

  platform::IAudioBackend* backend_;
  std::unique_ptr<Decoder> decoder_;
  std::vector<std::uint8_t> chunk_;
  platform::PcmFormat format_;
  platform::AudioSourceId source_ = 0;
  std::vector<platform::AudioBufferId> freeBuffers_;
  std::vector<platform::AudioBufferId> allBuffers_;
  std::size_t chunkSize_ = 0;
  bool playing_ = false;          // the track should be heard
  bool decoderFinished_ = false;  // the last chunk is queued
};

class TKWMusicEngine {
 public:
  TKWMusicEngine();   // Create: no device, no slots
  ~TKWMusicEngine();  // Destroy: stops and frees every slot
  TKWMusicEngine(const TKWMusicEngine&) = delete;
  TKWMusicEngine& operator=(const TKWMusicEngine&) = delete;

  // Takes the back end; fails (and every later call fails softly) when its
  // device is not open. The main program passes 128 channels and path type 8.
  HRESULT Initialize(std::unique_ptr<platform::IAudioBackend> backend, std::int32_t pChannelCount = 128,
                     std::int32_t defaultPathType = 8);
  // Opens the default output device.
  HRESULT Initialize(std::int32_t pChannelCount = 128, std::int32_t defaultPathType = 8);
  bool DeviceOpen() const;

  // Sound slots. Index 0 or one past the last slot appends; an existing
  // index replaces that slot; any other index fails with kSoundFail.
  HRESULT LoadSound(std::string_view fileName, std::int32_t index, std::uint8_t mode, std::int32_t key,
                    bool useTable, bool keyFromName);
  HRESULT PlaySound(std::uint32_t flags, std::int32_t index, std::nullptr_t audioPath = nullptr);
  HRESULT StopSound(std::int32_t index);  // 0 stops all; always 0
  bool IsSoundPlaying(std::int32_t index) const;
  void SetSoundVolume(std::int32_t percent, std::int32_t index);
  void SetSoundRepeats(std::uint32_t repeats, std::int32_t index);
  void SetSoundFrequency(std::uint32_t hz, std::int32_t index);
  // The placement of a loaded sound file's plain bytes (isMidi: the file's
  // extension is exactly ".mid").
  HRESULT SetSound(std::span<const std::uint8_t> bytes, std::int32_t index, bool isMidi);

  // Music slots, placed by the same rules.
  HRESULT LoadMusic(std::string_view fileName, std::int32_t index, std::uint8_t mode, std::int32_t key,
                    bool useTable, bool keyFromName);
  HRESULT PlayMusic(std::int32_t index);
  HRESULT StopMusic(std::int32_t index);  // 0 stops all; always 0
  bool IsMusicPlaying(std::int32_t index);
  void SetMusicVolume(std::int32_t percent, std::int32_t index);
  HRESULT SetMusic(platform::Bytes bytes, std::int32_t index);
  // The 200 ms refill of every playing music slot.
  void MusicStreamTimerProc();

  std::int32_t SoundSlotCount() const { return soundSlotCount_; }
  std::int32_t MusicSlotCount() const { return musicSlotCount_; }
  // The slot, or null for a bad index or an empty slot.
  TSoundSegment* SoundSlot(std::int32_t index) const;
  TOggSegment* MusicSlot(std::int32_t index) const;
  platform::IAudioBackend* Backend() const { return backend_.get(); }

 private:
  void FreeSlots();  // stops and frees every sound and music slot

  std::unique_ptr<platform::IAudioBackend> backend_;
  bool timerStarted_ = false;
  std::int32_t soundSlotCount_ = 0;
  std::vector<std::unique_ptr<TSoundSegment>> soundSlots_;  // slot n is element n - 1
  std::int32_t musicSlotCount_ = 0;
  std::vector<std::unique_ptr<TOggSegment>> musicSlots_;
};

// The program's one sound engine, made by the main program at start-up.
extern std::unique_ptr<TKWMusicEngine> MusicEngine;

}  // namespace engine
