#include "platform/recording_device.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// An empty list contains nothing, so an adapter with an empty format list refuses every format.
bool Contains(const auto& list, auto value) { return std::find(list.begin(), list.end(), value) != list.end(); }

bool IsDepthFormat(D3DFORMAT f) {
  return f == D3DFMT_D16 || f == D3DFMT_D16_LOCKABLE || f == D3DFMT_D15S1 || f == D3DFMT_D24S8 ||
         f == D3DFMT_D24X8 || f == D3DFMT_D24X4S4 || f == D3DFMT_D32;
}

}  // namespace

// Each size comes first in 16-bit and then in 32-bit colour, which fixes the mode numbers: mode 2
// is 800x600 in R5G6B5 and mode 3 the same size in X8R8G8B8.
std::vector<D3DDISPLAYMODE> FakeAdapter::DefaultModes() {
  std::vector<D3DDISPLAYMODE> modes;
  for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}}) {
    modes.push_back({w, h, 60, D3DFMT_R5G6B5});
    modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
  }
  return modes;
}

D3DCAPS8 FakeAdapter::DefaultCaps() { return FixedFunctionCaps(4096, 8, 8); }

// ---------------------------------------------------------------- device
RecordingDevice::RecordingDevice(UINT adapter, const D3DCAPS8& caps, const D3DDISPLAYMODE& mode,
                                 const D3DPRESENT_PARAMETERS& params)
    : DeviceBase(adapter, caps, mode, params) {}

// No picture exists to read back; the outputs are emptied so that the caller is not left with old
// values.
HRESULT RecordingDevice::GetBackBufferData(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) {
  pixels.clear();
  width = height = 0;
  return D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDevice::ApplyPresentParameters(D3DPRESENT_PARAMETERS& params) {
  // Counts failed attempts too. With two failures scripted, the first two calls fail, the third
  // succeeds and the count is 3.
  ++resets_;
  if (resetFailures_ > 0) {
    --resetFailures_;
    return resetFailure_;
  }
  // One missing dimension replaces both, so 800x0 becomes 640x480. The caller's params are changed
  // and show the size in use.
  if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
  }
  return D3D_OK;
}

HRESULT RecordingDevice::MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool,
                                     TexturePtr& texture) {
  texture = std::make_shared<MemoryTexture>(width, height, levels, format, pool, LevelBytesKept::kAlways);
  return D3D_OK;
}

HRESULT RecordingDevice::DoPresent() {
  ++presents_;
  return D3D_OK;
}

HRESULT RecordingDevice::DoClear(std::span<const D3DRECT>, DWORD flags, D3DCOLOR color, float, DWORD) {
  // Clearing only depth or stencil leaves the remembered colour alone.
  if (flags & D3DCLEAR_TARGET) lastClearColor_ = color;
  return D3D_OK;
}

// Copies vertices, indices and state by value, because the caller may reuse its memory and change
// the state right after the draw.
HRESULT RecordingDevice::DoDraw(const CheckedDraw& draw) {
  DrawRecord r;
  r.type = draw.type;
  r.primitiveCount = draw.primitiveCount;
  r.fvf = draw.fvf;
  r.stride = draw.stride;
  // The last vertex counts only with the bytes its format uses, not the full stride, so nothing
  // past the caller's data is read. Four vertices with stride 32 and a 28-byte format give 3 * 32
  // + 28 = 124 bytes.
  const std::size_t bytes = std::size_t{draw.vertexCount - 1} * draw.stride + FvfStride(draw.fvf);
  r.vertices.assign(draw.vertices, draw.vertices + bytes);
  r.indices.assign(draw.indices.begin(), draw.indices.end());
  for (std::uint32_t s = 0; s < kRenderStateCount; ++s) r.renderStates[s] = RenderState(static_cast<D3DRENDERSTATETYPE>(s));
  for (DWORD stage = 0; stage < 2; ++stage) {
    for (std::uint32_t t = 0; t < kTextureStageStateCount; ++t) {
      r.stageStates[stage][t] = StageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(t));
    }
    // A plain pointer serves to identify the texture; the record does not keep it alive.
    r.textures[stage] = BoundTexture(stage).get();
  }
  r.world = World();
  r.view = View();
  r.projection = Projection();
  r.texture0 = TextureTransform(0);
  r.light0 = Light(0);
  r.light0On = LightOn(0);
  r.material = Material();
  draws_.push_back(std::move(r));
  return D3D_OK;
}

// ---------------------------------------------------------------- object
RecordingDirect3D::RecordingDirect3D(std::vector<FakeAdapter> adapters) : adapters_(std::move(adapters)) {}

// Common gate for the queries that take a device type: null for an adapter number out of range or
// a type other than HAL, which the callers turn into D3DERR_INVALIDCALL.
const FakeAdapter* RecordingDirect3D::Find(UINT adapter, D3DDEVTYPE type) const {
  if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return nullptr;
  return &adapters_[adapter];
}

