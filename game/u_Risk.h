// Positions on the risk ladder shared by both machine families.
#pragma once

#include <cstdint>

namespace game {

// The position lies at the top of a column (or beyond the ladder): a won
// step there is collected at once.
bool IsTopRiskPosition(int position);
// The last step in use whose value (specialGames: whose special games, the
// value div 1000) equals value; -1 for none.
int LastStepWithValue(std::int32_t value, bool specialGames);

}  // namespace game
