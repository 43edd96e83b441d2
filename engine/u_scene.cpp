#include "engine/u_scene.h"

#include <utility>

#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/gl_device.h"
#include "platform/message_box.h"

namespace engine {

using namespace platform;

namespace {

// System commands that WindowProc swallows in fullscreen, where sizing, moving, the menu or
// monitor power saving would disturb the display.
constexpr std::uint64_t SC_SIZE = 0xF000;
constexpr std::uint64_t SC_MOVE = 0xF010;
constexpr std::uint64_t SC_MAXIMIZE = 0xF030;
constexpr std::uint64_t SC_KEYMENU = 0xF100;
constexpr std::uint64_t SC_MONITORPOWER = 0xF170;

}  // namespace

// Default factories for the window, graphics, events and input. They sit in Services as
// replaceable functions, and CreateApp reaches the platform through them.
TSceneServices SdlServices() {
  TSceneServices s;
  s.CreateWindow = [](std::string_view title, const TRect& outer, std::uint32_t style) {
    return CreateSdlWindow(title, outer, style);
  };
  s.CreateDirect3D = [](IWindow& window) { return CreateGlDirect3D(window.Sdl()); };
  s.CreateEventSource = [](IWindow& window) { return CreateSdlEventSource(window); };
  s.CreateInput = [] { return CreateSdlInput(); };
  return s;
}

TBasisScene::TBasisScene() : Services(SdlServices()) {}

TBasisScene::~TBasisScene() {
  // The device goes before the window it shows in.
  ReleaseGraphics();
  DestroyWindow();
}

// The device is released before the Direct3D object that created it. The hooks for device objects
// are not called here; Cleanup3DEnvironment does that.
void TBasisScene::ReleaseGraphics() {
  Device.reset();
  D3D.reset();
}

// The queue holds a plain pointer to the event source, so it is detached before events_ is freed,
// but only if it still points at ours. Wnd is a view of window_ and is cleared with it.
void TBasisScene::DestroyWindow() {
  if (events_ && MessageQueue().EventSource() == events_.get()) MessageQueue().SetEventSource(nullptr);
  events_.reset();
  Wnd = nullptr;
  window_.reset();
}

// Takes the wanted client size and returns the outer rectangle including the frame of WindowStyle.
// For left 100, top 50 and 640 x 480, the client rectangle passed in is 100, 50, 740, 530.
TRect TBasisScene::OuterRectFor(std::uint32_t width, std::uint32_t height) const {
  const int left = static_cast<int>(WindowLeft);
  const int top = static_cast<int>(WindowTop);
  return AdjustWindowRect({left, top, left + static_cast<int>(width), top + static_cast<int>(height)}, WindowStyle);
}

HRESULT TBasisScene::CreateApp() {
  // The window exists (hidden) first: the OpenGL graphics object lives on it.
  WindowStyle = kStyleCaptioned;
  try {
    window_ = Services.CreateWindow(WindowTitle, OuterRectFor(ScreenWidth, ScreenHeight), WindowStyle);
  } catch (const GameError&) {
    return E_FAIL;  // no window system: the start fails like any other
  }
  if (!window_) return E_FAIL;

  D3D = Services.CreateDirect3D ? Services.CreateDirect3D(*window_) : nullptr;
  if (!D3D) {
    DestroyWindow();
    return E_FAIL;
  }
  if (const HRESULT hr = BuildDeviceList(*D3D, MinDepthBits, MinStencilBits, GraphicSystem); FAILED(hr)) {
    ReleaseGraphics();
    DestroyWindow();
    return hr;
  }

  // The first adapter and device that fit are taken. Fullscreen needs a mode of exactly the wanted
  // size and depth. Windowed needs only CanDoWindowed: without an exact mode, the CurrentMode
  // chosen by EnumerateDevice stays and still supplies the depth/stencil format and the
  // vertex-processing flags.
  bool found = false;
  for (int a = 0; a < GraphicSystem.NumAdapters && !found; ++a) {
    TD3DAdapterInfo& adapter = GraphicSystem.Adapters[static_cast<std::size_t>(a)];
    for (int d = 0; d < adapter.NumDevices && !found; ++d) {
      TD3DDeviceInfo& device = adapter.Devices[static_cast<std::size_t>(d)];
      const int mode = FindMode(device, static_cast<int>(ScreenWidth), static_cast<int>(ScreenHeight), BitDepth);
      if (Fullscreen) {
        if (mode < 0) continue;
        device.CurrentMode = mode;
        device.Windowed = false;
        Windowed = false;
      } else {
        if (!device.CanDoWindowed) continue;
        if (mode >= 0) device.CurrentMode = mode;
        device.Windowed = true;
        Windowed = true;
      }
      GraphicSystem.CurrentAdapter = a;
      adapter.CurrentDevice = d;
      found = true;
    }
  }
  if (!found) {
    ReleaseGraphics();
    DestroyWindow();
    return E_FAIL;
  }

  // The window is "created" now: the engine's create handler runs before Wnd is set.
  WindowProc(TMsg{WM_CREATE, 0, 0, 0});
  if (!ShowCursor) window_->ShowSystemCursor(false);
  Wnd = window_.get();
  if (Services.CreateEventSource) {
    events_ = Services.CreateEventSource(*window_);
    if (events_) MessageQueue().SetEventSource(events_.get());
  }
  Log.SetWindow(Wnd);
  // The style and rectangles are read back from the window, since it may differ from what was
  // asked for. FillWindowedBackBuffer takes its size from ClientRect, so this comes before
  // Initialize3DEnvironment.
  WindowStyle = Wnd->Style();
  WindowRect = Wnd->WindowRect();
  ClientRect = Wnd->ClientRect();

  // From here on a failure releases only the graphics objects; the window stays until
  // DestroyWindow runs, at the latest in the destructor.
  if (const HRESULT hr = OneTimeSceneInit(); FAILED(hr)) {
    ReleaseGraphics();
    return hr;
  }
  if (const HRESULT hr = Initialize3DEnvironment(); FAILED(hr)) {
    ReleaseGraphics();
    return hr;
  }
  Ready = true;
  return S_OK;
}

// In a window the back buffer follows the client area and the desktop's pixel format, not the
// selected mode. ClientRect must be up to date before the call.
void TBasisScene::FillWindowedBackBuffer() {
  PresentParams.BackBufferWidth = static_cast<UINT>(ClientRect.Width());
  PresentParams.BackBufferHeight = static_cast<UINT>(ClientRect.Height());
  PresentParams.BackBufferFormat = GraphicSystem.Adapter().DesktopDisplayMode.Format;
}

void TBasisScene::PlaceWindow() {
  if (Wnd != nullptr && Windowed) Wnd->Place(WindowRect);
}

void TBasisScene::ReadBackBuffer() {
  Device->GetBackBufferDesc(BackBufferDesc);
  if (Wnd != nullptr) {
    Wnd->SetBackBufferSize(static_cast<int>(BackBufferDesc.Width), static_cast<int>(BackBufferDesc.Height));
  }
}

HRESULT TBasisScene::Initialize3DEnvironment() {
  TD3DAdapterInfo& adapter = GraphicSystem.Adapter();
  TD3DDeviceInfo& device = GraphicSystem.Device();
  const TD3DModeInfo& mode = GraphicSystem.Mode();
  AdjustWindowForChange();

  PresentParams = D3DPRESENT_PARAMETERS{};
  PresentParams.Windowed = device.Windowed;
  PresentParams.BackBufferCount = 1;
  PresentParams.MultiSampleType = device.MultiSampleType;
  PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  PresentParams.hDeviceWindow = Wnd != nullptr ? Wnd->Sdl() : nullptr;
  PresentParams.EnableAutoDepthStencil = true;
  PresentParams.AutoDepthStencilFormat = mode.DepthStencilFormat;
  PresentParams.FullScreen_PresentationInterval = PresentationInterval;
  if (device.Windowed) {
    FillWindowedBackBuffer();
  } else {
    PresentParams.BackBufferWidth = static_cast<UINT>(mode.Width);
    PresentParams.BackBufferHeight = static_cast<UINT>(mode.Height);
    PresentParams.BackBufferFormat = mode.Format;
  }
  if (device.Caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE) return E_FAIL;

  const HRESULT hr = D3D->CreateDevice(adapter.AdapterOrdinal, device.DeviceType, PresentParams.hDeviceWindow,
                                       mode.Behavior, PresentParams, Device);
  if (FAILED(hr)) return hr;
  if (device.Windowed) PlaceWindow();
  if (Wnd != nullptr && !device.Windowed) Wnd->Place(WindowRect);
  Device->GetDeviceCaps(Caps);
  ReadBackBuffer();
  HRESULT step = InitDeviceObjects();
  if (SUCCEEDED(step)) step = RestoreDeviceObjects();
  if (SUCCEEDED(step)) {
    Active = true;
    return S_OK;
  }
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
  Device.reset();
  return step;
}

// Resets the existing device to PresentParams. The game's resources are invalidated first, because
// Direct3D 8 refuses a reset while resources in default video memory are still held. Ready is left
// to the caller, which sets it again only on success.
HRESULT TBasisScene::Resize3DEnvironment() {
  if (!Device) return E_FAIL;
  if (const HRESULT hr = InvalidateDeviceObjects(); FAILED(hr)) return hr;
  // A reset puts every render state back to its default; the normalising of
  // normals that the game switched on at load time has to survive it, or the
  // lighting changes after the first display-mode change.
  DWORD normalize = 0;
  Device->GetRenderState(D3DRS_NORMALIZENORMALS, normalize);
  if (const HRESULT hr = Device->Reset(PresentParams); FAILED(hr)) return hr;
  Device->SetRenderState(D3DRS_NORMALIZENORMALS, normalize);
  ReadBackBuffer();
  if (const HRESULT hr = RestoreDeviceObjects(); FAILED(hr)) return hr;
  return S_OK;
}

// Draws one frame, or spends the call on recovery. A lost device yields S_OK with nothing drawn,
// so Run does not count it as a failure. A device ready for reset is reset, and drawing resumes on
// the next call.
HRESULT TBasisScene::Render3DEnvironment() {
  if (!Device) return E_FAIL;
  resetFailed_ = false;
  const HRESULT coop = Device->TestCooperativeLevel();
  if (FAILED(coop)) {
    if (coop == D3DERR_DEVICELOST) return S_OK;  // no frame until it can be reset
    if (coop == D3DERR_DEVICENOTRESET) {
      // The desktop format may have changed while the device was lost, and a windowed back buffer
      // has to match it.
      if (Windowed) {
        D3DDISPLAYMODE desktop;
        if (SUCCEEDED(D3D->GetAdapterDisplayMode(GraphicSystem.Adapter().AdapterOrdinal, desktop))) {
          GraphicSystem.Adapter().DesktopDisplayMode = desktop;
          PresentParams.BackBufferFormat = desktop.Format;
        }
      }
      const HRESULT hr = Resize3DEnvironment();
      // Lets NoteDeviceFailure report a failed reset instead of the raw error code.
      resetFailed_ = FAILED(hr);
      return hr;
    }
    return coop;
  }
  if (const HRESULT hr = FrameMove(); FAILED(hr)) return hr;
  if (const HRESULT hr = Render(); FAILED(hr)) return hr;
  Device->Present();
  return S_OK;
}

// Ends the scene in reverse order of set-up. FinalCleanup runs even when there is no device.
void TBasisScene::Cleanup3DEnvironment() {
  Active = false;
  Ready = false;
  if (Device) {
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    Device.reset();
    D3D.reset();
  }
  FinalCleanup();
}

// WindowStyle keeps the windowed style during fullscreen, so the same call can restore the frame
// later.
void TBasisScene::AdjustWindowForChange() {
  if (Wnd == nullptr) return;
  Wnd->SetStyle(Windowed ? WindowStyle : kStylePopup);
}

// Counts failures in a row, since Run zeroes failures_ after a success. Below kMaxRecoveryAttempts
// it only pauses before the next try; the failure that reaches the limit shows the message box and
// sets failed_, on which Run quits.
void TBasisScene::NoteDeviceFailure(HRESULT hr, bool resetFailed) {
  if (++failures_ < kMaxRecoveryAttempts) {
    Clock().Sleep(kRecoveryPauseMs);
    return;
  }
  const std::string text = TProtokoll::MessageFor(resetFailed ? D3DAPPERR_RESIZEFAILED : hr);
  ShowMessageBox(text, WindowTitle, MB_ICONERROR);
  failed_ = true;
}

int TBasisScene::Run() {
  TMessageQueue& queue = MessageQueue();
  failures_ = 0;
  failed_ = false;
  TMsg msg;
  queue.Peek(msg, false);
  const auto proc = [this](const TMsg& m) { return WindowProc(m); };
  while (msg.Message != WM_QUIT) {
    bool got = false;
    // An active scene polls, so frames are drawn whenever the queue is empty. An inactive one
    // blocks in Get and uses no processor time until a message arrives.
    if (Active) {
      got = queue.Peek(msg, true);
    } else {
      queue.Get(msg);
      got = true;
    }
    if (got) {
      if (msg.Message != WM_QUIT) queue.Dispatch(msg, proc);
    } else if (Ready) {
      const HRESULT hr = Render3DEnvironment();
      if (FAILED(hr)) {
        // The close message is handled directly rather than queued, so MsgProc has already reacted
        // when Device is tested below.
        WindowProc(TMsg{WM_CLOSE, 0, 0, 0});
        if (Device) NoteDeviceFailure(hr, resetFailed_);
      } else {
        failures_ = 0;
      }
    } else if (Device) {
      // A reset after a resize or a mode change failed: try it again.
      if (SUCCEEDED(Resize3DEnvironment())) {
        Ready = true;
        failures_ = 0;
      } else {
        NoteDeviceFailure(D3DAPPERR_RESIZEFAILED, true);
      }
    }
    if (failed_) {
      Cleanup3DEnvironment();
      // Replacing msg ends the loop and carries the exit code out through WParam.
      msg = TMsg{WM_QUIT, static_cast<std::uint64_t>(kExitCodeDeviceFailure), 0, 0};
    }
    else if (QuitPending) {
      // A WM_QUIT that was really received keeps its own exit code; otherwise the code is 0.
      if (msg.Message != WM_QUIT) msg = TMsg{WM_QUIT, 0, 0, 0};
      Cleanup3DEnvironment();
    }
  }
  // Going through the signed 64-bit type keeps negative codes: -1 stored as all one bits comes
  // back as -1.
  return static_cast<int>(static_cast<std::int64_t>(msg.WParam));
}

HRESULT TBasisScene::ChangeDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitDepth,
                                       bool fullscreen) {
  if (!Device) return E_FAIL;
  TD3DDeviceInfo& device = GraphicSystem.Device();
  int newMode = device.CurrentMode;
  if (fullscreen) {
    newMode = FindMode(device, static_cast<int>(width), static_cast<int>(height), bitDepth);
    if (newMode < 0) return E_FAIL;
  } else if (!device.CanDoWindowed) {
    return E_FAIL;
  }

  // What to go back to when the new mode cannot be set.
  struct Saved {
    std::uint32_t width, height, depth;
    bool fullscreen, windowed, deviceWindowed;
    int mode;
    D3DPRESENT_PARAMETERS params;
    TRect windowRect, clientRect;
  };
  const Saved saved{ScreenWidth, ScreenHeight, BitDepth,    Fullscreen, Windowed, device.Windowed,
                    device.CurrentMode, PresentParams, WindowRect, ClientRect};

  device.CurrentMode = newMode;
  device.Windowed = !fullscreen;
  Ready = false;
  Windowed = !fullscreen;
  ScreenWidth = width;
  ScreenHeight = height;
  BitDepth = bitDepth;
  Fullscreen = fullscreen;

  const TD3DModeInfo& mode = GraphicSystem.Mode();
  PresentParams.Windowed = Windowed;
  PresentParams.FullScreen_PresentationInterval = PresentationInterval;
  PresentParams.MultiSampleType = device.MultiSampleType;
  PresentParams.AutoDepthStencilFormat = mode.DepthStencilFormat;
  PresentParams.hDeviceWindow = Wnd != nullptr ? Wnd->Sdl() : nullptr;
  if (Windowed) {
    WindowRect = OuterRectFor(width, height);
    ClientRect = TRect{0, 0, static_cast<int>(width), static_cast<int>(height)};
    FillWindowedBackBuffer();
  } else {
    PresentParams.BackBufferWidth = static_cast<UINT>(mode.Width);
    PresentParams.BackBufferHeight = static_cast<UINT>(mode.Height);
    PresentParams.BackBufferFormat = mode.Format;
  }

  if (const HRESULT hr = Resize3DEnvironment(); FAILED(hr)) {
    // Back to the mode that worked, so that the game goes on in it.
    ScreenWidth = saved.width;
    ScreenHeight = saved.height;
    BitDepth = saved.depth;
    Fullscreen = saved.fullscreen;
    Windowed = saved.windowed;
    device.Windowed = saved.deviceWindowed;
    device.CurrentMode = saved.mode;
    PresentParams = saved.params;
    WindowRect = saved.windowRect;
    ClientRect = saved.clientRect;
    if (SUCCEEDED(Resize3DEnvironment())) {
      AdjustWindowForChange();
      PlaceWindow();
      Ready = true;
    }
    return hr;
  }
  AdjustWindowForChange();
  PlaceWindow();
  if (Wnd != nullptr && !Windowed) Wnd->Place(WindowRect);
  Ready = true;
  return S_OK;
}

