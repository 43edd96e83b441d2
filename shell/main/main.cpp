// The game's entry: the program folder is the executable's own.
#include <SDL.h>
#include <malloc.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/program_end.h"
#include "platform/window.h"
#include "shell/u_CommandLine.h"
#include "shell/u_Program.h"

namespace {

// The usage text reached its reader, or the run fails as the standard tools do.
int WithOutputWritten(int status) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  const int error = errno;
  platform::NoteOnStderr(std::string("cannot write to the standard output: ") + std::strerror(error));
  return platform::kExitFatalStart;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on stdout or stderr fails the write, and ends nothing.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // --help and unknown parameters end here, before any window opens.
  if (const auto status = shell::CheckCommandLine(args, stdout, stderr)) return WithOutputWritten(*status);
  // SIGTERM, SIGINT and SIGHUP end the session at once; SDL keeps its hands off.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const platform::TCloseSignals closeSignals;
  // Pictures are decoded into buffers of a few megabytes that live only until
  // their upload. Left to itself, glibc raises its mmap threshold to the size
  // of the first such buffer freed and takes the later ones from the heap,
  // whose freed pages stay resident: with a fixed threshold each goes back.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  std::filesystem::path folder;
  if (char* base = SDL_GetBasePath()) {
    folder = base;
    SDL_free(base);
  } else {
    std::error_code ec;
    folder = std::filesystem::canonical("/proc/self/exe", ec).parent_path();
  }
  // Two copies on one data folder would each save over the other's games.
  const platform::TFolderLock lock(folder / "DATAS");
  if (lock.Busy()) {
    platform::NoteOnStderr("the game is running already on the data folder " + (folder / "DATAS").string());
    return platform::kExitFatalStart;
  }
  if (const auto missing = platform::MissingDisplay()) {
    platform::NoteOnStderr(*missing);
    return platform::kExitFatalStart;
  }
  return shell::RunProgram(folder, args);
}
