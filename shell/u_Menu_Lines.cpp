#include "shell/u_Menu.h"

namespace shell {

void TMenu::UpdateHover() {}
void TMenu::HandleClicks() {}

}  // namespace shell
