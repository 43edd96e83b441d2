/*
 * Builds a whole WAVE file in memory: a 44-byte header, then the samples. Numbers go out byte by
 * byte, lowest first, so the result does not depend on the byte order of the host.
 */
#include "tools/lib/synth_wave.h"

#include <string_view>

namespace tools {

namespace {
void Put32(platform::Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(platform::Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(platform::Bytes& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }
}  // namespace

// The samples of several channels must already be interleaved; the span's size counts them across
// channels, not per channel.
platform::Bytes MakeWaveFile(std::span<const std::int16_t> samples, int channels, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  platform::Bytes out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own eight leading bytes: 44 - 8 = 36.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 22050 Hz mono gives 22050 * 1 * 2 = 44100.
  Put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<std::uint16_t>(channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace tools
