#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace platform {

// The result is a view into the caller's text, so it lives no longer than that text. All blanks
// give an empty view.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

namespace {

// Strips a leading "+" (from_chars takes only "-"); "+-1" stays invalid.
std::string_view StripPlus(std::string_view s) {
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  const std::string_view s = StripPlus(TrimBlanks(text));
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  // The pointer check refuses trailing characters such as "12x"; the error code covers no digits
  // and overflow.
  if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDecimal(std::string_view text) {
  const std::string_view s = StripPlus(TrimBlanks(text));
  if (s.empty()) return std::nullopt;
  // Only digits, sign, point and exponent: from_chars would also take inf and nan.
  for (const char c : s) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!ok) return std::nullopt;
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc{} || ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ParseIntegerOrHex(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Without a $ the untouched text goes on, so that ParseInteger sees the sign removed here.
  if (s.empty() || s.front() != '$') return ParseInteger(text);
  s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  // An unsigned target takes no sign, so "$-1" fails, as does a value above 64 bits.
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, 16);
  if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
  // A hexadecimal number fills the 64 bits as they stand ("$FFFFFFFFFFFFFFFF" is -1).
  const auto value = static_cast<std::int64_t>(magnitude);
  if (!negative) return value;
  // The minimum has no positive counterpart in 64 bits, so "-$8000000000000000" is refused;
  // "-$FFFFFFFFFFFFFFFF" gives 1.
  if (value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  return -value;
}

std::string EscapedByte(unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
}

std::string QuoteValue(std::string_view text, std::size_t shown) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += EscapedByte(c);
    }
  }
  if (text.size() > shown) out += "...";
  return out + "\"";
}

}  // namespace platform
