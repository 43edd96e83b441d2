#include "shell/u_Menu.h"

namespace shell {

void TMenu::ReadKeyEdges() {}
void TMenu::HandleHotkeys() {}
void TMenu::MenuFrame() {}
void TMenu::SkipSlideOnInput() {}
void TMenu::ExitSlideFrame() {}

}  // namespace shell
