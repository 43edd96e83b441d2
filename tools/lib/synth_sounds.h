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
// The blink fades out after 0.11 s at the nominal rate, so that even slowed to
// the lowest tone of a machine's table it has ended before the next blink starts
// (a blink still sounding would jump to the next blink's tone with it).
inline constexpr double kRiskBlinkSeconds = 0.11;

// The two families play sounds 4 and 8 differently: a lever machine plays 4
// once as the bet is taken and loops 8 for the jackpot; a disc machine loops 4
// while games follow each other and plays 8 once when the credit no longer
// covers a game.
enum class MachineFamily { Lever, Disc };

// SOUNDS\X.R7V, SOUNDS\S0.R7V to S5.R7V and SOUNDS\X\0.R7V.
std::vector<GeneratedSound> SharedSounds();
// SOUNDS\{machine}\0.R7V to 15.R7V; each machine gets its own voicing.
std::vector<GeneratedSound> MachineSounds(std::string_view machine, MachineFamily family);

}  // namespace tools
