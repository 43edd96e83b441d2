// The command line: "-E" or "-G" chooses English or German (in any letter
// case; the first one counts), "--help" prints the usage. Anything else is
// refused before the game opens its window.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace shell {

inline constexpr int kExitUsage = 2;

// The usage text, several lines, each ending in a line feed.
std::string UsageText();
// Nothing when the game is to start with these parameters (the program's
// name not among them). Otherwise the process's exit status: 0 after the
// usage went to out for "--help", "-h" or "-?"; kExitUsage after a line naming
// the unknown parameter and the usage went to err.
std::optional<int> CheckCommandLine(std::span<const std::string> args, std::FILE* out, std::FILE* err);

}  // namespace shell
