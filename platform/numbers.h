// Numbers written as text in the game's files and layout strings, read the
// same way on every system: an optional sign and decimal digits, "." as the
// decimal separator, never the locale's. Blanks (spaces, tabs) around them
// are allowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The text without the blanks (spaces, tabs) around it.
std::string_view TrimBlanks(std::string_view text);
// A whole number; empty when the text is no number or does not fit 64 bits.
std::optional<std::int64_t> ParseInteger(std::string_view text);
// A finite decimal number ("1.5", "-0.25", "2e3"); empty for anything else,
// also for "1,5", "inf" and "nan".
std::optional<double> ParseDecimal(std::string_view text);
// A whole number in decimal or, after "$", in hexadecimal ("$FFE0B060",
// "-$10"); empty for anything else or beyond 64 bits.
std::optional<std::int64_t> ParseIntegerOrHex(std::string_view text);

// A value read from a file as an error message shows it: quoted, at most
// `shown` characters ("..." after them), every byte other than printable
// ASCII as \xNN, so that a damaged file never puts raw bytes on the terminal.
// Paths are shown longer than values.
inline constexpr std::size_t kShownValueLength = 40;
inline constexpr std::size_t kShownPathLength = 260;
std::string QuoteValue(std::string_view text, std::size_t shown = kShownValueLength);
// A byte as such a value shows it: "\x1B".
std::string EscapedByte(unsigned char byte);

}  // namespace platform
