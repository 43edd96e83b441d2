/*
 * Turns the compact layout strings into values in MenuLines and HintPanel. ForEachEntry cuts a
 * string at its commas, checks the leading number and hands the fixed-length tail to a lambda,
 * which decodes it and writes one line or slot. Placement measures the text already stored there,
 * so texts, offsets and letter spacing must be set before the placement strings are parsed, and
 * the scales and font data before that. Entries take effect one by one: when a later entry raises
 * a GameError, the earlier ones stay applied.
 */
#include "screen/u_Layout.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/checked.h"
#include "screen/u_FontSet.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Numbers.h"
#include "screen/u_Shared.h"

namespace screen {
namespace {

using platform::GameError;
using platform::Round;

[[noreturn]] void Fail(std::string_view spec, const std::string& why) {
  throw GameError("layout string \"" + std::string(spec) + "\": " + why);
}

// Calls apply(number, tail) for every comma-ended entry, left to right.
template <typename Apply>
void ForEachEntry(std::string_view spec, std::size_t tailLength, int lo, int hi, Apply apply) {
  if (spec.size() > kMaxLayoutLength) Fail(spec, "longer than 255 characters");
  if (spec.size() == kMaxLayoutLength && spec.back() == ',') Fail(spec, "comma at position 255");
  std::size_t start = 0;
  for (std::size_t comma = spec.find(','); comma != std::string_view::npos; comma = spec.find(',', start)) {
    const std::string_view entry = spec.substr(start, comma - start);
    start = comma + 1;
    // At least one character must remain in front of the tail. With a tail length of 3, "1200"
    // splits into "1" and "200", while "200" alone is refused. A tail length of 0 still refuses an
    // empty entry.
    if (entry.size() <= tailLength) Fail(spec, "entry \"" + std::string(entry) + "\" has no number");
    const std::string_view head = entry.substr(0, entry.size() - tailLength);
    const auto number = ParseInteger(head);
    if (!number) Fail(spec, "\"" + std::string(head) + "\" is not a number");
    // The range is checked before apply runs, so the lambdas can index their arrays with the
    // number and narrow it to int without checks of their own.
    if (*number < lo || *number > hi) Fail(spec, "number " + std::to_string(*number) + " out of range");
    apply(static_cast<int>(*number), entry.substr(entry.size() - tailLength));
  }
}

int Digits(std::string_view spec, std::string_view field) {
  // Letting only "0" to "9" through keeps signs and blanks out of the fixed-width fields. An empty
  // field would pass this loop, so callers must hand over at least one character; they pass one to
  // three.
  for (const char c : field) {
    if (c < '0' || c > '9') Fail(spec, "\"" + std::string(field) + "\" is not a number");
  }
  return static_cast<int>(*ParseInteger(field));
}

int FontDigit(std::string_view spec, char c) {
  const int f = Digits(spec, std::string_view(&c, 1));
  if (f >= kFontSlots) Fail(spec, "font " + std::to_string(f) + " above 3");
  return f;
}

// k for "A".."Z" (left) and "a".."z" (right); -1 centres.
enum class Align { Left, Right, Centre };
// Splits the width into 26 steps: "A" gives k = 0, the left edge itself, and "D" gives k = 3,
// which is 150 pixels on a 1300 pixel screen. For any other character k is set to 0 and the
// centring branches don't read it.
Align AlignOf(char a, int& k) {
  if (a >= 'A' && a <= 'Z') {
    k = a - 'A';
    return Align::Left;
  }
  if (a >= 'a' && a <= 'z') {
    k = a - 'a';
    return Align::Right;
  }
  k = 0;
  return Align::Centre;
}

// The placed width of a text: its glyphs less the trim and kerning between them.
std::int64_t PlacedWidth(std::string_view text, std::int64_t length, int font) {
  // A text of n glyphs has n - 1 gaps, hence length - 1. With length 0 the factor becomes -1, so
  // an empty text need not measure 0.
  return TextWidth(text, font) -
         Round(static_cast<double>(GlyphTrim - FontKerning[font]) * static_cast<double>(length - 1) * FontScaleX);
}

std::int32_t Narrow32(std::int64_t v) { return platform::CheckedNarrow<std::int32_t>(v, "layout position"); }

}  // namespace

void ParseLineRows(std::string_view spec) {
  ForEachEntry(spec, 3, 1, kLineCount, [&](int line, std::string_view tail) {
    MenuLines[line].Y = Narrow32(Round(Digits(spec, tail) * static_cast<double>(ScaleY)));
  });
}

void ParseLinePlacement(std::string_view spec) {
  const std::int32_t screenWidth = LayoutScreenWidth();
  const double w = screenWidth;
  ForEachEntry(spec, 3, 1, kLineCount, [&](int index, std::string_view tail) {
    TLine& line = MenuLines[index];
    const int font = FontDigit(spec, tail[1]);
    line.Font = static_cast<std::uint8_t>(font);
    line.HasHint = tail[2] == '1' ? 1 : 0;
    // The length is capped at 255 and then feeds both the width and the letter spacing below.
    line.DrawLength = static_cast<std::int32_t>(std::min(line.Text.size(), kMaxLayoutLength));
    const std::int64_t n = line.DrawLength;
    // Width has to be stored before the switch, because the right and centre cases subtract it. It
    // leaves out LetterSpacing, which those cases add for themselves.
    line.Width = Narrow32(PlacedWidth(line.Text, n, font));
    line.Height = Narrow32(Round(MenuFonts[font].GlyphHeight * static_cast<double>(FontScaleY)));
    int k = 0;
    const double offset = line.XOffset;
    const double spacing = line.LetterSpacing;
    switch (AlignOf(tail[0], k)) {
      case Align::Left:
        line.X = Narrow32(Round(w / 26.0 * k + offset * ScaleX));
        break;
      case Align::Right:
        // Letter spacing moves the start left so that the right end stays put. With a 1300 pixel
        // screen, "d", width 200, 11 characters, spacing 2, offset 0 and ScaleX 1, the bracket
        // gives 150 + 20 = 170 and X is 930.
        line.X = Narrow32(screenWidth - Round(w / 26.0 * k - (offset - spacing * static_cast<double>(n - 1)) * ScaleX) -
                          line.Width);
        break;
      case Align::Centre:
        // Only half of the added spacing is taken off here, so the widened text stays centred: the
        // same line gets 550 - 10 = 540.
        line.X = Narrow32(
            Round((offset - spacing * static_cast<double>(n - 1) / 2.0) * ScaleX + (w - line.Width) / 2.0));
        break;
    }
  });
}

void ParseLineActions(std::string_view spec) {
  ForEachEntry(spec, 7, 1, kLineCount, [&](int index, std::string_view tail) {
    TLine& line = MenuLines[index];
    const int style = Digits(spec, tail.substr(0, 1));
    // With "-" the highlight repeats the style, so a style of 6 to 9 passes only with a highlight
    // digit of its own; "-" would carry it into the range check below.
    const int highlight = tail[1] == '-' ? style : Digits(spec, tail.substr(1, 1));
    if (highlight >= kStyleCount) Fail(spec, "highlight style " + std::to_string(highlight) + " above 5");
    const int options = Digits(spec, tail.substr(3, 2));
    const int target = Digits(spec, tail.substr(5, 2));
    // The digit fields are all decoded before this first write, so an entry with a bad digit
    // leaves its line untouched. Two digits reach 99 at most and fit a byte.
    line.Style = static_cast<std::uint8_t>(style);
    line.HighlightStyle = static_cast<std::uint8_t>(highlight);
    // ClearLines keeps an old override, so it is replaced here to give the colour back to the
    // style.
    line.ColourOverride = kStyleColour;
    // Each letter after "A" adds 30 glow units per second: "A" is 0 and doesn't pulse, "D" is 90.
    line.GlowSpeed = 30.0f * static_cast<float>(static_cast<unsigned char>(tail[2]) - 'A');
    line.OptionCount = static_cast<std::uint8_t>(options);
    line.TargetPage = static_cast<std::uint8_t>(target);
    line.Glow = LineStyles[highlight].IdleLevel;
  });
}

void ParseLineWrapList(std::string_view spec) {
  // Flags are only ever set here; ClearLines is what takes them away.
  ForEachEntry(spec, 0, 1, kLineCount, [&](int index, std::string_view) { MenuLines[index].WrapOptions = 1; });
}

void ParseHintPlacement(std::string_view spec) {
  const std::int32_t screenWidth = LayoutScreenWidth();
  const double w = screenWidth;
  ForEachEntry(spec, 2, 1, 3, [&](int s, std::string_view tail) {
    THint& h = HintPanel;
    const int font = FontDigit(spec, tail[1]);
    h.Font[s] = static_cast<std::uint8_t>(font);
    const std::int64_t n = static_cast<std::int64_t>(std::min(h.Text[s].size(), kMaxLayoutLength));
    h.Length[s] = static_cast<std::uint16_t>(n);
    // An empty slot may measure below zero; it is never drawn, so 0 will do.
    const std::int64_t width = std::clamp<std::int64_t>(PlacedWidth(h.Text[s], n, font), 0, 65535);
    h.Width[s] = static_cast<std::uint16_t>(width);
    // ResetHintPanel stacks the slots by these heights, so a change of font here moves the rows
    // only when it next runs.
    h.Height[s] = static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(Round(MenuFonts[font].GlyphHeight * static_cast<double>(FontScaleY)), 0, 65535));
    int k = 0;
    switch (AlignOf(tail[0], k)) {
      case Align::Left:
        h.X[s] = Narrow32(Round(w / 26.0 * k));
        break;
      case Align::Right:
        h.X[s] = Narrow32(screenWidth - Round(w / 26.0 * k) - width);
        break;
      case Align::Centre:
        h.X[s] = Narrow32((screenWidth - width) / 2);  // halved as an integer, toward zero
        break;
    }
  });
}

}  // namespace screen
