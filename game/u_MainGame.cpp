#include "game/u_MainGame.h"

namespace game {

TMainGame MainGame;

}  // namespace game
