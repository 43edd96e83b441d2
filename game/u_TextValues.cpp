/*
 * Makes arbitrary bytes readable between quotes: a line feed becomes \x0A, and text beyond the
 * limit ends in three dots. Quotes and backslashes inside the text are copied unchanged.
 */
#include "game/u_TextValues.h"

namespace game {

std::string QuoteValue(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (text.size() > kShown) out += "...";
  return out + "\"";
}

}  // namespace game
