#include "engine/u_kw3dsloader.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "platform/checked.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace engine {

using platform::D3DXQUATERNION;
using platform::D3DXVECTOR3;

namespace {

// Thrown inside the reader when the scene is malformed; Load turns it into False.
class Malformed : public std::exception {
 public:
  explicit Malformed(std::string what) : what_(std::move(what)) {}
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string what_;
};

// Fills the digits from the right: for 0x4110, i = 0 writes '0' at index 5 and i = 3 writes '4' at
// index 2.
std::string Hex(std::uint16_t id) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s = "0x0000";
  for (int i = 0; i < 4; ++i) s[5 - i] = kDigits[(id >> (4 * i)) & 0xF];
  return s;
}

// Positions within an object's entry of keyIndex_, so that equal frames in different tracks don't
// clash.
enum Track : std::size_t { kPositionTrackIndex = 0, kRotationTrackIndex = 1, kScaleTrackIndex = 2 };

}  // namespace

// One chunk being read: its header and where it starts in the data.
struct T3DSLoader::Level {
  TChunk chunk;
  std::size_t start = 0;
  std::size_t End() const { return start + static_cast<std::size_t>(chunk.Length); }
  // BytesRead must not pass Length, or the cast would turn a negative rest into a huge size. The
  // readers keep to this by checking before they count.
  std::size_t Left() const { return static_cast<std::size_t>(chunk.Length - chunk.BytesRead); }
};

// The object an object node of the keyframer names, once its header is read.
struct T3DSLoader::NodeState {
  // -1 until a node header names a known object.
  std::int64_t object = -1;
};

bool T3DSLoader::Load(std::string_view fileName, T3DModel& model) {
  platform::Bytes bytes;
  try {
    bytes = platform::ReadWholeFile(fileName);
  } catch (const platform::FileError& e) {
    error_ = e.what();
    return false;
  }
  return Load(bytes, model);
}

bool T3DSLoader::Load(std::span<const std::uint8_t> stream, T3DModel& model) {
  data_ = stream;
  pos_ = 0;
  model_ = &model;
  keyIndex_.clear();
  objectByName_.clear();
  materialByName_.clear();
  error_.clear();
  try {
    Level file;
    file.chunk.Length = static_cast<std::int32_t>(std::min<std::size_t>(data_.size(), INT32_MAX));
    Level main = ReadHeader(file, 0);
    if (main.chunk.ID != chunk3ds::kMain) throw Malformed("not a 3DS scene (first chunk " + Hex(main.chunk.ID) + ")");
    ReadMain(main, 1);
    for (const T3DObject& object : model.Objects) {
      for (const TFace& face : object.Faces) {
        for (std::int32_t index : face) {
          if (index < 0 || index >= object.VertexCount) {
            throw Malformed("object " + platform::QuoteValue(object.Name) + " has a face naming vertex " + std::to_string(index) +
                            " of " + std::to_string(object.VertexCount));
          }
        }
      }
    }
  } catch (const Malformed& e) {
    error_ = e.what();
  }
  data_ = {};
  model_ = nullptr;
  keyIndex_.clear();
  objectByName_.clear();
  materialByName_.clear();
  return error_.empty();
}

// ---------------------------------------------------------------- levels

void T3DSLoader::ReadMain(Level& parent, int depth) {
  while (parent.chunk.BytesRead < parent.chunk.Length) {
    Level c = ReadHeader(parent, depth);
    switch (c.chunk.ID) {
      case chunk3ds::kEditor:
        ReadEditor(c, depth + 1);
        break;
      case chunk3ds::kObject: {
        model_->Objects.emplace_back();
        model_->ObjectCount = static_cast<std::int32_t>(model_->Objects.size());
        // Grows in step with Objects; the track readers index both with the same number.
        keyIndex_.emplace_back();
        const std::size_t index = model_->Objects.size() - 1;
        ReadString(c, model_->Objects[index].Name);
        // The first object of a name wins: a later one with the same name is still stored, but
        // nodes can't reach it. Unlike material names, object names match by exact case.
        objectByName_.try_emplace(model_->Objects[index].Name, index);
        ReadObject(c, index, depth + 1);
        break;
      }
      case chunk3ds::kMaterial: {
        model_->Materials.emplace_back();
        model_->MaterialCount = static_cast<std::int32_t>(model_->Materials.size());
        const std::size_t index = model_->Materials.size() - 1;
        ReadMaterial(c, index, depth + 1);
        // Its name is final now: only its own chunk names it.
        materialByName_.try_emplace(platform::UpperAscii(model_->Materials[index].Name), index);
        break;
      }
      case chunk3ds::kKeyframer:
        ReadKeyframer(c, depth + 1);
        break;
      default:  // the version among them
        Skip(c);
        break;
    }
    // Adds what the child consumed, not its Length. A child that stops early, as ReadFaces does,
    // leaves its remaining bytes to be read as further chunks of this level.
    parent.chunk.BytesRead += c.chunk.BytesRead;
  }
}