UINT RecordingDirect3D::GetAdapterCount() const { return static_cast<UINT>(adapters_.size()); }

HRESULT RecordingDirect3D::GetAdapterIdentifier(UINT adapter, D3DADAPTER_IDENTIFIER8& id) const {
  if (adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
  id = {};
  id.Driver = "recording";
  id.Description = adapters_[adapter].description;
  return D3D_OK;
}

// An unknown adapter has 0 modes, so a loop over its modes simply does not run.
UINT RecordingDirect3D::GetAdapterModeCount(UINT adapter) const {
  return adapter < adapters_.size() ? static_cast<UINT>(adapters_[adapter].modes.size()) : 0;
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE& out) const {
  if (adapter >= adapters_.size() || mode >= adapters_[adapter].modes.size()) return D3DERR_INVALIDCALL;
  out = adapters_[adapter].modes[mode];
  return D3D_OK;
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) const {
  if (adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
  mode = adapters_[adapter].desktop;
  return D3D_OK;
}

// A bad adapter or type is an invalid call, whereas a valid question with the answer no gives
// D3DERR_NOTAVAILABLE.
HRESULT RecordingDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                           D3DFORMAT backBufferFormat, bool windowed) const {
  const FakeAdapter* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Contains(a->displayFormats, displayFormat) || !Contains(a->displayFormats, backBufferFormat)) {
    return D3DERR_NOTAVAILABLE;
  }
  // A windowed device shares the desktop, so the display format must be the desktop's and the caps
  // must allow windowed rendering.
  if (windowed && (displayFormat != a->desktop.Format || !(a->caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED))) {
    return D3DERR_NOTAVAILABLE;
  }
  return D3D_OK;
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                             D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const {
  const FakeAdapter* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Contains(a->displayFormats, adapterFormat)) return D3DERR_NOTAVAILABLE;
  // Depth formats are granted only with the depth-stencil usage, on a surface and when the adapter
  // lists them.
  if (usage & D3DUSAGE_DEPTHSTENCIL) {
    return resourceType == D3DRTYPE_SURFACE && Contains(a->depthFormats, checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  if (IsDepthFormat(checkFormat)) return D3DERR_NOTAVAILABLE;
  // For other usages the answer depends on the format alone: just the two 32-bit colour formats
  // pass, whatever the resource type.
  return checkFormat == D3DFMT_A8R8G8B8 || checkFormat == D3DFMT_X8R8G8B8 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, bool,
                                                      D3DMULTISAMPLE_TYPE multiSample) const {
  const FakeAdapter* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  return Contains(a->multiSamples, multiSample) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The render target format is not looked at; the depth format only has to be in the adapter's
// list.
HRESULT RecordingDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT,
                                                  D3DFORMAT depthStencilFormat) const {
  const FakeAdapter* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  return Contains(a->displayFormats, adapterFormat) && Contains(a->depthFormats, depthStencilFormat)
             ? D3D_OK
             : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8& caps) const {
  const FakeAdapter* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  caps = a->caps;
  // The stored caps may be the same for several adapters, so the number asked for is filled in
  // here.
  caps.AdapterOrdinal = adapter;
  return D3D_OK;
}

// Shortcut for adapter 0. The result code is dropped, but CreateDevice clears the pointer first,
// so a failure shows as null.
DevicePtr RecordingDirect3D::CreateWindowedDevice(UINT width, UINT height) {
  D3DPRESENT_PARAMETERS params;
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.Windowed = true;
  DevicePtr device;
  CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device);
  return device;
}

HRESULT RecordingDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviorFlags,
                                        D3DPRESENT_PARAMETERS& params, DevicePtr& device) {
  // Cleared before any check, so a failed call never leaves the caller with its former device.
  device.reset();
  char buf[48];
  // Logged before the checks, so failed attempts are recorded as well. The longest possible text
  // has 36 characters and fits the buffer.
  std::snprintf(buf, sizeof buf, "CreateDevice(%u, 0x%X)", adapter, static_cast<unsigned>(behaviorFlags));
  calls_.emplace_back(buf);
  const FakeAdapter* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  // The scripted failure comes before params are touched, so the caller can try again with the
  // same values.
  if (FAILED(createFailure_)) return createFailure_;
  if (!Contains(a->multiSamples, params.MultiSampleType)) return D3DERR_INVALIDCALL;
  if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
  }
  // The defaults are written into the caller's params, which then describe the device as made.
  if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = a->desktop.Format;
  D3DCAPS8 caps = a->caps;
  caps.AdapterOrdinal = adapter;
  auto made = std::make_shared<RecordingDevice>(adapter, caps, a->desktop, params);
  // Kept before the move below, which leaves made empty.
  last_ = made;
  device = std::move(made);
  return D3D_OK;
}

}  // namespace platform
