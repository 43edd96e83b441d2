// slotdata: scrambles and unscrambles data files, builds the data set and
// rates machine definitions, all through the game's own code.
#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

#include "engine/u_Encrypt.h"
#include "platform/checked.h"
#include "tools/slotdata/commands.h"

namespace {

// Turns the command line into Args, picks the sub-command and maps its outcome to an exit code.
// Arguments are parsed before the command name is looked at, so a malformed key gives the usage
// text whatever the command.
constexpr const char* kUsage =
    "usage: slotdata scramble PATH [--key K]      stdin to stdout, keyed by the game path PATH\n"
    "       slotdata unscramble PATH [--key K]\n"
    "       slotdata build SRC DEST [--key K]      build the data directory DEST from SRC\n"
    "       slotdata evaluate DEFINITION STOP... [--key K]\n"
    "       slotdata report DEFINITION [--key K]\n";

// Starts at 2 because argv[1] is the command. The key may stand anywhere after it, and the last
// one given wins. A missing, non-decimal or out-of-range value fails; negative keys such as -5 are
// accepted. Other words, even unknown options, become positional and are left to the sub-command
// to check.
bool ParseArgs(int argc, char** argv, slotdata::Args& args) {
  args.key = engine::kDefaultFileKey;
  for (int i = 2; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--key") {
      if (i + 1 >= argc) return false;
      const std::string_view v = argv[++i];
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), args.key);
      if (ec != std::errc() || p != v.data() + v.size()) return false;
    } else {
      args.positional.emplace_back(a);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage;
    return slotdata::kExitUsage;
  }
  slotdata::Args args;
  if (!ParseArgs(argc, argv, args)) {
    std::cerr << kUsage;
    return slotdata::kExitUsage;
  }
  const std::string_view command = argv[1];
  // Exceptions from loading, rating or building end here as a message and exit code 1.
  try {
    if (command == "scramble") return slotdata::Scramble(args, true);
    if (command == "unscramble") return slotdata::Scramble(args, false);
    if (command == "build") return slotdata::Build(args);
    if (command == "evaluate") return slotdata::Evaluate(args);
    if (command == "report") return slotdata::Report(args);
  } catch (const platform::GameError& e) {
    std::cerr << "slotdata: " << e.what() << '\n';
    return slotdata::kExitDataError;
  } catch (const std::exception& e) {
    std::cerr << "slotdata: " << e.what() << '\n';
    return slotdata::kExitDataError;
  }
  // Reached only when no command name matched.
  std::cerr << kUsage;
  return slotdata::kExitUsage;
}