std::int64_t TBasisScene::DefWindowProc(const TMsg& msg) {
  if (msg.Message == WM_SETCURSOR && Wnd != nullptr) Wnd->ShowSystemCursor(ShowCursor);
  return 0;
}

std::int64_t TBasisScene::WindowProc(const TMsg& msg) {
  switch (msg.Message) {
    case WM_SIZE:
      Active = !(msg.WParam == SIZE_MINIMIZED || msg.WParam == SIZE_MAXHIDE);
      if (!Active && OnDeactivate) OnDeactivate();
      break;
    case WM_PAINT:
      if (Device && !Ready && Windowed) {
        Render();
        Device->Present();
      } else if (Device && Ready && !Active) {
        // No frames run while inactive; an uncovered window shows the last one.
        Device->PresentAgain();
      }
      break;
    case WM_ACTIVATEAPP:
      Active = msg.WParam != 0;
      if (Device) Device->NotifyFocus(Active);
      if (!Active && OnDeactivate) OnDeactivate();
      break;
    case WM_ENDSESSION:
      if (!OnEndSession) return WindowProc(TMsg{WM_CLOSE, 0, 0, 0});
      OnEndSession();
      return 0;
    case WM_SETCURSOR:
      if (Active && Ready && !Windowed) {
        if (Wnd != nullptr) Wnd->ShowSystemCursor(false);
        return 1;
      }
      break;
    case WM_SYSCOMMAND:
      if (!Windowed) {
        const std::uint64_t c = msg.WParam;
        if (c == SC_SIZE || c == SC_MOVE || c == SC_MAXIMIZE || c == SC_KEYMENU || c == SC_MONITORPOWER) return 1;
      }
      break;
    case WM_EXITSIZEMOVE:
      if (Active && Windowed && Wnd != nullptr) {
        const TRect oldClient = ClientRect;
        WindowRect = Wnd->WindowRect();
        ClientRect = Wnd->ClientRect();
        if (ClientRect.Width() != oldClient.Width() || ClientRect.Height() != oldClient.Height()) {
          Ready = false;
          PresentParams.BackBufferWidth = static_cast<UINT>(ClientRect.Width());
          PresentParams.BackBufferHeight = static_cast<UINT>(ClientRect.Height());
          if (FAILED(Resize3DEnvironment())) {
            Log.LogError(D3DAPPERR_RESIZEFAILED, kLogError);
            return 0;
          }
          Ready = true;
        }
      }
      break;
    default:
      break;
  }
  if (MsgProc(msg) != 0) return DefWindowProc(msg);
  return 0;
}

}  // namespace engine
