#include "tests/support/scene_fixtures.h"

#include <algorithm>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_kwmodel.h"
#include "game/u_SceneHelpers.h"
#include "tests/support/png_writer.h"

namespace testsupport {

void WritePicture(std::string_view gamePath, int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 255);
  const auto png = EncodePng(width, height, rgba);
  std::vector<std::uint8_t> bytes(png.size());
  std::transform(png.begin(), png.end(), bytes.begin(), [](std::byte b) { return static_cast<std::uint8_t>(b); });
  engine::SaveScrambledFile(gamePath, bytes);
}

tools::Scene MarkedScene(int id, float half) {
  tools::Mesh mesh = tools::Quad({-half, -half, 0}, {2 * half, 0, 0}, {0, 2 * half, 0});
  const float x = kMeshMarker + static_cast<float>(id);
  tools::Mesh marker;
  marker.positions = {{x, 0, 0}, {x, 0.01f, 0}, {x + 0.01f, 0, 0}};
  marker.uvs = {{0, 0}, {0, 0}, {0, 0}};
  marker.faces = {{0, 1, 2}};
  mesh.Append(marker);
  tools::Scene scene;
  tools::SceneObject object;
  object.name = "PART";
  object.mesh = mesh;
  scene.objects.push_back(object);
  return scene;
}

void WriteMarkedMesh(std::string_view gamePath, int id, float half) {
  const auto bytes = tools::Write3DS(MarkedScene(id, half));
  engine::SaveScrambledFile(gamePath, bytes);
}

std::string TinyWave(int samples) {
  const auto data = static_cast<std::uint32_t>(samples) * 2;
  std::string w;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    w.push_back(static_cast<char>(v));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  u32(36 + data);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  w += "data";
  u32(data);
  w.append(data, '\0');
  return w;
}

void WriteSound(std::string_view gamePath, int samples) {
  const std::string w = TinyWave(samples);
  engine::SaveScrambledFile(gamePath, platform::AsBytes(w));
}

int SlotMeshId(std::size_t slot) {
  const engine::TKWModel* m = game::SlotModel(slot);
  if (m == nullptr) return -1;
  for (const auto& o : m->Objects) {
    for (const auto& v : o->Vertices) {
      if (v.X >= kMeshMarker - 0.5f) return static_cast<int>(v.X - kMeshMarker + 0.5f);
    }
  }
  return -1;
}

int DrawMeshId(const platform::DrawRecord& draw) {
  if (draw.stride != sizeof(engine::TModelVertex)) return -1;
  const std::size_t n = draw.vertices.size() / draw.stride;
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = draw.Vertex<engine::TModelVertex>(i);
    if (v.X >= kMeshMarker - 0.5f) return static_cast<int>(v.X - kMeshMarker + 0.5f);
  }
  return -1;
}

void WriteMachineAssets(std::string_view m) {
  const std::string t = "TEXTURES\\" + std::string(m) + "\\";
  for (const char* f : {"SCHEIBEN.R7G", "GLAS.R7G", "GLAS.R7P", "LICHTER.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"})
    WritePicture(t + f, 4, 4);
  int id = 0;
  for (const char* mesh : {"AUTOMAT", "CASHOUT", "ENDNUDGE", "RISKINFO", "TASTER", "RISIKO", "SCHEIBE", "HEBEL",
                           "GELDFACH", "EINWURF", "RUCKWAND", "WALZE", "ZRISIKO", "ZRISKRN", "ZGOLD", "SPWALZE", "ELPF",
                           "MUNZAEIN", "NUDGEUP", "NUDGEDN", "NUDGE", "Z9", "Z2", "Z100"})
    WriteMarkedMesh("MESHES\\" + std::string(m) + "\\" + mesh + ".R7M", ++id);
  WriteMarkedMesh("MESHES\\WAND.R7M", 99);
}

}  // namespace testsupport
