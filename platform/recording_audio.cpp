/*
 * Imitates an audio device in memory so that tests can check calls and drive playback. Buffers and
 * sources live in two maps but share one id counter, which starts at 1 and leaves 0 for failure.
 * Calls that change something are logged, mostly before the id is looked up, so a call with an
 * unknown id still shows in the log. Play starts a source, PlayOut moves its processed count
 * forward, and UnqueueProcessed removes those entries; processed never exceeds the queue length.
 */
#include "platform/recording_audio.h"

#include <algorithm>

namespace platform {

namespace {
std::string Line(const char* what, std::uint32_t id) { return std::string(what) + " " + std::to_string(id); }

// What the OpenAL device takes: mono or stereo, 8 or 16 bits, a positive
// rate, and samples that fill whole frames.
bool DeviceTakes(const PcmFormat& format, std::size_t bytes) {
  const bool layout = (format.channels == 1 || format.channels == 2) &&
                      (format.bitsPerSample == 8 || format.bitsPerSample == 16);
  // The layout is tested first, so the division only happens for a known frame size. In 16-bit
  // stereo a frame is 4 bytes: 12 bytes pass, 10 do not.
  return layout && format.sampleRate > 0 && bytes > 0 &&
         bytes % static_cast<std::size_t>(format.BytesPerFrame()) == 0;
}
}  // namespace

// A closed back end hands out no id and logs nothing.
AudioBufferId RecordingAudioBackend::CreateBuffer() {
  if (!open_) return 0;
  const AudioBufferId id = nextId_++;
  buffers_[id] = {};
  Record(Line("CreateBuffer", id));
  return id;
}

bool RecordingAudioBackend::FillBuffer(AudioBufferId buffer, const PcmFormat& format,
                                       std::span<const std::uint8_t> pcm) {
  auto it = buffers_.find(buffer);
  Record(Line("FillBuffer", buffer) + " " + std::to_string(pcm.size()));
  // A refused fill is already logged and leaves the buffer's former contents in place.
  if (it == buffers_.end() || fillFails_ || !DeviceTakes(format, pcm.size())) return false;
  it->second.format = format;
  it->second.pcm.assign(pcm.begin(), pcm.end());
  return true;
}

void RecordingAudioBackend::DeleteBuffer(AudioBufferId buffer) {
  Record(Line("DeleteBuffer", buffer));
  buffers_.erase(buffer);
}

AudioSourceId RecordingAudioBackend::CreateSource() {
  // The limit counts living sources, so deleting one makes room again. A refused attempt is not
  // logged.
  if (!open_ || static_cast<int>(sources_.size()) >= sourceLimit_) return 0;
  const AudioSourceId id = nextId_++;
  sources_[id] = {};
  Record(Line("CreateSource", id));
  return id;
}

void RecordingAudioBackend::DeleteSource(AudioSourceId source) {
  Record(Line("DeleteSource", source));
  sources_.erase(source);
}

// The pointer stays good until that source is deleted, since map entries do not move when others
// come or go.
RecordingAudioBackend::Source* RecordingAudioBackend::Find(AudioSourceId source) {
  auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : &it->second;
}

const RecordingAudioBackend::Source* RecordingAudioBackend::FindSource(AudioSourceId source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : &it->second;
}

// Starts the source afresh with one buffer, or with an empty queue for buffer 0. Looping, gain,
// pitch and the play count are kept.
void RecordingAudioBackend::AttachBuffer(AudioSourceId source, AudioBufferId buffer) {
  Record(Line("AttachBuffer", source) + " " + std::to_string(buffer));
  if (Source* s = Find(source)) {
    s->state = SourceState::Initial;
    s->queue.clear();
    s->processed = 0;
    if (buffer != 0) s->queue.push_back(buffer);
  }
}

void RecordingAudioBackend::QueueBuffer(AudioSourceId source, AudioBufferId buffer) {
  Record(Line("QueueBuffer", source) + " " + std::to_string(buffer));
  if (Source* s = Find(source)) s->queue.push_back(buffer);
}

int RecordingAudioBackend::UnqueueProcessed(AudioSourceId source, std::span<AudioBufferId> out) {
  Source* s = Find(source);
  if (s == nullptr) return 0;
  // Played entries are at the front of the queue. With queue 5, 6, 7, two processed and room for
  // one, out gets 5, the queue becomes 6, 7 and processed drops to 1.
  const int n = std::min<int>(s->processed, static_cast<int>(out.size()));
  std::copy_n(s->queue.begin(), n, out.begin());
  s->queue.erase(s->queue.begin(), s->queue.begin() + n);
  s->processed -= n;
  // Empty polls are not logged, so the log does not depend on how often the caller asks.
  if (n > 0) Record(Line("Unqueue", source) + " " + std::to_string(n));
  return n;
}

int RecordingAudioBackend::QueuedCount(AudioSourceId source) const {
  const Source* s = FindSource(source);
  return s == nullptr ? 0 : static_cast<int>(s->queue.size());
}

int RecordingAudioBackend::ProcessedCount(AudioSourceId source) const {
  const Source* s = FindSource(source);
  return s == nullptr ? 0 : s->processed;
}

void RecordingAudioBackend::SetLooping(AudioSourceId source, bool looping) {
  Record(Line("SetLooping", source) + (looping ? " 1" : " 0"));
  if (Source* s = Find(source)) s->looping = looping;
}

void RecordingAudioBackend::SetGain(AudioSourceId source, float gain) {
  // to_string writes six decimals, so a gain of 0.5 on source 3 reads "SetGain 3 0.500000".
  Record(Line("SetGain", source) + " " + std::to_string(gain));
  if (Source* s = Find(source)) s->gain = gain;
}

void RecordingAudioBackend::SetPitch(AudioSourceId source, float pitch) {
  Record(Line("SetPitch", source) + " " + std::to_string(pitch));
  if (Source* s = Find(source)) s->pitch = pitch;
}

void RecordingAudioBackend::Play(AudioSourceId source) {
  Record(Line("Play", source));
  if (Source* s = Find(source)) {
    // Like OpenAL: playing a stopped source rewinds its queue.
    if (s->state != SourceState::Paused) s->processed = 0;
    // With nothing queued there is nothing to play, so the source goes straight to Stopped.
    s->state = s->queue.empty() ? SourceState::Stopped : SourceState::Playing;
    ++s->plays;
  }
}

void RecordingAudioBackend::Stop(AudioSourceId source) {
  Record(Line("Stop", source));
  if (Source* s = Find(source)) {
    // Stopping counts the whole queue as played, so the caller can unqueue all of it. A source
    // that was never played keeps its count.
    if (s->state != SourceState::Initial) s->processed = static_cast<int>(s->queue.size());
    s->state = SourceState::Stopped;
  }
}

SourceState RecordingAudioBackend::State(AudioSourceId source) const {
  const Source* s = FindSource(source);
  return s == nullptr ? SourceState::Initial : s->state;
}

void RecordingAudioBackend::PlayOut(AudioSourceId source, int count) {
  Source* s = Find(source);
  if (s == nullptr || s->state != SourceState::Playing) return;
  const int size = static_cast<int>(s->queue.size());
  if (s->looping) return;  // a looping source never runs out
  // With 4 queued and 1 processed, a count of 2 gives 3 and the source plays on; a count of 5 is
  // cut to 4 and the source stops.
  s->processed = count < 0 ? size : std::min(size, s->processed + count);
  if (s->processed == size) s->state = SourceState::Stopped;
}

void RecordingAudioBackend::PlayOutAll() {
  // PlayOut itself skips sources that are not playing or that loop, and it adds or removes no map
  // entries during this loop.
  for (auto& [id, s] : sources_) PlayOut(id);
}

int RecordingAudioBackend::PlayingCount() const {
  return static_cast<int>(std::count_if(sources_.begin(), sources_.end(),
                                        [](const auto& e) { return e.second.state == SourceState::Playing; }));
}

}  // namespace platform
