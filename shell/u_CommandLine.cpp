#include "shell/u_CommandLine.h"

#include "platform/numbers.h"
#include "platform/files.h"

namespace shell {

namespace {

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "-?"; }

bool IsLanguage(const std::string& arg) {
  const std::string upper = platform::UpperAscii(arg);
  return upper == "-E" || upper == "-G";
}

}  // namespace

std::string UsageText() {
  return "usage: quentara [-E | -G]\n"
         "  -E          English menus and texts\n"
         "  -G          German menus and texts\n"
         "  --help, -h  this text\n"
         "Without a parameter the game starts in the language chosen last (English on the first start).\n"
         "ESC leaves a game or a menu page; closing the window ends the game.\n";
}

std::optional<int> CheckCommandLine(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  for (const std::string& arg : args) {
    if (IsHelp(arg)) {
      std::fputs(UsageText().c_str(), out);
      return 0;
    }
  }
  for (const std::string& arg : args) {
    if (IsLanguage(arg)) continue;
    std::fprintf(err, "quentara: unknown parameter %s\n%s", platform::QuoteValue(arg).c_str(), UsageText().c_str());
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace shell
