#include "platform/device_base.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/d3dx_math.h"

namespace platform {

// Describes a device whose limits partly come from the caller. The fixed values go with checks
// made elsewhere here: one stream because SetStreamSource accepts only stream 0, and a highest
// index of 0xFFFF because index buffers are 16-bit.
D3DCAPS8 FixedFunctionCaps(DWORD maxTextureSize, DWORD textureStages, DWORD lights) {
  D3DCAPS8 caps;
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.Caps2 = D3DCAPS2_CANRENDERWINDOWED;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
  caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
  caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                           D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
  caps.SrcBlendCaps = caps.DestBlendCaps =
      D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_SRCALPHASAT;
  caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                       D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X | D3DTEXOPCAPS_ADD;
  caps.MaxTextureWidth = caps.MaxTextureHeight = maxTextureSize;
  // Equal to the largest side, so the aspect ratio adds no limit of its own: even a maximum x 1
  // texture fits.
  caps.MaxTextureAspectRatio = maxTextureSize;
  caps.MaxTextureBlendStages = textureStages;
  caps.MaxSimultaneousTextures = textureStages;
  caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_DIRECTIONALLIGHTS;
  caps.MaxActiveLights = lights;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFF;
  caps.MaxStreams = 1;
  caps.MaxStreamStride = 256;
  return caps;
}

namespace {

D3DMATRIX Identity() { return D3DXMatrixIdentity(); }

bool ValidStage(DWORD stage) { return stage < kMaxTextureStages; }

// Setter and getter both rely on this check: what is neither world, view nor projection afterwards
// must be a texture matrix, whose index is state - D3DTS_TEXTURE0.
bool ValidTransform(D3DTRANSFORMSTATETYPE state) {
  return state == D3DTS_VIEW || state == D3DTS_PROJECTION || state == D3DTS_WORLD ||
         (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7);
}

std::string Hex(DWORD v) {
  // The longest result, 0x and eight digits with the terminator, takes 11 characters.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(v));
  return buf;
}

}  // namespace

// ---------------------------------------------------------------- buffers
HRESULT MemoryBuffer::LockBytes(UINT offset, UINT size, std::span<std::byte>& out) {
  if (offset > data_.size()) return D3DERR_INVALIDCALL;
  const std::size_t available = data_.size() - offset;
  const std::size_t length = size == 0 ? available : size;
  // Comparing with what remains, instead of adding offset and size, leaves no sum that could
  // overflow.
  if (length > available) return D3DERR_INVALIDCALL;
  out = std::span<std::byte>(data_).subspan(offset, length);
  return D3D_OK;
}

// The lock flags are ignored: each lock exposes the present contents, and nothing is discarded or
// renamed.
HRESULT MemoryVertexBuffer::Lock(UINT offset, UINT size, std::span<std::byte>& data, DWORD) {
  return LockBytes(offset, size, data);
}

HRESULT MemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC& desc) const {
  desc = {};
  desc.Usage = Usage();
  desc.Pool = Pool();
  desc.Size = static_cast<UINT>(Bytes().size());
  desc.FVF = fvf_;
  return D3D_OK;
}

HRESULT MemoryIndexBuffer::Lock(UINT offset, UINT size, std::span<std::byte>& data, DWORD) {
  return LockBytes(offset, size, data);
}

HRESULT MemoryIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC& desc) const {
  desc = {};
  desc.Usage = Usage();
  desc.Pool = Pool();
  desc.Size = static_cast<UINT>(Bytes().size());
  return D3D_OK;
}

// ---------------------------------------------------------------- textures
MemoryTexture::MemoryTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool,
                             LevelBytesKept kept)
    : format_(format), pool_(pool), kept_(kept) {
  for (UINT i = 0; i < levels; ++i) {
    Level& l = levels_.emplace_back(Level{width, height, {}});
    if (kept_ == LevelBytesKept::kAlways) l.bytes.resize(l.Size());
    width = std::max(1u, width / 2);
    height = std::max(1u, height / 2);
  }
}

HRESULT MemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC& desc) const {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  const Level& l = levels_[level];
  desc = {};
  desc.Format = format_;
  desc.Type = D3DRTYPE_TEXTURE;
  desc.Pool = pool_;
  desc.Size = static_cast<UINT>(l.Size());
  desc.Width = l.width;
  desc.Height = l.height;
  return D3D_OK;
}

