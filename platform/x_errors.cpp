#include "platform/x_errors.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/program_end.h"
#include "platform/trace.h"

// Last: Xlib's macros (None, Bool, Status) clash with names above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

constexpr int kExitDisplayLost = 1;

XID watchedWindow = 0;
bool windowGone = false;
bool handlersInstalled = false;
XErrorHandler errorHandlerBefore = nullptr;

std::function<void()>& DisplayLostSave() {
  static std::function<void()> save;
  return save;
}

int OnXError(Display* display, XErrorEvent* error) {
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (!windowGone && gone && watchedWindow != 0 && error->resourceid == watchedWindow) {
    windowGone = true;
    TraceLine("window gone");
    RequestSessionEnd();
  }
  // Until the end every request on the missing window fails the same way.
  if (windowGone) return 0;
  return errorHandlerBefore != nullptr ? errorHandlerBefore(display, error) : 0;
}

// Xlib ends the process when this returns: it does not return.
int OnXIOError(Display*) {
  static bool saving = false;
  if (!saving) {
    saving = true;
    // A box would need the display that is gone.
    SetMessageBoxInteractive(false);
    if (DisplayLostSave()) DisplayLostSave()();
  }
  NoteOnStderr("the connection to the display was lost; the game is saved");
  TraceLine("exit " + std::to_string(kExitDisplayLost));
  std::fflush(nullptr);
  std::_Exit(kExitDisplayLost);
}

void InstallHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  errorHandlerBefore = XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
}

}  // namespace

void WatchXWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  InstallHandlers();
  watchedWindow = info.info.x11.window;
  windowGone = false;
}

bool XWindowGone() { return windowGone; }

void SetDisplayLostSave(std::function<void()> save) { DisplayLostSave() = std::move(save); }

}  // namespace platform
