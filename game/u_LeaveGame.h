// Leaving a running game: what ESC and the window's close do before the state
// is saved or read back.
#pragma once

namespace game {

// Ends whatever the game was doing: the reels, the play state, nudges, holds,
// the risk offer and the lever stand still, the counters take their targets
// at once and the special games won in this game are dropped.
void ResetRunningGame();

}  // namespace game
