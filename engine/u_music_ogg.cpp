// Streamed music: one Ogg Vorbis track decoded chunk by chunk into a queue of
// four buffers on one source.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "engine/u_music.h"

namespace engine {

// The track's bytes and the decoder reading them through memory callbacks.
struct TOggSegment::Decoder {
  platform::Bytes data;
  std::size_t position = 0;
  OggVorbis_File file{};
  bool open = false;

  explicit Decoder(platform::Bytes bytes) : data(std::move(bytes)) {}
  ~Decoder() {
    if (open) ov_clear(&file);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  static std::size_t Read(void* out, std::size_t size, std::size_t count, void* source) {
    auto* self = static_cast<Decoder*>(source);
    if (size == 0 || count == 0 || self->position >= self->data.size()) return 0;
    const std::size_t items = std::min(count, (self->data.size() - self->position) / size);
    std::memcpy(out, self->data.data() + self->position, items * size);
    self->position += items * size;
    return items;
  }
  static int Seek(void* source, ogg_int64_t offset, int whence) {
    auto* self = static_cast<Decoder*>(source);
    ogg_int64_t base = 0;
    switch (whence) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<ogg_int64_t>(self->position); break;
      case SEEK_END: base = static_cast<ogg_int64_t>(self->data.size()); break;
      default: return -1;
    }
    if (offset < -base || offset > static_cast<ogg_int64_t>(self->data.size()) - base) return -1;
    self->position = static_cast<std::size_t>(base + offset);
    return 0;
  }
  static int Close(void* /*source*/) { return 0; }  // the bytes go with the decoder
  static long Tell(void* source) { return static_cast<long>(static_cast<Decoder*>(source)->position); }
};

TOggSegment::TOggSegment(platform::IAudioBackend& backend) : backend_(&backend) {}

TOggSegment::~TOggSegment() { Close(); }

HRESULT TOggSegment::Open(platform::Bytes data) {
  Close();
  auto decoder = std::make_unique<Decoder>(std::move(data));
  const ov_callbacks callbacks{&Decoder::Read, &Decoder::Seek, &Decoder::Close, &Decoder::Tell};
  if (ov_open_callbacks(decoder.get(), &decoder->file, nullptr, 0, callbacks) < 0) return kSoundFail;
  decoder->open = true;
  const vorbis_info* info = ov_info(&decoder->file, -1);
  // Only mono and stereo tracks at a sane rate are played; anything else would be noise.
  if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000) {
    return kSoundFail;
  }
  format_ = platform::PcmFormat{info->channels, 16, static_cast<int>(info->rate)};
  decoder_ = std::move(decoder);

  source_ = backend_->CreateSource();
  if (source_ == 0) {
    Close();
    return kSoundFail;
  }
  for (int i = 0; i < kMusicChunkCount; ++i) {
    const auto buffer = backend_->CreateBuffer();
    if (buffer == 0) {
      Close();
      return kSoundFail;
    }
    allBuffers_.push_back(buffer);
  }
  freeBuffers_ = allBuffers_;
  chunkSize_ = kMusicChunkSize;
  chunk_.assign(chunkSize_, 0);
  return kSoundOk;
}

void TOggSegment::ReleaseDevice() {
  if (source_ != 0) {
    backend_->Stop(source_);
    backend_->AttachBuffer(source_, 0);
    backend_->DeleteSource(source_);
    source_ = 0;
  }
  for (auto buffer : allBuffers_) backend_->DeleteBuffer(buffer);
  allBuffers_.clear();
  freeBuffers_.clear();
}

void TOggSegment::Close() {
  ReleaseDevice();
  decoder_.reset();
  chunk_.clear();
  chunk_.shrink_to_fit();
  chunkSize_ = 0;
  playing_ = false;
  decoderFinished_ = false;
}

