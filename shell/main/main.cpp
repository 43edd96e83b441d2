// The game's entry: the program folder is the executable's own.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_end.h"
#include "platform/window.h"
#include "shell/u_Program.h"

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (char* base = SDL_GetBasePath()) {
    folder = base;
    SDL_free(base);
  } else {
    std::error_code ec;
    folder = std::filesystem::canonical("/proc/self/exe", ec).parent_path();
  }
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto missing = platform::MissingDisplay()) {
    platform::NoteOnStderr(*missing);
    return platform::kExitFatalStart;
  }
  return shell::RunProgram(folder, args);
}
