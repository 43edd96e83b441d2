// The recipes of the game's sound effects: the menu sounds, the new-hiscore
// fanfare, the fallback sound and the sixteen sounds of each machine. Every
// sound is mono 16-bit at the engine's nominal rate (22050 Hz).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/lib/synth.h"

namespace tools {

struct GeneratedSound {
  std::string gamePath;  // "SOUNDS\S0.R7V"
  std::string what;      // one line for the build log
  bool loops = false;    // played with the repeat count of a loop
  synth::Buffer samples;  // mono, 22050 Hz, peak below full scale
};

inline constexpr int kSoundRate = 22050;
// The risk blink is a 441 Hz tone (50 samples per period) at the nominal rate.
inline constexpr double kRiskBlinkHz = 441.0;

// SOUNDS\X.R7V, SOUNDS\S0.R7V to S5.R7V and SOUNDS\X\0.R7V.
std::vector<GeneratedSound> SharedSounds();
// SOUNDS\{machine}\0.R7V to 15.R7V; each machine gets its own voicing.
std::vector<GeneratedSound> MachineSounds(std::string_view machine);

}  // namespace tools
