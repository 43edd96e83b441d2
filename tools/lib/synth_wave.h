// RIFF WAVE files of 16-bit PCM, as the game's sound files hold them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/files.h"

namespace tools {

platform::Bytes MakeWaveFile(std::span<const std::int16_t> samples, int channels, int sampleRate);

}  // namespace tools