// The editor chunk's first sub-chunk (the mesh version in every exporter's
// files) is passed over whatever it is; the others are read at the main level.
void T3DSLoader::ReadEditor(Level& chunk, int depth) {
  if (chunk.chunk.BytesRead < chunk.chunk.Length) {
    Level first = ReadHeader(chunk, depth);
    Skip(first);
    chunk.chunk.BytesRead += first.chunk.BytesRead;
  }
  ReadMain(chunk, depth);
}

void T3DSLoader::ReadObject(Level& parent, std::size_t object, int depth) {
  while (parent.chunk.BytesRead < parent.chunk.Length) {
    Level c = ReadHeader(parent, depth);
    T3DObject& o = model_->Objects[object];
    switch (c.chunk.ID) {
      case chunk3ds::kTriMesh:
        // The mesh chunk is only a wrapper, so its contents go to the same object.
        ReadObject(c, object, depth + 1);
        break;
      case chunk3ds::kVertexList:
        ReadVertices(c, o);
        break;
      case chunk3ds::kFaceList:
        // Only the count and the triangles: the face list's own sub-chunks
        // follow as chunks of this level.
        ReadFaces(c, o);
        break;
      case chunk3ds::kFaceMaterial:
        ReadFaceMaterial(c, o);
        break;
      case chunk3ds::kMappingList:
        ReadMapping(c, o);
        break;
      case chunk3ds::kLocalAxes:
        ReadLocalAxes(c, o);
        break;
      default:
        Skip(c);
        break;
    }
    parent.chunk.BytesRead += c.chunk.BytesRead;
  }
}

void T3DSLoader::ReadMaterial(Level& parent, std::size_t material, int depth) {
  while (parent.chunk.BytesRead < parent.chunk.Length) {
    Level c = ReadHeader(parent, depth);
    T3DMaterial& m = model_->Materials[material];
    switch (c.chunk.ID) {
      case chunk3ds::kMaterialName:
        m.Name = ReadBoundedText(c);
        break;
      case chunk3ds::kDiffuse:
        ReadDiffuse(c, m);
        break;
      case chunk3ds::kTextureMap:
        // The map's file name lies one level down and lands in the same material through this
        // call.
        ReadMaterial(c, material, depth + 1);
        break;
      case chunk3ds::kMapFileName:
        m.MapName = ReadBoundedText(c);
        break;
      default:
        Skip(c);
        break;
    }
    parent.chunk.BytesRead += c.chunk.BytesRead;
  }
}

void T3DSLoader::ReadKeyframer(Level& parent, int depth) {
  while (parent.chunk.BytesRead < parent.chunk.Length) {
    Level c = ReadHeader(parent, depth);
    switch (c.chunk.ID) {
      case chunk3ds::kFrameRange:
        model_->StartFrame = static_cast<float>(ReadU32(c));
        model_->EndFrame = static_cast<float>(ReadU32(c));
        break;
      case chunk3ds::kObjectNode:
        ReadNode(c, depth + 1);
        break;
      default:
        Skip(c);
        break;
    }
    parent.chunk.BytesRead += c.chunk.BytesRead;
  }
}

void T3DSLoader::ReadNode(Level& parent, int depth) {
  NodeState node;
  while (parent.chunk.BytesRead < parent.chunk.Length) {
    Level c = ReadHeader(parent, depth);
    // Taken before the switch, so a pivot or track counts only when the node header came in an
    // earlier chunk. The cast of -1 to an index is meaningless and must be used only when named is
    // true.
    const bool named = node.object >= 0;
    const auto object = static_cast<std::size_t>(node.object);
    switch (c.chunk.ID) {
      case chunk3ds::kNodeHeader:
        ReadNodeHeader(c, node);
        break;
      case chunk3ds::kPivot:
        if (named) {
          model_->Objects[object].Pivot = ReadVector(c);
        } else {
          Skip(c);
        }
        break;
      case chunk3ds::kPositionTrack:
        if (named) {
          ReadPositionTrack(c, object);
        } else {
          Skip(c);
        }
        break;
      case chunk3ds::kRotationTrack:
        if (named) {
          ReadRotationTrack(c, object);
        } else {
          Skip(c);
        }
        break;
      case chunk3ds::kScaleTrack:
        if (named) {
          ReadScaleTrack(c, object);
        } else {
          Skip(c);
        }
        break;
      default:
        Skip(c);
        break;
    }
    parent.chunk.BytesRead += c.chunk.BytesRead;
  }
}

