#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "platform/checked.h"
#include "platform/input.h"
#include "platform/x_errors.h"

namespace platform {
namespace {

// While this is set, DesktopMode answers from it and does not start SDL.
std::optional<TDesktopMode> desktopOverride;

// Keeps what it is told and touches no SDL. Place changes the rectangle but not the back-buffer
// size, which only SetBackBufferSize alters after construction. ToBackBuffer clamps without
// scaling, so points are taken as back-buffer pixels already.
class HeadlessWindow final : public IWindow {
 public:
  HeadlessWindow(const TRect& outer, std::uint32_t style) : rect_(outer), style_(style) {
    bbWidth_ = outer.Width();
    bbHeight_ = outer.Height();
  }
  void SetTitle(std::string_view) override {}
  void SetStyle(std::uint32_t style) override { style_ = style; }
  std::uint32_t Style() const override { return style_; }
  void Place(const TRect& outer) override { rect_ = outer; }
  TRect WindowRect() const override { return rect_; }
  TRect ClientRect() const override { return {0, 0, rect_.Width(), rect_.Height()}; }
  void ShowSystemCursor(bool) override {}
  void SetBackBufferSize(int w, int h) override { bbWidth_ = w; bbHeight_ = h; }
  int BackBufferWidth() const override { return bbWidth_; }
  int BackBufferHeight() const override { return bbHeight_; }
  void ToBackBuffer(int& x, int& y) const override {
    x = std::clamp(x, 0, std::max(bbWidth_ - 1, 0));
    y = std::clamp(y, 0, std::max(bbHeight_ - 1, 0));
  }
  SDL_Window* Sdl() const override { return nullptr; }

 private:
  TRect rect_;
  std::uint32_t style_;
  int bbWidth_ = 0;
  int bbHeight_ = 0;
};

class SdlWindow final : public IWindow {
 public:
  SdlWindow(std::string_view title, const TRect& outer, std::uint32_t style) : rect_(outer), style_(style) {
    InitSdlVideo();
    const std::string t(title);
    window_ = SDL_CreateWindow(t.c_str(), outer.Left, outer.Top, std::max(outer.Width(), 1),
                               std::max(outer.Height(), 1), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) throw GameError(std::string("cannot create the window: ") + SDL_GetError());
    WatchXWindow(window_);
    SDL_SetWindowMinimumSize(window_, 100, 100);
    bbWidth_ = outer.Width();
    bbHeight_ = outer.Height();
  }
  ~SdlWindow() override {
    if (!XWindowGone()) SDL_DestroyWindow(window_);
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void SetTitle(std::string_view title) override {
    const std::string t(title);
    SDL_SetWindowTitle(window_, t.c_str());
  }
  void SetStyle(std::uint32_t style) override {
    const bool fullscreen = style == kStylePopup;
    style_ = style;
    // Without a window manager nobody resizes a window for full screen: it
    // takes the display's bounds itself while SDL still lets it be sized.
    if (fullscreen) CoverDisplay();
    // SDL puts the pointer back at its old place inside the window after the
    // switch, a jump the player never made: it goes back where it stood.
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int nowX = 0, nowY = 0;
    SDL_GetGlobalMouseState(&nowX, &nowY);
    if (nowX != x || nowY != y) SDL_WarpMouseGlobal(x, y);
  }
  std::uint32_t Style() const override { return style_; }
  void Place(const TRect& outer) override {
    rect_ = outer;
    if (style_ != kStylePopup) {
      SDL_SetWindowSize(window_, std::max(outer.Width(), 1), std::max(outer.Height(), 1));
      SDL_SetWindowPosition(window_, outer.Left, outer.Top);
    }
    SDL_ShowWindow(window_);
  }
  TRect WindowRect() const override {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (style_ == kStylePopup) return {x, y, x + w, y + h};
    return {x, y, x + w, y + h};
  }
  TRect ClientRect() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {0, 0, w, h};
  }
  void ShowSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
  void SetBackBufferSize(int w, int h) override { bbWidth_ = w; bbHeight_ = h; }
  int BackBufferWidth() const override { return bbWidth_; }
  int BackBufferHeight() const override { return bbHeight_; }
  void ToBackBuffer(int& x, int& y) const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) {
      x = static_cast<int>(static_cast<std::int64_t>(x) * bbWidth_ / w);
      y = static_cast<int>(static_cast<std::int64_t>(y) * bbHeight_ / h);
    }
    x = std::clamp(x, 0, std::max(bbWidth_ - 1, 0));
    y = std::clamp(y, 0, std::max(bbHeight_ - 1, 0));
  }
  SDL_Window* Sdl() const override { return window_; }

