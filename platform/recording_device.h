// A device that draws nothing: it keeps every state as a Direct3D 8 device
// does and records the calls it receives, in order, so that tests of the
// engine and the game can check what would have been drawn without a window.
#pragma once

#include <array>
#include <cstring>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8.h"
#include "platform/device_base.h"

namespace platform {

// One adapter of the recording object, as the enumeration sees it.
struct FakeAdapter {
  std::string description = "Recording adapter";
  D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
  std::vector<D3DDISPLAYMODE> modes = DefaultModes();
  D3DCAPS8 caps = DefaultCaps();
  // Formats that pass CheckDeviceType as display and back-buffer format.
  std::vector<D3DFORMAT> displayFormats{D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8};
  // Depth formats CheckDeviceFormat and CheckDepthStencilMatch accept.
  std::vector<D3DFORMAT> depthFormats{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
  std::vector<D3DMULTISAMPLE_TYPE> multiSamples{D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES,
                                                D3DMULTISAMPLE_4_SAMPLES};

  // 640x480 to 1024x768 in 16 and 32 bits.
  static std::vector<D3DDISPLAYMODE> DefaultModes();
  // A hardware device with transform and lighting that renders in a window.
  static D3DCAPS8 DefaultCaps();
};

// What one draw call saw.
struct DrawRecord {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitiveCount = 0;
  DWORD fvf = 0;
  UINT stride = 0;
  std::vector<std::byte> vertices;  // the vertices used, stride apart
  std::vector<std::uint16_t> indices;
  std::array<DWORD, kRenderStateCount> renderStates{};
  std::array<std::array<DWORD, kTextureStageStateCount>, 2> stageStates{};
  std::array<const IDirect3DTexture8*, 2> textures{};
  D3DMATRIX world{}, view{}, projection{}, texture0{};
  D3DLIGHT8 light0{};
  bool light0On = false;
  D3DMATERIAL8 material{};

  DWORD RenderState(D3DRENDERSTATETYPE s) const { return renderStates[s]; }
  // Vertex i read as T (e.g. a struct laid out as the vertex format).
  template <class T>
  T Vertex(std::size_t i) const;
};

class RecordingDevice final : public DeviceBase {
 public:
  RecordingDevice(UINT adapter, const D3DCAPS8& caps, const D3DDISPLAYMODE& mode, const D3DPRESENT_PARAMETERS& params);

  // Every call in order, e.g. "SetRenderState(D3DRS_LIGHTING, 0)", "BeginScene".
  const std::vector<std::string>& Calls() const { return calls_; }
  const std::vector<DrawRecord>& Draws() const { return draws_; }
  void ClearLog() {
    calls_.clear();
    draws_.clear();
  }
  int PresentCount() const { return presents_; }
  int ResetCount() const { return resets_; }
  D3DCOLOR LastClearColor() const { return lastClearColor_; }

  // The next `times` resets fail with `result` (after the checks a real
  // device makes).
  void FailResets(HRESULT result, int times = 1) {
    resetFailure_ = result;
    resetFailures_ = times;
  }

  HRESULT GetBackBufferData(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) override;

 protected:
  HRESULT ApplyPresentParameters(D3DPRESENT_PARAMETERS& params) override;
  HRESULT MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool,
                      TexturePtr& texture) override;
  HRESULT DoPresent() override;
  HRESULT DoClear(std::span<const D3DRECT> rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT DoDraw(const CheckedDraw& draw) override;
  void Note(const std::string& call) override { calls_.push_back(call); }
  bool WantsNotes() const override { return true; }

 private:
  std::vector<std::string> calls_;
  std::vector<DrawRecord> draws_;
  int presents_ = 0;
  int resets_ = 0;
  D3DCOLOR lastClearColor_ = 0;
  HRESULT resetFailure_ = D3D_OK;
  int resetFailures_ = 0;
};

class RecordingDirect3D final : public IDirect3D8 {
 public:
  explicit RecordingDirect3D(std::vector<FakeAdapter> adapters = {FakeAdapter{}});

  // CreateDevice fails with this code while it is set.
  void FailCreateDevice(HRESULT result) { createFailure_ = result; }
  // The last device made (null before the first).
  std::shared_ptr<RecordingDevice> LastDevice() const { return last_.lock(); }
  // A windowed X8R8G8B8 device of the given back-buffer size on adapter 0,
  // for tools, benchmarks and fuzz targets; null when creation fails.
  DevicePtr CreateWindowedDevice(UINT width, UINT height);
  // CreateDevice calls, e.g. "CreateDevice(1, 0x40)" (adapter, behaviour).
  const std::vector<std::string>& Calls() const { return calls_; }

  UINT GetAdapterCount() const override;
  HRESULT GetAdapterIdentifier(UINT adapter, D3DADAPTER_IDENTIFIER8& id) const override;
  UINT GetAdapterModeCount(UINT adapter) const override;
  HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE& out) const override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) const override;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          bool windowed) const override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const override;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, bool windowed,
                                     D3DMULTISAMPLE_TYPE multiSample) const override;
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                 D3DFORMAT depthStencilFormat) const override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8& caps) const override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS& params, DevicePtr& device) override;

 private:
  const FakeAdapter* Find(UINT adapter, D3DDEVTYPE type) const;

  std::vector<FakeAdapter> adapters_;
  HRESULT createFailure_ = D3D_OK;
  std::weak_ptr<RecordingDevice> last_;
  std::vector<std::string> calls_;
};

template <class T>
T DrawRecord::Vertex(std::size_t i) const {
  T out{};
  if (sizeof(T) <= stride && i * stride + sizeof(T) <= vertices.size()) {
    std::memcpy(&out, vertices.data() + i * stride, sizeof(T));
  }
  return out;
}

}  // namespace platform
