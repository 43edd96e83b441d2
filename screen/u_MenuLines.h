// The 25 text lines of the page on screen, the three-line hint panel at the
// bottom edge and the six line styles that drive their glow and colours.
// One instance of each, shared by the page builders, the hover and click
// passes, the game screens and the drawing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/checked.h"

namespace screen {

// A ColourOverride of this value lets the line style choose the colour.
inline constexpr std::uint32_t kStyleColour = 0xFFFFFFFFu;

struct TLine {
  std::int32_t X = 0;              // left edge in pixels
  std::int32_t LetterSpacing = 0;  // extra advance per glyph (reference pixels)
  std::int32_t XOffset = 0;        // horizontal shift of the placement (reference pixels)
  std::int32_t Y = 0;              // top edge in pixels
  std::int32_t Width = 0;          // placed width in pixels
  std::int32_t Height = 0;         // glyph height in pixels
  std::int32_t DrawLength = 0;     // characters drawn, 0..255
  std::uint32_t ColourOverride = 0;  // kStyleColour or a fixed 0x00RRGGBB
  float Glow = 0.0f;               // 0..255; negative on the falling half of a pulse
  float GlowSpeed = 0.0f;          // pulse speed in glow units per second; > 0 pulses
  std::uint8_t OptionCount = 0;
  std::uint8_t OptionIndex = 0;
  std::uint8_t Style = 0;          // 0 hidden, 1 active, others passive
  std::uint8_t HoverSound = 0;
  std::uint8_t LeaveSound = 0;
  std::uint8_t ClickSound = 0;
  std::uint8_t TargetPage = 0;
  std::uint8_t HighlightStyle = 0;  // index into LineStyles
  std::uint8_t Font = 0;            // menu font 0..3
  std::uint8_t Hovered = 0;
  std::uint8_t HasHint = 0;
  std::uint8_t WrapOptions = 0;
  std::string Text;                 // Windows-1252 bytes
};

inline constexpr int kLineCount = 25;
using TLines = platform::CheckedArray<TLine, 1, kLineCount>;

// The hint panel: slot 1 is the top line, slot 3 the bottom line.
struct THint {
  platform::CheckedArray<std::string, 1, 3> Text;
  platform::CheckedArray<std::int32_t, 1, 3> X;
  platform::CheckedArray<std::int32_t, 1, 3> Y;
  platform::CheckedArray<std::uint16_t, 1, 3> Width;
  platform::CheckedArray<std::uint16_t, 1, 3> Height;
  platform::CheckedArray<std::uint16_t, 1, 3> Length;  // 0: the slot is not drawn
  platform::CheckedArray<std::uint8_t, 1, 3> Font;
  platform::CheckedArray<std::uint32_t, 1, 3> Colour;  // 0x00RRGGBB
  float HintGlow = 0.0f;         // the panel is drawn while above 0
  std::uint8_t HintStyle = 0;    // LineStyles index of the panel
  std::uint8_t HintLine = 0;     // line whose hint is shown, 0 none
};

// The background transition of a page and the text fade started after it.
struct TPageEffect {
  std::uint8_t Kind = 0;
  std::uint8_t FollowUpKind = 0;
  std::uint16_t Duration = 0;          // ms
  std::uint16_t FollowUpDuration = 0;  // ms
};

struct TLineStyle {
  std::uint8_t IdleLevel = 0;
  std::uint8_t HoverLevel = 0;
  std::int32_t PulseMin = 0;
  std::int32_t PulseMax = 0;
  std::int32_t FadeInRate = 0;    // glow units per second toward HoverLevel
  std::int32_t FadeOutRate = 0;   // glow units per second back to IdleLevel
  std::uint32_t IdleColour = 0;   // 0x00RRGGBB
  std::uint32_t HoverColour = 0;  // 0x00RRGGBB, also the hint colour
  std::uint8_t FadeAlpha = 0;     // 1: glyph alpha follows the glow
  friend constexpr bool operator==(const TLineStyle&, const TLineStyle&) = default;
};

inline constexpr int kStyleCount = 6;
using TLineStyles = platform::CheckedArray<TLineStyle, 0, kStyleCount - 1>;

// The styles every start begins with; a font set may replace some of them.
inline constexpr std::array<TLineStyle, kStyleCount> kDefaultLineStyles{{
    {0, 255, 140, 250, 850, 1250, 0x00FF00, 0x00FFFF, 1},
    {170, 255, 140, 250, 650, 650, 0xCC9900, 0xFFFF00, 0},
    {170, 170, 140, 250, 750, 450, 0xAA0000, 0xAA0000, 1},
    {240, 240, 50, 255, 750, 450, 0x00FF00, 0x00FF00, 1},
    {240, 240, 50, 255, 750, 450, 0x007777, 0x00FFFF, 1},
    {240, 240, 50, 255, 750, 450, 0x007777, 0x007777, 1},
}};

inline TLines MenuLines;
inline std::uint8_t MenuLineCount = 0;
inline THint HintPanel;
inline TPageEffect PageEffect;
inline TLineStyles LineStyles;

// Puts the default styles into LineStyles (the menu defaults of loading).
void SetDefaultLineStyles();

// Prepares the 25 lines for the page in CurrentPage: texts, positions, styles,
// options, targets, sounds and flags go; fonts, heights, highlight styles,
// glow and colour overrides stay. Resets PageEffect and MenuLineCount.
void ClearLines();

// Empties the hint panel and stacks its slots upward from the bottom edge of
// the layout, two pixels apart, the bottom line ending 5 reference pixels
// above the bottom.
void ResetHintPanel();

// The colour 0x00RRGGBB of line 1..25 from its style and glow: blended per
// channel between the style's idle and hover colours, each channel limited
// to 0..255.
std::uint32_t LineColour(int line);

// The same blend for any style and glow value.
std::uint32_t StyleColour(const TLineStyle& style, float glow);

}  // namespace screen
