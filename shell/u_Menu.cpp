#include "shell/u_Menu.h"

namespace shell {

TMenu Menu;

}  // namespace shell
