// Numbers written as text in the game's files and layout strings, read the
// same way on every system: an optional sign and decimal digits, "." as the
// decimal separator, never the locale's. Blanks (spaces, tabs) around them
// are allowed.
#pragma once

#include <cstdint>
#include <optional>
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

}  // namespace platform
