/*
 * Polls keyboard and mouse into Keys and MouseDeviceState, which the query methods then read
 * without touching the backend. Ready is set only after both devices are acquired and a mouse is
 * found; without it Update fails and the queries answer false or 0. A failed read keeps the last
 * good state of that device.
 */
#include "engine/u_input.h"

namespace engine {

using platform::TInputDevice;

TKWInputEngine::TKWInputEngine(const void* wnd, std::unique_ptr<platform::IInputBackend> backend)
    : Wnd(wnd), backend_(backend ? std::move(backend) : platform::CreateSdlInput()) {
  if (Failed(backend_->Acquire(TInputDevice::Keyboard))) return;
  if (Failed(backend_->Acquire(TInputDevice::Mouse))) return;
  if (!backend_->MouseAttached()) return;
  WheelScale = 1.0f;
  Ready = true;
}

void TKWInputEngine::Release() {
  // Cleared before the backend goes, so Update can't reach a null backend_; the test below lets
  // the destructor call this again.
  Ready = false;
  if (backend_) {
    backend_->Unacquire(TInputDevice::Keyboard);
    backend_->Unacquire(TInputDevice::Mouse);
    backend_.reset();
  }
}

HRESULT TKWInputEngine::ReadKeyboard() {
  std::array<std::uint8_t, 256> keys{};
  HRESULT hr = backend_->ReadKeyboard(keys);
  if (hr == platform::DIERR_INPUTLOST) {
    // Lost input: acquire again and read once more; a failure here ends the poll.
    hr = backend_->Acquire(TInputDevice::Keyboard);
    if (Succeeded(hr)) hr = backend_->ReadKeyboard(keys);
    if (Failed(hr)) return hr;
  }
  if (Succeeded(hr)) Keys = keys;
  return S_OK;  // other read errors keep the previous keys
}

HRESULT TKWInputEngine::ReadMouse() {
  platform::DIMOUSESTATE2 state{};
  HRESULT hr = backend_->ReadMouse(state);
  if (hr == platform::DIERR_INPUTLOST) {
    hr = backend_->Acquire(TInputDevice::Mouse);
    if (Failed(hr)) return hr;
    hr = backend_->ReadMouse(state);
  }
  if (Succeeded(hr)) {
    // Our mouse format carries four buttons; the others always read up.
    for (std::size_t i = 4; i < state.rgbButtons.size(); ++i) state.rgbButtons[i] = 0;
    MouseDeviceState = state;
  }
  // Unlike in ReadKeyboard, other read errors reach the caller too.
  return hr;
}

HRESULT TKWInputEngine::Update() {
  if (!Ready) return E_FAIL;
  const HRESULT keys = ReadKeyboard();
  // The mouse is not read after this, so its state stays that of an earlier poll.
  if (Failed(keys)) return keys;
  return ReadMouse();
}

// Bit 0x80 marks a key as down; the range test must come before the index.
bool TKWInputEngine::IsKeyDown(int key) const {
  return Ready && key >= 0 && key < 256 && (Keys[static_cast<std::size_t>(key)] & 0x80) != 0;
}

bool TKWInputEngine::IsMouseButtonDown(int button) const {
  return Ready && button >= 0 && button < 8 && (MouseDeviceState.rgbButtons[static_cast<std::size_t>(button)] & 0x80) != 0;
}

float TKWInputEngine::WheelDelta() const {
  if (!Ready) return 0.0f;
  return static_cast<float>(MouseDeviceState.lZ) * WheelScale;
}

}  // namespace engine
