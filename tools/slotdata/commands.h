// The slotdata sub-commands. Exit codes: 0 success, 1 data error, 2 usage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace slotdata {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDataError = 1;
inline constexpr int kExitUsage = 2;

struct Args {
  std::vector<std::string> positional;
  std::int32_t key = 0;  // --key K, else the built-in key
};

int Scramble(const Args& args, bool scramble);
int Build(const Args& args);
int Evaluate(const Args& args);
int Report(const Args& args);

}  // namespace slotdata
