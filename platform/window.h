// The main window: one SDL window for the whole run, made for OpenGL (the
// graphics object puts its one context on it, so textures and buffers survive
// every device reset), or a headless stand-in for tests. Also the desktop's size and depth, and the
// SDL event source that feeds the message queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/messages.h"

struct SDL_Window;

namespace platform {

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// Window styles: the captioned window of the windowed mode and the popup of
// full screen (shown as a desktop-sized full-screen window, the back buffer
// stretched over it).
inline constexpr std::uint32_t kStyleCaptioned = 0x10C80000;
inline constexpr std::uint32_t kStylePopup = 0x90080000;

class IWindow {
 public:
  virtual ~IWindow() = default;
  virtual void SetTitle(std::string_view title) = 0;
  virtual void SetStyle(std::uint32_t style) = 0;
  virtual std::uint32_t Style() const = 0;
  // Moves the window and gives it the rectangle's size as client size; shows it.
  virtual void Place(const TRect& outer) = 0;
  virtual TRect WindowRect() const = 0;
  // Left and top are 0.
  virtual TRect ClientRect() const = 0;
  virtual void ShowSystemCursor(bool show) = 0;
  // The size of the picture the device renders; mouse positions are given in
  // its pixels.
  virtual void SetBackBufferSize(int width, int height) = 0;
  virtual int BackBufferWidth() const = 0;
  virtual int BackBufferHeight() const = 0;
  // Window points to back-buffer pixels, clamped to the client area.
  virtual void ToBackBuffer(int& x, int& y) const = 0;
  // The SDL window, nullptr for the headless window.
  virtual SDL_Window* Sdl() const = 0;
};

// Our windows carry no frame of their own (the window manager draws it), so
// the outer rectangle of a client size equals it.
constexpr TRect AdjustWindowRect(const TRect& client, std::uint32_t /*style*/) { return client; }

// Makes the SDL window for OpenGL, hidden until placed. Throws GameError when
// SDL cannot make it.
std::unique_ptr<IWindow> CreateSdlWindow(std::string_view title, const TRect& outer, std::uint32_t style);
// A window that exists only as numbers.
std::unique_ptr<IWindow> CreateHeadlessWindow(const TRect& outer, std::uint32_t style);

// The SDL event source for the given window (mouse positions in its back-buffer pixels).
std::unique_ptr<IEventSource> CreateSdlEventSource(const IWindow& window);

// Starts SDL's video and event parts once (mouse auto-capture off).
void InitSdlVideo();

// Why the game has no display to show itself on, or nothing when it has one.
// Unless SDL_VIDEODRIVER names a driver, a run that finds no display (no
// DISPLAY, or an X server that cannot be reached) would fall back to SDL's
// offscreen driver and play unseen at full load.
std::optional<std::string> MissingDisplay();

struct TDesktopMode {
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 32;  // 16 or 32 (a 24-bit desktop counts as 32)
  int RefreshRate = 0;
};
// The desktop of display 0, or the override a test installed.
TDesktopMode DesktopMode();
void SetDesktopModeOverride(std::optional<TDesktopMode> mode);

}  // namespace platform
