// What both device backends share: the state a Direct3D 8 device keeps
// (render and texture-stage states, transforms, lights, material, bindings,
// viewport), its defaults after creation and reset, the lost / not-reset
// cycle, the tracking of default-pool buffers, and the checking of draw
// calls. A backend draws the checked calls and makes textures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/d3d8.h"

namespace platform {

// What both devices can do: the fixed-function pipeline the game uses, with
// the given texture size, texture stages and lights.
D3DCAPS8 FixedFunctionCaps(DWORD maxTextureSize, DWORD textureStages, DWORD lights);

// Vertex and index buffers live in memory on both backends.
class MemoryBuffer {
 public:
  MemoryBuffer(UINT length, DWORD usage, D3DPOOL pool) : data_(length), usage_(usage), pool_(pool) {}
  HRESULT LockBytes(UINT offset, UINT size, std::span<std::byte>& out);
  std::span<const std::byte> Bytes() const { return data_; }
  DWORD Usage() const { return usage_; }
  D3DPOOL Pool() const { return pool_; }

 private:
  std::vector<std::byte> data_;
  DWORD usage_;
  D3DPOOL pool_;
};

class MemoryVertexBuffer final : public IDirect3DVertexBuffer8, public MemoryBuffer {
 public:
  MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool) : MemoryBuffer(length, usage, pool), fvf_(fvf) {}
  HRESULT Lock(UINT offset, UINT size, std::span<std::byte>& data, DWORD flags) override;
  HRESULT Unlock() override { return D3D_OK; }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC& desc) const override;

 private:
  DWORD fvf_;
};

class MemoryIndexBuffer final : public IDirect3DIndexBuffer8, public MemoryBuffer {
 public:
  using MemoryBuffer::MemoryBuffer;
  HRESULT Lock(UINT offset, UINT size, std::span<std::byte>& data, DWORD flags) override;
  HRESULT Unlock() override { return D3D_OK; }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC& desc) const override;
};

// How long a MemoryTexture keeps a level's bytes: for good (the recording
// backend, whose tests read them back), or only until the level has been
// handed over at its unlock (a backend that keeps its own copy, as OpenGL
// does: a second copy of every picture would only cost memory).
enum class LevelBytesKept { kAlways, kUntilUnlocked };

// A texture whose levels live in memory while they are written. Kept levels
// start zero-filled; the others get their bytes, zero-filled, when they are
// locked (every writer fills whole levels), and a backend that keeps its own
// copy starts with undefined content, as a new Direct3D texture does.
class MemoryTexture : public IDirect3DTexture8 {
 public:
  MemoryTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool,
                LevelBytesKept kept = LevelBytesKept::kUntilUnlocked);
  DWORD GetLevelCount() const override { return static_cast<DWORD>(levels_.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC& desc) const override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT& locked, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  // Level bytes (B, G, R, A per pixel), rows top first; empty once let go.
  std::span<const std::byte> LevelBytes(UINT level) const { return levels_.at(level).bytes; }

 protected:
  // Called when a locked level is unlocked.
  virtual void LevelChanged(UINT level) { (void)level; }

 private:
  struct Level {
    UINT width, height;
    std::vector<std::byte> bytes;
    bool locked = false;
    std::size_t Size() const { return std::size_t{width} * height * 4; }
  };
  std::vector<Level> levels_;
  D3DFORMAT format_;
  D3DPOOL pool_;
  LevelBytesKept kept_;
};

// A draw call that passed the checks: the vertices start at the first one
// used (base vertex applied), indices are relative to it.
struct CheckedDraw {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitiveCount = 0;
  UINT vertexCount = 0;  // vertices to draw (non-indexed) or addressable (indexed)
  DWORD fvf = 0;
  UINT stride = 0;
  const std::byte* vertices = nullptr;
  std::span<const std::uint16_t> indices;  // empty for non-indexed draws
};

enum class DeviceCondition { kOperational, kLost, kNotReset };

