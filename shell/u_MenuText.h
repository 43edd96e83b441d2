// The texts of the menu pages and game screens: no fields, one instance
// (MenuText).
#pragma once

#include <cstdint>
#include <string>

namespace shell {

class TMenuText {
 public:
  // Builds CurrentPage; NewPage says that the page on screen changes.
  void BuildPage(bool NewPage);
  // The text of a setting value, the language list, an info page or the
  // hiscore line, by code.
  std::string GetItemText(std::uint8_t Code);
  // The hint panel's text for the hovered line.
  void UpdateHints();
  // Brings in the current page's background picture.
  void ShowPageBackground();
  // The effect of a click on value line Line (1..25) of the current page
  // (shell/u_MenuText_Choices.cpp).
  void ApplyLineChoice(std::uint8_t Line);
};

extern TMenuText MenuText;

}  // namespace shell
