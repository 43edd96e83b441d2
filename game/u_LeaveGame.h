// Leaving a running game: what ESC on the game screen and a close of the
// window both do to the machine before its state is saved or read back.
#pragma once

namespace game {

// The lever and the play coin at animation frame 0 (when their models exist).
void PoseLeverAtRest();

// Settles the running game: reels, play state, nudges, holds, risk and
// pending payments stop; the shown credit and special games jump to their
// targets, so that the saved state holds what the counters were heading for.
void SettleRunningGame();

}  // namespace game
