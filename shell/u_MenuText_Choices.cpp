#include "shell/u_MenuText.h"

namespace shell {

void TMenuText::ApplyLineChoice(std::uint8_t /*Line*/) {}

}  // namespace shell
