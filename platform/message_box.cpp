#include "platform/message_box.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/cp1252.h"
#include "platform/program_end.h"

namespace platform {
namespace {

int interactiveMode = -1;  // -1: decided by the environment
MessageBoxHook boxHook;

// The box as one line on stderr: its line breaks become spaces.
void EchoOnStderr(const std::string& caption, std::string_view text) {
  std::string line = "[" + caption + "] ";
  bool lineBreak = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      lineBreak = true;
      continue;
    }
    if (lineBreak) line += ' ';
    lineBreak = false;
    line += c;
  }
  WriteStderrLine(line);
}

}  // namespace

void SetMessageBoxInteractive(bool interactive) { interactiveMode = interactive ? 1 : 0; }

// A mode set by the program outranks the environment. Otherwise only the variable's first
// character counts: unset, empty or starting with 0 means interactive.
bool MessageBoxInteractive() {
  if (interactiveMode >= 0) return interactiveMode == 1;
  const char* env = std::getenv("SLOT_NONINTERACTIVE");
  return env == nullptr || *env == '\0' || *env == '0';
}

void SetMessageBoxHook(MessageBoxHook hook) { boxHook = std::move(hook); }

int ShowMessageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
  if (boxHook) return boxHook(text, caption, flags);
  const std::string utfText = Cp1252ToUtf8(text);
  const std::string utfCaption = Cp1252ToUtf8(caption);
  if (!MessageBoxInteractive()) {
    EchoOnStderr(utfCaption, utfText);
    return IDOK;
  }
  Uint32 sdlFlags = SDL_MESSAGEBOX_INFORMATION;
  if ((flags & 0xF0) == MB_ICONERROR) sdlFlags = SDL_MESSAGEBOX_ERROR;
  if ((flags & 0xF0) == MB_ICONWARNING) sdlFlags = SDL_MESSAGEBOX_WARNING;
  if (SDL_ShowSimpleMessageBox(sdlFlags, utfCaption.c_str(), utfText.c_str(), nullptr) != 0) {
    EchoOnStderr(utfCaption, utfText);
  }
  return IDOK;
}

}  // namespace platform
