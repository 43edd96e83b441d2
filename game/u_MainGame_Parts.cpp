#include "game/u_MainGame.h"

namespace game {

void TMainGame::DrawLeverRoom() {}
void TMainGame::DrawDiscWall() {}
void TMainGame::DrawLeverCabinet() {}
void TMainGame::DrawDiscCabinet() {}
void TMainGame::DrawBackPanel() {}
void TMainGame::DrawGlass() {}
void TMainGame::DrawMoneyTray() {}
void TMainGame::DrawJackpotSign() {}
void TMainGame::DrawPlayCoin() {}
void TMainGame::DrawTrayCoins() {}
void TMainGame::DrawRiskInfoPanels() {}

}  // namespace game
