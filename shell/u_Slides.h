// The exit slides' table and picture names, and the cursor of the menu
// frames.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

struct TSlideTransition {
  std::uint8_t Kind = 0;       // transition kind
  std::uint32_t Duration = 0;  // ms
  std::uint8_t Sound = 0;      // sound number (slot + 1), 0 none
  friend bool operator==(const TSlideTransition&, const TSlideTransition&) = default;
};

// How slide n comes in: slide 3 swings (switches at once after a close of the
// window), slides 2 and 1 cross-fade; any slide above 3 cross-fades like
// slide 2.
TSlideTransition SlideTransition(std::uint8_t n, bool closedFromWindow);

// The picture of slide n under GRAPHICS\: the language's own when it exists.
std::string SlidePicture(std::uint8_t n, std::uint8_t language);

// The drawn cursor of the menu and slide frames, inside the sprite batch.
void DrawMenuCursor();

}  // namespace shell
