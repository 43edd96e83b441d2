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
// One line on stderr as it is shown there. Every line the program writes to
// stderr goes through here: a file name or an environment value can never put
// a raw control byte on the terminal. A failed write (stderr a closed pipe or
// a full disk) is ignored.
void WriteStderrLine(std::string_view line);
// The text as the terminal gets it: control bytes (CR, LF, ESC, BEL...), DEL,
// the C1 controls and bytes that are no UTF-8 become \xNN; printable text,
// UTF-8 letters and what is shown this way already stay as they are.
std::string ShownOnTerminal(std::string_view text);

// The report of what went wrong with a file is made once: true the first time
// the file (matched without regard to case) is named under this kind of report.
bool FirstReport(std::string_view kind, std::string_view fileName);
// A new run of the program (a new engine, a test) reports every file again.
void ForgetReports();

}  // namespace platform