 private:
  TRect DisplayBounds() const {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &r) != 0) return rect_;
    return {r.x, r.y, r.x + r.w, r.y + r.h};
  }
  void CoverDisplay() {
    const TRect bounds = DisplayBounds();
    SDL_SetWindowPosition(window_, bounds.Left, bounds.Top);
    SDL_SetWindowSize(window_, std::max(bounds.Width(), 1), std::max(bounds.Height(), 1));
  }

  SDL_Window* window_ = nullptr;
  TRect rect_;
  std::uint32_t style_;
  int bbWidth_ = 0;
  int bbHeight_ = 0;
};

// Virtual-key codes of the keys the key messages name.
std::uint64_t VirtualKey(SDL_Keycode key) {
  // SDL's letter codes are lower-case ASCII while virtual keys use the capitals, so SDLK_c becomes
  // 'C', 0x43.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint64_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint64_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + static_cast<std::uint64_t>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    case SDLK_LALT: case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    // 0 means no virtual key; Translate drops such key events.
    default: return 0;
  }
}

class SdlEventSource final : public IEventSource {
 public:
  explicit SdlEventSource(const IWindow& window) : window_(window) {}

  void Pump(TMessageQueue& queue) override {
    ReleaseSeenPresses();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) Translate(e, queue);
    const TPlace place{window_.WindowRect(), window_.BackBufferWidth(), window_.BackBufferHeight()};
    if (!(place == place_)) pointerMoved_ = true;
    place_ = place;
    if (std::exchange(pointerMoved_, false)) ReportPointer(queue);
  }
  void Wait(std::int64_t timeoutMs) override {
    // Peek at one event without taking it; Pump takes it next.
    const int timeout = timeoutMs < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeoutMs, 1 << 30));
    if (timeout < 0) {
      SDL_WaitEvent(nullptr);
    } else {
      SDL_WaitEventTimeout(nullptr, timeout);
    }
  }

 private:
  std::uint64_t ButtonFlags(std::uint32_t sdlButtons) const {
    std::uint64_t flags = 0;
    if (sdlButtons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (sdlButtons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (sdlButtons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    // SDL's mouse events carry no modifier keys, so Shift and Ctrl are read as they stand at
    // translation.
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mods & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
  }
  // x and y are copies, so ToBackBuffer can convert them in place without changing the event.
  std::int64_t Pos(int x, int y) const {
    window_.ToBackBuffer(x, y);
    return MakeMousePos(x, y);
  }

  // Without a window manager nobody gives the window the focus back once
  // another client took it: a click on the window takes it.
  void TakeFocusOnClick() const {
    SDL_Window* w = window_.Sdl();
    if (w == nullptr || (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0) return;
    SDL_RaiseWindow(w);
    SDL_SetWindowInputFocus(w);
  }

  // A window that moves, changes its size or style, or becomes active under a
  // pointer that stands still sees no motion from SDL, so the game would go on
  // drawing its cursor where the pointer was inside the old place: the
  // pointer's place is read and handed on as a mouse move while it lies
  // within the window.
  void ReportPointer(TMessageQueue& queue) const {
    SDL_Window* w = window_.Sdl();
    if (w == nullptr) return;
    int x = 0, y = 0, left = 0, top = 0, width = 0, height = 0;
    const Uint32 buttons = SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(w, &left, &top);
    SDL_GetWindowSize(w, &width, &height);
    x -= left;
    y -= top;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    queue.Post(WM_MOUSEMOVE, ButtonFlags(buttons), Pos(x, y));
  }

  void Translate(const SDL_Event& e, TMessageQueue& queue) {
    switch (e.type) {
      case SDL_QUIT: queue.Post(WM_CLOSE); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED: queue.Post(WM_SIZE, SIZE_MINIMIZED); break;
          case SDL_WINDOWEVENT_HIDDEN: queue.Post(WM_SIZE, SIZE_MAXHIDE); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED: queue.Post(WM_SIZE, SIZE_RESTORED); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            queue.Post(WM_ACTIVATEAPP, 1);
            pointerMoved_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: queue.Post(WM_ACTIVATEAPP, 0); break;
          case SDL_WINDOWEVENT_EXPOSED: queue.Post(WM_PAINT); break;
          case SDL_WINDOWEVENT_MOVED:
            queue.Post(WM_EXITSIZEMOVE);
            pointerMoved_ = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: pointerMoved_ = true; break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        FeedMouseMotion(e.motion.xrel, e.motion.yrel);
        queue.Post(WM_SETCURSOR);
        queue.Post(WM_MOUSEMOVE, ButtonFlags(e.motion.state), Pos(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down) {
          FeedButtonPress(e.button.button);
          TakeFocusOnClick();
        }
        std::uint32_t msg = 0;
        if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (msg != 0) queue.Post(msg, ButtonFlags(SDL_GetMouseState(nullptr, nullptr)), Pos(e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL: {
        const int delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
        FeedWheel(delta);
        queue.Post(WM_MOUSEWHEEL, static_cast<std::uint64_t>(static_cast<std::uint16_t>(delta)) << 16);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0) FeedKeyPress(e.key.keysym.scancode);
        TMsg m;
        m.Message = e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
        m.WParam = VirtualKey(e.key.keysym.sym);
        m.LParam = (e.key.keysym.mod & KMOD_ALT) ? kKeyContextAlt : 0;
        if (e.key.keysym.mod & KMOD_SHIFT) m.KeyState |= MK_SHIFT;
        if (e.key.keysym.mod & KMOD_CTRL) m.KeyState |= MK_CONTROL;
        if (m.WParam != 0) queue.Post(m);
        break;
      }
      default: break;
    }
  }

  // Where the window stands and what it shows, as the last pump found it.
  struct TPlace {
    TRect Window;
    int BackBufferWidth = 0;
    int BackBufferHeight = 0;
    friend bool operator==(const TPlace&, const TPlace&) = default;
  };

  const IWindow& window_;
  TPlace place_;
  bool pointerMoved_ = false;  // the pointer's place is to be read at the end of the pump
};

}  // namespace

void InitSdlVideo() {
  static bool started = false;
  if (started) return;
  // The hints are set before the video part starts. The second one keeps a full-screen window from
  // being minimised when it loses focus.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw GameError(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  // Set only after success, so a call after a failed start tries again.
  started = true;
}

namespace {

bool EnvironmentNames(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

std::string NoDisplayText(std::string_view sdlError = {}) {
  std::string why = EnvironmentNames("DISPLAY")
                        ? std::string("cannot open the X display \"") + std::getenv("DISPLAY") + "\""
                        : std::string("DISPLAY is not set");
  if (!sdlError.empty()) why += std::string(": ") + std::string(sdlError);
  return "no display to show the game on (" + why + ")";
}

// A server under load may refuse a connection for a moment: SDL's video is
// tried again for about two seconds. Empty when it started; else SDL's error.
std::string StartVideoWithRetries() {
  constexpr auto kPatience = std::chrono::seconds(2);
  constexpr auto kPause = std::chrono::milliseconds(100);
  const auto end = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    try {
      InitSdlVideo();
      return {};
    } catch (const GameError&) {
      if (std::chrono::steady_clock::now() + kPause > end) {
        const char* error = SDL_GetError();
        return error != nullptr && *error != '\0' ? error : "SDL gives no reason";
      }
    }
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace

std::optional<std::string> MissingDisplay() {
  if (EnvironmentNames("SDL_VIDEODRIVER")) return std::nullopt;
  if (!EnvironmentNames("WAYLAND_DISPLAY")) {
    if (!EnvironmentNames("DISPLAY")) return NoDisplayText();
    // X is the one display left to try; SDL would go on to its offscreen driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  const std::string failure = StartVideoWithRetries();
  if (!failure.empty()) return NoDisplayText(failure);
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (!name.empty() && name != "offscreen" && name != "dummy") return std::nullopt;
  return NoDisplayText();
}

std::unique_ptr<IWindow> CreateSdlWindow(std::string_view title, const TRect& outer, std::uint32_t style) {
  auto w = std::make_unique<SdlWindow>(title, outer, style);
  // The constructor only stores the style, so full screen has to be applied here.
  if (style == kStylePopup) w->SetStyle(style);
  return w;
}

std::unique_ptr<IWindow> CreateHeadlessWindow(const TRect& outer, std::uint32_t style) {
  return std::make_unique<HeadlessWindow>(outer, style);
}

std::unique_ptr<IEventSource> CreateSdlEventSource(const IWindow& window) {
  return std::make_unique<SdlEventSource>(window);
}

TDesktopMode DesktopMode() {
  if (desktopOverride) return *desktopOverride;
  InitSdlVideo();
  SDL_DisplayMode mode{};
  // When SDL cannot tell, callers still get a usable 640x480 mode in 32 bits, with refresh rate 0.
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {640, 480, 32, 0};
  const int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
  // SDL counts only the bits in use: an XRGB8888 desktop reports 24 and becomes 32, a 15-bit one
  // becomes 16.
  return {mode.w, mode.h, bits > 16 ? 32 : 16, mode.refresh_rate};
}

void SetDesktopModeOverride(std::optional<TDesktopMode> mode) { desktopOverride = mode; }

}  // namespace platform
