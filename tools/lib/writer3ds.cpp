/*
 * Turns a scene of meshes, materials and key tracks into the bytes of a 3DS file, and builds the
 * simple meshes and animated scenes that feed it. Write3DS first validates the scene, then
 * computes where each object stands at its first keys, and finally emits nested chunks: materials
 * and meshes in the editor part, hierarchy and tracks in the keyframer part. Game space and file
 * space differ by an exchange of y and z, so vectors, matrices and face winding are converted on
 * output. Objects refer to their parents by index, which makes the order of the scene's object
 * list significant throughout.
 */
#include "tools/lib/writer3ds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>

#include "engine/u_helperfunctions.h"
#include "engine/u_kw3dsloader.h"
#include "platform/checked.h"

namespace tools {

using platform::D3DXMATRIX;
using platform::GameError;
namespace id = engine::chunk3ds;

// ---------------------------------------------------------------- mesh

void Mesh::Append(const Mesh& other) {
  // Taken before the insertion below: the appended faces count from zero and must be shifted by
  // the vertices already here.
  const auto base = positions.size();
  // Face corners are 16-bit indexes, so a larger sum would wrap in the casts below.
  if (base + other.positions.size() > 65535) throw GameError("mesh has more than 65535 vertices");
  const bool withUv = !other.uvs.empty() || !uvs.empty();
  if (withUv) {
    // Texture coordinates are either absent or one per vertex. If just one side has them, the
    // other is padded with (0, 0): four plain vertices followed by four textured ones give eight
    // entries, the first four zero.
    uvs.resize(base, D3DXVECTOR2(0, 0));
  }
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  if (withUv) {
    if (other.uvs.empty()) {
      uvs.resize(positions.size(), D3DXVECTOR2(0, 0));
    } else {
      uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    }
  }
  for (const auto& f : other.faces) {
    faces.push_back({static_cast<std::uint16_t>(f[0] + base), static_cast<std::uint16_t>(f[1] + base),
                     static_cast<std::uint16_t>(f[2] + base)});
  }
}

// Works on a copy; faces and texture coordinates stay valid because moving the vertices does not
// renumber them.
Mesh Mesh::Translated(const D3DXVECTOR3& offset) const {
  Mesh m = *this;
  for (auto& p : m.positions) p += offset;
  return m;
}

// ---------------------------------------------------------------- chunk output

namespace {

// Collects nested chunks, each a 16-bit id, a 32-bit length and its content. A length is unknown
// until the content is written, so Begin stacks the chunk's start and End fills the length in.
// Each Begin needs its End before Take.
class ChunkWriter {
 public:
  void Begin(std::uint16_t chunkId) {
    open_.push_back(bytes_.size());
    U16(chunkId);
    U32(0);  // patched by End
  }
  // Closes the innermost open chunk. The length includes the 6-byte header, so a chunk holding one
  // U32 gets 10, and a parent's length covers its children. Calling this with no chunk open is
  // undefined behaviour, as the stack is then empty.
  void End() {
    const std::size_t start = open_.back();
    open_.pop_back();
    const auto length = static_cast<std::uint32_t>(bytes_.size() - start);
    // The offset 2 skips the chunk id.
    for (int i = 0; i < 4; ++i) bytes_[start + 2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
  }
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Single(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof f);
    U32(bits);
  }
  // A game-space vector in the file's order (x, z, y).
  void Vector(const D3DXVECTOR3& v) {
    Single(v.x);
    Single(v.z);
    Single(v.y);
  }
  void String(std::string_view s) {
    for (char c : s) U8(static_cast<std::uint8_t>(c));
    U8(0);
  }
  platform::Bytes Take() { return std::move(bytes_); }

