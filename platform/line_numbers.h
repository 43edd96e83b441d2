// Whole numbers at fixed lines of the game's files (definitions, saves, list
// files, font metrics), read and reported one way: an error names the file,
// the line counted from 1 as an editor shows it, and the text found there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/files.h"

namespace platform {

// What the value on a line is called in an error ("credit"); "value" when
// the line has no name of its own.
inline constexpr std::string_view kPlainValue = "value";

// Line `line` (from 0) of the file; GameError "missing line (the file has N
// lines)" when the file ends before it.
const std::string& RequiredLine(const TStringList& lines, std::size_t line, std::string_view file);

// The whole number in text, which stands on line `line` (from 0) of the file
// or is a field of it, within lo..hi. GameError "<what> is not a whole number:
// "text"" or "<what> out of range lo..hi: "text"".
std::int64_t IntegerIn(std::string_view text, std::size_t line, std::string_view file, std::int64_t lo,
                       std::int64_t hi, std::string_view what = kPlainValue);
// The same for the whole line, missing lines named as RequiredLine names them.
std::int64_t IntegerOnLine(const TStringList& lines, std::size_t line, std::string_view file, std::int64_t lo,
                           std::int64_t hi, std::string_view what = kPlainValue);
// The same where text that is no number stands for a fallback: empty then;
// a number out of range is still an error.
std::optional<std::int64_t> IntegerOrNoneOnLine(const TStringList& lines, std::size_t line, std::string_view file,
                                                std::int64_t lo, std::int64_t hi, std::string_view what = kPlainValue);
// The same where the number may also be hexadecimal after "$" ("$FFE0B060").
std::int64_t IntegerOrHexOnLine(const TStringList& lines, std::size_t line, std::string_view file, std::int64_t lo,
                                std::int64_t hi, std::string_view what = kPlainValue);

}  // namespace platform
