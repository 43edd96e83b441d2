// Selecting one machine of the data set for a scene test or benchmark, as
// the game does before it loads the machine's assets. Header-only, so that
// the benchmarks can use it too.
#pragma once

#include <string>
#include <string_view>

#include "game/u_MachineDef.h"
#include "state/u_Variables.h"

namespace testsupport {

// The machine ("CROWN.txt") becomes the only one in the list, in full
// texture quality and in play; its definition is read (errors go up).
inline void SelectDataSetMachine(std::string_view file) {
  shell::MachineList = {std::string(file)};
  shell::MachineIndex = 0;
  shell::TextureQuality = 0;
  shell::MaxTextureWidth = 2048;
  shell::GameMode = shell::gmPlay;
  shell::CurrentPage = shell::mpGameStart;
  game::ReadSelectedMachineDefinition();
}

}  // namespace testsupport