 private:
  platform::Bytes bytes_;
  std::vector<std::size_t> open_;
};

// Names are stored zero-terminated, so a zero byte inside one would end it early and shift the
// data that follows.
void CheckName(const std::string& name, std::string_view what) {
  if (name.empty() || name.size() > engine::kMax3DSNameLength || name.find('\0') != std::string::npos) {
    throw GameError(std::string(what) + " name \"" + name + "\" must have 1 to 254 characters");
  }
}

template <class Key>
void CheckFrames(const std::vector<Key>& keys, const std::string& object) {
  if (keys.size() > 65535) throw GameError("object \"" + object + "\" has more than 65535 keys in a track");
  // Starts at the second key: empty and single-key tracks pass. Equal frames are refused as well
  // as falling ones.
  for (std::size_t k = 1; k < keys.size(); ++k) {
    if (keys[k].frame <= keys[k - 1].frame) {
      throw GameError("object \"" + object + "\" has key frames that do not increase");
    }
  }
}

// Runs before any output, so the writers below can narrow vertex, face and corner numbers to 16
// bits without losing anything.
void Validate(const Scene& scene) {
  std::set<std::string> materialNames;
  for (const auto& m : scene.materials) {
    CheckName(m.name, "material");
    if (m.mapName.size() > engine::kMax3DSNameLength) throw GameError("map name \"" + m.mapName + "\" too long");
    // Materials are matched without regard to ASCII case, while object names below must differ
    // exactly as spelled.
    materialNames.insert(platform::UpperAscii(m.name));
  }
  if (scene.objects.empty()) throw GameError("a scene needs at least one object");
  std::set<std::string> names;
  for (std::size_t i = 0; i < scene.objects.size(); ++i) {
    const SceneObject& o = scene.objects[i];
    CheckName(o.name, "object");
    if (!names.insert(o.name).second) throw GameError("object name \"" + o.name + "\" used twice");
    const Mesh& mesh = o.mesh;
    if (mesh.positions.empty() || mesh.faces.empty()) throw GameError("object \"" + o.name + "\" has no triangles");
    if (mesh.positions.size() > 65535 || mesh.faces.size() > 65535) {
      throw GameError("object \"" + o.name + "\" has more than 65535 vertices or faces");
    }
    if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.positions.size()) {
      throw GameError("object \"" + o.name + "\" needs one texture coordinate per vertex");
    }
    for (const auto& f : mesh.faces) {
      for (auto index : f) {
        if (index >= mesh.positions.size()) throw GameError("object \"" + o.name + "\" names a missing vertex");
      }
    }
    // An empty material name is allowed; WriteObject then leaves out the face material chunk.
    if (!o.material.empty() && !materialNames.contains(platform::UpperAscii(o.material))) {
      throw GameError("object \"" + o.name + "\" uses the unknown material \"" + o.material + "\"");
    }
    CheckFrames(o.positionKeys, o.name);
    CheckFrames(o.rotationKeys, o.name);
    CheckFrames(o.scaleKeys, o.name);
    // The reader rebuilds the hierarchy from depth-first order: the parent
    // must be the previous object or one of its ancestors.
    if (o.parent >= 0) {
      bool onChain = false;
      // Climbs from the previous object to its root. With parents -1, 0, 1, 0, a fifth object may
      // hang under 3 or 0, but not under 2, whose branch has been left. Since earlier objects have
      // passed this same test, each step goes to a lower index and the walk ends. A parent at or
      // after the object itself is never met.
      for (int a = static_cast<int>(i) - 1; a >= 0; a = scene.objects[static_cast<std::size_t>(a)].parent) {
        if (a == o.parent) {
          onChain = true;
          break;
        }
      }
      if (!onChain) throw GameError("object \"" + o.name + "\" is not in depth-first order under its parent");
    } else if (o.parent != -1) {
      throw GameError("object \"" + o.name + "\" has an invalid parent");
    }
  }
}

// A track without keys becomes one key at frame 0, so each node has a position, a rotation and a
// scale to start from.
std::vector<VectorKey> OrDefault(const std::vector<VectorKey>& keys, const D3DXVECTOR3& value) {
  return keys.empty() ? std::vector<VectorKey>{{0, value}} : keys;
}

std::vector<OrientationKey> OrDefault(const std::vector<OrientationKey>& keys) {
  return keys.empty() ? std::vector<OrientationKey>{{0, platform::D3DXQuaternionIdentity()}} : keys;
}

// Angle and axis of a rotation (angle 0 about x for none).
void AxisAngle(const D3DXQUATERNION& rotation, float& angle, D3DXVECTOR3& axis) {
  D3DXQUATERNION q = platform::D3DXQuaternionNormalize(rotation);
  // q and -q are the same rotation; choosing w >= 0 keeps the angle between 0 and pi. A step of
  // more than half a turn is therefore stored as the shorter turn the other way.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  // Rounding can leave w slightly above 1, which would make the root's argument negative without
  // the max.
  const float s = std::sqrt(std::max(0.0f, 1 - q.w * q.w));
  // The axis is found by dividing by s, the sine of half the angle, which is meaningless near
  // zero.
  if (s < 1e-6f) {
    angle = 0;
    axis = {1, 0, 0};
    return;
  }
  // For a quarter turn w and s are both about 0.7071, and the angle comes out as 2 * 0.7854 =
  // 1.5708.
  angle = 2 * std::acos(std::clamp(q.w, -1.0f, 1.0f));
  axis = {q.x / s, q.y / s, q.z / s};
}

void WriteMaterial(ChunkWriter& w, const SceneMaterial& m) {
  w.Begin(id::kMaterial);
  w.Begin(id::kMaterialName);
  w.String(m.name);
  w.End();
  // Both colour chunks receive the same three bytes.
  for (std::uint16_t chunk : {id::kAmbient, id::kDiffuse}) {
    w.Begin(chunk);
    w.Begin(id::kColor24);
    for (auto c : m.color) w.U8(c);
    w.End();
    w.End();
  }
  if (!m.mapName.empty()) {
    w.Begin(id::kTextureMap);
    w.Begin(0x0030);  // strength in percent
    w.U16(100);
    w.End();
    w.Begin(id::kMapFileName);
    w.String(m.mapName);
    w.End();
    w.End();
  }
  w.End();
}

void WriteObject(ChunkWriter& w, const SceneObject& o, const D3DXMATRIX& world) {
  w.Begin(id::kObject);
  w.String(o.name);
  w.Begin(id::kTriMesh);

  w.Begin(id::kVertexList);
  w.U16(static_cast<std::uint16_t>(o.mesh.positions.size()));
  // Vertices are stored in world space; the local axes chunk below records the matrix that placed
  // them there.
  for (const auto& p : o.mesh.positions) w.Vector(platform::D3DXVec3TransformCoord(p, world));
  w.End();

  if (!o.mesh.uvs.empty()) {
    w.Begin(id::kMappingList);
    w.U16(static_cast<std::uint16_t>(o.mesh.uvs.size()));
    for (const auto& uv : o.mesh.uvs) {
      w.Single(uv.x);
      // The meshes built here count v from the top down, the file from the bottom up: the lower
      // corner of a Quad has v = 1 and is stored as 0.
      w.Single(1 - uv.y);
    }
    w.End();
  }

  // The object's axes and origin in the file's space: the pose matrix with
  // its y and z rows and columns exchanged.
  w.Begin(id::kLocalAxes);
  // Exchanging both rows and columns keeps the matrix consistent with the exchanged vertices. File
  // row 1 is matrix row 2, read in column order 0, 2, 1; row 3, the origin, keeps its place and
  // has just its columns exchanged.
  static constexpr int kSwap[3] = {0, 2, 1};
  for (int row = 0; row < 4; ++row) {
    const int r = row < 3 ? kSwap[row] : 3;
    for (int col = 0; col < 3; ++col) w.Single(world.m[r][kSwap[col]]);
  }
  w.End();

  w.Begin(id::kFaceList);
  w.U16(static_cast<std::uint16_t>(o.mesh.faces.size()));
  for (const auto& f : o.mesh.faces) {
    // Exchanging y and z mirrors the mesh and would turn its faces inside out; writing the corners
    // backwards restores the winding.
    w.U16(f[2]);
    w.U16(f[1]);
    w.U16(f[0]);
    w.U16(7);  // all edges visible
  }
  if (!o.material.empty()) {
    w.Begin(id::kFaceMaterial);
    w.String(o.material);
    // The chunk lists face numbers, and an object has a single material, so the list names each
    // face once.
    w.U16(static_cast<std::uint16_t>(o.mesh.faces.size()));
    for (std::size_t i = 0; i < o.mesh.faces.size(); ++i) w.U16(static_cast<std::uint16_t>(i));
    w.End();
  }
  w.End();  // face list

  w.End();  // triangle mesh
  w.End();  // object
}

void TrackHeader(ChunkWriter& w, std::size_t keys) {
  w.U16(0);  // flags
  w.U32(0);
  w.U32(0);
  w.U32(static_cast<std::uint32_t>(keys));
}

void WriteVectorTrack(ChunkWriter& w, std::uint16_t chunk, const std::vector<VectorKey>& keys) {
  w.Begin(chunk);
  TrackHeader(w, keys.size());
  for (const auto& k : keys) {
    w.U32(k.frame);
    w.U16(0);  // no spline parameters
    // Scales pass through here too, so their y and z factors are exchanged just like positions.
    w.Vector(k.value);
  }
  w.End();
}

void WriteRotationTrack(ChunkWriter& w, const std::vector<OrientationKey>& keys) {
  w.Begin(id::kRotationTrack);
  TrackHeader(w, keys.size());
  // Steps are taken between neighbouring keys, so changing one orientation also changes the step
  // stored for the next key. Rest, pulled, rest is stored as no turn, the swing, and the swing
  // back.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The reader turns each key into "this rotation, then the orientation
    // before": store the step from the previous orientation to this one.
    const D3DXQUATERNION step =
        i == 0 ? keys[i].orientation
               : platform::D3DXQuaternionMultiply(keys[i].orientation,
                                                  platform::D3DXQuaternionConjugate(
                                                      platform::D3DXQuaternionNormalize(keys[i - 1].orientation)));
    float angle = 0;
    D3DXVECTOR3 axis;
    AxisAngle(step, angle, axis);
    w.U32(keys[i].frame);
    w.U16(0);
    w.Single(angle);
    w.Vector(axis);
  }
  w.End();
}

