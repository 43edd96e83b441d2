/*
 * Plays numbered sound effects and music tracks through an audio back end, and turns WAVE files
 * into PCM the device can take. A sound's bytes pass through DecodeSoundFile into a TSoundSegment,
 * which uploads them once and then plays overlapping instances from a small pool of sources. Music
 * bytes go whole into a TOggSegment, which a window timer keeps refilling. TKWMusicEngine owns the
 * back end and both slot lists, and its slots use that back end through a plain reference, so they
 * must be freed before it is replaced. Initialize has to succeed before a slot can be loaded.
 */
#include "engine/u_music.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/u_Encrypt.h"
#include "platform/checked.h"
#include "platform/messages.h"

namespace engine {

std::unique_ptr<TKWMusicEngine> MusicEngine;

// ---------------------------------------------------------------------------
// Volume curve

std::int32_t VolumeToMillibels(std::int32_t percent) {
  // The logarithm has no value at zero or below, so those percentages return silence directly.
  if (percent < 1) return -10000;
  // 4.605 is close to ln(100), so 100 percent gives 0 and 1 percent gives -100. For 50 percent,
  // 100 * 3.912 / 4.605 - 100 is about -15.05, which rounds to -15 and becomes -1500.
  const double level = 100.0 * std::log(static_cast<double>(percent)) / 4.605 - 100.0;
  // Rounding comes before the multiplication, so results move in whole steps of 100.
  const std::int64_t mb = platform::Round(level) * 100;
  // The device takes 0 (full volume) at most.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(mb, -10000, 0));
}

float MillibelsToGain(std::int32_t millibels) {
  // The power below never reaches zero, so the bottom of the range is mapped to true silence here.
  if (millibels <= -10000) return 0.0f;
  // Dividing by 2000 combines hundredths of a decibel with the 20 dB per factor of ten in
  // amplitude: -2000 gives a gain of 0.1. Positive input is capped at 0, so the gain never exceeds
  // 1.
  return static_cast<float>(std::pow(10.0, static_cast<double>(std::min(millibels, 0)) / 2000.0));
}

// ---------------------------------------------------------------------------
// Sound files

namespace {

// The length test comes first, so a file too short to hold the magic gives false instead of a read
// past its end.
bool HasMagic(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  return bytes.size() >= offset + magic.size() && std::memcmp(bytes.data() + offset, magic.data(), magic.size()) == 0;
}

// The samples are allocated by SDL and have to go back through SDL_FreeWAV, not delete.
struct SdlWaveDeleter {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

// True when the file name's extension is exactly ".mid" (upper case is not MIDI).
bool HasMidiExtension(std::string_view fileName) {
  // Only the part from the last dot counts, so "a.mid.wav" is not MIDI while "a.wav.mid" is.
  const auto dot = fileName.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  const auto ext = fileName.substr(dot);
  if (ext.find_first_of("\\/") != std::string_view::npos) return false;
  return ext == ".mid";
}

// Reads four bytes, lowest first, whatever the host's byte order. The caller must make sure that
// at + 4 does not pass the end of b.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A copy of a RIFF WAVE file whose chunk sizes fit the bytes there are: a
// data chunk that claims more than the file holds is cut to what is there
// (the loader would otherwise reserve the claimed size); any other chunk
// that runs past the end makes the file unreadable.
bool FitWaveChunks(std::span<const std::uint8_t> in, platform::Bytes& out) {
  out.assign(in.begin(), in.end());
  // The chunks start after the 12 bytes of "RIFF", the overall size and "WAVE".
  std::size_t at = 12;
  while (at + 8 <= out.size()) {
    // The loop condition guarantees a complete 8-byte chunk header, so this subtraction cannot
    // wrap below zero. Fewer than 8 bytes left at the end are ignored.
    const std::size_t room = out.size() - at - 8;
    const std::uint32_t size = Le32(out, at + 4);
    if (size > room) {
      if (!HasMagic(out, at, "data")) return false;
      // Writes the real remaining size back in little-endian order. If the header claims 5000
      // bytes and 1200 follow it, the field becomes 1200 and the scan ends, as nothing can come
      // after.
      const auto fitted = static_cast<std::uint32_t>(room);
      for (int i = 0; i < 4; ++i) out[at + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(fitted >> (8 * i));
      return true;
    }
    // Chunks are padded to an even length and the pad byte is not part of size: a 5-byte chunk
    // advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1u);
  }
  return true;
}

}  // namespace

// Works in three steps: recognise the file by its magic bytes, let SDL parse a copy with corrected
// chunk sizes, then reduce the samples to 8 or 16 bits. On success out holds at least one complete
// frame. On failure out may already have been changed, so callers should use it only after
// kSoundOk.
HRESULT DecodeSoundFile(std::span<const std::uint8_t> bytes, TDecodedSound& out) {
  if (HasMagic(bytes, 0, "MThd") || (HasMagic(bytes, 0, "RIFF") && HasMagic(bytes, 8, "RMID"))) {
    return kSoundUnsupported;  // standard MIDI file: there is no synthesiser
  }
  if (!HasMagic(bytes, 0, "RIFF") || !HasMagic(bytes, 8, "WAVE")) return kSoundFail;
  // SDL takes the memory size as an int, so a larger file would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return kSoundFail;

  // SDL reads straight from this memory without copying it, so it has to outlive the load call.
  platform::Bytes fitted;
  if (!FitWaveChunks(bytes, fitted)) return kSoundFail;
  SDL_RWops* rw = SDL_RWFromConstMem(fitted.data(), static_cast<int>(fitted.size()));
  if (rw == nullptr) return kSoundFail;
  SDL_AudioSpec spec{};
  Uint8* raw = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(rw, 1, &spec, &raw, &length) == nullptr) return kSoundFail;  // frees rw
  const std::unique_ptr<Uint8, SdlWaveDeleter> pcm(raw);

