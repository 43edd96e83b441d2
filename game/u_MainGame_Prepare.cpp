// Machine selection, the game camera and the preparation of a new game.
#include "game/u_MainGame.h"

namespace game {

void TMainGame::InitDefaults() {}
void TMainGame::LoadSelectedMachine() {}
void TMainGame::ShowMachinePreview() {}
void TMainGame::ApplyCameraSettings() {}
void TMainGame::PlaceOrbitCamera() {}
void TMainGame::StartNewGame() {}

}  // namespace game
