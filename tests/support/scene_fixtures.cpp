/*
 * Writes tiny scrambled assets and later recognises the meshes among them by a number hidden in
 * their geometry. The id goes into the x coordinate of a marker triangle, passes through the 3DS
 * file and the loader, and is read back either from a loaded model or from the vertices of a
 * recorded draw. This relies on x reaching those vertices unscaled and unmoved. Writer and both
 * readers share kMeshMarker and must change together.
 */
#include "tests/support/scene_fixtures.h"

#include <algorithm>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_kwmodel.h"
#include "game/u_MachineAssets.h"
#include "game/u_SceneHelpers.h"
#include "tests/support/play_harness.h"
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
  // Id 77 puts the marker at x = 1077. The square has to stay below x = 999.5, or the readers
  // would take one of its corners for the marker.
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

void WriteSound(std::string_view gamePath, int samples) {
  engine::SaveScrambledFile(gamePath, PlayHarness::TinyWave(samples));
}

void WriteMachineAssets(std::string_view machine, bool lever) {
  const std::string m(machine);
  for (const char* quality : {"", ".LOW"}) {
    const std::string t = "TEXTURES\\" + m + quality + "\\";
    for (const char* f : {"SCHEIBEN.R7G", "LICHTER.R7G", "RLICHTER.R7G", "BACK.R7G", "SPHERE.R7G"}) {
      WritePicture(t + f, 4, 4);
    }
    if (lever) {
      for (const char* f : {"GLAS.R7G", "ROOM.R7G", "SPHERE2.R7G"}) WritePicture(t + f, 4, 4);
    } else {
      WritePicture(t + "GLAS.R7P", 4, 4);
      WritePicture(t + "RLichtRn.R7P", 4, 4);
    }
  }
  for (std::size_t slot = 0; slot < game::kMachineModelCount; ++slot) {
    const char* name = lever ? kLeverMeshNames[slot] : kDiscMeshNames[slot];
    if (name == nullptr) continue;
    // Slot 16 gets a square 2 wide and slot 7 one 4 wide; the other slots get 10.
    const float half = slot == 16 ? 1.0f : slot == 7 ? 2.0f : 5.0f;
    WriteMarkedMesh("MESHES\\" + m + "\\" + name + ".R7M", FixtureMeshId(lever, slot), half);
  }
  // The tables' slots 0 to 22 give ids 0 to 22 or 100 to 122, so 77 cannot be mistaken for a
  // machine's own mesh. A second call for another machine just writes this file again.
  WriteMarkedMesh("MESHES\\WAND.R7M", 77);
  WriteSound("SOUNDS\\X\\0.R7V", 10);
}

int SlotMeshId(std::size_t slot) {
  const engine::TKWModel* m = game::SlotModel(slot);
  if (m == nullptr) return -1;
  for (const auto& o : m->Objects) {
    for (const auto& v : o->Vertices) {
      // Adding 0.5 before the cut rounds to the nearest id: both 1107 and the far corner at
      // 1107.01 give 107. The threshold half a unit below the marker lets id 0 survive a small
      // rounding error.
      if (v.X >= kMeshMarker - 0.5f) return static_cast<int>(v.X - kMeshMarker + 0.5f);
    }
  }
  // Also reached when a loaded model has no marker vertex, so -1 alone does not prove that the
  // slot is empty.
  return -1;
}

int DrawMeshId(const platform::DrawRecord& draw) {
  // The vertex size tells model draws from others; without this check the bytes of another layout
  // would be read as model vertices.
  if (draw.stride != sizeof(engine::TModelVertex)) return -1;
  const std::size_t n = draw.vertices.size() / draw.stride;
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = draw.Vertex<engine::TModelVertex>(i);
    if (v.X >= kMeshMarker - 0.5f) return static_cast<int>(v.X - kMeshMarker + 0.5f);
  }
  return -1;
}

}  // namespace testsupport
