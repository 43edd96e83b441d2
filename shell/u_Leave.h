// The ways out of the program that the exit question and the window's close
// share.
#pragma once

namespace shell {

// The exit slides, or the end at this frame when there are none; the
// background music stops and no track is due any more.
void StartLeavingProgram();

// The window's close: a running game is left as ESC leaves it (the machine
// state saved, or read back in a competition; untouched in the simulation and
// the exit slides), the machine chooser becomes current, then the program
// starts leaving; every sound stops.
void LeaveFromWindow();

}  // namespace shell
