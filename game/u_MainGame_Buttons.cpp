#include "game/u_MainGame.h"

namespace game {

void TMainGame::DrawLeverButtons() {}
void TMainGame::DrawDiscButtons() {}
void TMainGame::DrawNudgePanel() {}
void TMainGame::DrawCoinAcceptorLamps() {}
void TMainGame::DrawSpecialGameLamps() {}
void TMainGame::DrawSeriesLamps() {}
void TMainGame::DrawLightRunLamps() {}
void TMainGame::DrawRiskLadder() {}

}  // namespace game
