// Layout strings: compact literal strings that place and style the text lines
// and the hint slots. Each is a list of entries ended by commas; an entry is
// a line (or slot) number followed by a tail of fixed length:
//   rows       "1200,2260,"     line, row y (3 digits)
//   placement  "1-01,3D11,"     line, alignment, font, hint flag
//   actions    "011-A0150,"     line, style, highlight style or "-", speed
//                               letter, options (2 digits), target page (2 digits)
//   wrap list  "3,4,"           line
//   hints      "1-2,2-2,"       slot, alignment, font
// Alignment "A".."Z" puts the left edge at k/26 of the screen width, "a".."z"
// the right edge at k/26 from the right, anything else centres.
// A malformed string raises a GameError.
#pragma once

#include <string_view>

namespace screen {

inline constexpr std::size_t kMaxLayoutLength = 255;

void ParseLineRows(std::string_view spec);
void ParseLinePlacement(std::string_view spec);  // measures each line's Text, XOffset, LetterSpacing
void ParseLineActions(std::string_view spec);
void ParseLineWrapList(std::string_view spec);
void ParseHintPlacement(std::string_view spec);  // measures each slot's Text

}  // namespace screen
