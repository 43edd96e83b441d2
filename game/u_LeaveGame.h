// Leaving a running game: the one routine that ESC on the game screen, the
// BACK lines of the calculation and the simulation, and a close of the window
// go through. What leaving saves depends on the game mode and the way out.
#pragma once

namespace game {

// How the player leaves a game.
enum class TWayOut {
  Escape,    // ESC on the game screen: back to the machine chooser
  BackLine,  // the page's BACK line; the click pass then builds the chooser
  Close,     // the window is closed: the program ends after the exit slides
};

// What leaving does to the machine's state file.
enum class TStateFile { Saved, ReadBack, Untouched };

// The state file's fate for the current game mode and CompetitionMode:
// - free play and the calculation save it, a competition reads the state from
//   before it back (its credit and lamps are thrown away);
// - the calculation's BACK line leaves it alone;
// - the simulation reads it back, so that its games reach no later game,
//   except on a close: the program ends and nothing is saved after it.
TStateFile StateFileOnLeaving(TWayOut way);

// Leaves the running game (free play, calculation or simulation; the exit
// slides only become the chooser) by the way out: the machine sounds stop,
// the running game is settled, the state file is handled as above, the cheat
// list is looked for again, and a beaten hiscore or best balance is saved on
// every way out. GameMode becomes gmMenu; ESC and a close make the machine
// chooser current (ESC builds it, a close leaves that to the exit slides).
void LeaveGame(TWayOut way);

// The lever and the play coin at animation frame 0 (when their models exist).
void PoseLeverAtRest();

// Settles the running game: reels, play state, nudges, holds, risk and
// pending payments stop; the shown credit and special games jump to their
// targets, so that the saved state holds what the counters were heading for.
void SettleRunningGame();

}  // namespace game
