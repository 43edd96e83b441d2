// The selected machine's textures, meshes and sound set.
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"

namespace game {

std::array<engine::TKWTexture, kMachineTextureCount> MachineTextures;
std::array<std::unique_ptr<engine::TKWModel>, kMachineModelCount> MachineModels;

void TMainGame::Create() {}
void TMainGame::Shutdown() {}
void TMainGame::LoadMachineAssets(bool /*Textures*/, bool /*Meshes*/) {}
void TMainGame::LoadMachineSounds() {}

}  // namespace game
