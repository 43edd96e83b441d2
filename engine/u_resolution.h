// What the graphics hardware offers, listed once at start-up: the adapters,
// the hardware device of each and every display mode of at least 640 x 480
// that the device renders with a matching depth/stencil buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/d3d8.h"

namespace engine {

using platform::D3DFORMAT;
using platform::DWORD;

struct TD3DModeInfo {
  int Width = 0;
  int Height = 0;
  D3DFORMAT Format = platform::D3DFMT_UNKNOWN;
  DWORD Behavior = 0;  // vertex-processing flags of device creation
  D3DFORMAT DepthStencilFormat = platform::D3DFMT_UNKNOWN;
};

inline constexpr int kMaxAdapters = 4;
inline constexpr int kMaxDevices = 5;
inline constexpr int kMaxModes = 150;
inline constexpr int kMaxCollectedModes = 120;
inline constexpr int kMaxCollectedFormats = 20;

struct TD3DDeviceInfo {
  platform::D3DDEVTYPE DeviceType = platform::D3DDEVTYPE_HAL;
  platform::D3DCAPS8 Caps{};
  std::string Description;
  bool CanDoWindowed = false;
  int NumModes = 0;
  std::array<TD3DModeInfo, kMaxModes> Modes{};
  int CurrentMode = 0;
  bool Windowed = false;
  platform::D3DMULTISAMPLE_TYPE MultiSampleType = platform::D3DMULTISAMPLE_NONE;
  platform::D3DSWAPEFFECT WantedSwapEffect = platform::D3DSWAPEFFECT_DISCARD;
};

struct TD3DAdapterInfo {
  platform::D3DDISPLAYMODE DesktopDisplayMode{};
  int NumDevices = 0;
  std::array<TD3DDeviceInfo, kMaxDevices> Devices{};
  int CurrentDevice = 0;
  // The ordinal the adapter was enumerated under: devices are created on it,
  // even when an unusable adapter before it left no slot.
  platform::UINT AdapterOrdinal = 0;
};

struct TGraphicSystem {
  std::array<TD3DAdapterInfo, kMaxAdapters> Adapters{};
  int NumAdapters = 0;
  int CurrentAdapter = 0;

  TD3DAdapterInfo& Adapter() { return Adapters.at(static_cast<std::size_t>(CurrentAdapter)); }
  TD3DDeviceInfo& Device() { return Adapter().Devices.at(static_cast<std::size_t>(Adapter().CurrentDevice)); }
  TD3DModeInfo& Mode() { return Device().Modes.at(static_cast<std::size_t>(Device().CurrentMode)); }
};

// 0 when at least one adapter is usable, else 0x82000003.
platform::HRESULT BuildDeviceList(platform::IDirect3D8& d3d, DWORD minDepthBits, DWORD minStencilBits,
                                  TGraphicSystem& graphicSystem);
bool FindDepthStencilFormat(platform::UINT adapter, platform::D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                            D3DFORMAT& format, const platform::IDirect3D8& d3d, DWORD minDepthBits,
                            DWORD minStencilBits);
bool FormatHasBits(D3DFORMAT format, DWORD bits);
// Index of the first mode of that size whose format has the bits, -1 if none.
int FindMode(const TD3DDeviceInfo& device, int width, int height, DWORD bits);

}  // namespace engine