class DeviceBase : public IDirect3DDevice8 {
 public:
  DeviceBase(UINT adapter, const D3DCAPS8& caps, const D3DDISPLAYMODE& mode, const D3DPRESENT_PARAMETERS& params);

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS& params) override;
  HRESULT Present() override;
  HRESULT PresentAgain() override;
  HRESULT GetDeviceCaps(D3DCAPS8& caps) const override;
  HRESULT GetDisplayMode(D3DDISPLAYMODE& mode) const override;
  HRESULT GetBackBufferDesc(D3DSURFACE_DESC& desc) const override;
  HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS& params) const override;
  void NotifyFocus(bool focused) override;
  void SimulateDeviceLost() override;
  void MarkResettable() override;

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        TexturePtr& texture) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBufferPtr& buffer) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IndexBufferPtr& buffer) override;

  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(std::span<const D3DRECT> rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) const override;
  HRESULT SetViewport(const D3DVIEWPORT8& viewport) override;
  HRESULT GetViewport(D3DVIEWPORT8& viewport) const override;
  HRESULT SetMaterial(const D3DMATERIAL8& material) override;
  HRESULT GetMaterial(D3DMATERIAL8& material) const override;
  HRESULT SetLight(DWORD index, const D3DLIGHT8& light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT8& light) const override;
  HRESULT LightEnable(DWORD index, bool enable) override;
  HRESULT GetLightEnable(DWORD index, bool& enable) const override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD& value) const override;
  HRESULT SetTexture(DWORD stage, TexturePtr texture) override;
  HRESULT GetTexture(DWORD stage, TexturePtr& texture) const override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD& value) const override;

  HRESULT SetStreamSource(UINT stream, VertexBufferPtr buffer, UINT stride) override;
  HRESULT GetStreamSource(UINT stream, VertexBufferPtr& buffer, UINT& stride) const override;
  HRESULT SetIndices(IndexBufferPtr buffer, UINT baseVertexIndex) override;
  HRESULT SetVertexShader(DWORD fvf) override;
  HRESULT GetVertexShader(DWORD& fvf) const override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                               UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, std::span<const std::byte> vertices,
                          UINT stride) override;

  DeviceCondition Condition() const { return condition_; }
  bool InScene() const { return inScene_; }
  // Default-pool buffers still held outside the device.
  int LiveDefaultPoolBuffers() const;

 protected:
  static constexpr DWORD kMaxLights = 8;

  // Backend hooks. ApplyPresentParameters runs at Reset before the states
  // return to their defaults; params may be completed (a zero size becomes
  // the window's).
  virtual HRESULT ApplyPresentParameters(D3DPRESENT_PARAMETERS& params) = 0;
  virtual HRESULT MakeTexture(UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool,
                              TexturePtr& texture) = 0;
  virtual HRESULT DoPresent() = 0;
  virtual HRESULT DoClear(std::span<const D3DRECT> rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
  virtual HRESULT DoDraw(const CheckedDraw& draw) = 0;
  // Called for every call that reaches the device, after its checks (the
  // recording backend keeps them).
  virtual void Note(const std::string& call) { (void)call; }
  virtual bool WantsNotes() const { return false; }

  DWORD RenderState(D3DRENDERSTATETYPE state) const { return renderStates_[state]; }
  DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const { return stageStates_[stage][type]; }
  const D3DMATRIX& World() const { return world_; }
  const D3DMATRIX& View() const { return view_; }
  const D3DMATRIX& Projection() const { return projection_; }
  const D3DMATRIX& TextureTransform(DWORD stage) const { return textureTransforms_[stage]; }
  const D3DLIGHT8& Light(DWORD index) const { return lights_[index]; }
  bool LightOn(DWORD index) const { return lightEnabled_[index]; }
  const D3DMATERIAL8& Material() const { return material_; }
  const D3DVIEWPORT8& Viewport() const { return viewport_; }
  const TexturePtr& BoundTexture(DWORD stage) const { return textures_[stage]; }
  const D3DPRESENT_PARAMETERS& Params() const { return params_; }
  UINT Adapter() const { return adapter_; }

  // Puts every state back to Direct3D's defaults for the current parameters.
  void ResetStates();

  // Which groups of state changed since the backend last took them.
  enum DirtyBits : std::uint32_t {
    kDirtyPipeline = 1,     // render states
    kDirtyStages = 2,       // texture-stage states, textures, texture transforms
    kDirtyTransforms = 4,   // world, view, projection, viewport
    kDirtyLights = 8,       // lights, material
    kDirtyAll = 15,
  };
  std::uint32_t TakeDirty() { return std::exchange(dirty_, 0u); }
  void MarkDirty(std::uint32_t bits) { dirty_ |= bits; }

 private:
  HRESULT Draw(const CheckedDraw& draw);

  UINT adapter_;
  D3DCAPS8 caps_;
  D3DDISPLAYMODE mode_;
  D3DPRESENT_PARAMETERS params_;
  DeviceCondition condition_ = DeviceCondition::kOperational;
  bool inScene_ = false;

  std::array<DWORD, kRenderStateCount> renderStates_{};
  std::array<std::array<DWORD, kTextureStageStateCount>, kMaxTextureStages> stageStates_{};
  D3DMATRIX world_{}, view_{}, projection_{};
  std::array<D3DMATRIX, kMaxTextureStages> textureTransforms_{};
  std::array<D3DLIGHT8, kMaxLights> lights_{};
  std::array<bool, kMaxLights> lightEnabled_{};
  D3DMATERIAL8 material_{};
  D3DVIEWPORT8 viewport_{};
  std::array<TexturePtr, kMaxTextureStages> textures_{};
  VertexBufferPtr stream_;
  UINT streamStride_ = 0;
  IndexBufferPtr indices_;
  UINT baseVertexIndex_ = 0;
  DWORD fvf_ = 0;

  std::vector<std::weak_ptr<void>> defaultPool_;
  std::uint32_t dirty_ = kDirtyAll;
};

}  // namespace platform