HRESULT MemoryTexture::LockRect(UINT level, D3DLOCKED_RECT& locked, DWORD) {
  if (level >= levels_.size() || levels_[level].locked) return D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  if (l.bytes.empty()) l.bytes.resize(l.Size());
  l.locked = true;
  locked.Pitch = static_cast<std::int32_t>(l.width * 4);
  locked.pBits = l.bytes.data();
  return D3D_OK;
}

HRESULT MemoryTexture::UnlockRect(UINT level) {
  if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  l.locked = false;
  LevelChanged(level);
  if (kept_ == LevelBytesKept::kUntilUnlocked) std::vector<std::byte>().swap(l.bytes);
  return D3D_OK;
}

// ---------------------------------------------------------------- device
DeviceBase::DeviceBase(UINT adapter, const D3DCAPS8& caps, const D3DDISPLAYMODE& mode,
                       const D3DPRESENT_PARAMETERS& params)
    : adapter_(adapter), caps_(caps), mode_(mode), params_(params) {
  // The ordinal passed in replaces whatever the supplied caps carried.
  caps_.AdapterOrdinal = adapter;
  ResetStates();
}

// Returns state and bindings to their defaults, for a new device and after a successful Reset. It
// reads params_, for the render state defaults and the viewport, so params_ must be up to date
// first. The lost or operational condition and the list of tracked buffers are left alone.
void DeviceBase::ResetStates() {
  for (std::uint32_t s = 0; s < kRenderStateCount; ++s) {
    renderStates_[s] = DefaultRenderState(static_cast<D3DRENDERSTATETYPE>(s), params_);
  }
  for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
    for (std::uint32_t t = 0; t < kTextureStageStateCount; ++t) {
      stageStates_[stage][t] = DefaultTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(t));
    }
    textureTransforms_[stage] = Identity();
    // Dropping the bindings releases the device's share of each texture, and one that nobody else
    // holds is freed here.
    textures_[stage].reset();
  }
  world_ = view_ = projection_ = Identity();
  lights_.fill(D3DLIGHT8{});
  lightEnabled_.fill(false);
  material_ = {};
  viewport_ = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
  stream_.reset();
  streamStride_ = 0;
  indices_.reset();
  baseVertexIndex_ = 0;
  fvf_ = 0;
  inScene_ = false;
  // Everything was replaced without going through the setters, so every group has to be marked.
  dirty_ = kDirtyAll;
}

// Counts default-pool buffers that someone besides the device still holds. One that is only bound
// has two references, the binding and held, and is not counted; if the caller keeps a pointer as
// well there are three against own = 2, and it is.
int DeviceBase::LiveDefaultPoolBuffers() const {
  int live = 0;
  for (const auto& weak : defaultPool_) {
    const auto held = weak.lock();
    if (!held) continue;
    // References of our own bindings, and the one just taken, do not count.
    long own = 1;
    // The addresses compare equal because CreateVertexBuffer and CreateIndexBuffer register the
    // interface pointer, the same one the binding holds.
    if (stream_ && static_cast<const void*>(stream_.get()) == held.get()) ++own;
    if (indices_ && static_cast<const void*>(indices_.get()) == held.get()) ++own;
    if (held.use_count() > own) ++live;
  }
  return live;
}

// --- lifecycle
HRESULT DeviceBase::TestCooperativeLevel() {
  switch (condition_) {
    case DeviceCondition::kLost: return D3DERR_DEVICELOST;
    case DeviceCondition::kNotReset: return D3DERR_DEVICENOTRESET;
    case DeviceCondition::kOperational: break;
  }
  return D3D_OK;
}

