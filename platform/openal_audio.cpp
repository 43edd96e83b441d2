#include "platform/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

// AL_NONE marks a layout outside mono or stereo with 8 or 16 bits; FillBuffer refuses it before
// any AL call.
ALenum AlFormat(const PcmFormat& f) {
  if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
  if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
  if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  if (f.channels == 2 && f.bitsPerSample == 16) return AL_FORMAT_STEREO16;
  return AL_NONE;
}

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// A machine without a sound card would otherwise get a screenful of ALSA and
// OpenAL Soft messages about every output they tried; the game says it once.
// Who sets ALSOFT_LOGLEVEL wants those logs and gets them. ALSA's messages
// have their own handler; libasound is looked for at run time (OpenAL Soft
// loads it the same way), so the game does not need it. The handle stays
// open: the handler lives in the loaded library.
void QuietenSoundLibraries() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) return;
  ::setenv("ALSOFT_LOGLEVEL", "0", 0);
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(IgnoreAlsaError);
  }
}

// OpenAL Soft's null back end plays to nowhere: no output device.
constexpr std::string_view kNoOutputDevice = "No Output";

ALCdevice* OpenOutputDevice() {
  QuietenSoundLibraries();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return nullptr;
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  if (name != nullptr && std::string_view(name) == kNoOutputDevice) {
    alcCloseDevice(device);
    return nullptr;
  }
  return device;
}

}  // namespace

std::unique_ptr<IAudioBackend> OpenDefaultAudioDevice() { return OpenAlAudio::OpenDefault(); }

bool OpenAlAudio::OutputDevicePresent() {
  ALCdevice* device = OpenOutputDevice();
  if (device == nullptr) return false;
  alcCloseDevice(device);
  return true;
}

// Takes over both handles, which the destructor releases. Either both are set or both are null.
OpenAlAudio::OpenAlAudio(void* device, void* context, bool loopback, int channels)
    : device_(device), context_(context), loopback_(loopback), channels_(channels) {}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenDefault() {
  ALCdevice* device = OpenOutputDevice();
  ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
  if (context == nullptr && device != nullptr) {
    alcCloseDevice(device);
    device = nullptr;
  }
  return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context, false, 2));
}

// Unlike OpenDefault, this returns null on each failure. The entry point belongs to an extension,
// so it is looked up at run time rather than linked.
std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(int sampleRate, int channels) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (open == nullptr) return nullptr;
  ALCdevice* device = open(nullptr);
  if (device == nullptr) return nullptr;
  // Plain mixing: no limiter, no HRTF, so the samples can be measured.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr) {
    alcCloseDevice(device);
    return nullptr;
  }
  // A channel count other than 1 is stored as 2, matching the stereo layout asked for above;
  // Render divides by this number to get its frames.
  return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context, true, channels == 1 ? 1 : 2));
}

// The order matters: a context must not be current when it is destroyed, and a device cannot be
// closed while it still has a context.
OpenAlAudio::~OpenAlAudio() {
  if (context_ != nullptr) {
    if (alcGetCurrentContext() == AsContext(context_)) alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context_));
  }
  if (device_ != nullptr) alcCloseDevice(AsDevice(device_));
}

// Switches only when another context is current, so repeated calls on one device cost just a
// comparison.
bool OpenAlAudio::Use() const {
  if (context_ == nullptr) return false;
  if (alcGetCurrentContext() != AsContext(context_)) alcMakeContextCurrent(AsContext(context_));
  return true;
}

void OpenAlAudio::Render(std::span<float> out) {
  if (!loopback_ || !Use()) return;
  // Looked up once, on the first call that gets this far, and kept for all loopback objects.
  static const auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (render == nullptr) return;
  // The span counts floats, not frames: 1024 floats in stereo are 512 frames. A remainder smaller
  // than a frame is left unwritten.
  const auto frames = out.size() / static_cast<std::size_t>(channels_);
  if (frames == 0 || frames > static_cast<std::size_t>(INT_MAX)) return;
  render(AsDevice(device_), out.data(), static_cast<ALCsizei>(frames));
}

AudioBufferId OpenAlAudio::CreateBuffer() {
  if (!Use()) return 0;
  alGetError();
  ALuint id = 0;
  alGenBuffers(1, &id);
  return alGetError() == AL_NO_ERROR ? id : 0;
}

