// Frame cost of the OpenGL device at 1024 x 768: an empty frame (clear and
// present) and a frame with 500 sprites over a lit 20,000-triangle model.
// Needs a display (run under xvfb-run); skipped without one.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3dx_math.h"
#include "platform/d3dx_sprite.h"
#include "platform/gl_device.h"

namespace {

using namespace platform;

constexpr UINT kWidth = 1024, kHeight = 768;

// Copied byte for byte into the vertex buffer and drawn with sizeof(ModelVertex) as the stride, so
// the fields have to stay in the order that kFvfModelVertex describes.
struct ModelVertex {
  float x, y, z, nx, ny, nz;
  D3DCOLOR color;
  float u, v;
};

// One window, object and device for all benchmarks of the run.
struct Display {
  SDL_Window* window = nullptr;
  Direct3DPtr d3d;
  DevicePtr device;

  static Display* Get() {
    static std::unique_ptr<Display> display = [] {
      auto d = std::make_unique<Display>();
      const char* name = std::getenv("DISPLAY");
      if (!name || !*name || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::unique_ptr<Display>();
      d->window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (!d->window) return std::unique_ptr<Display>();
      d->d3d = CreateGlDirect3D(d->window);
      if (!d->d3d) return std::unique_ptr<Display>();
      D3DPRESENT_PARAMETERS pp;
      pp.Windowed = true;
      pp.BackBufferWidth = kWidth;
      pp.BackBufferHeight = kHeight;
      pp.EnableAutoDepthStencil = true;
      pp.AutoDepthStencilFormat = D3DFMT_D16;
      pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;  // the frame's cost, not the display's rate
      if (FAILED(d->d3d->CreateDevice(0, D3DDEVTYPE_HAL, d->window, D3DCREATE_HARDWARE_VERTEXPROCESSING, pp,
                                      d->device))) {
        return std::unique_ptr<Display>();
      }
      return d;
    }();
    return display.get();
  }
};

// Presents; the swap waits for the frame to be drawn.
void FinishFrame(IDirect3DDevice8& device) { device.Present(); }

void BM_EmptyFrame(benchmark::State& state) {
  Display* d = Display::Get();
  if (!d) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) {
    // The empty list of rectangles means the whole target; depth is reset to 1.0, the far end.
    d->device->Clear({}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    d->device->BeginScene();
    d->device->EndScene();
    FinishFrame(*d->device);
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sphere of 100 x 100 quads: 20,000 triangles.
std::vector<ModelVertex> Sphere(std::vector<std::uint16_t>& indices) {
  constexpr int kRings = 100, kSegments = 100;
  std::vector<ModelVertex> v;
  // The rows run from the top pole (theta 0, y = 1) to the bottom pole (theta pi, y = -1). Both
  // ends are included, giving 101 x 101 = 10,201 vertices; the seam column is stored twice because
  // its texture coordinate is 0 on one side and 1 on the other.
  for (int r = 0; r <= kRings; ++r) {
    const float theta = D3DX_PI * static_cast<float>(r) / kRings;
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = 2 * D3DX_PI * static_cast<float>(s) / kSegments;
      const D3DXVECTOR3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      // The unit vector n serves as the normal, and twice n as the position, so the radius is 2.
      v.push_back({n.x * 2, n.y * 2, n.z * 2, n.x, n.y, n.z, 0xFFFFFFFFu, static_cast<float>(s) / kSegments,
                   static_cast<float>(r) / kRings});
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // a + 101 is the same segment one ring further down. For r = 2 and s = 5, a is 207 and b is
      // 308, and the triangles are 207, 308, 208 and 208, 308, 309. The largest index, 10,200,
      // fits 16 bits.
      const auto a = static_cast<std::uint16_t>(r * (kSegments + 1) + s);
      const auto b = static_cast<std::uint16_t>(a + kSegments + 1);
      for (std::uint16_t i : {a, b, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 1), b,
                              static_cast<std::uint16_t>(b + 1)}) {
        indices.push_back(i);
      }
    }
  }
  return v;
}

void BM_SpritesAndLitModel(benchmark::State& state) {
  Display* d = Display::Get();
  if (!d) {
    state.SkipWithError("no display");
    return;
  }
  IDirect3DDevice8& dev = *d->device;
  std::vector<std::uint16_t> indices;
  const std::vector<ModelVertex> sphere = Sphere(indices);
  VertexBufferPtr vb;
  IndexBufferPtr ib;
  dev.CreateVertexBuffer(static_cast<UINT>(sphere.size() * sizeof(ModelVertex)), 0, kFvfModelVertex, D3DPOOL_MANAGED,
                         vb);
  dev.CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib);
  {
    // Both locks end with this block, before the first draw uses the buffers.
    BufferLock lv(*vb, 0, 0, 0);
    std::memcpy(lv.data().data(), sphere.data(), sphere.size() * sizeof(ModelVertex));
    BufferLock li(*ib, 0, 0, 0);
    std::memcpy(li.data().data(), indices.data(), indices.size() * 2);
  }
  TexturePtr tex;
  dev.CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex);
  {
    D3DLOCKED_RECT locked;
    tex->LockRect(0, locked, 0);
    // Sets all four channels of each pixel to 0xC0. One fill for all rows counts on a pitch of
    // exactly 64 * 4 = 256 bytes.
    std::memset(locked.pBits, 0xC0, 64 * 64 * 4);
    tex->UnlockRect(0);
  }
  SpritePtr sprite;
  D3DXCreateSprite(d->device, sprite);
  // The eye is 6 units from the centre of a sphere of radius 2, so the model lies between depths 4
  // and 8, well inside the near and far planes at 1 and 100.
  dev.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH({0, 0, -6}, {0, 0, 0}, {0, 1, 0}));
  dev.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(D3DX_PI / 4, 4.0f / 3.0f, 1, 100));
  D3DLIGHT8 light;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0.5f, -1, 1};
  dev.SetLight(0, light);
  dev.LightEnable(0, true);
  D3DMATERIAL8 material;
  material.Diffuse = material.Ambient = {1, 1, 1, 1};
  dev.SetMaterial(material);
  dev.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  dev.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  for (auto _ : state) {
    dev.Clear({}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    dev.BeginScene();
    // The model's state is bound again in each iteration, so that its draw does not depend on what
    // the sprite pass of the frame before left bound.
    dev.SetTexture(0, tex);
    dev.SetVertexShader(kFvfModelVertex);
    dev.SetStreamSource(0, vb, sizeof(ModelVertex));
    dev.SetIndices(ib, 0);
    dev.SetTransform(D3DTS_WORLD, D3DXMatrixIdentity());
    dev.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(sphere.size()), 0,
                             static_cast<UINT>(indices.size() / 3));
    sprite->Begin();
    for (int i = 0; i < state.range(0); ++i) {
      // 960 and 704 are the screen size less the 64-pixel sprite, so that each sprite lies fully
      // on the screen. For i = 26 the position is 962 % 960 = 2 and 1378 % 704 = 674.
      const D3DXVECTOR2 at{static_cast<float>((i * 37) % 960), static_cast<float>((i * 53) % 704)};
      sprite->Draw(tex, nullptr, nullptr, nullptr, 0, &at, 0xC0FFFFFFu);
    }
    sprite->End();
    dev.EndScene();
    FinishFrame(dev);
  }
  // The device is shared and outlives this function, so the buffers and the texture are unbound
  // before their local pointers go away.
  dev.SetStreamSource(0, nullptr, 0);
  dev.SetIndices(nullptr, 0);
  dev.SetTexture(0, nullptr);
}
// The run with 0 sprites gives the cost of the model alone; the difference between the two runs is
// the cost of 500 sprites.
BENCHMARK(BM_SpritesAndLitModel)->Arg(500)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