std::size_t TOggSegment::DecodeChunk() {
  if (!decoder_ || chunk_.size() < chunkSize_) return 0;
  std::size_t filled = 0;
  int holes = 0;
  while (filled < chunkSize_) {
    int link = 0;
    const long room = static_cast<long>(chunkSize_ - filled);
    const long got = ov_read(&decoder_->file, reinterpret_cast<char*>(chunk_.data() + filled), room, 0, 2, 1, &link);
    if (got == 0) break;  // end of the data
    if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the data: skip it
    if (got < 0) break;  // broken data: the track ends here
    // A chained stream may change its layout between links: it ends there.
    const vorbis_info* info = ov_info(&decoder_->file, link);
    if (info == nullptr || info->channels != format_.channels || info->rate != format_.sampleRate) break;
    filled += static_cast<std::size_t>(std::min(got, room));
    holes = 0;
  }
  return filled;
}

HRESULT TOggSegment::WriteChunk(std::size_t size) {
  if (freeBuffers_.empty() || source_ == 0 || size == 0 || size > chunk_.size()) return kSoundFail;
  const auto buffer = freeBuffers_.back();
  if (!backend_->FillBuffer(buffer, format_, std::span(chunk_).first(size))) return kSoundFail;
  freeBuffers_.pop_back();
  backend_->QueueBuffer(source_, buffer);
  return kSoundOk;
}

void TOggSegment::RecycleProcessed() {
  platform::AudioBufferId done[kMusicChunkCount];
  const int n = backend_->UnqueueProcessed(source_, done);
  freeBuffers_.insert(freeBuffers_.end(), done, done + n);
}

void TOggSegment::QueueNextChunk() {
  if (decoderFinished_ || freeBuffers_.empty()) return;
  const std::size_t size = DecodeChunk();
  // The last chunk is queued as it is, so the track ends on its last sample.
  if (size < chunkSize_) decoderFinished_ = true;
  if (size > 0 && WriteChunk(size) < 0) {
    // The device refused the chunk: that part of the track is skipped.
  }
}

HRESULT TOggSegment::Play() {
  if (!decoder_ || source_ == 0) return kSoundFail;
  if (IsPlaying()) return kSoundOk;  // left alone, not restarted
  backend_->Stop(source_);
  backend_->AttachBuffer(source_, 0);
  freeBuffers_ = allBuffers_;
  decoderFinished_ = false;
  if (ov_time_seek(&decoder_->file, 0.0) != 0) return kSoundFail;
  QueueNextChunk();
  QueueNextChunk();
  if (backend_->QueuedCount(source_) == 0) return kSoundFail;  // nothing to hear
  backend_->Play(source_);
  playing_ = backend_->State(source_) == platform::SourceState::Playing;
  return playing_ ? kSoundOk : kSoundFail;
}

void TOggSegment::Stop() {
  playing_ = false;
  if (source_ == 0) return;
  backend_->Stop(source_);
  backend_->AttachBuffer(source_, 0);
  freeBuffers_ = allBuffers_;
}

bool TOggSegment::IsPlaying() {
  if (!playing_) return false;
  // Once everything is decoded and queued, the track ends when the source has
  // played it all.
  if (decoderFinished_ && backend_->State(source_) != platform::SourceState::Playing) {
    Stop();
  }
  return playing_;
}

void TOggSegment::Refill() {
  if (!IsPlaying()) return;
  RecycleProcessed();
  const bool ranDry = backend_->State(source_) != platform::SourceState::Playing;
  QueueNextChunk();
  if (ranDry) {
    // The refill came too late: start again from what is queued, two chunks
    // ahead as at the start.
    QueueNextChunk();
    if (backend_->QueuedCount(source_) == 0) {
      Stop();
      return;
    }
    backend_->Play(source_);
  }
}

void TOggSegment::SetVolume(std::int32_t millibels) {
  if (source_ != 0) backend_->SetGain(source_, MillibelsToGain(millibels));
}

}  // namespace engine
