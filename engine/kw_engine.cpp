#include "engine/kw_engine.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/program_end.h"

namespace engine {

using namespace platform;

// Points to the engine constructed last and doesn't own it.
TKWEngine* Engine = nullptr;

TKWEngine::TKWEngine() {
  Engine = this;
  platform::ForgetReports();
  IClock& clock = Clock();
  const std::int64_t frequency = clock.PerfFrequency();
  if (frequency > 0) {
    HasPerfCounter = true;
    SecondsPerTick = 1.0 / static_cast<double>(frequency);
    LastTick = clock.PerfCounter();
  } else {
    LastTick = clock.TickMs();
    SecondsPerTick = 0.001;
  }
  ElapsedTime = StepTimer();
}

TKWEngine::~TKWEngine() {
  // Default-pool objects and the drawers go before the device.
  OverlayVB.reset();
  Sprites.reset();
  Font.reset();
  Input.reset();
  // The test keeps the pointer intact when a newer engine has already taken it over.
  if (Engine == this) Engine = nullptr;
}

std::int64_t TKWEngine::ReadTimer() const {
  return HasPerfCounter ? Clock().PerfCounter() : Clock().TickMs();
}

float TKWEngine::StepTimer() {
  const std::int64_t now = ReadTimer();
  const auto measured = static_cast<float>(static_cast<double>(now - LastTick) * SecondsPerTick);
  LastTick = now;
  return 0.9f * ElapsedTime + 0.1f * measured;
}

// Counts its own calls as frames, so it must be called once a frame. The result changes only when
// the summed ElapsedTime reaches one second: at a steady 0.016 s that is on call 63, which gives
// 63.
int TKWEngine::GetFPS() {
  ++FpsFrames;
  FpsTime += ElapsedTime;
  if (FpsTime >= 1.0f) {
    FPS = FpsFrames;
    FpsFrames = 0;
    FpsTime = 0;
  }
  return FPS;
}

void TKWEngine::UpdatePickRay(TPoint point) { ComputePickRay(Wnd, point, PickRay); }

// ---------------------------------------------------------------- slots

HRESULT TKWEngine::OneTimeSceneInit() {
  // Without a CreateInput service the input engine is given a null backend.
  Input = std::make_unique<TKWInputEngine>(Wnd, Services.CreateInput ? Services.CreateInput() : nullptr);
  return S_OK;
}

HRESULT TKWEngine::InitDeviceObjects() {
  Camera = std::make_unique<TCamera>(Device);
  Font = std::make_unique<TSimpleFont>();
  Font->Init(Device);
  Sprites = std::make_unique<TKWSpriteEngine>();
  Sprites->Init(Device);
  // Runs last, so the callback finds the camera, font and sprites already made.
  if (OnInitDeviceObjects) OnInitDeviceObjects();
  return S_OK;
}

// Sets the states again each time, because a Direct3D reset puts the device back to its defaults.
// The callback comes last and can therefore override any of them.
HRESULT TKWEngine::RestoreDeviceObjects() {
  if (Camera) {
    Camera->SetDevice(Device);
    Camera->UpdateView();
    Camera->UpdateProjection();
  }
  Device->SetRenderState(D3DRS_DITHERENABLE, 1);
  Device->SetRenderState(D3DRS_SPECULARENABLE, 0);
  Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  for (DWORD stage = 0; stage < 8; ++stage) {
    // Only stage 0 draws, as texture times diffuse; the others stay off until something such as
    // EnableSphereMap turns one on.
    const DWORD op = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    Device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    Device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    Device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    Device->SetTextureStageState(stage, D3DTSS_COLOROP, op);
    Device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Device->SetTextureStageState(stage, D3DTSS_ALPHAOP, op);
    Device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  }
  Device->SetRenderState(D3DRS_AMBIENT, 0xFF000000);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  if (Font) Font->OnResetDevice();
  if (Sprites) Sprites->OnResetDevice();
  Material = D3DMATERIAL8{};
  Device->SetMaterial(Material);
  WorldMatrix = D3DXMatrixIdentity();
  MakeOverlay();
  if (OnRestoreDeviceObjects) OnRestoreDeviceObjects();
  return S_OK;
}

// Builds a quad over the whole back buffer. OverlayReady stays false until the buffer is filled,
// and until then SetBrightness and DrawBrightnessOverlay do nothing.
void TKWEngine::MakeOverlay() {
  OverlayReady = false;
  const auto w = static_cast<float>(PresentParams.BackBufferWidth);
  const auto h = static_cast<float>(PresentParams.BackBufferHeight);
  // Strip order is bottom left, top left, bottom right, top right. The first triangle runs
  // clockwise on screen, so D3DCULL_CCW keeps it.
  const float corners[4][2] = {{0, h}, {0, 0}, {w, h}, {w, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    MakeScreenVertex(0x00FFFFFF, OverlayQuad[i], corners[i][0], corners[i][1], 0.0f, 0.5f, 0.0f, 0.0f);
  }
  OverlayVB.reset();
  if (FAILED(Device->CreateVertexBuffer(sizeof(OverlayQuad), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                        kScreenVertexFormat, D3DPOOL_DEFAULT, OverlayVB)) ||
      !OverlayVB) {
    OverlayVB.reset();
    return;  // no overlay for this device life
  }
  {
    // The enclosing block ends this lock before SetBrightness locks the same buffer.
    BufferLock lock(*OverlayVB, 0, 0, D3DLOCK_DISCARD);
    if (!lock.ok() || lock.data().size() < sizeof(OverlayQuad)) return;
    std::memcpy(lock.data().data(), OverlayQuad.data(), sizeof(OverlayQuad));
  }
  // Must be set before the call below, which returns early otherwise. That call brings back the
  // level held from before a reset.
  OverlayReady = true;
  SetBrightness(BrightnessLevel);
}

HRESULT TKWEngine::FrameMove() {
  ElapsedTime = StepTimer();
  // Sums smoothed steps, so it trails the real clock after a sudden change in frame time.
  AppTime += ElapsedTime;
  return S_OK;
}

HRESULT TKWEngine::Render() {
  DWORD flags = D3DCLEAR_TARGET;
  // Depth and stencil are cleared only when the engine asked for them, since Direct3D rejects
  // clearing a buffer that doesn't exist.
  if (MinDepthBits != 0) flags |= D3DCLEAR_ZBUFFER;
  if (MinStencilBits != 0) flags |= D3DCLEAR_STENCIL;
  Device->Clear({}, flags, ClearColor, 1.0f, 0);
  // Skips the frame but still reports success; EndScene may only follow a BeginScene that
  // succeeded.
  if (FAILED(Device->BeginScene())) return S_OK;
  if (OnRender) OnRender();
  Device->EndScene();
  return S_OK;
}

// Direct3D can't reset a device while default-pool resources exist, so the overlay buffer goes
// here and MakeOverlay creates it again.
HRESULT TKWEngine::InvalidateDeviceObjects() {
  if (Font) Font->OnLostDevice();
  if (Sprites) Sprites->OnLostDevice();
  OverlayVB.reset();
  OverlayReady = false;
  if (OnInvalidateDeviceObjects) OnInvalidateDeviceObjects();
  return S_OK;
}

HRESULT TKWEngine::DeleteDeviceObjects() {
  if (Font) Font->Release();
  if (Sprites) Sprites->Release();
  Font.reset();
  Sprites.reset();
  return S_OK;
}

HRESULT TKWEngine::FinalCleanup() {
  if (Input) Input->Release();
  Input.reset();
  if (OnFinalCleanup) OnFinalCleanup();
  return S_OK;
}

namespace {

TShiftState MouseShift(std::uint64_t flags) {
  TShiftState s = 0;
  if (flags & MK_SHIFT) s |= ssShift;
  if (flags & MK_CONTROL) s |= ssCtrl;
  if (flags & MK_LBUTTON) s |= ssLeft;
  if (flags & MK_RBUTTON) s |= ssRight;
  if (flags & MK_MBUTTON) s |= ssMiddle;
  return s;
}

// Key messages carry the key code in WParam, so Shift and Control come from KeyState and Alt from
// a bit of LParam. MouseShift can read its flags straight from WParam.
TShiftState KeyShift(const TMsg& msg) {
  TShiftState s = 0;
  if (msg.KeyState & MK_SHIFT) s |= ssShift;
  if (msg.KeyState & MK_CONTROL) s |= ssCtrl;
  if (msg.LParam & kKeyContextAlt) s |= ssAlt;
  return s;
}

}  // namespace

// Returns 0 for WM_CLOSE, even when the close is refused, and -1 for everything else.
std::int64_t TKWEngine::MsgProc(const TMsg& msg) {
  const int x = MouseX(msg.LParam);
  const int y = MouseY(msg.LParam);
  switch (msg.Message) {
    case WM_CREATE:
      if (OnCreate) OnCreate();
      return -1;
    case WM_CLOSE: {
      // Starts true, so the window closes when no handler is set; a handler can refuse.
      bool canClose = true;
      if (OnClose) OnClose(canClose);
      if (canClose) {
        // The device objects go while their window still exists, and the quit message is posted
        // last.
        Cleanup3DEnvironment();
        DestroyWindow();
        MessageQueue().PostQuit(0);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (OnKeyDown) OnKeyDown(static_cast<std::uint16_t>(msg.WParam), KeyShift(msg));
      return -1;
    case WM_KEYUP:
      if (OnKeyUp) OnKeyUp(static_cast<std::uint16_t>(msg.WParam), KeyShift(msg));
      return -1;
    case WM_MOUSEMOVE:
      if (OnMouseMove) OnMouseMove(MouseShift(msg.WParam), x, y);
      return -1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (OnMouseDown) {
        const TMouseButton b = msg.Message == WM_LBUTTONDOWN ? mbLeft : msg.Message == WM_RBUTTONDOWN ? mbRight : mbMiddle;
        OnMouseDown(b, MouseShift(msg.WParam), x, y);
      }
      return -1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (OnMouseUp) {
        const TMouseButton b = msg.Message == WM_LBUTTONUP ? mbLeft : msg.Message == WM_RBUTTONUP ? mbRight : mbMiddle;
        OnMouseUp(b, MouseShift(msg.WParam), x, y);
      }
      return -1;
    default:
      return -1;
  }
}

// ---------------------------------------------------------------- render-state services

void TKWEngine::SetDirectionalLight(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient,
                                    const D3DCOLORVALUE& specular, const D3DVECTOR& direction, float range,
                                    int index) {
  // A negative index would turn into a huge light number in the cast to DWORD.
  if (!Device || index < 0) return;
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = diffuse;
  light.Ambient = ambient;
  light.Specular = specular;
  light.Direction = direction;
  light.Range = range;
  light.Attenuation0 = 1.0f;
  Device->SetLight(static_cast<DWORD>(index), light);
  Device->LightEnable(static_cast<DWORD>(index), true);
}

void TKWEngine::SetLighting(bool enable) {
  if (Device) Device->SetRenderState(D3DRS_LIGHTING, enable ? 1 : 0);
}

void TKWEngine::SetWorldMatrix(const D3DMATRIX& m) {
  WorldMatrix = m;
  if (Device) Device->SetTransform(D3DTS_WORLD, m);
}

void TKWEngine::SetTexture(int stage, const TKWTexture& tex) {
  if (Device && stage >= 0) Device->SetTexture(static_cast<DWORD>(stage), tex.Texture);
}

void TKWEngine::ClearTexture(int stage) {
  if (Device && stage >= 0) Device->SetTexture(static_cast<DWORD>(stage), nullptr);
}

// Uses the camera-space normal as texture coordinate and combines the result with the previous
// stage. Mode 1 doubles the product, mode 2 quadruples it, and any other value leaves it plain.
void TKWEngine::EnableSphereMap(int stage, const D3DMATRIX& m, std::uint8_t mode) {
  if (!Device || stage < 0) return;
  const auto s = static_cast<DWORD>(stage);
  Device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
  const DWORD op = mode == 1 ? D3DTOP_MODULATE2X : mode == 2 ? D3DTOP_MODULATE4X : D3DTOP_MODULATE;
  Device->SetTextureStageState(s, D3DTSS_COLOROP, op);
  if (stage <= 7) {
    // Maps normals from -1..1 to 0..1: with m[0][0] = 1, x of -1, 0 and 1 gives u of 0, 0.5 and 1.
    // The y scale is negative because v runs downwards in a texture.
    const D3DXMATRIX t(0.5f * m.m[0][0], 0, 0, 0,   //
                       0, -0.5f * m.m[1][1], 0, 0,  //
                       0, 0, 1, 0,                  //
                       0.5f, 0.5f, 0, 1);
    Device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + s), t);
  }
  Device->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  Device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
}

// A disabled colour operation ends the Direct3D stage chain, so later stages stop contributing
// too.
void TKWEngine::DisableStage(int stage) {
  if (!Device || stage < 0) return;
  const auto s = static_cast<DWORD>(stage);
  Device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_TEXTURE);
  Device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

// Levels from 0 up give white and negative ones black, with the strength in alpha, capped at 255.
// So 100 gives 0x64FFFFFF, -101 gives 0x64000000, and both 0 and -1 are fully transparent.
D3DCOLOR TKWEngine::OverlayColor(int level) {
  if (level >= 0) {
    const auto alpha = static_cast<std::uint32_t>(std::min(level, 255));
    return (alpha << 24) | 0x00FFFFFFu;
  }
  // -1 - level without overflow for the smallest integer.
  const std::int64_t darkness = -static_cast<std::int64_t>(level) - 1;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(darkness, 255)) << 24;
}

void TKWEngine::SetBrightness(int level) {
  if (!OverlayReady || !OverlayVB) return;
  BufferLock lock(*OverlayVB, 0, 0, D3DLOCK_DISCARD);
  if (!lock.ok() || lock.data().size() < sizeof(OverlayQuad)) return;
  // Stored only once the lock has succeeded, so the level matches the colour in the buffer.
  BrightnessLevel = level;
  const D3DCOLOR color = OverlayColor(level);
  for (TScreenVertex& v : OverlayQuad) v.Color = color;
  std::memcpy(lock.data().data(), OverlayQuad.data(), sizeof(OverlayQuad));
}

// Brightens by adding white: level 100 adds 100/255 to each channel. Darkens by scaling the frame:
// level -101 leaves 155/255 of it, and the source factor doesn't matter because black adds
// nothing. It affects only what is already drawn, so it belongs after the scene's other drawing.
void TKWEngine::DrawBrightnessOverlay() {
  if (!OverlayReady || !Device) return;
  if (BrightnessLevel >= 0) {
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  } else {
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHASAT);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  Device->SetTexture(0, nullptr);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  Device->SetStreamSource(0, OverlayVB, sizeof(TScreenVertex));
  Device->SetVertexShader(kScreenVertexFormat);
  Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // Only blending is switched off again; the blend factors and the empty texture stage 0 stay as
  // set here.
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

}  // namespace engine
