// What the program does when X pulls the ground away: another client destroys
// the game's window (a crashed window manager, `xdotool windowclose`), or the
// connection to the X server breaks (a logout, the server killed). Xlib's own
// handlers print a line and end the process with nothing saved; these ask the
// session to end through the shut-down, or save what can be saved without the
// display and end.
#pragma once

#include <functional>

struct SDL_Window;

namespace platform {

// Installs the handlers (once) and watches window's X window: an X error
// about it (it is gone) asks for the end of the session (RequestSessionEnd)
// and mutes the errors that follow. Other X errors go to the handler from
// before. Nothing happens unless SDL runs on X.
void WatchXWindow(SDL_Window* window);
// The watched window is gone: SDL must not destroy it (it would wait forever
// for the window to be unmapped).
bool XWindowGone();

// Runs when the connection to the display is lost, inside Xlib's handler:
// it must make no X call. After it the program names the loss in one stderr
// line and ends with status 1.
void SetDisplayLostSave(std::function<void()> save);

}  // namespace platform