void WriteNode(ChunkWriter& w, const SceneObject& o, std::size_t index) {
  w.Begin(id::kObjectNode);
  w.Begin(id::kNodeId);
  // The id is the object's index in the scene, the same numbering that the parent field below
  // uses; 0xFFFF marks a root.
  w.U16(static_cast<std::uint16_t>(index));
  w.End();
  w.Begin(id::kNodeHeader);
  w.String(o.name);
  w.U16(0x4000);
  w.U16(0);
  w.U16(o.parent < 0 ? 0xFFFF : static_cast<std::uint16_t>(o.parent));
  w.End();
  w.Begin(id::kPivot);
  w.Vector({0, 0, 0});
  w.End();
  WriteVectorTrack(w, id::kPositionTrack, OrDefault(o.positionKeys, {0, 0, 0}));
  WriteRotationTrack(w, OrDefault(o.rotationKeys));
  WriteVectorTrack(w, id::kScaleTrack, OrDefault(o.scaleKeys, {1, 1, 1}));
  w.End();
}

}  // namespace

platform::Bytes Write3DS(const Scene& scene) {
  Validate(scene);

  // Each object's world matrix at its first keys: the file holds the
  // vertices placed there.
  std::vector<D3DXMATRIX> world(scene.objects.size());
  // Validate has ensured that a parent comes before its children, so its world matrix is ready
  // when a child needs it.
  for (std::size_t i = 0; i < scene.objects.size(); ++i) {
    const SceneObject& o = scene.objects[i];
    // The first key is copied out because OrDefault returns a temporary vector that is gone after
    // this statement.
    const D3DXVECTOR3 p = OrDefault(o.positionKeys, {0, 0, 0}).front().value;
    const D3DXVECTOR3 s = OrDefault(o.scaleKeys, {1, 1, 1}).front().value;
    const D3DXQUATERNION r = platform::D3DXQuaternionNormalize(OrDefault(o.rotationKeys).front().orientation);
    // A zero factor flattens the placed vertices, and no inverse matrix could recover the original
    // shape.
    if (s.x == 0 || s.y == 0 || s.z == 0) throw GameError("object \"" + o.name + "\" starts with a zero scale");
    D3DXMATRIX local;
    engine::MakeSRTMatrix(p, r, s, local);  // the pose as the game builds it
    // Vectors are rows, so the local pose applies first and the parent's after it. With unrotated,
    // unscaled poses, a child at (0, 5, 0) under a parent at (1, 2, 3) has its origin at (1, 7,
    // 3).
    world[i] = o.parent < 0 ? local : local * world[static_cast<std::size_t>(o.parent)];
  }

  ChunkWriter w;
  w.Begin(id::kMain);
  w.Begin(id::kVersion);
  w.U32(3);
  w.End();

  w.Begin(id::kEditor);
  w.Begin(id::kMeshVersion);  // first inside the editor chunk: the reader passes it over
  w.U32(3);
  w.End();
  w.Begin(id::kMasterScale);
  w.Single(1);
  w.End();
  for (const auto& m : scene.materials) WriteMaterial(w, m);
  // Objects and, further down, their nodes are written in scene order, which the depth-first check
  // in Validate relies on.
  for (std::size_t i = 0; i < scene.objects.size(); ++i) WriteObject(w, scene.objects[i], world[i]);
  w.End();

  w.Begin(id::kKeyframer);
  w.Begin(id::kKeyframerHeader);
  w.U16(5);
  w.String("");
  w.U32(scene.endFrame);
  w.End();
  w.Begin(id::kFrameRange);
  w.U32(scene.startFrame);
  w.U32(scene.endFrame);
  w.End();
  w.Begin(id::kCurrentFrame);
  w.U32(scene.startFrame);
  w.End();
  for (std::size_t i = 0; i < scene.objects.size(); ++i) WriteNode(w, scene.objects[i], i);
  w.End();

  // Closes the main chunk, whose length then spans the whole file.
  w.End();
  return w.Take();
}