// Needs the device to be operational or waiting for a reset; while it is still lost, nothing is
// tried. Callers must first release their default-pool buffers, and a refusal for that reason
// changes neither the condition nor the state.
HRESULT DeviceBase::Reset(D3DPRESENT_PARAMETERS& params) {
  if (WantsNotes()) Note("Reset(" + std::to_string(params.BackBufferWidth) + "x" +
                         std::to_string(params.BackBufferHeight) + (params.Windowed ? ", windowed)" : ", full screen)"));
  if (condition_ == DeviceCondition::kLost) return D3DERR_DEVICELOST;
  // Entries of destroyed buffers are dropped here, which keeps the list from growing across
  // resets.
  std::erase_if(defaultPool_, [](const std::weak_ptr<void>& w) { return w.expired(); });
  if (LiveDefaultPoolBuffers() > 0) return D3DERR_INVALIDCALL;
  // Works on a copy, so a failed attempt leaves both the caller's parameters and params_ as they
  // were. On success the copy goes back to the caller with any values ApplyPresentParameters
  // filled in.
  D3DPRESENT_PARAMETERS wanted = params;
  const HRESULT hr = ApplyPresentParameters(wanted);
  if (FAILED(hr)) {
    // As on Direct3D, a failed reset leaves the device waiting for one.
    condition_ = DeviceCondition::kNotReset;
    inScene_ = false;
    return hr;
  }
  params = wanted;
  // Must come before ResetStates, which sizes the viewport from params_: after a reset to 800x600
  // the viewport is 0, 0, 800, 600.
  params_ = wanted;
  ResetStates();
  condition_ = DeviceCondition::kOperational;
  return D3D_OK;
}

HRESULT DeviceBase::Present() {
  if (WantsNotes()) Note("Present");
  // A device waiting for a reset also answers D3DERR_DEVICELOST here; TestCooperativeLevel is the
  // call that tells the two apart.
  if (condition_ != DeviceCondition::kOperational) return D3DERR_DEVICELOST;
  if (inScene_) return D3DERR_INVALIDCALL;
  return DoPresent();
}

HRESULT DeviceBase::PresentAgain() {
  if (WantsNotes()) Note("PresentAgain");
  if (inScene_) return D3DERR_INVALIDCALL;
  return DoPresent();
}

HRESULT DeviceBase::GetDeviceCaps(D3DCAPS8& caps) const {
  caps = caps_;
  return D3D_OK;
}

HRESULT DeviceBase::GetDisplayMode(D3DDISPLAYMODE& mode) const {
  mode = mode_;
  // In full screen the display runs in the back buffer's mode, so size and format come from there.
  // The remaining fields, and all of them when windowed, are those given at construction.
  if (!params_.Windowed) {
    mode.Width = params_.BackBufferWidth;
    mode.Height = params_.BackBufferHeight;
    mode.Format = params_.BackBufferFormat;
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetBackBufferDesc(D3DSURFACE_DESC& desc) const {
  desc = {};
  desc.Format = params_.BackBufferFormat;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.MultiSampleType = params_.MultiSampleType;
  desc.Width = params_.BackBufferWidth;
  desc.Height = params_.BackBufferHeight;
  // Counts 4 bytes per pixel without looking at the format: 640x480 gives 1228800.
  desc.Size = desc.Width * desc.Height * 4;
  return D3D_OK;
}

HRESULT DeviceBase::GetPresentParameters(D3DPRESENT_PARAMETERS& params) const {
  params = params_;
  return D3D_OK;
}

// Losing focus takes the device away only in full screen. Regaining it does not restore drawing:
// the device moves to not reset, and a successful Reset must follow. The second branch does not
// look at the window mode, so it also ends a loss made by SimulateDeviceLost.
void DeviceBase::NotifyFocus(bool focused) {
  if (WantsNotes()) Note(focused ? "NotifyFocus(true)" : "NotifyFocus(false)");
  if (!focused) {
    if (!params_.Windowed && condition_ == DeviceCondition::kOperational) condition_ = DeviceCondition::kLost;
  } else if (condition_ == DeviceCondition::kLost) {
    condition_ = DeviceCondition::kNotReset;
  }
}

void DeviceBase::SimulateDeviceLost() {
  if (WantsNotes()) Note("SimulateDeviceLost");
  condition_ = DeviceCondition::kLost;
  // An open scene ends with the loss, so a later EndScene fails unless BeginScene is called again.
  inScene_ = false;
}

// Does the same as regaining focus, and has no effect unless the device is lost.
void DeviceBase::MarkResettable() {
  if (WantsNotes()) Note("MarkResettable");
  if (condition_ == DeviceCondition::kLost) condition_ = DeviceCondition::kNotReset;
}

// --- resources
HRESULT DeviceBase::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  TexturePtr& texture) {
  // Cleared before any check, so after a failure the caller never keeps an old texture.
  texture.reset();
  if (WantsNotes()) Note("CreateTexture(" + std::to_string(width) + "x" + std::to_string(height) + ")");
  if (width == 0 || height == 0 || width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight) {
    return D3DERR_INVALIDCALL;
  }
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) return D3DERR_INVALIDCALL;
  // Counts the levels down to 1x1, the longer side deciding: 256x64 takes 8 halvings, so 9 levels.
  // A request for 0, or for more than that, gets the full chain, and callers should read the real
  // number from GetLevelCount.
  UINT full = 1;
  for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
  const UINT count = (levels == 0 || levels > full) ? full : levels;
  return MakeTexture(width, height, count, format, pool, texture);
}

