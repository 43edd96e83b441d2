// Where the menu pictures have their dark panels, in layout reference pixels
// (800 x 600): the generator paints the panels from this table, and the
// display test checks that every line of a page lies inside a panel of its
// picture.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tools {

struct TPanelRect {
  int x0, y0, x1, y1;
  constexpr bool Holds(int left, int top, int right, int bottom) const {
    return left >= x0 && top >= y0 && right <= x1 && bottom <= y1;
  }
};

struct TPicturePanels {
  std::string_view picture;  // under GRAPHICS
  std::array<TPanelRect, 3> panels;
  int count;
  constexpr std::span<const TPanelRect> Panels() const { return {panels.data(), static_cast<std::size_t>(count)}; }
};

// The band behind the hint panel at the bottom edge of every menu picture:
// room for three hint lines in the smallest font.
inline constexpr TPanelRect kHintBand{28, 513, 772, 599};

inline constexpr std::array<TPicturePanels, 6> kMenuPanels{{
    {"G-1.R7G", {{{130, 188, 670, 500}}}, 1},
    // The back line of the sound and system pages sits at 480 in the largest font.
    {"G-2.R7G", {{{110, 62, 690, 536}}}, 1},
    // Top: the line back to the main menu; middle: machine, calculation and
    // simulation lines; bottom: start, competition and hiscore.
    {"G-49.R7G", {{{110, 18, 690, 96}, {90, 122, 710, 252}, {120, 425, 680, 574}}}, 3},
    {"G-99.R7G", {{{60, 300, 740, 440}}}, 1},
    {"LANGUAGE.R7G", {{{110, 14, 690, 72}, {240, 186, 560, 300}}}, 2},
    {"DEFAULT.R7G", {{{20, 62, 780, 522}}}, 1},
}};

constexpr const TPicturePanels* FindPanels(std::string_view picture) {
  for (const auto& p : kMenuPanels) {
    if (p.picture == picture) return &p;
  }
  return nullptr;
}

}  // namespace tools