void WriteMeshFile(const BuildContext& ctx, std::string_view gamePath, const Scene& scene) {
  // The bytes are complete before Write is called, so a scene that fails validation throws without
  // touching the output.
  ctx.Write(gamePath, Write3DS(scene));
}

// ---------------------------------------------------------------- primitives

namespace {

// Appends the triangle wound so that its front faces along facing.
void AddFacing(Mesh& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, const D3DXVECTOR3& facing) {
  const D3DXVECTOR3& p0 = m.positions[a];
  const D3DXVECTOR3& p1 = m.positions[b];
  const D3DXVECTOR3& p2 = m.positions[c];
  // This normal matches the front side of a Quad: corners (0,0,0), (0,1,0), (1,1,0) give (0,0,-1).
  // If it points away from facing, exchanging two corners turns the triangle over; a dot product
  // of zero keeps the given order.
  const D3DXVECTOR3 n = platform::D3DXVec3Cross(p2 - p1, p0 - p1);
  if (platform::D3DXVec3Dot(n, facing) >= 0) {
    m.faces.push_back({a, b, c});
  } else {
    m.faces.push_back({a, c, b});
  }
}

std::uint16_t AddVertex(Mesh& m, const D3DXVECTOR3& p, float u, float v) {
  // Position and texture coordinate are added together, so their counts stay equal, as Validate
  // demands.
  if (m.positions.size() >= 65535) throw GameError("mesh has more than 65535 vertices");
  m.positions.push_back(p);
  m.uvs.emplace_back(u, v);
  return static_cast<std::uint16_t>(m.positions.size() - 1);
}

void CheckSegments(int segments) {
  // Fewer than three segments enclose no area. At 1000 a capped cylinder has 4004 vertices, far
  // below the 16-bit limit.
  if (segments < 3 || segments > 1000) throw GameError("a round mesh needs 3 to 1000 segments");
}

// Two unit vectors at right angles to axis and to each other.
void Basis(const D3DXVECTOR3& axis, D3DXVECTOR3& b1, D3DXVECTOR3& b2) {
  // The axis must have unit length for this test. A helper nearly parallel to it would give a
  // cross product close to zero, so a steep axis uses x instead: for (0,1,0), b1 is (0,0,1) and b2
  // is (1,0,0).
  const D3DXVECTOR3 helper = std::fabs(axis.y) < 0.9f ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(1, 0, 0);
  b1 = platform::D3DXVec3Normalize(platform::D3DXVec3Cross(helper, axis));
  b2 = platform::D3DXVec3Cross(axis, b1);
}

}  // namespace

