// The simulation of 1000 games: its length and the money text of its page.
#pragma once

#include <cstdint>
#include <string>

namespace game {

inline constexpr std::int32_t kSimulatedGames = 1000;

// "-" for a loss, the whole units, "." and two digits of cents, then 13
// blanks (12 when the cents are below 10); no "$".
std::string SimulationMoneyText(std::int32_t cents);

}  // namespace game