// ---------------------------------------------------------------- chunk contents

void T3DSLoader::ReadVertices(Level& c, T3DObject& object) {
  const std::uint16_t count = ReadU16(c);
  // Three 4-byte singles a vertex, so 8 vertices need 96 bytes. Checking before the resize keeps a
  // false count from sizing the array.
  Need(c, std::size_t{count} * 12);
  object.VertexCount = count;
  object.Vertices.resize(count);
  for (D3DXVECTOR3& v : object.Vertices) v = ReadVector(c);
  Skip(c);
}

void T3DSLoader::ReadFaces(Level& c, T3DObject& object) {
  const std::uint16_t count = ReadU16(c);
  Need(c, std::size_t{count} * 8);
  object.FaceCount = count;
  object.Faces.resize(count);
  for (TFace& face : object.Faces) {
    const std::int32_t a = ReadU16(c);
    const std::int32_t b = ReadU16(c);
    const std::int32_t cc = ReadU16(c);
    ReadU16(c);  // edge flags
    // ReadVector swaps y and z, which mirrors the mesh and flips its winding; storing the corners
    // in reverse turns the front sides back. File corners 0, 1, 2 become 2, 1, 0.
    face = {cc, b, a};
  }
}

void T3DSLoader::ReadFaceMaterial(Level& c, T3DObject& object) {
  std::string name;
  ReadString(c, name);
  const auto& materials = model_->Materials;
  // With no material read yet the index stays as it was. Otherwise the last such chunk of an
  // object sets the index for the whole object, an unknown name giving -1, while Textured once set
  // stays set.
  if (!materials.empty()) {
    // The first material of that name, ignoring case.
    const auto match = materialByName_.find(platform::UpperAscii(name));
    if (match == materialByName_.end()) {
      object.MaterialIndex = -1;
    } else {
      object.MaterialIndex = static_cast<std::int32_t>(match->second);
      if (!materials[match->second].MapName.empty()) object.Textured = true;
    }
  }
  // The list of faces behind the name is passed over.
  Skip(c);
}

void T3DSLoader::ReadMapping(Level& c, T3DObject& object) {
  const std::uint16_t count = ReadU16(c);
  Need(c, std::size_t{count} * 8);
  object.MapCount = count;
  object.MapCoords.resize(count);
  for (TMapCoord& m : object.MapCoords) {
    m.U = ReadSingle(c);
    m.V = ReadSingle(c);
  }
  Skip(c);
}

void T3DSLoader::ReadLocalAxes(Level& c, T3DObject& object) {
  // Nine singles of axes and three of origin, 12 * 4 = 48 bytes.
  Need(c, 48);
  float a[9];
  for (float& f : a) f = ReadSingle(c);
  float o[3];
  for (float& f : o) f = ReadSingle(c);
  // Each axis of the file fills a column, with y and z swapped both among the axes and within each
  // one: the second axis, a[3] to a[5], becomes the third column as a[3], a[5], a[4]. The origin
  // goes to the last row as x, z, y.
  object.MeshMatrix = platform::D3DMATRIX{{{a[0], a[6], a[3], 0},
                                           {a[2], a[8], a[5], 0},
                                           {a[1], a[7], a[4], 0},
                                           {o[0], o[2], o[1], 1}}};
}

// Only the first colour sub-chunk is read: the first three bytes of its
// content are the colour, whatever its kind. Further colour sub-chunks are
// left to the material level.
void T3DSLoader::ReadDiffuse(Level& c, T3DMaterial& material) {
  // A diffuse chunk too short to hold a sub-chunk header fails the whole load here.
  Level colour = ReadHeader(c, 0);
  Need(colour, 3);
  for (std::uint8_t& byte : material.Color) byte = ReadU8(colour);
  Skip(colour);
  c.chunk.BytesRead += colour.chunk.BytesRead;
}