// The front faces along up x right: right = +x and up = +y give a quad seen from -z. Reversing
// either edge turns it round.
Mesh Quad(const D3DXVECTOR3& corner, const D3DXVECTOR3& right, const D3DXVECTOR3& up) {
  Mesh m;
  const auto p0 = AddVertex(m, corner, 0, 1);
  const auto p1 = AddVertex(m, corner + up, 0, 0);
  const auto p2 = AddVertex(m, corner + up + right, 1, 0);
  const auto p3 = AddVertex(m, corner + right, 1, 1);
  m.faces.push_back({p0, p1, p2});
  m.faces.push_back({p0, p2, p3});
  return m;
}

// Each side has its own four vertices, 24 in all, so that each shows the full texture. lo must be
// below hi on each axis; one exchanged pair turns the box inside out.
Mesh Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  const D3DXVECTOR3 d = hi - lo;
  const D3DXVECTOR3 dx(d.x, 0, 0), dy(0, d.y, 0), dz(0, 0, d.z);
  Mesh m;
  m.Append(Quad({lo.x, lo.y, lo.z}, dx, dy));   // front (-z)
  m.Append(Quad({hi.x, lo.y, hi.z}, -dx, dy));  // back (+z)
  m.Append(Quad({lo.x, lo.y, hi.z}, -dz, dy));  // left (-x)
  m.Append(Quad({hi.x, lo.y, lo.z}, dz, dy));   // right (+x)
  m.Append(Quad({lo.x, hi.y, lo.z}, dx, dz));   // top (+y)
  m.Append(Quad({lo.x, lo.y, hi.z}, dx, -dz));  // bottom (-y)
  return m;
}

