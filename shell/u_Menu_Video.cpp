#include "shell/u_Menu.h"

namespace shell {

void TMenu::ApplyVideoMode(std::string_view /*ModeString*/, bool /*Initial*/) {}

}  // namespace shell
