// The selected machine's textures, meshes and sound set.
#include "game/u_MainGame.h"

namespace game {

void TMainGame::Create() {}
void TMainGame::Shutdown() {}
void TMainGame::LoadMachineAssets(bool /*Textures*/, bool /*Meshes*/) {}
void TMainGame::LoadMachineSounds() {}

}  // namespace game