Mesh RoomBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  Mesh m = Box(lo, hi);
  // Exchanging two corners reverses the winding, so the sides are seen from within.
  for (auto& f : m.faces) std::swap(f[1], f[2]);
  return m;
}

Mesh Disc(const D3DXVECTOR3& centre, const D3DXVECTOR3& normal, float radius, int segments) {
  CheckSegments(segments);
  const D3DXVECTOR3 n = platform::D3DXVec3Normalize(normal);
  D3DXVECTOR3 b1, b2;
  Basis(n, b1, b2);
  Mesh m;
  const auto c = AddVertex(m, centre, 0.5f, 0.5f);
  for (int j = 0; j < segments; ++j) {
    const float a = 2 * platform::D3DX_PI * static_cast<float>(j) / static_cast<float>(segments);
    const float cs = std::cos(a), sn = std::sin(a);
    AddVertex(m, centre + radius * (cs * b1 + sn * b2), 0.5f + 0.5f * cs, 0.5f - 0.5f * sn);
  }
  for (int j = 0; j < segments; ++j) {
    const auto a = static_cast<std::uint16_t>(c + 1 + j);
    // The modulo joins the last rim vertex to the first: with 16 segments, j = 15 connects
    // vertices 16 and 1.
    const auto b = static_cast<std::uint16_t>(c + 1 + (j + 1) % segments);
    AddFacing(m, c, a, b, n);
  }
  return m;
}

Mesh Cylinder(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float radius, int segments, bool caps) {
  CheckSegments(segments);
  const D3DXVECTOR3 axis = platform::D3DXVec3Normalize(to - from);
  // Equal ends give no direction from which to build the side or the caps.
  if (platform::D3DXVec3LengthSq(axis) == 0) throw GameError("a cylinder needs two different ends");
  D3DXVECTOR3 b1, b2;
  Basis(axis, b1, b2);
  Mesh m;
  // One column more than there are segments: the last lies on the first but has u = 1 instead of
  // 0. Sharing the first column would squeeze the texture backwards across the final segment.
  for (int j = 0; j <= segments; ++j) {
    const float u = static_cast<float>(j) / static_cast<float>(segments);
    const float a = 2 * platform::D3DX_PI * u;
    const D3DXVECTOR3 dir = std::cos(a) * b1 + std::sin(a) * b2;
    AddVertex(m, from + radius * dir, u, 1);
    AddVertex(m, to + radius * dir, u, 0);
  }
  for (int j = 0; j < segments; ++j) {
    // Even indexes lie at the from end, odd ones at the to end. With 16 segments the last strip
    // uses 30 to 33 of 34 vertices.
    const auto b0 = static_cast<std::uint16_t>(2 * j), t0 = static_cast<std::uint16_t>(2 * j + 1);
    const auto b1i = static_cast<std::uint16_t>(2 * j + 2), t1 = static_cast<std::uint16_t>(2 * j + 3);
    // The half step aims at the middle of the segment, giving both of its triangles the same
    // outward direction.
    const float a = 2 * platform::D3DX_PI * (static_cast<float>(j) + 0.5f) / static_cast<float>(segments);
    const D3DXVECTOR3 outward = std::cos(a) * b1 + std::sin(a) * b2;
    AddFacing(m, b0, t0, t1, outward);
    AddFacing(m, b0, t1, b1i, outward);
  }
  if (caps) {
    // Caps bring their own rim vertices because their texture coordinates differ from the side's;
    // the negated axis makes the first cap face away from the body.
    m.Append(Disc(from, -axis, radius, segments));
    m.Append(Disc(to, axis, radius, segments));
  }
  return m;
}

