// The machine scene: light, textures and the draw order of both families.
#include "game/u_MainGame.h"

namespace game {

void TMainGame::RenderMachine() {}

}  // namespace game
