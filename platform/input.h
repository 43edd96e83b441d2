// DirectInput-style keyboard and mouse. The keyboard reads as 256 bytes by
// DirectInput scan code (bit 7 = down), the mouse as relative movement, wheel
// and button bytes since the previous read. The SDL backend reads SDL's
// keyboard state through the scan-code table and the mouse movement that the
// event source collected between frames, so every read within one frame sees
// the same keys and a second read sees no further movement.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

inline constexpr std::int32_t DI_OK = 0;
inline constexpr std::int32_t DIERR_INPUTLOST = static_cast<std::int32_t>(0x8007001E);
inline constexpr std::int32_t DIERR_NOTACQUIRED = static_cast<std::int32_t>(0x8007000C);
inline constexpr std::int32_t DIERR_GENERIC = static_cast<std::int32_t>(0x80004005);

struct DIMOUSESTATE2 {
  std::int32_t lX = 0;
  std::int32_t lY = 0;
  std::int32_t lZ = 0;
  std::array<std::uint8_t, 8> rgbButtons{};
};

// DirectInput scan codes the game reads.
inline constexpr int DIK_ESCAPE = 1;
inline constexpr int DIK_I = 23;
inline constexpr int DIK_RETURN = 28;
inline constexpr int DIK_LSHIFT = 42;
inline constexpr int DIK_RSHIFT = 54;
inline constexpr int DIK_SPACE = 57;
inline constexpr int DIK_F1 = 59;
inline constexpr int DIK_F5 = 63;
inline constexpr int DIK_F9 = 67;
inline constexpr int DIK_F12 = 88;
inline constexpr int DIK_UP = 200;
inline constexpr int DIK_PRIOR = 201;
inline constexpr int DIK_LEFT = 203;
inline constexpr int DIK_RIGHT = 205;
inline constexpr int DIK_DOWN = 208;
inline constexpr int DIK_NEXT = 209;

enum class TInputDevice { Keyboard, Mouse };

class IInputBackend {
 public:
  virtual ~IInputBackend() = default;
  virtual bool MouseAttached() = 0;
  virtual std::int32_t Acquire(TInputDevice device) = 0;
  virtual void Unacquire(TInputDevice device) = 0;
  virtual std::int32_t ReadKeyboard(std::span<std::uint8_t, 256> keys) = 0;
  virtual std::int32_t ReadMouse(DIMOUSESTATE2& state) = 0;
};

// The SDL scan code of a DirectInput scan code (0 = SDL_SCANCODE_UNKNOWN).
int SdlScancodeOf(int dik);

// Keyboard and mouse over SDL (SDL video must run: the event source feeds it).
std::unique_ptr<IInputBackend> CreateSdlInput();

// Called by the SDL event source for every motion and wheel event.
void FeedMouseMotion(int dx, int dy);
void FeedWheel(int delta);
// Called by the SDL event source for every key press (SDL scan code) and
// mouse button press (SDL button number). A key or button pressed and
// released again before the next read still reads as down there, and in
// every read until the event source takes new events.
void FeedKeyPress(int sdlScancode);
void FeedButtonPress(int sdlButton);
// Called by the SDL event source before it takes new events: presses that a
// read has seen are let go.
void ReleaseSeenPresses();

}  // namespace platform
