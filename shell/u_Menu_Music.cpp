#include "shell/u_Menu.h"

namespace shell {

void TMenu::PlayMusicTrack(std::uint8_t /*Mode*/) {}
void TMenu::MusicTick() {}

}  // namespace shell
