#include "platform/line_numbers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/checked.h"
#include "platform/numbers.h"

namespace platform {

namespace {

// The line as an error names it, from 1.
int Shown(std::size_t line) { return static_cast<int>(std::min<std::size_t>(line, std::size_t{1} << 30)) + 1; }

std::int64_t InRange(std::optional<std::int64_t> value, std::string_view text, std::size_t line,
                     std::string_view file, std::int64_t lo, std::int64_t hi, std::string_view what) {
  if (!value) {
    throw GameError(std::string(what) + " is not a whole number: " + QuoteValue(text), std::string(file), Shown(line));
  }
  if (*value < lo || *value > hi) {
    throw GameError(std::string(what) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi) + ": " +
                        QuoteValue(text),
                    std::string(file), Shown(line));
  }
  return *value;
}

}  // namespace

const std::string& RequiredLine(const TStringList& lines, std::size_t line, std::string_view file) {
  if (line >= lines.size()) {
    throw GameError("missing line (the file has " + std::to_string(lines.size()) + " lines)", std::string(file),
                    Shown(line));
  }
  return lines[line];
}

std::int64_t IntegerIn(std::string_view text, std::size_t line, std::string_view file, std::int64_t lo,
                       std::int64_t hi, std::string_view what) {
  return InRange(ParseInteger(text), text, line, file, lo, hi, what);
}

std::int64_t IntegerOnLine(const TStringList& lines, std::size_t line, std::string_view file, std::int64_t lo,
                           std::int64_t hi, std::string_view what) {
  return IntegerIn(RequiredLine(lines, line, file), line, file, lo, hi, what);
}

std::optional<std::int64_t> IntegerOrNoneOnLine(const TStringList& lines, std::size_t line, std::string_view file,
                                                std::int64_t lo, std::int64_t hi, std::string_view what) {
  const std::string& text = RequiredLine(lines, line, file);
  const auto value = ParseInteger(text);
  if (!value) return std::nullopt;
  return InRange(value, text, line, file, lo, hi, what);
}

std::int64_t IntegerOrHexOnLine(const TStringList& lines, std::size_t line, std::string_view file, std::int64_t lo,
                                std::int64_t hi, std::string_view what) {
  const std::string& text = RequiredLine(lines, line, file);
  return InRange(ParseIntegerOrHex(text), text, line, file, lo, hi, what);
}

}  // namespace platform
