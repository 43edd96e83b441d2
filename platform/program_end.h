// A fatal end of the program that is no error of the program itself: a
// missing data folder, an unusable graphics layer, an empty machine list. The
// reason goes to stderr at once; the exception carries the exit status up to
// the main program, which ends the process with it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kExitFatalStart = 1;

class ProgramEnd : public std::runtime_error {
 public:
  ProgramEnd(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
  int Status() const noexcept { return status_; }

 private:
  int status_;
};

// Writes "quentara: " + reason to stderr and throws ProgramEnd.
[[noreturn]] void EndProgram(std::string_view reason, int status = kExitFatalStart);
// The stderr line alone, for notes that do not end the program.
void NoteOnStderr(std::string_view text);

}  // namespace platform
