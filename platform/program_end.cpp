/*
 * Reports on stderr; for a fatal end it also throws, so the stack unwinds before the process ends.
 */
#include "platform/program_end.h"

#include <cstdio>

namespace platform {

void NoteOnStderr(std::string_view text) {
  // The length is passed along because a string_view need not be zero-terminated.
  std::fprintf(stderr, "quentara: %.*s\n", static_cast<int>(text.size()), text.data());
}

void EndProgram(std::string_view reason, int status) {
  NoteOnStderr(reason);
  throw ProgramEnd(status, std::string(reason));
}

}  // namespace platform
