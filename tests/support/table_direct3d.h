// A graphics object with adapter and mode tables written by the test, for the
// enumeration and the choice of adapter, device and mode. Devices come from a
// factory the test gives (the recording device in the engine tests).
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "platform/d3d8.h"

namespace testsupport {

struct AdapterTable {
  platform::D3DDISPLAYMODE desktop{1280, 1024, 60, platform::D3DFMT_X8R8G8B8};
  std::vector<platform::D3DDISPLAYMODE> modes;
  platform::D3DCAPS8 caps = DefaultCaps();
  std::set<platform::D3DFORMAT> refusedFormats;       // CheckDeviceType fails
  std::set<platform::D3DFORMAT> depthFormats{platform::D3DFMT_D16, platform::D3DFMT_D24S8};
  std::set<platform::D3DFORMAT> noDepthFor;           // adapter formats without any depth buffer
  // Sample counts CheckDeviceMultiSampleType accepts in full screen and in a
  // window (no multisampling is always accepted).
  std::set<platform::D3DMULTISAMPLE_TYPE> fullscreenSamples{platform::D3DMULTISAMPLE_2_SAMPLES,
                                                            platform::D3DMULTISAMPLE_3_SAMPLES,
                                                            platform::D3DMULTISAMPLE_4_SAMPLES};
  std::set<platform::D3DMULTISAMPLE_TYPE> windowedSamples = fullscreenSamples;

  static platform::D3DCAPS8 DefaultCaps();
};

class TableDirect3D final : public platform::IDirect3D8 {
 public:
  using DeviceFactory = std::function<platform::HRESULT(platform::UINT adapter, platform::D3DPRESENT_PARAMETERS&,
                                                        platform::DevicePtr&)>;
  std::vector<AdapterTable> adapters;
  DeviceFactory makeDevice;
  // What CreateDevice was asked.
  std::vector<platform::UINT> createdOn;
  std::vector<platform::DWORD> createdBehavior;

  platform::UINT GetAdapterCount() const override { return static_cast<platform::UINT>(adapters.size()); }
  platform::HRESULT GetAdapterIdentifier(platform::UINT, platform::D3DADAPTER_IDENTIFIER8& id) const override {
    id.Description = "fake";
    return platform::D3D_OK;
  }
  platform::UINT GetAdapterModeCount(platform::UINT a) const override {
    return a < adapters.size() ? static_cast<platform::UINT>(adapters[a].modes.size()) : 0;
  }
  platform::HRESULT EnumAdapterModes(platform::UINT a, platform::UINT m, platform::D3DDISPLAYMODE& out) const override;
  platform::HRESULT GetAdapterDisplayMode(platform::UINT a, platform::D3DDISPLAYMODE& mode) const override;
  platform::HRESULT CheckDeviceType(platform::UINT a, platform::D3DDEVTYPE, platform::D3DFORMAT display,
                                    platform::D3DFORMAT, bool) const override;
  platform::HRESULT CheckDeviceFormat(platform::UINT a, platform::D3DDEVTYPE, platform::D3DFORMAT adapterFormat,
                                      platform::DWORD usage, platform::D3DRESOURCETYPE,
                                      platform::D3DFORMAT check) const override;
  platform::HRESULT CheckDeviceMultiSampleType(platform::UINT a, platform::D3DDEVTYPE, platform::D3DFORMAT,
                                               bool windowed, platform::D3DMULTISAMPLE_TYPE ms) const override;
  platform::HRESULT CheckDepthStencilMatch(platform::UINT, platform::D3DDEVTYPE, platform::D3DFORMAT,
                                           platform::D3DFORMAT, platform::D3DFORMAT) const override {
    return platform::D3D_OK;
  }
  platform::HRESULT GetDeviceCaps(platform::UINT a, platform::D3DDEVTYPE, platform::D3DCAPS8& caps) const override;
  platform::HRESULT CreateDevice(platform::UINT adapter, platform::D3DDEVTYPE, platform::HWND, platform::DWORD behavior,
                                 platform::D3DPRESENT_PARAMETERS& params, platform::DevicePtr& device) override;
};

// 640x480, 800x600 and 1024x768 in 16 and 32 bits.
std::vector<platform::D3DDISPLAYMODE> UsualModes();

}  // namespace testsupport
