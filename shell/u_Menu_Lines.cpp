// The screen-text members of TMenu (each hands over to screen/) and the two
// passes that make the lines of a page react to the mouse.
#include <algorithm>
#include <cmath>

#include "platform/trace.h"
#include "screen/u_DrawLines.h"
#include "screen/u_FontSet.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuHooks.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"

namespace shell {

// Keeps a hovered flag and a glow value for each menu line and turns mouse clicks into option
// steps and page changes. UpdateHover compares the pointer with the box of each line in use, sets
// or clears Hovered, moves the glow of the line and of the hint panel, and records the result in
// HoveredLine. HandleClicks makes no hit test of its own: it acts on the Hovered flags left by the
// last UpdateHover, so that pass has to run first. Both share screen::MenuLines and count its
// lines from 1.
void TMenu::ClearLines() { screen::ClearLines(); }
void TMenu::ResetHintPanel() { screen::ResetHintPanel(); }
std::uint32_t TMenu::LineColour(int Line) { return screen::LineColour(Line); }
bool TMenu::LoadFontSet(std::uint8_t Index) { return screen::LoadFontSet(Index); }
std::uint8_t TMenu::CharToGlyph(char C) { return screen::CharToGlyph(C); }
std::int32_t TMenu::TextWidth(std::string_view Text, int Font) { return screen::TextWidth(Text, Font); }
void TMenu::ParseLineRows(std::string_view Spec) { screen::ParseLineRows(Spec); }
void TMenu::ParseLinePlacement(std::string_view Spec) { screen::ParseLinePlacement(Spec); }
void TMenu::ParseLineActions(std::string_view Spec) { screen::ParseLineActions(Spec); }
void TMenu::ParseLineWrapList(std::string_view Spec) { screen::ParseLineWrapList(Spec); }
void TMenu::ParseHintPlacement(std::string_view Spec) { screen::ParseHintPlacement(Spec); }
void TMenu::DrawLines() { screen::DrawLines(); }
void TMenu::DrawHintPanel() { screen::DrawHintPanel(); }
void TMenu::DrawFps() { screen::DrawFps(); }

namespace {

using screen::HintPanel;
using screen::LineStyles;
using screen::MenuLines;
using screen::TLine;

// The pointer on the line's box, every edge included; the font's spacing,
// unscaled, is trimmed off the right end.
bool PointerOnLine(const TLine& line) {
  const std::int64_t mx = MouseState.X;
  const std::int64_t my = MouseState.Y;
  const std::int64_t spacing = screen::MenuFonts[line.Font].Spacing;
  // With X 100, Width 200 and Spacing 4 the pointer hits from 100 to 296. The sums are widened to
  // 64 bits first, so a large position cannot overflow.
  return my >= line.Y && my <= std::int64_t{line.Y} + line.Height && mx >= line.X &&
         mx <= std::int64_t{line.X} + line.Width - spacing;
}

// The limit stops a long frame from overshooting: 0.9 raised at rate 2 for 0.1 with limit 1 gives
// 1, not 1.1. A value already past the limit would jump back to it, so callers test for that
// first.
float RaiseTo(float value, float rate, float dt, float limit) { return std::min(value + rate * dt, limit); }
float LowerTo(float value, float rate, float dt, float limit) { return std::max(value - rate * dt, limit); }

void ClearHovered() {
  for (TLine& l : MenuLines) l.Hovered = 0;
}

// A line with a hint has just become hovered: the panel takes its hint.
void ShowHintOf(int b) {
  Menu.ResetHintPanel();
  MenuText.UpdateHints();
  // Set last, so nothing the reset or the hint update does to the panel can overwrite it.
  HintPanel.HintLine = static_cast<std::uint8_t>(b);
}

void RaiseHintGlow(float dt) {
  const screen::TLineStyle& hs = LineStyles[HintPanel.HintStyle];
  if (HintPanel.HintGlow < hs.HoverLevel) {
    HintPanel.HintGlow = RaiseTo(HintPanel.HintGlow, static_cast<float>(hs.FadeInRate), dt, hs.HoverLevel);
  }
}

void PulseLine(TLine& line, int b, float dt) {
  const screen::TLineStyle& st = LineStyles[line.HighlightStyle];
  // Glow climbs past PulseMax, jumps to -PulseMax, climbs towards zero and skips the gap between
  // -PulseMin and PulseMin. With limits 50 and 200, 205 becomes -200 and later -45 becomes 50, so
  // its magnitude swings down and up again. This runs whether or not the pointer is on the line.
  line.Glow += line.GlowSpeed * dt;
  if (std::fabs(line.Glow) > static_cast<float>(st.PulseMax)) line.Glow = -static_cast<float>(st.PulseMax);
  if (std::fabs(line.Glow) < static_cast<float>(st.PulseMin)) line.Glow = static_cast<float>(st.PulseMin);
  if (!PointerOnLine(line)) {
    line.Hovered = 0;
    return;
  }
  if (line.Hovered == 0) {
    ClearHovered();
    line.Hovered = 1;
    if (line.HasHint != 0) ShowHintOf(b);
  }
  if (line.HasHint != 0) RaiseHintGlow(dt);
}

void FadeLine(TLine& line, int b, float dt) {
  const screen::TLineStyle& st = LineStyles[line.HighlightStyle];
  if (!PointerOnLine(line)) {
    // Plays once, on the pass that finds the flag still set. A line earlier in the pass that took
    // the hover has already cleared it through ClearHovered.
    if (line.Hovered != 0) PlayMenuSound(line.LeaveSound);
    line.Hovered = 0;
    if (line.Glow > st.IdleLevel) line.Glow = LowerTo(line.Glow, static_cast<float>(st.FadeOutRate), dt, st.IdleLevel);
    return;
  }
  if (line.Hovered == 0) {
    // Must come before this line's own flag is set, as it clears that one too.
    ClearHovered();
    PlayMenuSound(line.HoverSound);
    line.Hovered = 1;
    if (line.HasHint != 0) ShowHintOf(b);
  }
  if (line.HasHint != 0) RaiseHintGlow(dt);
  if (line.Glow < st.HoverLevel) line.Glow = RaiseTo(line.Glow, static_cast<float>(st.FadeInRate), dt, st.HoverLevel);
}

// One step of a value line's option index; a left click steps back.
void StepOption(TLine& line, bool left) {
  // Options count from 1 and the caller ensures there is at least one. With four options, a right
  // click on 4 gives 1 when wrapping and stays on 4 otherwise.
  int i = line.OptionIndex;
  const int n = line.OptionCount;
  if (left) {
    if (line.WrapOptions != 0 && i == 1) {
      i = n;
    } else if (i > 1) {
      --i;
    }
  } else {
    if (line.WrapOptions != 0 && i == n) {
      i = 1;
    } else if (i < n) {
      ++i;
    }
  }
  // Catches an index that was out of range on entry: with four options, a left click on 0 gives 4
  // and on 7 gives 1.
  if (i > n) i = 1;
  if (i < 1) i = n;
  line.OptionIndex = static_cast<std::uint8_t>(i);
}

}  // namespace

void TMenu::UpdateHover() {
  const float dt = MenuElapsedTime();
  const int count = std::min<int>(screen::MenuLineCount, screen::kLineCount);
  for (int b = 1; b <= count; ++b) {
    TLine& line = MenuLines[b];
    if (line.GlowSpeed > 0) {
      PulseLine(line, b, dt);
    } else {
      FadeLine(line, b, dt);
    }
  }
  const screen::TLineStyle& hs = LineStyles[HintPanel.HintStyle];
  // Runs after the line loop, so it sees this pass's flags. HintLine 0 means no hint, and the
  // range test guards the array access.
  if (HintPanel.HintLine != 0 && MenuLines.InRange(HintPanel.HintLine) &&
      MenuLines[HintPanel.HintLine].Hovered == 0 && HintPanel.HintGlow > hs.IdleLevel) {
    HintPanel.HintGlow = LowerTo(HintPanel.HintGlow, static_cast<float>(hs.FadeOutRate), dt, hs.IdleLevel);
  }
  HoveredLine = 0;
  // Searched from the end, so the highest hovered index wins; 0 remains when none is hovered.
  for (int b = count; b >= 1; --b) {
    if (MenuLines[b].Hovered != 0) {
      HoveredLine = static_cast<std::uint8_t>(b);
      break;
    }
  }
}

void TMenu::HandleClicks() {
  // A middle click means nothing on a page; it goes with the others so that
  // no later frame finds it stale.
  MouseState.MiddleClick = 0;
  if (MouseState.LeftClick == 0 && MouseState.RightClick == 0) return;
  const bool left = MouseState.LeftClick != 0;
  const int count = std::min<int>(screen::MenuLineCount, screen::kLineCount);
  for (int b = 1; b <= count; ++b) {
    TLine& line = MenuLines[b];
    if (line.Hovered == 0) continue;
    PlayMenuSound(line.ClickSound);
    if (line.Style == 1 && line.OptionCount > 0) {
      StepOption(line, left);
      TracePageCall("ApplyLineChoice");
      if (platform::TraceOn()) {
        platform::TraceLine("choice " + std::to_string(CurrentPage) + " " + std::to_string(b) + " " +
                            std::to_string(line.OptionIndex));
      }
      MenuText.ApplyLineChoice(static_cast<std::uint8_t>(b));
    }
    // The choice may have rebuilt the lines; read the target afresh.
    if (MenuLines[b].Style == 1 && MenuLines[b].TargetPage > 0) {
      const std::uint8_t before = CurrentPage;
      PreviousPage = CurrentPage;
      ClickedLineFont = MenuLines[b].Font;
      CurrentPage = MenuLines[b].TargetPage;
      MenuText.BuildPage(CurrentPage != before);
    }
  }
  MouseState.ClearClicks();
}

}  // namespace shell
