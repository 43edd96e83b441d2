// Writes 3DS scenes for the data set, and the meshes the machines are made of.
//
// Scenes are described in the game's own coordinates (left-handed, Y up,
// triangles clockwise as seen from their front, texture v running down the
// picture); the writer converts to the file's conventions: vectors as
// (x, z, y), corners reversed, v as 1 - v, rotation keys relative to the key
// before. The chunks come in the order the game's reader needs and that
// ordinary 3DS readers accept: the version, the editor chunk opened by its
// mesh version, the materials, the objects, then the keyframer with one node
// per object (its parent by index) and at least one key in every track.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx_math.h"
#include "platform/files.h"
#include "tools/lib/datagen.h"

namespace tools {

using platform::D3DXQUATERNION;
using platform::D3DXVECTOR2;
using platform::D3DXVECTOR3;

// A triangle mesh in object space.
struct Mesh {
  std::vector<D3DXVECTOR3> positions;
  std::vector<D3DXVECTOR2> uvs;  // one per position (u right, v down the picture)
  std::vector<std::array<std::uint16_t, 3>> faces;  // clockwise seen from the front

  // Appends other, its indices shifted.
  void Append(const Mesh& other);
  // Every position moved by offset.
  Mesh Translated(const D3DXVECTOR3& offset) const;
};

struct SceneMaterial {
  std::string name;
  std::array<std::uint8_t, 3> color{255, 255, 255};
  std::string mapName;  // texture-map file name, empty for none
};

struct VectorKey {
  std::uint16_t frame = 0;
  D3DXVECTOR3 value;
};

// The absolute orientation at a frame; the writer stores the rotation from
// the key before.
struct OrientationKey {
  std::uint16_t frame = 0;
  D3DXQUATERNION orientation;
};

struct SceneObject {
  std::string name;
  int parent = -1;  // an earlier object: the previous one or one of its ancestors
  Mesh mesh;        // around the object's origin (its hinge or centre)
  std::string material;  // empty for none
  // The pose in the parent's space; an empty track gets one key at frame 0
  // (position 0, no rotation, scale 1).
  std::vector<VectorKey> positionKeys;
  std::vector<OrientationKey> rotationKeys;
  std::vector<VectorKey> scaleKeys;
};

struct Scene {
  std::vector<SceneMaterial> materials;
  std::vector<SceneObject> objects;
  std::uint32_t startFrame = 0;
  std::uint32_t endFrame = 100;
};

// The 3DS bytes of the scene. GameError for a scene the reader could not
// take back: a parent that is not an earlier object in depth-first order,
// more than 65535 vertices, faces or keys, an index beyond the vertices, a
// name longer than 254 characters, keys whose frames do not increase.
platform::Bytes Write3DS(const Scene& scene);
// Writes the scene as a scrambled mesh file of the data set ("MESHES\\STAR\\HEBEL.R7M").
void WriteMeshFile(const BuildContext& ctx, std::string_view gamePath, const Scene& scene);

// ---------------------------------------------------------------- primitives

// A box with flat faces (each face its own four vertices, u and v across it).
Mesh Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);
// The same box seen from inside (a room).
Mesh RoomBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);
// A quad from corner along right and up, its front facing up x right (the
// viewer for whom right points right and up points up); uv (0,0) at the top
// left.
Mesh Quad(const D3DXVECTOR3& corner, const D3DXVECTOR3& right, const D3DXVECTOR3& up);
// A cylinder from the centre of one end to the other, u around the
// circumference (the seam duplicated), v along the axis; with caps (flat
// discs) when asked.
Mesh Cylinder(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float radius, int segments, bool caps);
// A flat disc whose front faces along normal.
Mesh Disc(const D3DXVECTOR3& centre, const D3DXVECTOR3& normal, float radius, int segments);

// ---------------------------------------------------------------- animated parts

struct LeverShape {
  D3DXVECTOR3 hinge{0, 0, 0};  // where the arm turns, in the machine's space
  float armLength = 30;
  float armRadius = 1.2f;
  float knobRadius = 3.5f;
  // The swing about the x axis at frame 50; negative pulls the top toward
  // the player (toward -z).
  float swingAngle = -1.2f;
  std::string armMaterial = "LEVERARM";
  std::string knobMaterial = "LEVERKNOB";
};

// Object 0 "ARM" (the hinge at its origin, swinging over frames 0 to 100 and
// at rest at 0 and 100) and object 1 "KNOB", a child of the arm at its top.
Scene LeverScene(const LeverShape& shape);

struct CoinShape {
  D3DXVECTOR3 start{0, 0, 0};  // lying flat at frame 0
  D3DXVECTOR3 slot{0, 10, 0};  // standing upright in front of the slot at frame 60
  D3DXVECTOR3 inside{0, 10, 3};  // gone into the slot at frame 100
  float radius = 2.5f;
  float thickness = 0.4f;
  std::string material = "COIN";
};

// One object "COIN" moving from start to the slot and in over frames 0 to 100.
Scene CoinScene(const CoinShape& shape);

}  // namespace tools