void T3DSLoader::ReadNodeHeader(Level& c, NodeState& node) {
  std::string name;
  ReadString(c, name);
  const auto match = objectByName_.find(name);
  node.object = match == objectByName_.end() ? -1 : static_cast<std::int64_t>(match->second);
  // A node whose name fits no object read so far is no error; ReadNode then skips its pivot and
  // tracks.
  if (node.object < 0) {
    Skip(c);
    return;
  }
  ReadU16(c);  // flags
  ReadU16(c);  // flags
  const std::uint16_t parent = ReadU16(c);
  model_->Objects[static_cast<std::size_t>(node.object)].Parent = parent == 0xFFFF ? -1 : parent;
}

// Flags and two further words, then the key count; the keys must fit the chunk.
std::uint32_t T3DSLoader::ReadTrackHeader(Level& c, std::size_t keyBytes) {
  // Ten bytes passed over and four for the count.
  Need(c, 14);
  for (int i = 0; i < 10; ++i) ReadU8(c);
  // Only the low 16 bits count: 0x00010002 means 2 keys.
  const std::uint32_t count = ReadU32(c) & 0xFFFFu;
  Need(c, std::size_t{count} * keyBytes);
  return count;
}

namespace {

// Stores a key: an existing key of the same frame is overwritten in place,
// otherwise the key is appended. Returns the index it went to.
template <class Key>
std::size_t StoreKey(std::vector<Key>& keys, std::unordered_map<std::uint16_t, std::size_t>& index, const Key& key) {
  // The index holds the place a new key would take. Frames 0, 10, 0 leave two keys, the third
  // having replaced the first; keys stay in file order and are not sorted by frame.
  auto [it, added] = index.try_emplace(key.Frame, keys.size());
  if (added) {
    keys.push_back(key);
  } else {
    keys[it->second] = key;
  }
  return it->second;
}

}  // namespace

void T3DSLoader::ReadPositionTrack(Level& c, std::size_t object) {
  // A key takes 18 bytes: 4 for the frame, 2 of flags and 12 for the vector.
  const std::uint32_t count = ReadTrackHeader(c, 18);
  auto& keys = model_->Objects[object].PositionKeys;
  for (std::uint32_t k = 0; k < count; ++k) {
    TPositionKey key;
    key.Frame = static_cast<std::uint16_t>(ReadU32(c) & 0xFFFFu);
    ReadU16(c);  // spline flags: read as if the key carried no parameters
    key.Value = ReadVector(c);
    StoreKey(keys, keyIndex_[object][kPositionTrackIndex], key);
  }
}

void T3DSLoader::ReadScaleTrack(Level& c, std::size_t object) {
  const std::uint32_t count = ReadTrackHeader(c, 18);
  auto& keys = model_->Objects[object].ScaleKeys;
  for (std::uint32_t k = 0; k < count; ++k) {
    TScaleKey key;
    key.Frame = static_cast<std::uint16_t>(ReadU32(c) & 0xFFFFu);
    ReadU16(c);
    // The y and z factors are swapped like the axes they scale.
    key.Value = ReadVector(c);
    StoreKey(keys, keyIndex_[object][kScaleTrackIndex], key);
  }
}

void T3DSLoader::ReadRotationTrack(Level& c, std::size_t object) {
  // Here 22 bytes, as a 4-byte angle stands before the axis.
  const std::uint32_t count = ReadTrackHeader(c, 22);
  auto& keys = model_->Objects[object].RotationKeys;
  for (std::uint32_t k = 0; k < count; ++k) {
    TRotationKey key;
    key.Frame = static_cast<std::uint16_t>(ReadU32(c) & 0xFFFFu);
    ReadU16(c);
    const float angle = ReadSingle(c);
    const D3DXVECTOR3 axis = ReadVector(c);
    key.Relative = platform::D3DXQuaternionRotationAxis(axis, angle);
    const std::size_t at = StoreKey(keys, keyIndex_[object][kRotationTrackIndex], key);
    // Each key turns relative to the one before it, so three keys of 30 degrees about one axis
    // accumulate to 30, 60 and 90. The key before must already have its Cumulative.
    keys[at].Cumulative =
        at == 0 ? keys[at].Relative : platform::D3DXQuaternionMultiply(keys[at].Relative, keys[at - 1].Cumulative);
  }
}

// ---------------------------------------------------------------- primitives

