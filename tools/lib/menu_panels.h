// Where the menu pictures have their dark panels and the band behind the
// hint panel, in layout reference pixels (800 x 600): the generator paints
// them from this table, and the display test checks that every line and
// hint row of a page lies inside one of them, clear of its edges.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tools {

struct TPanelRect {
  int x0, y0, x1, y1;
  // The box lies inside, at least margin pixels clear of every edge.
  constexpr bool Holds(int left, int top, int right, int bottom, int margin = 0) const {
    return left >= x0 + margin && top >= y0 + margin && right <= x1 - margin && bottom <= y1 - margin;
  }
  // The two rectangles come closer than gap pixels (or overlap).
  constexpr bool Near(const TPanelRect& o, int gap) const {
    return x0 < o.x1 + gap && o.x0 < x1 + gap && y0 < o.y1 + gap && o.y0 < y1 + gap;
  }
  constexpr bool Empty() const { return y1 <= y0; }
};

// One dark panel: a rounded rectangle, and where a page's lowest line comes
// too close to the hint rows for an edge between them, a wider foot along
// the bottom edge that joins it into one shape.
struct TPanel {
  TPanelRect body;
  TPanelRect foot{};
  constexpr bool Holds(int left, int top, int right, int bottom, int margin) const {
    return body.Holds(left, top, right, bottom, margin) || (!foot.Empty() && foot.Holds(left, top, right, bottom, margin));
  }
  constexpr bool Near(const TPanel& o, int gap) const {
    for (const TPanelRect& a : {body, foot})
      for (const TPanelRect& b : {o.body, o.foot})
        if (!a.Empty() && !b.Empty() && a.Near(b, gap)) return true;
    return false;
  }
};

// The band behind the hint panel at the bottom edge of a menu picture:
// room for three hint lines in the smallest font.
inline constexpr TPanelRect kHintBand{28, 513, 772, 599};

struct TPicturePanels {
  std::string_view picture;  // under GRAPHICS
  std::array<TPanel, 3> panels;
  int count;
  // The hint band of its own (empty: the hint rows lie in a panel).
  TPanelRect band{};
  constexpr std::span<const TPanel> Panels() const { return {panels.data(), static_cast<std::size_t>(count)}; }
  // The part along the bottom edge that the picture's gold frame runs round.
  constexpr TPanelRect Bottom() const {
    if (!band.Empty()) return band;
    for (const TPanel& p : Panels()) {
      const TPanelRect& r = p.foot.Empty() ? p.body : p.foot;
      if (r.y1 >= 590) return r;
    }
    return {};
  }
};

inline constexpr std::array<TPicturePanels, 6> kMenuPanels{{
    {"G-1.R7G", {{{{130, 188, 670, 500}}}}, 1, kHintBand},
    // The back line of the sound and system pages (480, largest font) ends
    // a few pixels above the top row of a three-line hint on the graphics
    // page: the panel and the hint band are one shape.
    {"G-2.R7G", {{{{110, 62, 690, 560}, {24, 513, 776, 599}}}}, 1},
    // Top: the line back to the main menu; middle: machine, calculation and
    // simulation lines; bottom: start, competition, hiscore and, below them,
    // the hint row (the lever machine's hiscore line at 545 ends close above it).
    {"G-49.R7G", {{{{110, 18, 690, 96}}, {{90, 122, 710, 252}}, {{120, 425, 680, 598}}}}, 3},
    {"G-99.R7G", {{{{60, 300, 740, 440}}}}, 1, kHintBand},
    {"LANGUAGE.R7G", {{{{110, 14, 690, 72}}, {{240, 186, 560, 300}}}}, 2, kHintBand},
    // The info pages' hints are one line.
    {"DEFAULT.R7G", {{{{20, 62, 780, 511}}}}, 1, {28, 518, 772, 599}},
}};

constexpr const TPicturePanels* FindPanels(std::string_view picture) {
  for (const auto& p : kMenuPanels) {
    if (p.picture == picture) return &p;
  }
  return nullptr;
}

}  // namespace tools
