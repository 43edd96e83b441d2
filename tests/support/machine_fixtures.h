// The test machine definitions under tests/fixtures/machines and a way to
// start every test from the zero-filled program state.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace testsupport {

// The lines of tests/fixtures/machines/{name} (plain text).
platform::TStringList MachineFixture(std::string_view name);
// The bytes of that file.
std::string MachineFixtureText(std::string_view name);
// Puts the machine state and the game globals back to their zero start.
void ResetGameState();
// Selects a machine of the data set (the working folder) and prepares it as
// a new game shows it: definition, pictures, meshes, the camera straight in
// front at full texture quality, in play on the game start page.
void LoadShippedMachine(const std::string& file);

}  // namespace testsupport