T3DSLoader::Level T3DSLoader::ReadHeader(Level& parent, int depth) {
  // The level methods call each other recursively, so this bounds the stack that nested data can
  // use.
  if (depth > kMax3DSNesting) throw Malformed("chunks nested deeper than " + std::to_string(kMax3DSNesting));
  if (parent.Left() < 6) throw Malformed("data ends inside a chunk header");
  Level c;
  c.start = pos_;
  // Read through the parent, so the header itself can't run past the parent's end.
  c.chunk.ID = ReadU16(parent);
  const std::uint32_t length = ReadU32(parent);
  parent.chunk.BytesRead -= 6;  // the parent counts the child's bytes when it returns
  // A shorter length would put BytesRead, which starts at 6, beyond Length.
  if (length < 6) throw Malformed("chunk " + Hex(c.chunk.ID) + " shorter than its header");
  // Both sides include the header, since its 6 bytes were just given back: with 20 bytes left in
  // the parent a child of 20 fits and one of 21 throws. The limit also keeps the cast below within
  // range.
  if (length > parent.Left()) throw Malformed("chunk " + Hex(c.chunk.ID) + " longer than its parent or the data");
  c.chunk.Length = static_cast<std::int32_t>(length);
  c.chunk.BytesRead = 6;
  return c;
}

void T3DSLoader::Skip(Level& c) {
  // The cursor moves first, because Left is 0 once BytesRead is set.
  pos_ += c.Left();
  c.chunk.BytesRead = c.chunk.Length;
}

void T3DSLoader::Need(const Level& c, std::size_t bytes) const {
  if (bytes > c.Left()) throw Malformed("chunk " + Hex(c.chunk.ID) + " holds less data than it claims");
}

std::uint8_t T3DSLoader::ReadU8(Level& c) {
  Need(c, 1);
  const std::uint8_t b = data_[pos_];
  ++pos_;
  ++c.chunk.BytesRead;
  return b;
}

std::uint16_t T3DSLoader::ReadU16(Level& c) {
  Need(c, 2);
  // Low byte first: 34 12 reads as 0x1234.
  const auto v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  c.chunk.BytesRead += 2;
  return v;
}

std::uint32_t T3DSLoader::ReadU32(Level& c) {
  Need(c, 4);
  // Widened before shifting, as a top byte of 0x80 or more would not fit a signed int.
  const std::uint32_t v = std::uint32_t{data_[pos_]} | (std::uint32_t{data_[pos_ + 1]} << 8) |
                          (std::uint32_t{data_[pos_ + 2]} << 16) | (std::uint32_t{data_[pos_ + 3]} << 24);
  pos_ += 4;
  c.chunk.BytesRead += 4;
  return v;
}

float T3DSLoader::ReadSingle(Level& c) {
  const std::uint32_t bits = ReadU32(c);
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  // Refusing NaN and infinity here keeps them out of the vertices, keys and matrices built from
  // these numbers.
  if (!std::isfinite(f)) throw Malformed("chunk " + Hex(c.chunk.ID) + " holds a number that is not finite");
  return f;
}

D3DXVECTOR3 T3DSLoader::ReadVector(Level& c) {
  const float x = ReadSingle(c);
  const float y = ReadSingle(c);
  const float z = ReadSingle(c);
  // The file's third coordinate becomes y: (1, 2, 3) is returned as (1, 3, 2). ReadFaces and
  // ReadLocalAxes depend on this swap.
  return {x, z, y};
}

void T3DSLoader::ReadString(Level& c, std::string& out) {
  out.clear();
  for (;;) {
    if (c.Left() == 0) throw Malformed("a name in chunk " + Hex(c.chunk.ID) + " runs past its chunk");
    const std::uint8_t b = ReadU8(c);
    if (b == 0) return;
    // Tested after the terminator, so a name of exactly the greatest length still passes.
    if (out.size() == kMax3DSNameLength) {
      throw Malformed("a name in chunk " + Hex(c.chunk.ID) + " is longer than " +
                      std::to_string(kMax3DSNameLength) + " characters");
    }
    out.push_back(static_cast<char>(b));
  }
}

// The chunk's content as a material or map name: at most 255 bytes are kept,
// up to the first NUL; the rest is skipped.
std::string T3DSLoader::ReadBoundedText(Level& c) {
  const std::size_t kept = std::min(c.Left(), kMaxMaterialNameBytes);
  // The view stays inside the chunk, so a text without a closing NUL ends with the chunk or at the
  // limit instead of failing as in ReadString.
  const auto bytes = data_.subspan(pos_, kept);
  std::size_t length = 0;
  while (length < bytes.size() && bytes[length] != 0) ++length;
  std::string s(reinterpret_cast<const char*>(bytes.data()), length);
  Skip(c);
  return s;
}

}  // namespace engine
