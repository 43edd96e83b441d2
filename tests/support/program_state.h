// The program-wide state put back as a fresh process holds it, before every
// test: the program-wide variables, the machine state and the game's records,
// the text lines and font set, the picture transition, the machine assets, the
// engine's globals and the hooks. A test then starts the same whichever test
// ran before it in the same process (unit_tests --gtest_shuffle).
#pragma once

namespace testsupport {

void ResetProgramState();
// Only the program-wide variables of the shell (state/u_Variables.h) and the
// command line.
void ResetShellVariables();

}  // namespace testsupport
