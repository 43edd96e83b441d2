// The application base: owns the main window, the graphics object and device,
// the list of adapters and modes, and the message and frame loop. It knows
// nothing of the game; it calls its virtual steps at fixed points of the
// device's life, and the engine object turns them into the program's events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/u_error.h"
#include "engine/u_resolution.h"
#include "platform/d3d8.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace engine {

using platform::TMsg;
using platform::TRect;

// Where the scene gets its platform from: the SDL window, the OpenGL graphics
// object, SDL events and SDL input in the game; headless stand-ins in tests.
struct TSceneServices {
  std::function<std::unique_ptr<platform::IWindow>(std::string_view title, const TRect& outer, std::uint32_t style)>
      CreateWindow;
  std::function<platform::Direct3DPtr(platform::IWindow& window)> CreateDirect3D;
  // May return null: the message queue keeps the event source it has.
  std::function<std::unique_ptr<platform::IEventSource>(platform::IWindow& window)> CreateEventSource;
  std::function<std::unique_ptr<platform::IInputBackend>()> CreateInput;
};

// SDL window, OpenGL device, SDL events and input.
TSceneServices SdlServices();

class TBasisScene {
 public:
  TBasisScene();
  virtual ~TBasisScene();
  TBasisScene(const TBasisScene&) = delete;
  TBasisScene& operator=(const TBasisScene&) = delete;

  // Starts the graphics, chooses adapter, device and mode, makes window and device.
  HRESULT CreateApp();
  // The message and frame loop; returns the exit code.
  virtual int Run();
  HRESULT ChangeDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitDepth, bool fullscreen);

  HRESULT Initialize3DEnvironment();
  HRESULT Resize3DEnvironment();
  HRESULT Render3DEnvironment();
  void Cleanup3DEnvironment();
  void AdjustWindowForChange();
  std::int64_t WindowProc(const TMsg& msg);
  // The main window is gone (after a close that was allowed).
  void DestroyWindow();

  // Virtual steps of the device's life; the base does nothing and succeeds.
  virtual HRESULT ConfirmDevice() { return S_OK; }
  virtual HRESULT OneTimeSceneInit() { return S_OK; }
  virtual HRESULT InitDeviceObjects() { return S_OK; }
  virtual HRESULT RestoreDeviceObjects() { return S_OK; }
  virtual HRESULT FrameMove() { return S_OK; }
  virtual HRESULT Render() { return S_OK; }
  virtual HRESULT InvalidateDeviceObjects() { return S_OK; }
  virtual HRESULT DeleteDeviceObjects() { return S_OK; }
  virtual HRESULT FinalCleanup() { return S_OK; }
  // Non-zero lets the default handling run.
  virtual std::int64_t MsgProc(const TMsg& /*msg*/) { return 1; }

  // Recovery when frames keep failing or a reset cannot be made: this many
  // attempts, this far apart, then the loop ends with an error.
  static constexpr int kMaxRecoveryAttempts = 5;
  static constexpr std::int64_t kRecoveryPauseMs = 250;
  static constexpr int kExitCodeDeviceFailure = 3;

  std::uint32_t WindowStyle = 0;
  TRect WindowRect;
  TRect ClientRect;
  TGraphicSystem GraphicSystem;
  bool Windowed = false;
  bool Active = false;
  bool Ready = false;
  TProtokoll Log;
  platform::D3DPRESENT_PARAMETERS PresentParams{};
  platform::IWindow* Wnd = nullptr;
  platform::Direct3DPtr D3D;
  platform::DevicePtr Device;
  platform::D3DCAPS8 Caps{};
  platform::D3DSURFACE_DESC BackBufferDesc{};
  std::string WindowTitle = "Kestrelwood Framework";
  bool ShowCursor = true;
  std::uint32_t MinDepthBits = 16;
  std::uint32_t MinStencilBits = 0;
  std::uint32_t ScreenWidth = 640;
  std::uint32_t ScreenHeight = 480;
  std::uint32_t WindowLeft = 100;
  std::uint32_t WindowTop = 100;
  std::uint32_t BitDepth = 16;
  bool Fullscreen = false;
  bool QuitPending = false;
  // The session wants the end now (WM_ENDSESSION: a signal, the window gone);
  // unset, it is taken as a close of the window.
  std::function<void()> OnEndSession;
  // The window stopped showing frames: it lost the focus or was minimised or hidden.
  std::function<void()> OnDeactivate;
  // The presentation interval of device creation and of every reset: the
  // default waits for the display's refresh; tests that drive many frames
  // may present at once (D3DPRESENT_INTERVAL_IMMEDIATE).
  platform::UINT PresentationInterval = platform::D3DPRESENT_INTERVAL_DEFAULT;

  TSceneServices Services;

 protected:
  // The default window handling of messages the scene lets through.
  std::int64_t DefWindowProc(const TMsg& msg);
  // Counts a failed frame or reset; pauses, or ends the loop after too many.
  void NoteDeviceFailure(HRESULT hr, bool resetFailed);

 private:
  TRect OuterRectFor(std::uint32_t width, std::uint32_t height) const;
  void FillWindowedBackBuffer();
  void PlaceWindow();
  void ReadBackBuffer();
  void ReleaseGraphics();

  std::unique_ptr<platform::IWindow> window_;
  std::unique_ptr<platform::IEventSource> events_;
  int failures_ = 0;
  bool failed_ = false;       // the loop ends because the device cannot be used
  bool resetFailed_ = false;  // the last frame step failed in its reset
};

}  // namespace engine