// ---------------------------------------------------------------- animated parts

Scene LeverScene(const LeverShape& shape) {
  Scene scene;
  scene.materials = {{shape.armMaterial, {200, 200, 210}, ""}, {shape.knobMaterial, {220, 30, 30}, ""}};
  scene.startFrame = 0;
  scene.endFrame = 100;

  SceneObject arm;
  arm.name = "ARM";
  // The arm starts at its own origin, which the position key puts on the hinge, so the rotation
  // swings it about that end and not about its middle.
  arm.mesh = Cylinder({0, 0, 0}, {0, shape.armLength, 0}, shape.armRadius, 16, true);
  arm.material = shape.armMaterial;
  arm.positionKeys = {{0, shape.hinge}};
  const D3DXQUATERNION rest = platform::D3DXQuaternionIdentity();
  const D3DXQUATERNION pulled = platform::D3DXQuaternionRotationAxis({1, 0, 0}, shape.swingAngle);
  // The first and last orientations are equal, so the arm finishes where it began.
  arm.rotationKeys = {{0, rest}, {50, pulled}, {100, rest}};
  arm.scaleKeys = {{0, {1, 1, 1}}};

  SceneObject knob;
  knob.name = "KNOB";
  // This is the arm's index in scene.objects, so the arm must stay first in the list below.
  knob.parent = 0;
  const float r = shape.knobRadius;
  knob.mesh = Box({-r, -r, -r}, {r, r, r});
  knob.material = shape.knobMaterial;
  // Relative to the arm: the knob sits at its far end and follows the swing through the hierarchy,
  // without rotation keys of its own.
  knob.positionKeys = {{0, {0, shape.armLength, 0}}};
  knob.rotationKeys = {{0, rest}};
  knob.scaleKeys = {{0, {1, 1, 1}}};

  scene.objects = {std::move(arm), std::move(knob)};
  return scene;
}

Scene CoinScene(const CoinShape& shape) {
  Scene scene;
  scene.materials = {{shape.material, {230, 190, 60}, ""}};
  scene.startFrame = 0;
  scene.endFrame = 100;

  SceneObject coin;
  coin.name = "COIN";
  const float h = shape.thickness / 2;
  // Centred on the origin, so the coin tips about its middle while the position keys carry it
  // along.
  coin.mesh = Cylinder({0, -h, 0}, {0, h, 0}, shape.radius, 24, true);
  coin.material = shape.material;
  coin.positionKeys = {{0, shape.start}, {60, shape.slot}, {100, shape.inside}};
  const D3DXQUATERNION flat = platform::D3DXQuaternionIdentity();
  // Standing on its edge, its face toward the player.
  const D3DXQUATERNION upright = platform::D3DXQuaternionRotationAxis({1, 0, 0}, -platform::D3DX_PI / 2);
  // The coin turns by frame 60, when it reaches the slot, and the repeated key holds it upright on
  // the way in. In the file these become no turn, a quarter turn about -x, and no further turn.
  coin.rotationKeys = {{0, flat}, {60, upright}, {100, upright}};
  coin.scaleKeys = {{0, {1, 1, 1}}};
  scene.objects = {std::move(coin)};
  return scene;
}

}  // namespace tools
