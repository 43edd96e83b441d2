#include "game/u_MainGame.h"

namespace game {

void TMainGame::DrawLeverReels() {}
void TMainGame::DrawDiscs() {}
void TMainGame::DrawDiscMachineReels() {}

}  // namespace game
