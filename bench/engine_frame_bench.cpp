// Frame costs through the engine object (its frame step, clear, scene and
// present) on the OpenGL device at 1024 x 768, under Xvfb with llvmpipe: an
// empty frame, and a frame with 500 sprites over a lit model of 20,000
// triangles. Without a display the benchmarks report that they were skipped.
// The wall time is the time of one frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/kw_engine.h"
#include "platform/d3dx_math.h"
#include "platform/message_box.h"

using namespace engine;
using namespace platform;

namespace {

// Returns null after marking the benchmark as skipped when Init fails, so a caller has to test the
// result before it touches the engine or Camera.
std::unique_ptr<TKWEngine> StartEngine(benchmark::State& state) {
  SetMessageBoxInteractive(false);
  auto e = std::make_unique<TKWEngine>();
  e->ScreenWidth = 1024;
  e->ScreenHeight = 768;
  e->WindowLeft = 0;
  e->WindowTop = 0;
  if (e->Init() != S_OK) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return nullptr;
  }
  return e;
}

void BM_EngineEmptyFrame(benchmark::State& state) {
  auto e = StartEngine(state);
  if (!e) return;
  for (auto _ : state) e->Render3DEnvironment();
  // Camera is not owned by the local engine pointer, so it is reset by hand, after the engine, and
  // does not stay behind for the next benchmark.
  e.reset();
  Camera.reset();
}
BENCHMARK(BM_EngineEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The field order has to match kFvfModelVertex: position, normal, colour, then one texture
// coordinate pair.
struct ModelVertex {
  float x, y, z, nx, ny, nz;
  D3DCOLOR color;
  float u, v;
};
// Eight floats and a 4-byte colour make 36 bytes. Padding would break both the raw copy into the
// vertex buffer and the stride given to SetStreamSource.
static_assert(sizeof(ModelVertex) == 36);

// A sphere of stacks x slices quads, two triangles each.
void MakeSphere(IDirect3DDevice8& device, int stacks, int slices, VertexBufferPtr& vb, IndexBufferPtr& ib,
                UINT& vertexCount, UINT& triangles) {
  std::vector<ModelVertex> v;
  // Both loops include their upper end, so the last column repeats the first at the seam: 100 x
  // 100 quads need 101 x 101 = 10,201 vertices. The indices are 16 bits wide, so a grid may have
  // at most 65,536.
  for (int i = 0; i <= stacks; ++i) {
    const float phi = D3DX_PI * static_cast<float>(i) / static_cast<float>(stacks);
    for (int j = 0; j <= slices; ++j) {
      const float th = 2 * D3DX_PI * static_cast<float>(j) / static_cast<float>(slices);
      // A point on the unit sphere is also its own normal; only the position is scaled, to radius
      // 200.
      const float x = std::sin(phi) * std::cos(th), y = std::cos(phi), z = std::sin(phi) * std::sin(th);
      v.push_back({x * 200, y * 200, z * 200, x, y, z, 0xFFFFFFFF, 0, 0});
    }
  }
  std::vector<std::uint16_t> idx;
  for (int i = 0; i < stacks; ++i) {
    for (int j = 0; j < slices; ++j) {
      // a is a corner of the quad and b the vertex below it, one row of slices + 1 further on.
      // With 100 slices, i = 1 and j = 2 give a = 103 and b = 204, so the triangles are 103, 104,
      // 204 and 204, 104, 205.
      const auto a = static_cast<std::uint16_t>(i * (slices + 1) + j);
      const auto b = static_cast<std::uint16_t>(a + slices + 1);
      idx.insert(idx.end(), {a, static_cast<std::uint16_t>(a + 1), b, b, static_cast<std::uint16_t>(a + 1),
                             static_cast<std::uint16_t>(b + 1)});
    }
  }
  device.CreateVertexBuffer(static_cast<UINT>(v.size() * sizeof(ModelVertex)), D3DUSAGE_WRITEONLY, kFvfModelVertex,
                            D3DPOOL_MANAGED, vb);
  device.CreateIndexBuffer(static_cast<UINT>(idx.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                           ib);
  {
    // Each lock has its own block, so that it ends before the buffer is drawn from.
    BufferLock lock(*vb, 0, 0, 0);
    if (lock.ok()) std::memcpy(lock.data().data(), v.data(), v.size() * sizeof(ModelVertex));
  }
  {
    BufferLock lock(*ib, 0, 0, 0);
    if (lock.ok()) std::memcpy(lock.data().data(), idx.data(), idx.size() * 2);
  }
  vertexCount = static_cast<UINT>(v.size());
  triangles = static_cast<UINT>(idx.size() / 3);
}

void BM_EngineSpritesAndModelFrame(benchmark::State& state) {
  auto e = StartEngine(state);
  if (!e) return;
  VertexBufferPtr vb;
  IndexBufferPtr ib;
  UINT vertexCount = 0, triangles = 0;
  MakeSphere(*e->Device, 100, 100, vb, ib, vertexCount, triangles);  // 20,000 triangles
  std::vector<std::uint8_t> white(16 * 16 * 4, 255);
  TKWTexture tex;
  TexturePtr t;
  e->Device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t);
  tex.Texture = t;
  tex.Width = tex.Height = 16;
  Camera->Eye = {0, 0, -600};
  Camera->LookAt = {0, 0, 0};
  Camera->UpdateView();
  e->SetDirectionalLight({1, 1, 1, 0}, {0.2f, 0.2f, 0.2f, 0}, {}, {0.3f, -0.5f, 1}, 0, 0);
  // The callback refers to the buffers, the texture and the counts by reference. These locals have
  // to live as long as the engine can call it, which is why the engine is reset before the
  // function returns.
  e->OnRender = [&] {
    e->SetLighting(true);
    SetMaterialColor(200, 180, 160, 255);
    e->SetWorldMatrix(D3DXMatrixIdentity());
    e->Device->SetStreamSource(0, vb, sizeof(ModelVertex));
    e->Device->SetIndices(ib, 0);
    e->Device->SetVertexShader(kFvfModelVertex);
    e->Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount, 0, triangles);
    e->Sprites->BeginDraw();
    for (int i = 0; i < 500; ++i) {
      // The positions are a fixed pattern, so that each frame draws the same picture: i = 30 gives
      // x = 1110 % 1000 = 110 and y = 1590 % 740 = 110.
      e->Sprites->DrawScaled(static_cast<std::uint16_t>((i * 37) % 1000), static_cast<std::uint16_t>((i * 53) % 740),
                             2, 2, tex, true, 0x80FFFFFF);
    }
    e->Sprites->EndDraw();
  };
  for (auto _ : state) e->Render3DEnvironment();
  state.counters["triangles"] = triangles;
  e.reset();
  Camera.reset();
}
BENCHMARK(BM_EngineSpritesAndModelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
