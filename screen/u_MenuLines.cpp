/*
 * Resets the lines and the hint panel for a new page and works out line colours from style and
 * glow. The styles must be in LineStyles before the panel is reset or a colour is asked for, since
 * both read them. Line numbers start at 1.
 */
#include "screen/u_MenuLines.h"

#include <algorithm>
#include <cmath>

#include "screen/u_Shared.h"

namespace screen {

void SetDefaultLineStyles() {
  for (int s = 0; s < kStyleCount; ++s) LineStyles[s] = kDefaultLineStyles[static_cast<std::size_t>(s)];
}

void ClearLines() {
  for (TLine& line : MenuLines) {
    line.Text.clear();
    line.X = 0;
    line.LetterSpacing = 0;
    line.XOffset = 0;
    line.DrawLength = 0;
    line.Y = 0;
    line.Width = 0;
    // A plain line that led to the page being built forgets its choice;
    // option lines keep theirs across the rebuild.
    if (line.OptionCount == 0 && line.TargetPage == CurrentPage) line.OptionIndex = 0;
    // Must come after the test above, which still needs the old option count and target page.
    line.OptionCount = 0;
    line.HoverSound = 0;
    line.ClickSound = 0;
    line.LeaveSound = 0;
    line.TargetPage = 0;
    line.Style = 0;
    line.HasHint = 0;
    line.WrapOptions = 0;
  }
  PageEffect = TPageEffect{3, 4, 250, 350};
  MenuLineCount = kLineCount;
}

void ResetHintPanel() {
  THint& h = HintPanel;
  const std::uint32_t colour = LineStyles[h.HintStyle].HoverColour;
  for (int s = 1; s <= 3; ++s) {
    h.Text[s].clear();
    h.Length[s] = 0;
    h.Colour[s] = colour;
  }
  const auto bottom = platform::Round((static_cast<double>(DisplaySetup.ReferenceHeight) - 5.0) * ScaleY);
  // Worked out from the bottom up, as each row needs the one below it. The heights are those left
  // by the last ParseHintPlacement.
  h.Y[3] = static_cast<std::int32_t>(bottom) - h.Height[3];
  h.Y[2] = h.Y[3] - 2 - h.Height[2];
  h.Y[1] = h.Y[2] - 2 - h.Height[1];
  h.HintGlow = 0.0f;
}

std::uint32_t StyleColour(const TLineStyle& style, float glow) {
  // Equal levels would make the divisor n below zero.
  if (style.HoverLevel == style.IdleLevel) return style.HoverColour & 0xFFFFFFu;
  const auto v = std::abs(platform::Round(glow));
  const double k = static_cast<double>(v) - style.IdleLevel;
  const double n = static_cast<double>(style.HoverLevel) - style.IdleLevel;
  std::uint32_t result = 0;
  // For default style 1 at glow 200, k is 30 and n is 85: red goes from 204 to 222, green from 153
  // to 189, giving 0xDEBD00. A glow outside the two levels extrapolates, which is why the result
  // is clamped.
  for (const int shift : {16, 8, 0}) {
    const int idle = static_cast<int>((style.IdleColour >> shift) & 0xFFu);
    const int hover = static_cast<int>((style.HoverColour >> shift) & 0xFFu);
    const auto t = platform::Round(static_cast<double>(hover - idle) * k / n);
    const auto c = std::clamp<std::int64_t>(idle + t, 0, 255);
    result |= static_cast<std::uint32_t>(c) << shift;
  }
  return result;
}

std::uint32_t LineColour(int line) {
  const TLine& l = MenuLines[line];
  return StyleColour(LineStyles[l.HighlightStyle], l.Glow);
}

}  // namespace screen
