#include "shell/u_Menu.h"

namespace shell {

void TMenu::ReadListFiles() {}
void TMenu::InitMenuDefaults() {}
void TMenu::LoadCursor() {}
void TMenu::ReadSettings() {}
void TMenu::LoadSounds() {}
void TMenu::WriteSettings() {}
void TMenu::SaveSettingsOnExit() {}
void TMenu::ChooseStartupMode() {}

}  // namespace shell
