// The game's operations on the selected machine. TMainGame has no fields: all
// state lives in MachineState and the game globals beside it.
#pragma once

#include <cstdint>
#include <string>

#include "game/u_MachineState.h"

namespace game {

class TMainGame {
 public:
  // Machine files
  // Reads (Load) or writes the machine state file MACHINES\{machine}.CFG.
  void LoadSaveMachineState(bool Load);
  // Reads (Load) or writes the family's hiscore file and gives the hiscore
  // text for the menus ("$123.05 / 21.12.2026", "1234 / --.--.--").
  void LoadSaveHiscore(bool Load, std::string& Text);
  // Reads the machine's cheat list when there is one; otherwise cheats are off.
  void LoadCheatList();

  // Spin evaluation
  // Rates the current stops and returns the win (disc: 10-cent units; lever:
  // bet multiples or the drawn jackpot win).
  std::uint8_t EvaluateSpin(bool Apply);

  // Play

  // Scene
};

extern TMainGame MainGame;

}  // namespace game
