/*
 * Answers Direct3D adapter queries from a table that the test fills in, so that device selection
 * can be tried against any made-up hardware. Each query uses the adapter number as an index into
 * the table and refuses one past its end, leaving the output untouched. Device creation records
 * what was asked for and then leaves the work to the test's makeDevice.
 */
#include "tests/support/table_direct3d.h"

namespace testsupport {

using namespace platform;

D3DCAPS8 AdapterTable::DefaultCaps() {
  D3DCAPS8 caps;
  caps.Caps2 = D3DCAPS2_CANRENDERWINDOWED;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.MaxTextureWidth = 4096;
  caps.MaxTextureHeight = 4096;
  return caps;
}

HRESULT TableDirect3D::EnumAdapterModes(UINT a, UINT m, D3DDISPLAYMODE& out) const {
  // The mode index is checked too, so a caller can count upwards until the call fails: with the
  // six modes of UsualModes, index 6 is the first refused.
  if (a >= adapters.size() || m >= adapters[a].modes.size()) return D3DERR_INVALIDCALL;
  out = adapters[a].modes[m];
  return D3D_OK;
}

HRESULT TableDirect3D::GetAdapterDisplayMode(UINT a, D3DDISPLAYMODE& mode) const {
  if (a >= adapters.size()) return D3DERR_INVALIDCALL;
  mode = adapters[a].desktop;
  return D3D_OK;
}

HRESULT TableDirect3D::CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE, D3DFORMAT, bool windowed,
                                                  D3DMULTISAMPLE_TYPE ms) const {
  if (a >= adapters.size()) return D3DERR_INVALIDCALL;
  // No multisampling is accepted before the sets are consulted, so a table need not list it.
  if (ms <= D3DMULTISAMPLE_NONE) return D3D_OK;
  const auto& accepted = windowed ? adapters[a].windowedSamples : adapters[a].fullscreenSamples;
  return accepted.contains(ms) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT TableDirect3D::CheckDeviceType(UINT a, D3DDEVTYPE, D3DFORMAT display, D3DFORMAT, bool) const {
  // Only the display format matters here; the back buffer format and the windowed flag are
  // ignored. An unknown adapter gives D3DERR_NOTAVAILABLE, not the D3DERR_INVALIDCALL of the other
  // queries.
  if (a >= adapters.size() || adapters[a].refusedFormats.contains(display)) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

HRESULT TableDirect3D::CheckDeviceFormat(UINT a, D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE,
                                        D3DFORMAT check) const {
  if (a >= adapters.size()) return D3DERR_INVALIDCALL;
  // Only depth-stencil requests can be refused: by the adapter format they would go with, or by
  // the depth format itself. Any other usage succeeds on a known adapter.
  if (usage & D3DUSAGE_DEPTHSTENCIL) {
    if (adapters[a].noDepthFor.contains(adapterFormat) || !adapters[a].depthFormats.contains(check)) {
      return D3DERR_NOTAVAILABLE;
    }
  }
  return D3D_OK;
}

HRESULT TableDirect3D::GetDeviceCaps(UINT a, D3DDEVTYPE, D3DCAPS8& caps) const {
  if (a >= adapters.size()) return D3DERR_INVALIDCALL;
  caps = adapters[a].caps;
  // Set on the copy, so table rows may share the same caps and still report their own number.
  caps.AdapterOrdinal = a;
  return D3D_OK;
}

HRESULT TableDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE, HWND, DWORD behavior, D3DPRESENT_PARAMETERS& params,
                                   DevicePtr& device) {
  // Recorded before anything can fail, so refused attempts count too. Both lists grow together:
  // entry i of each belongs to the same call.
  createdOn.push_back(adapter);
  createdBehavior.push_back(behavior);
  if (!makeDevice) return D3DERR_NOTAVAILABLE;
  return makeDevice(adapter, params, device);
}

std::vector<D3DDISPLAYMODE> UsualModes() {
  std::vector<D3DDISPLAYMODE> modes;
  for (const auto& [w, h] : {std::pair<UINT, UINT>{640, 480}, {800, 600}, {1024, 768}}) {
    // Each size comes first in 16 and then in 32 bits, so index 3 is 800 x 600 in D3DFMT_X8R8G8B8.
    modes.push_back({w, h, 60, D3DFMT_R5G6B5});
    modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
  }
  return modes;
}

}  // namespace testsupport
