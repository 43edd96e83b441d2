// Ogg Vorbis encoding of 16-bit PCM through libvorbisenc.
#pragma once

#include <cstdint>
#include <span>

#include "platform/files.h"

namespace tools {

// Interleaved samples; quality from -0.1 to 1.0 (variable bit rate).
platform::Bytes EncodeOggVorbis(std::span<const std::int16_t> samples, int channels, int sampleRate,
                                float quality = 0.4f);

}  // namespace tools
