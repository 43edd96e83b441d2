/*
 * Surveys the Direct3D adapters and fills a TGraphicSystem with the display modes that can be used
 * on them. BuildDeviceList walks the adapters, gathers the distinct modes and the pixel formats
 * they use, and hands both to EnumerateDevice. That function tests the formats for hardware
 * rendering and a depth/stencil partner, then keeps the modes whose format passed. The desktop
 * format goes first in the format list, and the windowed-mode test depends on that position.
 * FindMode searches the finished list.
 */
#include "engine/u_resolution.h"

#include <algorithm>
#include <vector>

#include "engine/u_error.h"

namespace engine {

using namespace platform;

// R8G8B8 counts as 32 bits here. A depth other than 16 or 32 matches no format, so FindMode
// returns -1 for it.
bool FormatHasBits(D3DFORMAT format, DWORD bits) {
  switch (bits) {
    case 16: return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
    case 32: return format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
    default: return false;
  }
}

int FindMode(const TD3DDeviceInfo& device, int width, int height, DWORD bits) {
  for (int i = 0; i < device.NumModes; ++i) {
    const TD3DModeInfo& m = device.Modes[static_cast<std::size_t>(i)];
    if (m.Width == width && m.Height == height && FormatHasBits(m.Format, bits)) return i;
  }
  return -1;
}

// Table order is the order of preference: the first wanted candidate that passes both device
// checks wins. The output format is written only on success.
bool FindDepthStencilFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, D3DFORMAT& format,
                            const IDirect3D8& d3d, DWORD minDepthBits, DWORD minStencilBits) {
  struct Candidate {
    D3DFORMAT format;
    bool wanted;
  };
  // With minimums of 16 depth and 0 stencil bits, D16 is tried first. With 16 and 1, D16 and D24X8
  // drop out, D15S1 fails because 16 < 16 is false, and D24S8 becomes the first choice.
  const Candidate candidates[] = {
      {D3DFMT_D16, minDepthBits <= 16 && minStencilBits == 0},
      {D3DFMT_D15S1, minDepthBits < 16 && minStencilBits < 2},
      {D3DFMT_D24X8, minDepthBits <= 24 && minStencilBits == 0},
      {D3DFMT_D24S8, minDepthBits <= 24 && minStencilBits <= 8},
      {D3DFMT_D24X4S4, minDepthBits <= 24 && minStencilBits <= 4},
      {D3DFMT_D32, minDepthBits <= 32 && minStencilBits == 0},
  };
  for (const Candidate& c : candidates) {
    if (!c.wanted) continue;
    if (FAILED(d3d.CheckDeviceFormat(adapter, deviceType, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                     c.format))) {
      continue;
    }
    if (FAILED(d3d.CheckDepthStencilMatch(adapter, deviceType, adapterFormat, adapterFormat, c.format))) continue;
    format = c.format;
    return true;
  }
  return false;
}

