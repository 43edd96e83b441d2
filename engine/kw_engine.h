// The engine object: the one application of the program. It owns input,
// sprites, the simple font, the camera and the brightness overlay, keeps the
// smoothed frame timer that every animation multiplies with, counts frames per
// second, and turns the device's life and the window messages into twelve
// plain callbacks that the main program fills.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/u_camera.h"
#include "engine/u_font.h"
#include "engine/u_helperfunctions.h"
#include "engine/u_input.h"
#include "engine/u_scene.h"
#include "engine/u_surface.h"
#include "engine/u_texture.h"
#include "engine/u_typedefs.h"
#include "platform/d3dx_math.h"

namespace engine {

// Bits: 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 5 middle button.
using TShiftState = std::uint8_t;
inline constexpr TShiftState ssShift = 1 << 0;
inline constexpr TShiftState ssAlt = 1 << 1;
inline constexpr TShiftState ssCtrl = 1 << 2;
inline constexpr TShiftState ssLeft = 1 << 3;
inline constexpr TShiftState ssRight = 1 << 4;
inline constexpr TShiftState ssMiddle = 1 << 5;

enum TMouseButton : std::uint8_t { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

using TEngineProc = std::function<void()>;
using TEngineCloseProc = std::function<void(bool& canClose)>;
using TEngineMouseProc = std::function<void(TMouseButton button, TShiftState shift, int x, int y)>;
using TEngineMouseMoveProc = std::function<void(TShiftState shift, int x, int y)>;
using TEngineKeyProc = std::function<void(std::uint16_t key, TShiftState shift)>;

class TKWEngine : public TBasisScene {
 public:
  TKWEngine();
  ~TKWEngine() override;

  // Window, device, input, camera, font, sprites and render defaults.
  HRESULT Init() { return CreateApp(); }
  HRESULT RequestQuit() {
    QuitPending = true;
    return S_OK;
  }
  float StepTimer();
  int GetFPS();
  void UpdatePickRay(TPoint point);

  // Render-state services.
  void SetDirectionalLight(const platform::D3DCOLORVALUE& diffuse, const platform::D3DCOLORVALUE& ambient,
                           const platform::D3DCOLORVALUE& specular, const platform::D3DVECTOR& direction, float range,
                           int index);
  void SetLighting(bool enable);
  void SetWorldMatrix(const platform::D3DMATRIX& m);
  void SetTexture(int stage, const TKWTexture& tex);
  void ClearTexture(int stage);
  void EnableSphereMap(int stage, const platform::D3DMATRIX& m, std::uint8_t mode);
  void DisableStage(int stage);
  void SetBrightness(int level);
  void DrawBrightnessOverlay();

  // The overlay colour of a level: white lightens, black darkens; the alpha
  // never wraps.
  static platform::D3DCOLOR OverlayColor(int level);

  HRESULT OneTimeSceneInit() override;
  HRESULT InitDeviceObjects() override;
  HRESULT RestoreDeviceObjects() override;
  HRESULT FrameMove() override;
  HRESULT Render() override;
  HRESULT InvalidateDeviceObjects() override;
  HRESULT DeleteDeviceObjects() override;
  HRESULT FinalCleanup() override;
  std::int64_t MsgProc(const TMsg& msg) override;

  double SecondsPerTick = 0.001;
  std::int64_t LastTick = 0;
  bool HasPerfCounter = false;
  int FPS = 0;
  int FpsFrames = 0;
  float FpsTime = 0;
  std::array<TScreenVertex, 4> OverlayQuad{};
  platform::VertexBufferPtr OverlayVB;
  bool OverlayReady = false;
  std::unique_ptr<TKWInputEngine> Input;
  std::unique_ptr<TKWSpriteEngine> Sprites;
  std::unique_ptr<TSimpleFont> Font;
  float ElapsedTime = 0;
  float AppTime = 0;
  platform::D3DMATERIAL8 Material{};
  platform::D3DXMATRIX WorldMatrix = platform::D3DXMatrixIdentity();
  platform::D3DCOLOR ClearColor = 0xFF000000;
  TPickRay PickRay;
  int BrightnessLevel = 0;

  TEngineProc OnCreate;
  TEngineProc OnFinalCleanup;
  TEngineCloseProc OnClose;
  TEngineProc OnRender;
  TEngineProc OnInitDeviceObjects;
  TEngineProc OnRestoreDeviceObjects;
  TEngineProc OnInvalidateDeviceObjects;
  TEngineMouseProc OnMouseDown;
  TEngineMouseMoveProc OnMouseMove;
  TEngineMouseProc OnMouseUp;
  TEngineKeyProc OnKeyDown;
  TEngineKeyProc OnKeyUp;

 private:
  std::int64_t ReadTimer() const;
  void MakeOverlay();
};

// The one engine of the program (set while a TKWEngine exists).
extern TKWEngine* Engine;

}  // namespace engine
