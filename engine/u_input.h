// Keyboard and mouse polling. The engine makes one on the main window; frames
// poll it (Update) and then ask for keys, buttons and the wheel. It keeps no
// event queue: pointer position and clicks come from the window messages.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/u_error.h"
#include "platform/input.h"

namespace engine {

class TKWInputEngine {
 public:
  // Acquires keyboard and mouse from the backend (the SDL one when null);
  // any failure, a missing mouse included, leaves the engine not Ready.
  explicit TKWInputEngine(const void* wnd, std::unique_ptr<platform::IInputBackend> backend = nullptr);
  ~TKWInputEngine() { Release(); }
  TKWInputEngine(const TKWInputEngine&) = delete;
  TKWInputEngine& operator=(const TKWInputEngine&) = delete;

  void Release();
  // Reads keys and mouse; lost input is acquired again and read once more.
  HRESULT Update();
  bool IsKeyDown(int key) const;
  bool IsMouseButtonDown(int button) const;
  float WheelDelta() const;

  bool Ready = false;
  const void* Wnd = nullptr;
  std::array<std::uint8_t, 256> Keys{};
  platform::DIMOUSESTATE2 MouseDeviceState{};
  float WheelScale = 1.0f;

 private:
  HRESULT ReadKeyboard();
  HRESULT ReadMouse();
  std::unique_ptr<platform::IInputBackend> backend_;
};

}  // namespace engine