  // Only mono and stereo are accepted, and the positive rate keeps the resulting format usable.
  if ((spec.channels != 1 && spec.channels != 2) || spec.freq <= 0) return kSoundFail;
  const std::span<const Uint8> data(raw, length);
  if (spec.format == AUDIO_U8 || spec.format == AUDIO_S16LSB) {
    out.format = platform::PcmFormat{spec.channels, spec.format == AUDIO_U8 ? 8 : 16, spec.freq};
    const auto frame = static_cast<std::size_t>(out.format.BytesPerFrame());
    // A trailing partial frame is dropped so that the channels stay aligned: 1003 bytes of 16-bit
    // stereo, at 4 bytes per frame, keep 1000. 8-bit sounds stay 8-bit.
    out.pcm.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length / frame * frame));
  } else if (spec.format == AUDIO_S32LSB || spec.format == AUDIO_F32LSB) {
    // 24- and 32-bit files come as 32-bit words: kept as their top 16 bits.
    out.format = platform::PcmFormat{spec.channels, 16, spec.freq};
    // Counts single samples, rounded down to complete frames: 30 bytes of stereo hold 7 words, of
    // which 6 are kept.
    const std::size_t samples = length / 4 / static_cast<std::size_t>(spec.channels) * spec.channels;
    out.pcm.resize(samples * 2);
    for (std::size_t i = 0; i < samples; ++i) {
      std::int32_t word = 0;
      std::memcpy(&word, data.data() + 4 * i, 4);
      // For integer samples the upper half is the result: 0x12345678 becomes 0x1234, stored below
      // as 0x34, 0x12.
      std::int32_t v = word >> 16;
      if (spec.format == AUDIO_F32LSB) {
        float f = 0;
        std::memcpy(&f, &word, 4);
        // Floats are limited to -1..1 before scaling, so loud samples saturate instead of
        // wrapping: 1.5 becomes 32767. NaN and infinities become silence, since they cannot be
        // converted to an integer meaningfully.
        v = std::isfinite(f) ? static_cast<std::int32_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f)) : 0;
      }
      out.pcm[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
      out.pcm[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
  } else {
    return kSoundFail;
  }
  if (out.pcm.empty()) return kSoundFail;
  return kSoundOk;
}

// ---------------------------------------------------------------------------
// TSoundSegment

TSoundSegment::TSoundSegment(platform::IAudioBackend& backend, TDecodedSound sound)
    : backend_(&backend), sound_(std::move(sound)), buffer_(backend.CreateBuffer()) {}

// Sources are stopped and deleted before the buffer, because they may still have it queued. The
// back end must still be alive at this point.
TSoundSegment::~TSoundSegment() {
  for (auto source : sources_) {
    backend_->Stop(source);
    backend_->DeleteSource(source);
  }
  if (buffer_ != 0) backend_->DeleteBuffer(buffer_);
}

HRESULT TSoundSegment::Download() {
  // A repeated call must end here: the samples are given up after the first upload, and filling
  // again would send an empty buffer.
  if (downloaded_) return kSoundOk;
  if (buffer_ == 0 || !backend_->FillBuffer(buffer_, sound_.format, sound_.pcm)) return kSoundFail;
  downloaded_ = true;
  // The device holds the samples now: our copy is no longer needed.
  sound_.pcm = platform::Bytes();
  return kSoundOk;
}

// Picks the source for a new instance, in this order: one that has finished, a new one while the
// pool has room, then the oldest. The list stays ordered by start, so with A, B, C and only B
// finished, B is returned and the list becomes A, C, B. Returns 0 only when the pool is empty and
// no source can be created.
platform::AudioSourceId TSoundSegment::TakeSource() {
  // A source that has finished is reused; it becomes the newest.
  auto idle = std::find_if(sources_.begin(), sources_.end(), [this](platform::AudioSourceId s) {
    return backend_->State(s) != platform::SourceState::Playing;
  });
  if (idle == sources_.end() && static_cast<int>(sources_.size()) < kSourcesPerSoundSlot) {
    // When the device has no more sources to give, the search falls through and an existing one is
    // taken over.
    if (const auto fresh = backend_->CreateSource(); fresh != 0) {
      sources_.push_back(fresh);
      return fresh;
    }
  }
  if (sources_.empty()) return 0;
  if (idle == sources_.end()) idle = sources_.begin();  // all busy: restart the oldest instance
  // The id is copied out before erase invalidates the iterator.
  const auto source = *idle;
  sources_.erase(idle);
  sources_.push_back(source);
  return source;
}

void TSoundSegment::ApplySettings(platform::AudioSourceId source) const {
  backend_->SetGain(source, gain_);
  backend_->SetPitch(source, pitch_);
}

// Needs a successful Download first. The flags are ignored.
HRESULT TSoundSegment::Play(std::uint32_t /*flags*/) {
  if (!downloaded_) return kSoundFail;
  const auto source = TakeSource();
  if (source == 0) return kSoundFail;
  // Repeat counts of 1024 and more play for as long as anyone listens.
  constexpr std::uint32_t kQueuedRepeatLimit = 1024;
  const bool loops = repeats_ >= kQueuedRepeatLimit;
  backend_->AttachBuffer(source, 0);
  // Finite repeats are queued as copies of the same buffer, so a count of 2 queues it 3 times.
  // Looping queues it once and leaves repetition to the source. The limit keeps the queue at 1024
  // entries or fewer, and repeats_ + 1 is never computed for counts large enough to wrap.
  const std::uint32_t passes = loops ? 1 : repeats_ + 1;
  for (std::uint32_t i = 0; i < passes; ++i) backend_->QueueBuffer(source, buffer_);
  backend_->SetLooping(source, loops);
  // A source new to the pool has not yet received this slot's volume and pitch, as the setters
  // reach only sources already in the list.
  ApplySettings(source);
  backend_->Play(source);
  return kSoundOk;
}

void TSoundSegment::Stop(std::uint32_t /*flags*/) {
  for (auto source : sources_) backend_->Stop(source);
}

bool TSoundSegment::IsPlaying() const {
  return std::any_of(sources_.begin(), sources_.end(), [this](platform::AudioSourceId s) {
    return backend_->State(s) == platform::SourceState::Playing;
  });
}

// Read only when an instance starts, so instances already playing keep their old count.
HRESULT TSoundSegment::SetRepeats(std::uint32_t count) {
  repeats_ = count;
  return kSoundOk;
}

void TSoundSegment::SetVolume(std::int32_t millibels) {
  gain_ = MillibelsToGain(millibels);
  for (auto source : sources_) backend_->SetGain(source, gain_);
}

void TSoundSegment::SetFrequency(std::uint32_t hz) {
  // 0 restores the natural rate; otherwise the device's range of 100 Hz to 200 kHz.
  const double rate = hz == 0 ? kNominalSampleRate : std::clamp<double>(hz, 100.0, 200000.0);
  // Pitch is a ratio to the nominal rate: 44100 gives 2.0, and 50 is first raised to 100.
  pitch_ = static_cast<float>(rate / kNominalSampleRate);
  for (auto source : sources_) backend_->SetPitch(source, pitch_);
}

// ---------------------------------------------------------------------------
// TKWMusicEngine: sound slots

TKWMusicEngine::TKWMusicEngine() = default;

TKWMusicEngine::~TKWMusicEngine() {
  // The timer callback holds a pointer to this engine, so it is cancelled before anything is torn
  // down.
  if (timerStarted_) platform::KillTimer(kMusicTimerId);
  FreeSlots();
}

// Slots are destroyed through the back end they were made with, so this must run while backend_ is
// still that one. The counts are reset with the lists, and numbering starts again from 1.
void TKWMusicEngine::FreeSlots() {
  StopSound(0);
  soundSlots_.clear();
  soundSlotCount_ = 0;
  StopMusic(0);
  musicSlots_.clear();
  musicSlotCount_ = 0;
}

HRESULT TKWMusicEngine::Initialize(std::unique_ptr<platform::IAudioBackend> backend, std::int32_t /*pChannelCount*/,
                                   std::int32_t /*defaultPathType*/) {
  FreeSlots();  // slots made on an earlier device go with it
  // The back end is kept even if its device is closed; DeviceOpen then makes later loads return
  // kSoundNotInitialized.
  backend_ = std::move(backend);
  if (!DeviceOpen()) return kSoundFail;
  // The window timer that keeps the music streams filled, served by the
  // message loop between frames and while the program is inactive.
  platform::SetTimer(kMusicTimerId, kMusicTimerPeriodMs, [this](std::uint32_t) { MusicStreamTimerProc(); });
  timerStarted_ = true;
  return kSoundOk;
}

HRESULT TKWMusicEngine::Initialize(std::int32_t pChannelCount, std::int32_t defaultPathType) {
  return Initialize(platform::OpenDefaultAudioDevice(), pChannelCount, defaultPathType);
}

bool TKWMusicEngine::DeviceOpen() const { return backend_ != nullptr && backend_->IsOpen(); }

// Translates a slot number from 1 into an element from 0. The result can be null for a number in
// range too, because a failed replacement leaves its element empty.
TSoundSegment* TKWMusicEngine::SoundSlot(std::int32_t index) const {
  if (index < 1 || index > soundSlotCount_) return nullptr;
  return soundSlots_[static_cast<std::size_t>(index - 1)].get();
}

TOggSegment* TKWMusicEngine::MusicSlot(std::int32_t index) const {
  if (index < 1 || index > musicSlotCount_) return nullptr;
  return musicSlots_[static_cast<std::size_t>(index - 1)].get();
}

HRESULT TKWMusicEngine::LoadSound(std::string_view fileName, std::int32_t index, std::uint8_t mode,
                                  std::int32_t key, bool useTable, bool keyFromName) {
  // Checked before the file is read, so nothing is loaded without a device.
  if (!DeviceOpen()) return kSoundNotInitialized;
  const platform::Bytes plain = LoadFileBytes(fileName, mode, key, useTable, keyFromName);
  return SetSound(plain, index, HasMidiExtension(fileName));
}

// Places a sound by number. With 3 slots, index 0 or 4 appends at element 3 and index 2 replaces
// element 1. The old sound is removed before the new one is decoded, so a failure leaves that
// number silent but still counted, and later slots keep their numbers. A replacement starts with
// default volume, pitch and repeats.
HRESULT TKWMusicEngine::SetSound(std::span<const std::uint8_t> bytes, std::int32_t index, bool isMidi) {
  if (!DeviceOpen()) return kSoundNotInitialized;
  if (index < 0 || index > soundSlotCount_ + 1) return kSoundFail;
  const bool append = index == 0 || index == soundSlotCount_ + 1;
  const auto element = static_cast<std::size_t>(append ? soundSlotCount_ : index - 1);
  if (append) {
    soundSlots_.resize(element + 1);  // a failed append left its element to reuse
  } else if (soundSlots_[element]) {
    soundSlots_[element]->Stop(0);
    soundSlots_[element].reset();
  }

  if (isMidi) return kSoundUnsupported;
  TDecodedSound decoded;
  if (const HRESULT hr = DecodeSoundFile(bytes, decoded); hr < 0) return hr;
  auto slot = std::make_unique<TSoundSegment>(*backend_, std::move(decoded));
  if (const HRESULT hr = slot->Download(); hr < 0) return hr;
  // Stored only once decoding and upload have succeeded, so a filled element can always be played
  // from its buffer.
  soundSlots_[element] = std::move(slot);
  // The count grows last, so after a failed append the extra empty element stays out of reach by
  // number and the next append uses it again.
  if (append) ++soundSlotCount_;
  return kSoundOk;
}

HRESULT TKWMusicEngine::PlaySound(std::uint32_t flags, std::int32_t index, std::nullptr_t /*audioPath*/) {
  if (index < 1 || index > soundSlotCount_) return kSoundFail;
  TSoundSegment* slot = SoundSlot(index);
  if (slot == nullptr) return kSoundFail;
  return slot->Play(flags);
}

HRESULT TKWMusicEngine::StopSound(std::int32_t index) {
  if (index == 0) {
    // Walks the elements, not the count, so empty ones have to be skipped.
    for (auto& slot : soundSlots_)
      if (slot) slot->Stop(0);
  } else if (TSoundSegment* slot = SoundSlot(index)) {
    slot->Stop(0);
  }
  return kSoundOk;
}

bool TKWMusicEngine::IsSoundPlaying(std::int32_t index) const {
  const TSoundSegment* slot = SoundSlot(index);
  return slot != nullptr && slot->IsPlaying();
}

// The percentage passes through both conversions: 50 becomes -1500 and then a gain of about 0.18.
// A bad or empty slot is ignored.
void TKWMusicEngine::SetSoundVolume(std::int32_t percent, std::int32_t index) {
  if (TSoundSegment* slot = SoundSlot(index)) slot->SetVolume(VolumeToMillibels(percent));
}

void TKWMusicEngine::SetSoundRepeats(std::uint32_t repeats, std::int32_t index) {
  if (TSoundSegment* slot = SoundSlot(index)) slot->SetRepeats(repeats);
}

void TKWMusicEngine::SetSoundFrequency(std::uint32_t hz, std::int32_t index) {
  if (TSoundSegment* slot = SoundSlot(index)) slot->SetFrequency(hz);
}

// ---------------------------------------------------------------------------
// TKWMusicEngine: music slots

HRESULT TKWMusicEngine::LoadMusic(std::string_view fileName, std::int32_t index, std::uint8_t mode,
                                  std::int32_t key, bool useTable, bool keyFromName) {
  if (!DeviceOpen()) return kSoundNotInitialized;
  return SetMusic(LoadFileBytes(fileName, mode, key, useTable, keyFromName), index);
}

// Follows the placement rules of SetSound, and takes over the bytes, which are moved on into the
// new slot. An old track is stopped and freed before the new one is opened, so a failed open
// leaves that number empty.
HRESULT TKWMusicEngine::SetMusic(platform::Bytes bytes, std::int32_t index) {
  if (!DeviceOpen()) return kSoundNotInitialized;
  if (index < 0 || index > musicSlotCount_ + 1) return kSoundFail;
  const bool append = index == 0 || index == musicSlotCount_ + 1;
  const auto element = static_cast<std::size_t>(append ? musicSlotCount_ : index - 1);
  if (append) {
    musicSlots_.resize(element + 1);
  } else if (musicSlots_[element]) {
    musicSlots_[element]->Stop();
    musicSlots_[element].reset();
  }
  auto slot = std::make_unique<TOggSegment>(*backend_);
  if (const HRESULT hr = slot->Open(std::move(bytes)); hr < 0) return hr;
  musicSlots_[element] = std::move(slot);
  // Counted only after a successful open, so numbers up to musicSlotCount_ never include a failed
  // append.
  if (append) ++musicSlotCount_;
  return kSoundOk;
}

HRESULT TKWMusicEngine::PlayMusic(std::int32_t index) {
  TOggSegment* slot = MusicSlot(index);
  return slot == nullptr ? kSoundFail : slot->Play();
}

// A bad or empty index does nothing and still reports success.
HRESULT TKWMusicEngine::StopMusic(std::int32_t index) {
  if (index == 0) {
    for (auto& slot : musicSlots_)
      if (slot) slot->Stop();
  } else if (TOggSegment* slot = MusicSlot(index)) {
    slot->Stop();
  }
  return kSoundOk;
}

bool TKWMusicEngine::IsMusicPlaying(std::int32_t index) {
  TOggSegment* slot = MusicSlot(index);
  return slot != nullptr && slot->IsPlaying();
}

void TKWMusicEngine::SetMusicVolume(std::int32_t percent, std::int32_t index) {
  if (TOggSegment* slot = MusicSlot(index)) slot->SetVolume(VolumeToMillibels(percent));
}

// Gives every filled slot one refill per tick. One chunk per tick is enough: at 44100 Hz in 16-bit
// stereo, 88200 bytes last 0.5 s, longer than the 200 ms between ticks. If the message loop stalls
// for longer than the queued chunks last, the music runs dry until the next tick.
void TKWMusicEngine::MusicStreamTimerProc() {
  for (auto& slot : musicSlots_)
    if (slot) slot->Refill();
}

}  // namespace engine
