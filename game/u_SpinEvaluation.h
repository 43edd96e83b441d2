// The parts of the spin evaluation that the tools and tests look at on their
// own: the five symbols read from the stops and the three line wins of the
// machine's evaluation type. TMainGame::EvaluateSpin builds on them.
#pragma once

#include <cstdint>
#include <string>

#include "state/u_MachineState.h"

namespace game {

inline constexpr std::uint8_t kJokerCode = 91;    // the joker on the middle reel
inline constexpr std::uint8_t kJackpotCode = 89;  // lever table pay that hits the jackpot

// The symbols under the win line. A to C: reels (or the upper halves of the
// discs) 1 to 3; D and E: reels 4 and 5 of a lever machine, the lower halves
// of the outer discs of a disc machine. F: the middle position carries the
// special mark (B is then the symbol without it).
struct TSpinSymbols {
  std::uint8_t A = 0, B = 0, C = 0, D = 0, E = 0;
  bool F = false;
};

// W1 first line, W2 second line, W3 the joker on its own: each 0 (none),
// 1..90 a pay or 91..99 a special code. J1, J2: the line was completed by
// the joker.
struct TLineWins {
  std::uint8_t W1 = 0, W2 = 0, W3 = 0;
  bool J1 = false, J2 = false;
};

// Reads the symbols at the current StopPositions; a stop outside the strip or
// a symbol above 255 raises a GameError.
TSpinSymbols ReadSpinSymbols(const TMachineState& m);

// The line wins of the machine's evaluation type for these symbols. A pay of
// the tables above 255 (or a three-of-a-kind above 85) raises a GameError.
TLineWins RateLines(const TMachineState& m, const TSpinSymbols& s);

// The likelihood page's result text (line 6) for a win in 10-cent units:
// 13 characters.
std::string LikelihoodResultText(int win);

}  // namespace game
