#include "shell/u_Menu.h"

namespace shell {

void TMenu::LoadingFrame() {}

}  // namespace shell