HRESULT DeviceBase::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBufferPtr& buffer) {
  buffer.reset();
  if (WantsNotes()) Note("CreateVertexBuffer(" + std::to_string(length) + ", " + Hex(fvf) + ")");
  if (length == 0) return D3DERR_INVALIDCALL;
  auto vb = std::make_shared<MemoryVertexBuffer>(length, usage, fvf, pool);
  // Converted to the interface before the type is erased, because a pointer to the concrete class
  // may have another address and LiveDefaultPoolBuffers compares addresses with the bound
  // interface pointer. The weak reference does not keep the buffer alive.
  if (pool == D3DPOOL_DEFAULT) defaultPool_.push_back(std::static_pointer_cast<void>(
      std::shared_ptr<IDirect3DVertexBuffer8>(vb)));
  buffer = std::move(vb);
  return D3D_OK;
}

HRESULT DeviceBase::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IndexBufferPtr& buffer) {
  buffer.reset();
  if (WantsNotes()) Note("CreateIndexBuffer(" + std::to_string(length) + ")");
  // Only 16-bit indices are accepted, since DrawIndexedPrimitive reads the bytes as uint16_t.
  if (length == 0 || format != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
  auto ib = std::make_shared<MemoryIndexBuffer>(length, usage, pool);
  // Registered through its interface for the same address comparison as vertex buffers.
  if (pool == D3DPOOL_DEFAULT) defaultPool_.push_back(std::static_pointer_cast<void>(
      std::shared_ptr<IDirect3DIndexBuffer8>(ib)));
  buffer = std::move(ib);
  return D3D_OK;
}

// --- frame
HRESULT DeviceBase::BeginScene() {
  if (WantsNotes()) Note("BeginScene");
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT DeviceBase::EndScene() {
  if (WantsNotes()) Note("EndScene");
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT DeviceBase::Clear(std::span<const D3DRECT> rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  if (WantsNotes()) Note("Clear(" + Hex(flags) + ", " + Hex(color) + ")");
  // Depth and stencil can be cleared only if the device was given a depth buffer. This is checked
  // before the condition, so the misuse is reported even while the device is lost.
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !params_.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
  // While the device is lost or not reset, a valid clear succeeds without doing anything.
  if (condition_ != DeviceCondition::kOperational) return D3D_OK;
  return DoClear(rects, flags, color, z, stencil);
}

// --- state
HRESULT DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
  if (WantsNotes()) Note("SetTransform(" + std::to_string(static_cast<unsigned>(state)) + ")");
  if (!ValidTransform(state)) return D3DERR_INVALIDCALL;
  if (state == D3DTS_WORLD) world_ = matrix;
  else if (state == D3DTS_VIEW) view_ = matrix;
  else if (state == D3DTS_PROJECTION) projection_ = matrix;
  else textureTransforms_[state - D3DTS_TEXTURE0] = matrix;
  // The view moves the lights too (they are given in world space).
  dirty_ |= state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7 ? kDirtyStages
            : state == D3DTS_VIEW                            ? kDirtyTransforms | kDirtyLights
                                                             : kDirtyTransforms;
  return D3D_OK;
}

HRESULT DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) const {
  if (!ValidTransform(state)) return D3DERR_INVALIDCALL;
  if (state == D3DTS_WORLD) matrix = world_;
  else if (state == D3DTS_VIEW) matrix = view_;
  else if (state == D3DTS_PROJECTION) matrix = projection_;
  else matrix = textureTransforms_[state - D3DTS_TEXTURE0];
  return D3D_OK;
}

HRESULT DeviceBase::SetViewport(const D3DVIEWPORT8& viewport) {
  if (WantsNotes()) Note("SetViewport");
  if (viewport.Width == 0 || viewport.Height == 0 || viewport.X + viewport.Width > params_.BackBufferWidth ||
      viewport.Y + viewport.Height > params_.BackBufferHeight || viewport.MinZ < 0 || viewport.MaxZ > 1) {
    return D3DERR_INVALIDCALL;
  }
  viewport_ = viewport;
  // The viewport is grouped with the transforms, so changing it marks no pipeline or stage state.
  dirty_ |= kDirtyTransforms;
  return D3D_OK;
}

HRESULT DeviceBase::GetViewport(D3DVIEWPORT8& viewport) const {
  viewport = viewport_;
  return D3D_OK;
}

HRESULT DeviceBase::SetMaterial(const D3DMATERIAL8& material) {
  if (WantsNotes()) Note("SetMaterial");
  material_ = material;
  // The material shares the lights' dirty bit, as both feed the lighting.
  dirty_ |= kDirtyLights;
  return D3D_OK;
}

HRESULT DeviceBase::GetMaterial(D3DMATERIAL8& material) const {
  material = material_;
  return D3D_OK;
}

HRESULT DeviceBase::SetLight(DWORD index, const D3DLIGHT8& light) {
  if (WantsNotes()) Note("SetLight(" + std::to_string(index) + ")");
  if (index >= kMaxLights) return D3DERR_INVALIDCALL;
  // A zeroed light has no valid type and is refused, so Type must be filled in even for a light
  // that stays disabled.
  if (light.Type < D3DLIGHT_POINT || light.Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  lights_[index] = light;
  dirty_ |= kDirtyLights;
  return D3D_OK;
}

HRESULT DeviceBase::GetLight(DWORD index, D3DLIGHT8& light) const {
  if (index >= kMaxLights) return D3DERR_INVALIDCALL;
  light = lights_[index];
  return D3D_OK;
}

HRESULT DeviceBase::LightEnable(DWORD index, bool enable) {
  if (WantsNotes()) Note("LightEnable(" + std::to_string(index) + (enable ? ", true)" : ", false)"));
  if (index >= kMaxLights) return D3DERR_INVALIDCALL;
  // Enabling is kept apart from the light's values: SetLight does not switch a light on, and
  // disabling one keeps its settings.
  lightEnabled_[index] = enable;
  dirty_ |= kDirtyLights;
  return D3D_OK;
}

HRESULT DeviceBase::GetLightEnable(DWORD index, bool& enable) const {
  if (index >= kMaxLights) return D3DERR_INVALIDCALL;
  enable = lightEnabled_[index];
  return D3D_OK;
}

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (WantsNotes()) Note("SetRenderState(" + RenderStateName(state) + ", " + std::to_string(value) + ")");
  if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  // Setting a value again marks nothing, so repeated state calls cause no further work.
  if (renderStates_[state] != value) {
    renderStates_[state] = value;
    // Lighting states feed the lights; the texture factor feeds the stages.
    dirty_ |= kDirtyPipeline | kDirtyLights | (state == D3DRS_TEXTUREFACTOR ? kDirtyStages : 0u);
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, DWORD& value) const {
  if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  value = renderStates_[state];
  return D3D_OK;
}

HRESULT DeviceBase::SetTexture(DWORD stage, TexturePtr texture) {
  if (WantsNotes()) Note("SetTexture(" + std::to_string(stage) + (texture ? ", texture)" : ", null)"));
  if (!ValidStage(stage)) return D3DERR_INVALIDCALL;
  // Compares pointers, not contents: binding the same texture again marks nothing, even if its
  // pixels were changed meanwhile. The binding shares ownership, so the caller may drop its own
  // pointer.
  if (textures_[stage] != texture) {
    textures_[stage] = std::move(texture);
    dirty_ |= kDirtyStages;
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetTexture(DWORD stage, TexturePtr& texture) const {
  if (!ValidStage(stage)) return D3DERR_INVALIDCALL;
  texture = textures_[stage];
  return D3D_OK;
}

HRESULT DeviceBase::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (WantsNotes()) {
    Note("SetTextureStageState(" + std::to_string(stage) + ", " + TextureStageStateName(type) + ", " +
         std::to_string(value) + ")");
  }
  if (!ValidStage(stage) || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
  if (stageStates_[stage][type] != value) {
    stageStates_[stage][type] = value;
    dirty_ |= kDirtyStages;
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD& value) const {
  if (!ValidStage(stage) || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
  value = stageStates_[stage][type];
  return D3D_OK;
}

// --- drawing
HRESULT DeviceBase::SetStreamSource(UINT stream, VertexBufferPtr buffer, UINT stride) {
  if (WantsNotes()) Note("SetStreamSource(" + std::to_string(stream) + ", " + std::to_string(stride) + ")");
  if (stream != 0) return D3DERR_INVALIDCALL;
  // The draw calls cast the stream to MemoryVertexBuffer without checking, so any other
  // implementation has to be stopped here. Null is accepted and unbinds the stream. The stride is
  // not tested until a draw, when the vertex format is known.
  if (buffer && !dynamic_cast<MemoryVertexBuffer*>(buffer.get())) return D3DERR_INVALIDCALL;
  stream_ = std::move(buffer);
  streamStride_ = stride;
  return D3D_OK;
}

HRESULT DeviceBase::GetStreamSource(UINT stream, VertexBufferPtr& buffer, UINT& stride) const {
  if (stream != 0) return D3DERR_INVALIDCALL;
  buffer = stream_;
  stride = streamStride_;
  return D3D_OK;
}

HRESULT DeviceBase::SetIndices(IndexBufferPtr buffer, UINT baseVertexIndex) {
  if (WantsNotes()) Note("SetIndices(" + std::to_string(baseVertexIndex) + ")");
  // Guards the unchecked cast in DrawIndexedPrimitive, as SetStreamSource does for vertices.
  if (buffer && !dynamic_cast<MemoryIndexBuffer*>(buffer.get())) return D3DERR_INVALIDCALL;
  indices_ = std::move(buffer);
  baseVertexIndex_ = baseVertexIndex;
  return D3D_OK;
}

HRESULT DeviceBase::SetVertexShader(DWORD fvf) {
  if (WantsNotes()) Note("SetVertexShader(" + Hex(fvf) + ")");
  // The parameter is a vertex format code, not a shader handle. Formats for which FvfStride gives
  // 0 are refused, leaving the previous one in force.
  if (FvfStride(fvf) == 0) return D3DERR_INVALIDCALL;
  fvf_ = fvf;
  return D3D_OK;
}

HRESULT DeviceBase::GetVertexShader(DWORD& fvf) const {
  fvf = fvf_;
  return D3D_OK;
}

// Callers finish their checks before coming here, so bad arguments fail even on a lost device,
// while valid draws then succeed without drawing.
HRESULT DeviceBase::Draw(const CheckedDraw& draw) {
  if (condition_ != DeviceCondition::kOperational) return D3D_OK;
  return DoDraw(draw);
}

HRESULT DeviceBase::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  if (WantsNotes()) Note("DrawPrimitive(" + std::to_string(type) + ", " + std::to_string(startVertex) + ", " +
                         std::to_string(primitiveCount) + ")");
  const UINT count = VertexCountFor(type, primitiveCount);
  if (count == 0 || !stream_ || fvf_ == 0 || streamStride_ < FvfStride(fvf_)) return D3DERR_INVALIDCALL;
  const auto bytes = static_cast<const MemoryVertexBuffer&>(*stream_).Bytes();
  // The last vertex needs only its format's bytes, not a whole stride. With start 2, count 3,
  // stride 32 and a 24-byte format, the end is 4 * 32 + 24 = 152. The sum is 64-bit so large
  // arguments cannot wrap, and count is known to be non-zero, so count - 1 cannot either.
  const std::uint64_t end = (std::uint64_t{startVertex} + count - 1) * streamStride_ + FvfStride(fvf_);
  if (end > bytes.size()) return D3DERR_INVALIDCALL;
  CheckedDraw draw;
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  draw.vertexCount = count;
  draw.fvf = fvf_;
  draw.stride = streamStride_;
  draw.vertices = bytes.data() + std::size_t{startVertex} * streamStride_;
  return Draw(draw);
}

HRESULT DeviceBase::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                         UINT primitiveCount) {
  if (WantsNotes()) Note("DrawIndexedPrimitive(" + std::to_string(type) + ", " + std::to_string(minIndex) + ", " +
                         std::to_string(numVertices) + ", " + std::to_string(startIndex) + ", " +
                         std::to_string(primitiveCount) + ")");
  const UINT count = VertexCountFor(type, primitiveCount);
  if (count == 0 || !stream_ || !indices_ || fvf_ == 0 || streamStride_ < FvfStride(fvf_)) return D3DERR_INVALIDCALL;
  const auto ib = static_cast<const MemoryIndexBuffer&>(*indices_).Bytes();
  // Each index takes 2 bytes: start 6 with 3 indices needs at least 18 bytes.
  if ((std::uint64_t{startIndex} + count) * 2 > ib.size()) return D3DERR_INVALIDCALL;
  const auto vb = static_cast<const MemoryVertexBuffer&>(*stream_).Bytes();
  const std::uint64_t stride = streamStride_;
  // Must precede the subtraction below, which is unsigned and would wrap if the base lay past the
  // end.
  if (std::uint64_t{baseVertexIndex_} * stride > vb.size()) return D3DERR_INVALIDCALL;
  // Adding stride - FvfStride lets the last vertex lack its padding. With 88 bytes, base 0, stride
  // 32 and a 24-byte format, (88 + 8) / 32 gives 3 vertices, the last ending at 64 + 24 = 88.
  const std::uint64_t available = (vb.size() - std::uint64_t{baseVertexIndex_} * stride + stride - FvfStride(fvf_)) /
                                  stride;  // vertices addressable from the base on
  const auto* indices = reinterpret_cast<const std::uint16_t*>(ib.data()) + startIndex;
  std::span<const std::uint16_t> used(indices, count);
  // The indices themselves are scanned, so the caller's minIndex and numVertices are not relied on
  // for the bounds.
  const std::uint16_t highest = *std::max_element(used.begin(), used.end());
  if (highest >= available) return D3DERR_INVALIDCALL;
  (void)minIndex;
  (void)numVertices;
  CheckedDraw draw;
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  // Covers every vertex from the base up to the highest one used: indices 4, 7, 5 give 8, although
  // only three are read.
  draw.vertexCount = static_cast<UINT>(highest) + 1;
  draw.fvf = fvf_;
  draw.stride = streamStride_;
  // Already moved to the base vertex, so the indices apply as they are and the base must not be
  // added again. Pointer and index span refer to the bound buffers' own memory and hold only for
  // this call.
  draw.vertices = vb.data() + std::size_t{baseVertexIndex_} * streamStride_;
  draw.indices = used;
  return Draw(draw);
}

// Draws from the caller's memory, which is read in place and need only last until the call
// returns. The vertex format must still have been set with SetVertexShader.
HRESULT DeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, std::span<const std::byte> vertices,
                                    UINT stride) {
  if (WantsNotes()) Note("DrawPrimitiveUP(" + std::to_string(type) + ", " + std::to_string(primitiveCount) + ")");
  const UINT count = VertexCountFor(type, primitiveCount);
  if (count == 0 || fvf_ == 0 || stride < FvfStride(fvf_)) return D3DERR_INVALIDCALL;
  if ((std::uint64_t{count} - 1) * stride + FvfStride(fvf_) > vertices.size()) return D3DERR_INVALIDCALL;
  CheckedDraw draw;
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  draw.vertexCount = count;
  draw.fvf = fvf_;
  draw.stride = stride;
  draw.vertices = vertices.data();
  const HRESULT hr = Draw(draw);
  // As in Direct3D, drawing from user memory unbinds stream 0, so SetStreamSource is needed before
  // the next buffered draw. This happens even if the draw failed or was skipped on a lost device,
  // but not when the arguments were refused above. The index buffer stays bound.
  stream_.reset();
  streamStride_ = 0;
  return hr;
}

}  // namespace platform
