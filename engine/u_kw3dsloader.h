// The 3DS scene reader: turns the bytes of a 3DS scene into one T3DModel
// record (named triangle meshes, materials, the keyframer's frame range and
// per object its parent, pivot and key tracks).
//
// The file's right-handed, Z-up coordinates become the game's left-handed,
// Y-up ones while reading: the second and third component of every vector
// (vertices, pivot, position and scale keys, rotation axes) are exchanged and
// every triangle's corners are reversed. Nothing downstream converts again.
//
// The bytes are untrusted: a chunk that does not fit its parent or the data, a
// count that claims more than its chunk holds, an unterminated or overlong
// name, a number that is not finite, a face naming a vertex that does not
// exist or nesting deeper than 32 levels fails the load; it never reads past
// the data, seeks backwards or loops.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/d3dx_math.h"

namespace engine {

// The header of one chunk while it is read.
struct TChunk {
  std::uint16_t ID = 0;
  std::int32_t Length = 0;     // the whole chunk, its 6-byte header included
  std::int32_t BytesRead = 0;  // consumed so far, header included
};

// 3DS chunk identifiers the reader knows.
namespace chunk3ds {
inline constexpr std::uint16_t kMain = 0x4D4D;
inline constexpr std::uint16_t kVersion = 0x0002;
inline constexpr std::uint16_t kEditor = 0x3D3D;
inline constexpr std::uint16_t kMeshVersion = 0x3D3E;
inline constexpr std::uint16_t kMasterScale = 0x0100;
inline constexpr std::uint16_t kObject = 0x4000;
inline constexpr std::uint16_t kTriMesh = 0x4100;
inline constexpr std::uint16_t kVertexList = 0x4110;
inline constexpr std::uint16_t kFaceList = 0x4120;
inline constexpr std::uint16_t kFaceMaterial = 0x4130;
inline constexpr std::uint16_t kMappingList = 0x4140;
inline constexpr std::uint16_t kSmoothGroups = 0x4150;
inline constexpr std::uint16_t kLocalAxes = 0x4160;
inline constexpr std::uint16_t kMaterial = 0xAFFF;
inline constexpr std::uint16_t kMaterialName = 0xA000;
inline constexpr std::uint16_t kAmbient = 0xA010;
inline constexpr std::uint16_t kDiffuse = 0xA020;
inline constexpr std::uint16_t kSpecular = 0xA030;
inline constexpr std::uint16_t kTextureMap = 0xA200;
inline constexpr std::uint16_t kMapFileName = 0xA300;
inline constexpr std::uint16_t kColorFloat = 0x0010;
inline constexpr std::uint16_t kColor24 = 0x0011;
inline constexpr std::uint16_t kKeyframer = 0xB000;
inline constexpr std::uint16_t kObjectNode = 0xB002;
inline constexpr std::uint16_t kFrameRange = 0xB008;
inline constexpr std::uint16_t kCurrentFrame = 0xB009;
inline constexpr std::uint16_t kKeyframerHeader = 0xB00A;
inline constexpr std::uint16_t kNodeHeader = 0xB010;
inline constexpr std::uint16_t kPivot = 0xB013;
inline constexpr std::uint16_t kPositionTrack = 0xB020;
inline constexpr std::uint16_t kRotationTrack = 0xB021;
inline constexpr std::uint16_t kScaleTrack = 0xB022;
inline constexpr std::uint16_t kNodeId = 0xB030;
}  // namespace chunk3ds

// Names of objects and nodes may hold at most this many characters.
inline constexpr std::size_t kMax3DSNameLength = 254;
// Material and map names keep at most this many bytes of their chunk, so up
// to this many characters.
inline constexpr std::size_t kMaxMaterialNameBytes = 255;
// Chunks nest at most this deep.
inline constexpr int kMax3DSNesting = 32;

struct TPositionKey {
  std::uint16_t Frame = 0;
  platform::D3DXVECTOR3 Value;
};

struct TScaleKey {
  std::uint16_t Frame = 0;
  platform::D3DXVECTOR3 Value;
};

struct TRotationKey {
  std::uint16_t Frame = 0;
  platform::D3DXQUATERNION Relative;    // this key's rotation about its axis
  platform::D3DXQUATERNION Cumulative;  // the orientation that animation interpolates
};

struct TMapCoord {
  float U = 0;
  float V = 0;
};

// Three vertex indices, in the game's (reversed) corner order.
using TFace = std::array<std::int32_t, 3>;

struct T3DObject {
  std::string Name;
  std::int32_t Parent = 0;  // from the keyframer node; -1 for none
  std::vector<TPositionKey> PositionKeys;
  std::vector<TRotationKey> RotationKeys;
  std::vector<TScaleKey> ScaleKeys;
  std::int32_t VertexCount = 0;
  std::int32_t FaceCount = 0;
  std::int32_t MapCount = 0;
  std::int32_t MaterialIndex = 0;  // -1 when the face-material group names no known material
  bool Textured = false;
  std::vector<platform::D3DXVECTOR3> Vertices;
  std::vector<TFace> Faces;
  std::vector<TMapCoord> MapCoords;
  platform::D3DMATRIX MeshMatrix;  // zero until the local axes are read
  platform::D3DXVECTOR3 Pivot;
};

struct T3DMaterial {
  std::string Name;
  std::string MapName;  // empty when the material has no texture map
  std::array<std::uint8_t, 3> Color{};
};

struct T3DModel {
  std::int32_t ObjectCount = 0;
  std::vector<T3DObject> Objects;
  std::int32_t MaterialCount = 0;
  std::vector<T3DMaterial> Materials;
  float StartFrame = 0;
  float EndFrame = 0;
};

// Reads one scene; a loader serves one Load.
class T3DSLoader {
 public:
  // Reads the file (a game path) whole, then the scene. False when it cannot
  // be read or is no valid scene.
  bool Load(std::string_view fileName, T3DModel& model);
  // Reads the scene from memory.
  bool Load(std::span<const std::uint8_t> stream, T3DModel& model);

