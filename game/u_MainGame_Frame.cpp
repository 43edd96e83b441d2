// The frame of free play: the machine, the game screen lines and the game keys.
#include "game/u_MainGame.h"

namespace game {

void TMainGame::RunGameFrame() {}
void TMainGame::HandleGameInput() {}
void TMainGame::RunCalculationFrame() {}
void TMainGame::RunSimulationFrame() {}

}  // namespace game
