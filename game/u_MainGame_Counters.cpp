#include "game/u_MainGame.h"

namespace game {

void TMainGame::DrawCreditDrums() {}
void TMainGame::DrawSpecialGamesDrums() {}
void TMainGame::DrawSpecialGamesWheel() {}
void TMainGame::DrawCreditDisplay() {}
void TMainGame::DrawBetDisplay() {}
void TMainGame::DrawJackpotDisplay() {}
void TMainGame::DrawDiscDisplays() {}

}  // namespace game
