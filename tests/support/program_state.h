// The program-wide state put back as a fresh process holds it, before every
// test: every program-wide variable of the state and screen layers (copied as
// the process started), the game's records and hooks, the machine assets and
// the engine's globals. A test then starts the same whichever test ran before
// it in the same process (unit_tests --gtest_shuffle).
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Copies the program-wide variables as they are now, for every later reset;
// the test binaries do it before their first test.
void NoteFreshProgramState();
void ResetProgramState();
// Only the program-wide variables of the shell (state/u_Variables.h) and the
// command line.
void ResetShellVariables();
// The qualified names of the variables that the resets put back.
std::vector<std::string> ResetVariableNames();

}  // namespace testsupport
