// Reading and building 3DS scenes, and picking against a model.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/u_kw3dsloader.h"
#include "engine/u_kwmodel.h"
#include "platform/recording_device.h"
#include "tools/lib/writer3ds.h"

namespace {

// Keeps the recording device and the host values together. A benchmark declares it before its
// models, so that the host they are given outlives them. Members are destroyed in reverse order,
// so host lets go of the device before d3d goes.
struct BenchDevice {
  BenchDevice() { host.Device = d3d.CreateWindowedDevice(64, 64); }
  platform::RecordingDirect3D d3d;
  engine::TModelHostValues host;
};

// objects cylinders of 2 x segments side triangles plus caps, side by side.
tools::Scene Cylinders(int objects, int segments) {
  tools::Scene scene;
  scene.materials = {{"M", {200, 200, 200}, ""}};
  for (int i = 0; i < objects; ++i) {
    tools::SceneObject o;
    o.name = "C" + std::to_string(i);
    o.mesh = tools::Cylinder({0, 0, 0}, {0, 10, 0}, 1, segments, true);
    o.material = "M";
    // The mesh is the same for each object; the position key alone moves object i to x = 3 * i, so
    // the tenth stands at x = 27. BM_Pick5000Triangles aims its ray by this.
    o.positionKeys = {{0, {3.0f * static_cast<float>(i), 0, 0}}};
    scene.objects.push_back(std::move(o));
  }
  return scene;
}

// About 2.4 MiB of scene data: 40 objects of 512 segments.
void BM_LoadAndBuildPerMiB(benchmark::State& state) {
  // The file image is written once, before the loop, so that only reading and building are timed.
  const platform::Bytes bytes = tools::Write3DS(Cylinders(40, 512));
  BenchDevice device;
  for (auto _ : state) {
    engine::TKWModel model(device.host);
    if (platform::FAILED(model.LoadFromStream(bytes, false))) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(model.Objects.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
  state.counters["MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_LoadAndBuildPerMiB)->Unit(benchmark::kMillisecond);

// Reads the same bytes as BM_LoadAndBuildPerMiB but makes no model, so the difference between the
// two is the cost of building.
void BM_ReadOnlyPerMiB(benchmark::State& state) {
  const platform::Bytes bytes = tools::Write3DS(Cylinders(40, 512));
  for (auto _ : state) {
    engine::T3DModel scene;
    engine::T3DSLoader loader;
    if (!loader.Load(bytes, scene)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(scene.Objects.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadOnlyPerMiB)->Unit(benchmark::kMillisecond);

// About 1.1 MiB of 40,000 named objects and as many keyframer nodes, none
// naming an object: each node looks its name up among all objects.
void BM_ReadManyNodes(benchmark::State& state) {
  // The file is put together from the inside out, because a chunk's header holds the size of its
  // content, which has to be complete first.
  platform::Bytes editor;
  // Both number writers put the low byte first, as the 3DS format wants it.
  const auto u16 = [](platform::Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto u32 = [](platform::Bytes& b, std::size_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const auto chunk = [&](platform::Bytes& out, unsigned chunkId, const platform::Bytes& content) {
    u16(out, chunkId);
    // The stored size counts the header too, 2 bytes of id and 4 of size: a content of 4 bytes is
    // stored as 10.
    u32(out, content.size() + 6);
    out.insert(out.end(), content.begin(), content.end());
  };
  chunk(editor, engine::chunk3ds::kMeshVersion, {3, 0, 0, 0});
  platform::Bytes keyframer;
  for (int i = 0; i < 40000; ++i) {
    // The objects are all named A and the nodes all B, so that no search by name can end early
    // with a match. One object takes 8 bytes and one node 20, so 40,000 pairs make 1,120,000
    // bytes.
    chunk(editor, engine::chunk3ds::kObject, {'A', 0});
    platform::Bytes node;
    chunk(node, engine::chunk3ds::kNodeHeader, {'B', 0, 0, 0, 0, 0, 0xFF, 0xFF});
    chunk(keyframer, engine::chunk3ds::kObjectNode, node);
  }
  platform::Bytes content;
  chunk(content, engine::chunk3ds::kEditor, editor);
  chunk(content, engine::chunk3ds::kKeyframer, keyframer);
  platform::Bytes bytes;
  chunk(bytes, engine::chunk3ds::kMain, content);
  for (auto _ : state) {
    engine::T3DModel scene;
    engine::T3DSLoader loader;
    if (!loader.Load(bytes, scene)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(scene.Objects.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadManyNodes)->Unit(benchmark::kMillisecond);

// 5,000 triangles: 10 cylinders of 125 segments (2 x 125 side + 2 x 125 cap
// triangles each). A ray that misses tests them all; a ray at the last
// object tests nearly all.
void BM_Pick5000Triangles(benchmark::State& state) {
  BenchDevice device;
  engine::TKWModel model(device.host);
  if (platform::FAILED(model.LoadFromStream(tools::Write3DS(Cylinders(10, 125)), false))) {
    state.SkipWithError("load failed");
    return;
  }
  // The count is taken from the built model and reported, so a change in the mesh generator shows
  // up as a number other than 5,000.
  int triangles = 0;
  for (const auto& o : model.Objects) triangles += o->IndexCount / 3;
  const bool hitLast = state.range(0) != 0;
  // The cylinders reach from y = 0 to y = 10. The first ray goes through the last one at x = 27,
  // halfway up; the second passes at y = 50, above them all.
  const engine::TPickRay ray = hitLast ? engine::TPickRay{{27, 5, -20}, {0, 0, 1}} : engine::TPickRay{{0, 50, -20}, {0, 0, 1}};
  engine::TPickHit hit;
  for (auto _ : state) benchmark::DoNotOptimize(model.Pick(true, ray, -1, &hit));
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_Pick5000Triangles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