// The size limit is there because AL takes the byte count as a signed 32-bit value. False means
// either refused here or reported as an error by AL.
bool OpenAlAudio::FillBuffer(AudioBufferId buffer, const PcmFormat& format, std::span<const std::uint8_t> pcm) {
  const ALenum alFormat = AlFormat(format);
  if (!Use() || buffer == 0 || alFormat == AL_NONE || pcm.empty() || pcm.size() > static_cast<std::size_t>(INT_MAX) ||
      format.sampleRate <= 0) {
    return false;
  }
  alGetError();
  alBufferData(buffer, alFormat, pcm.data(), static_cast<ALsizei>(pcm.size()), format.sampleRate);
  return alGetError() == AL_NO_ERROR;
}

// AL refuses to delete a buffer that a source still holds, and that error is dropped here, so
// detach or unqueue it first.
void OpenAlAudio::DeleteBuffer(AudioBufferId buffer) {
  if (!Use() || buffer == 0) return;
  ALuint id = buffer;
  alDeleteBuffers(1, &id);
  alGetError();
}

AudioSourceId OpenAlAudio::CreateSource() {
  if (!Use()) return 0;
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Sounds are heard as they are: no position, no distance.
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
  // Stereo music reaches the left and right outputs unchanged (mono is unaffected).
  alSourcei(id, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  // Errors from the settings above are dropped, so a source still counts as made where direct
  // channels are not supported.
  alGetError();
  return id;
}

// Stopping and clearing AL_BUFFER first releases the buffers the source held, so they can be
// deleted afterwards.
void OpenAlAudio::DeleteSource(AudioSourceId source) {
  if (!Use() || source == 0) return;
  ALuint id = source;
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, 0);
  alDeleteSources(1, &id);
  alGetError();
}

// AL does not let the buffer of a playing or paused source change, hence the stop and rewind.
// Buffer 0 detaches everything, which also empties a queue.
void OpenAlAudio::AttachBuffer(AudioSourceId source, AudioBufferId buffer) {
  if (!Use() || source == 0) return;
  alSourceStop(source);
  alSourceRewind(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alGetError();
}

// AL rejects queueing on a source that holds an attached buffer; attach 0 first to turn it back
// into a streaming source.
void OpenAlAudio::QueueBuffer(AudioSourceId source, AudioBufferId buffer) {
  if (!Use() || source == 0 || buffer == 0) return;
  ALuint id = buffer;
  alSourceQueueBuffers(source, 1, &id);
  alGetError();
}

int OpenAlAudio::UnqueueProcessed(AudioSourceId source, std::span<AudioBufferId> out) {
  if (!Use() || source == 0) return 0;
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  // Takes no more than out can hold: with 3 processed and room for 2, 2 are returned and the third
  // waits for the next call.
  const int n = std::min<int>(processed, static_cast<int>(out.size()));
  if (n <= 0) return 0;
  alGetError();
  alSourceUnqueueBuffers(source, n, out.data());
  return alGetError() == AL_NO_ERROR ? n : 0;
}

// Counts the processed buffers too, until they are unqueued.
int OpenAlAudio::QueuedCount(AudioSourceId source) const {
  if (!Use() || source == 0) return 0;
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  return queued;
}

int OpenAlAudio::ProcessedCount(AudioSourceId source) const {
  if (!Use() || source == 0) return 0;
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  return processed;
}

void OpenAlAudio::SetLooping(AudioSourceId source, bool looping) {
  if (Use() && source != 0) alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

// AL rejects a negative gain, so it is raised to 0, which is silence.
void OpenAlAudio::SetGain(AudioSourceId source, float gain) {
  if (Use() && source != 0) alSourcef(source, AL_GAIN, std::max(gain, 0.0f));
}

// A pitch of 0 or less is ignored and the source keeps its former one.
void OpenAlAudio::SetPitch(AudioSourceId source, float pitch) {
  if (Use() && source != 0 && pitch > 0.0f) alSourcef(source, AL_PITCH, pitch);
}

void OpenAlAudio::Play(AudioSourceId source) {
  if (Use() && source != 0) alSourcePlay(source);
}

void OpenAlAudio::Stop(AudioSourceId source) {
  if (Use() && source != 0) alSourceStop(source);
}

SourceState OpenAlAudio::State(AudioSourceId source) const {
  if (!Use() || source == 0) return SourceState::Initial;
  // Stays at this value if the query fails, so an unknown source reads as Initial.
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  switch (state) {
    case AL_PLAYING: return SourceState::Playing;
    case AL_PAUSED: return SourceState::Paused;
    case AL_STOPPED: return SourceState::Stopped;
    default: return SourceState::Initial;
  }
}

}  // namespace platform
