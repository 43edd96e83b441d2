#include "shell/u_MenuText.h"

namespace shell {

TMenuText MenuText;

void TMenuText::BuildPage(bool /*NewPage*/) {}
std::string TMenuText::GetItemText(std::uint8_t /*Code*/) { return {}; }
void TMenuText::UpdateHints() {}
void TMenuText::ShowPageBackground() {}

}  // namespace shell