namespace {

DWORD VertexProcessing(const D3DCAPS8& caps) {
  if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
    if (caps.DevCaps & D3DDEVCAPS_PUREDEVICE) return D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    return D3DCREATE_HARDWARE_VERTEXPROCESSING;
  }
  return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

bool Is16Bit(D3DFORMAT f) { return FormatHasBits(f, 16); }

// What EnumerateDevice learned about one pixel format; behavior and depthStencil are copied into
// modes only when usable is true.
struct FormatInfo {
  D3DFORMAT format;
  bool usable = false;
  DWORD behavior = 0;
  D3DFORMAT depthStencil = D3DFMT_UNKNOWN;
};

// Fills one device slot; true when it has at least one mode.
bool EnumerateDevice(IDirect3D8& d3d, UINT ordinal, const std::vector<D3DDISPLAYMODE>& modes,
                     std::vector<FormatInfo>& formats, DWORD minDepth, DWORD minStencil, TD3DDeviceInfo& dev) {
  dev = TD3DDeviceInfo{};
  dev.DeviceType = D3DDEVTYPE_HAL;
  d3d.GetDeviceCaps(ordinal, D3DDEVTYPE_HAL, dev.Caps);
  dev.Description = "HAL";
  for (FormatInfo& f : formats) {
    f.usable = false;
    if (FAILED(d3d.CheckDeviceType(ordinal, D3DDEVTYPE_HAL, f.format, f.format, false))) continue;
    f.behavior = VertexProcessing(dev.Caps);
    if (!FindDepthStencilFormat(ordinal, D3DDEVTYPE_HAL, f.format, f.depthStencil, d3d, minDepth, minStencil)) {
      continue;
    }
    f.usable = true;
  }
  for (const D3DDISPLAYMODE& m : modes) {
    for (const FormatInfo& f : formats) {
      if (!f.usable || f.format != m.Format || dev.NumModes >= kMaxModes) continue;
      dev.Modes[static_cast<std::size_t>(dev.NumModes++)] =
          TD3DModeInfo{static_cast<int>(m.Width), static_cast<int>(m.Height), m.Format, f.behavior, f.depthStencil};
    }
  }
  // Preselects a 640 x 480 mode, 16-bit if there is one. With a 32-bit match at index 0 and a
  // 16-bit one at 3, CurrentMode becomes 0, then 3, and the loop stops. Without any match it stays
  // 0.
  for (int i = 0; i < dev.NumModes; ++i) {
    const TD3DModeInfo& m = dev.Modes[static_cast<std::size_t>(i)];
    if (m.Width == 640 && m.Height == 480) {
      dev.CurrentMode = i;
      if (Is16Bit(m.Format)) break;
    }
  }
  dev.CanDoWindowed = !formats.empty() && formats.front().usable && (dev.Caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED);
  return dev.NumModes > 0;
}

}  // namespace

HRESULT BuildDeviceList(IDirect3D8& d3d, DWORD minDepthBits, DWORD minStencilBits, TGraphicSystem& gs) {
  gs.NumAdapters = 0;
  gs.CurrentAdapter = 0;
  const UINT adapterCount = d3d.GetAdapterCount();
  for (UINT ordinal = 0; ordinal < adapterCount && gs.NumAdapters < kMaxAdapters; ++ordinal) {
    // NumAdapters grows only when a device was found, so an unusable adapter's slot is overwritten
    // by the next one.
    TD3DAdapterInfo& slot = gs.Adapters[static_cast<std::size_t>(gs.NumAdapters)];
    slot = TD3DAdapterInfo{};
    slot.AdapterOrdinal = ordinal;
    d3d.GetAdapterDisplayMode(ordinal, slot.DesktopDisplayMode);

    std::vector<FormatInfo> formats{FormatInfo{slot.DesktopDisplayMode.Format}};
    std::vector<D3DDISPLAYMODE> modes;
    const UINT modeCount = d3d.GetAdapterModeCount(ordinal);
    for (UINT i = 0; i < modeCount && modes.size() < kMaxCollectedModes; ++i) {
      D3DDISPLAYMODE m;
      if (FAILED(d3d.EnumAdapterModes(ordinal, i, m))) continue;
      if (m.Width <= 639 || m.Height <= 479) continue;
      // Modes that differ in anything but size and format count as duplicates and take no room
      // under the cap.
      const bool known = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& k) {
        return k.Width == m.Width && k.Height == m.Height && k.Format == m.Format;
      });
      if (known) continue;
      modes.push_back(m);
      const bool formatKnown =
          std::any_of(formats.begin(), formats.end(), [&](const FormatInfo& f) { return f.format == m.Format; });
      // A format beyond the cap is never tested, so EnumerateDevice drops its modes.
      if (!formatKnown && formats.size() < kMaxCollectedFormats) formats.push_back(FormatInfo{m.Format});
    }

    TD3DDeviceInfo& dev = slot.Devices[static_cast<std::size_t>(slot.NumDevices)];
    if (EnumerateDevice(d3d, ordinal, modes, formats, minDepthBits, minStencilBits, dev)) ++slot.NumDevices;
    if (slot.NumDevices > 0) ++gs.NumAdapters;
  }
  return gs.NumAdapters > 0 ? S_OK : D3DAPPERR_NOCOMPATIBLEDEVICES;
}

}  // namespace engine