  // Why the last Load failed (empty after a success).
  const std::string& Error() const { return error_; }

 private:
  struct Level;
  struct NodeState;

  void ReadMain(Level& parent, int depth);
  void ReadEditor(Level& chunk, int depth);
  void ReadObject(Level& parent, std::size_t object, int depth);
  void ReadMaterial(Level& parent, std::size_t material, int depth);
  void ReadKeyframer(Level& parent, int depth);
  void ReadNode(Level& parent, int depth);

  void ReadVertices(Level& chunk, T3DObject& object);
  void ReadFaces(Level& chunk, T3DObject& object);
  void ReadFaceMaterial(Level& chunk, T3DObject& object);
  void ReadMapping(Level& chunk, T3DObject& object);
  void ReadLocalAxes(Level& chunk, T3DObject& object);
  void ReadDiffuse(Level& chunk, T3DMaterial& material);
  void ReadNodeHeader(Level& chunk, NodeState& node);
  void ReadPositionTrack(Level& chunk, std::size_t object);
  void ReadRotationTrack(Level& chunk, std::size_t object);
  void ReadScaleTrack(Level& chunk, std::size_t object);
  std::uint32_t ReadTrackHeader(Level& chunk, std::size_t keyBytes);

  Level ReadHeader(Level& parent, int depth);
  void Skip(Level& chunk);
  void Need(const Level& chunk, std::size_t bytes) const;
  std::uint8_t ReadU8(Level& chunk);
  std::uint16_t ReadU16(Level& chunk);
  std::uint32_t ReadU32(Level& chunk);
  float ReadSingle(Level& chunk);
  platform::D3DXVECTOR3 ReadVector(Level& chunk);  // Y and Z exchanged
  void ReadString(Level& chunk, std::string& out);
  std::string ReadBoundedText(Level& chunk);

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  T3DModel* model_ = nullptr;
  // Per object and track: frame -> index of the key stored for it.
  std::vector<std::array<std::unordered_map<std::uint16_t, std::size_t>, 3>> keyIndex_;
  // The first object of each name, and the first material of each upper-cased
  // name: a node or a face-material group finds its match without a scan.
  std::unordered_map<std::string, std::size_t> objectByName_;
  std::unordered_map<std::string, std::size_t> materialByName_;
  std::string error_;
};

}  // namespace engine
