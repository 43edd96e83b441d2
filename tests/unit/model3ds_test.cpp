// The 3DS reader, model building, animation, drawing and picking, and the
// writer of the data tool, on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_kw3dsloader.h"
#include "engine/u_kwmodel.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/recording_device.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/writer3ds.h"

namespace engine {
namespace {

using platform::Bytes;
using platform::D3DXQUATERNION;
using platform::D3DXVECTOR3;
namespace id = chunk3ds;

// ---------------------------------------------------------------- hand-made chunks

Bytes U16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
// Low byte first, so 0x12345678 becomes 78 56 34 12. U16 and F32 keep the same order.
Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
// Copies the bit pattern without any check, so NAN and INFINITY pass through unchanged. The
// malformed-file cases rely on that to put numbers into a chunk that the reader must refuse.
Bytes F32(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return U32(bits);
}
// Adds the closing zero, so a name of n characters takes n + 1 bytes. Cases that need a name
// without its end pass raw Bytes instead.
Bytes Str(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}
// Builds a fresh buffer from copies of the parts, so a caller may pass the buffer it is about to
// overwrite, as in groups = Cat({groups, next}).
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A chunk with its length computed (or forced).
Bytes Chunk(std::uint16_t chunkId, const Bytes& content, std::int64_t length = -1) {
  // The length field counts the 6 header bytes (2 for the id, 4 for the length) as well as the
  // content, so a U32 inside a chunk gives 10. A forced length changes the field alone and leaves
  // the real bytes as they are, which is how the malformed cases make a chunk claim 3, 40 or 100
  // bytes.
  const auto len = length < 0 ? static_cast<std::uint32_t>(content.size() + 6) : static_cast<std::uint32_t>(length);
  return Cat({U16(chunkId), U32(len), content});
}
Bytes Vec(float x, float y, float z) { return Cat({F32(x), F32(y), F32(z)}); }
Bytes Main(std::initializer_list<Bytes> parts) { return Chunk(id::kMain, Cat(parts)); }
// An editor chunk; its first sub-chunk is always the mesh version.
Bytes Editor(std::initializer_list<Bytes> parts) {
  // The reader drops the first sub-chunk of an editor chunk without looking at its id. Without
  // this leading version chunk the first material or object passed in would vanish.
  return Chunk(id::kEditor, Cat({Chunk(id::kMeshVersion, U32(3)), Cat(parts)}));
}
// The name comes first and extra holds further sub-chunks, already wrapped, such as a colour or a
// texture map.
Bytes Material(const std::string& name, Bytes extra = {}) {
  return Chunk(id::kMaterial, Cat({Chunk(id::kMaterialName, Str(name)), extra}));
}
// One triangle object: vertices (0,0,0), (1,0,0), (0,1,0) and face (0, 1, 2).
Bytes Triangle(const std::string& name, Bytes faceExtra = {}) {
  // A face record is four 16-bit numbers: three vertex indices and one more that is not an index.
  // faceExtra goes inside the face list after the last record, where the material groups belong.
  // Coordinates here are in the file's axes, before the reader exchanges y and z.
  return Chunk(id::kObject,
               Cat({Str(name),
                    Chunk(id::kTriMesh, Cat({Chunk(id::kVertexList, Cat({U16(3), Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)})),
                                             Chunk(id::kFaceList, Cat({U16(1), U16(0), U16(1), U16(2), U16(7), faceExtra}))}))}));
}
// The parent number is the last field of the node header, and 0xFFFF there is read back as -1, no
// parent. The tracks and the pivot follow as sibling chunks of the header, inside the node.
Bytes Node(const std::string& name, std::uint16_t parent, Bytes tracks = {}) {
  return Chunk(id::kObjectNode,
               Cat({Chunk(id::kNodeHeader, Cat({Str(name), U16(0), U16(0), U16(parent)})), tracks}));
}
// The key count is written as given and not compared with the keys that follow, so a test can
// announce 5000 keys and supply one.
Bytes TrackHead(std::uint32_t count) { return Cat({U16(0), U32(0), U32(0), U32(count)}); }
// One key takes 18 bytes: 4 for the frame, 2 for a zero field and 12 for the vector. Scale keys
// have the same layout and are built with this too; rotation keys carry an angle before the axis
// and are written out by hand.
Bytes PositionKey(std::uint32_t frame, float x, float y, float z) { return Cat({U32(frame), U16(0), Vec(x, y, z)}); }

// Keeps the model and the error text beyond the life of the loader, which is local to Read. The
// model is worth looking at only when ok is true.
struct ReadResult {
  bool ok;
  T3DModel model;
  std::string error;
};
ReadResult Read(const Bytes& bytes) {
  ReadResult r{};
  T3DSLoader loader;
  r.ok = loader.Load(bytes, r.model);
  r.error = loader.Error();
  return r;
}

// ---------------------------------------------------------------- reader

TEST(ThreeDSReader, ConvertsAxesAndWindingAndReadsTheMeshChunks) {
  // The coordinates are distinct numbers so that an exchanged or skipped component shows up. Four
  // vertices are needed because the face names indices 1 to 3.
  const Bytes file = Main({Editor({Chunk(id::kObject,
      Cat({Str("Obj"),
           Chunk(id::kTriMesh,
                 Cat({Chunk(id::kVertexList, Cat({U16(4), Vec(1, 2, 3), Vec(0, 0, 0), Vec(5, 6, 7), Vec(8, 9, 10)})),
                      Chunk(id::kFaceList, Cat({U16(1), U16(1), U16(2), U16(3), U16(0)})),
                      Chunk(id::kMappingList, Cat({U16(1), F32(0.25f), F32(0.5f), F32(99)})),  // one extra float skipped
                      Chunk(id::kLocalAxes, Cat({Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 9), Vec(10, 11, 12)}))}))}))})});
  const ReadResult r = Read(file);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.model.ObjectCount, 1);
  const T3DObject& o = r.model.Objects[0];
  EXPECT_EQ(o.Name, "Obj");
  EXPECT_EQ(o.VertexCount, 4);
  // The file has z pointing up and the game has y, so (1, 2, 3) is read as (1, 3, 2).
  EXPECT_EQ(o.Vertices[0], D3DXVECTOR3(1, 3, 2));
  ASSERT_EQ(o.FaceCount, 1);
  // Exchanging two axes mirrors the mesh, so the reader also reverses the index order, from 1, 2,
  // 3 to 3, 2, 1. Without that the triangles would face the other way.
  EXPECT_EQ(o.Faces[0], (TFace{3, 2, 1}));
  ASSERT_EQ(o.MapCount, 1);
  EXPECT_EQ(o.MapCoords[0].U, 0.25f);
  EXPECT_EQ(o.MapCoords[0].V, 0.5f);
  // The 3x3 part is transposed and has its second and third rows and columns exchanged: the first
  // row 1, 7, 4 holds the x parts of the file's first, third and second axes. The origin (10, 11,
  // 12) goes to the last row as a point, with y and z exchanged.
  const float expected[4][4] = {{1, 7, 4, 0}, {3, 9, 6, 0}, {2, 8, 5, 0}, {10, 12, 11, 1}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(o.MeshMatrix.m[i][j], expected[i][j]) << i << "," << j;
  }
  EXPECT_EQ(o.Parent, 0);  // no keyframer node: the zeroed record's value
  EXPECT_EQ(o.MaterialIndex, 0);
  EXPECT_EQ(r.model.StartFrame, 0);
  EXPECT_EQ(r.model.EndFrame, 0);
  EXPECT_TRUE(o.PositionKeys.empty() && o.RotationKeys.empty() && o.ScaleKeys.empty());
}

TEST(ThreeDSReader, EditorChunkLosesItsFirstSubChunkWhateverItIs) {
  // Built with Chunk and not with Editor, which would put a version chunk in front and let both
  // materials survive.
  const Bytes file = Main({Chunk(id::kEditor, Cat({Material("FIRST"), Material("SECOND")}))});
  const ReadResult r = Read(file);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.model.MaterialCount, 1);
  EXPECT_EQ(r.model.Materials[0].Name, "SECOND");
}

TEST(ThreeDSReader, MaterialsColoursAndMapNames) {
  // Two colour sub-chunks in a row: the first one decides and the 9, 9, 9 after it must not show.
  // The reader takes three raw bytes whatever the colour's type, so a float colour gives the
  // leading bytes of its first float.
  const Bytes floatColour = Chunk(id::kDiffuse, Cat({Chunk(id::kColorFloat, Cat({F32(1.0f), F32(0.5f), F32(0)})),
                                                     Chunk(id::kColor24, Cat({Bytes{9, 9, 9}}))}));
  const Bytes file = Main({Editor({
      Material("Red", Chunk(id::kDiffuse, Chunk(id::kColor24, Bytes{200, 10, 20}))),
      Material("Glass", Cat({floatColour, Chunk(id::kTextureMap, Chunk(id::kMapFileName, Str("glas.bmp")))})),
  })});
  const ReadResult r = Read(file);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.model.MaterialCount, 2);
  EXPECT_EQ(r.model.Materials[0].Color, (std::array<std::uint8_t, 3>{200, 10, 20}));
  EXPECT_EQ(r.model.Materials[0].MapName, "");
  // 1.0f is 0x3F800000: its first three bytes are 00 00 80.
  EXPECT_EQ(r.model.Materials[1].Color, (std::array<std::uint8_t, 3>{0x00, 0x00, 0x80}));
  EXPECT_EQ(r.model.Materials[1].MapName, "glas.bmp");

  // Names keep 255 characters; the rest of the chunk is skipped.
  struct Case {
    Bytes content;
    std::size_t kept;
  };
  // The first two contents have no closing zero and are cut at 255 characters. The third ends at
  // its zero after 254, and the x behind it is dropped. Object names are stricter: they need the
  // zero and may not reach 255.
  const Case lengths[] = {{Bytes(255, 'n'), 255}, {Bytes(300, 'n'), 255}, {Cat({Str(std::string(254, 'n')), Bytes{'x'}}), 254}};
  for (const Case& c : lengths) {
    const Bytes& content = c.content;
    // The names are raw bytes here because Material would add a zero. The colour comes after them
    // on purpose: it is read correctly only if the reader moves to the end of a long name's chunk
    // and not just past the characters it kept.
    const Bytes named = Main({Editor({Chunk(id::kMaterial,
        Cat({Chunk(id::kMaterialName, content), Chunk(id::kTextureMap, Chunk(id::kMapFileName, content)),
             Chunk(id::kDiffuse, Chunk(id::kColor24, Bytes{1, 2, 3}))}))})});
    const ReadResult n = Read(named);
    ASSERT_TRUE(n.ok) << c.content.size() << ": " << n.error;
    EXPECT_EQ(n.model.Materials[0].Name, std::string(c.kept, 'n'));
    EXPECT_EQ(n.model.Materials[0].MapName, std::string(c.kept, 'n'));
    EXPECT_EQ(n.model.Materials[0].Color, (std::array<std::uint8_t, 3>{1, 2, 3}));  // read past the long names
  }
}

TEST(ThreeDSReader, FaceMaterialGroupsChooseTheMaterial) {
  // The face count of the group is zero. The name alone chooses the material, which applies to the
  // whole object.
  const auto group = [](const std::string& name) { return Chunk(id::kFaceMaterial, Cat({Str(name), U16(0)})); };
  struct Case {
    const char* what;
    std::vector<Bytes> before;  // materials before the object
    std::vector<std::string> groups;
    // Expected MaterialIndex. An unknown name gives -1 when materials have been read, but the
    // index stays 0 when there are none yet, so the order of chunks in the editor matters.
    int index;
    // Expected Textured flag. It is set when a group names a material with a map and is not
    // cleared by a later group without one: "mapped" then "plain" ends with index 0 and the flag
    // still true.
    bool textured;
  };
  const Bytes plain = Material("Plain");
  const Bytes mapped = Material("Mapped", Chunk(id::kTextureMap, Chunk(id::kMapFileName, Str("m.bmp"))));
  const Case cases[] = {
      {"no group keeps 0", {plain, mapped}, {}, 0, false},
      {"case-insensitive match", {plain, mapped}, {"MAPPED"}, 1, true},
      {"unknown name", {plain}, {"Other"}, -1, false},
      {"before any material keeps 0", {}, {"Plain"}, 0, false},
      {"the last group wins, Textured stays", {plain, mapped}, {"mapped", "plain"}, 0, true},
      {"the first of two names equal but for case",
       {plain, Material("PLAIN", Chunk(id::kTextureMap, Chunk(id::kMapFileName, Str("p.bmp"))))}, {"pLaIn"}, 0, false},
  };
  for (const Case& c : cases) {
    Bytes groups;
    for (const auto& g : c.groups) groups = Cat({groups, group(g)});
    // Put together by hand because Editor takes an initializer list, which cannot be made from a
    // vector whose length is known only at run time. The version chunk must therefore be added
    // here.
    Bytes editorContent = Chunk(id::kMeshVersion, U32(3));
    for (const auto& m : c.before) editorContent = Cat({editorContent, m});
    // The groups sit inside the face list, as exporters write them.
    editorContent = Cat({editorContent, Triangle("T", groups)});
    const ReadResult r = Read(Main({Chunk(id::kEditor, editorContent)}));
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(r.model.Objects[0].MaterialIndex, c.index) << c.what;
    EXPECT_EQ(r.model.Objects[0].Textured, c.textured) << c.what;
  }
}

TEST(ThreeDSReader, KeyframerNodesParentsAndKeys) {
  // Frame 0 comes twice, with frame 10 between, to show that a repeated frame replaces the earlier
  // key and is not appended.
  const Bytes positions = Chunk(id::kPositionTrack, Cat({TrackHead(3), PositionKey(0, 1, 2, 3), PositionKey(10, 4, 5, 6),
                                                         PositionKey(0, 7, 8, 9)}));
  const Bytes rotations =
      Chunk(id::kRotationTrack, Cat({TrackHead(2), U32(0), U16(0), F32(platform::D3DX_PI / 2), Vec(0, 0, 1), U32(20),
                                     U16(0), F32(platform::D3DX_PI / 2), Vec(0, 0, 1)}));
  // The frame is wider than 16 bits: 0x10005 has to come back as 5.
  const Bytes scales = Chunk(id::kScaleTrack, Cat({TrackHead(1), PositionKey(0x10005, 2, 3, 4)}));
  // Objects are matched to nodes by exact name, unlike materials, where case does not count. B
  // names 2 as its parent and C names 1, a ring, and the reader stores both numbers as they stand;
  // placing objects in a tree is left to TKWModel.
  const Bytes file = Main({Editor({Triangle("A"), Triangle("B"), Triangle("C"), Triangle("A")}),
                           Chunk(id::kKeyframer, Cat({Chunk(id::kFrameRange, Cat({U32(5), U32(80)})),
                                                      Node("A", 0xFFFF, Cat({positions, rotations, scales})),
                                                      Node("B", 2, Chunk(id::kPivot, Vec(1, 2, 3))),
                                                      Node("c", 0, positions),  // matches no object: skipped
                                                      Node("C", 1)}))});
  const ReadResult r = Read(file);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.model.StartFrame, 5);
  EXPECT_EQ(r.model.EndFrame, 80);
  const auto& a = r.model.Objects[0];
  const auto& b = r.model.Objects[1];
  const auto& c = r.model.Objects[2];
  EXPECT_EQ(a.Parent, -1);
  EXPECT_EQ(b.Parent, 2);
  EXPECT_EQ(c.Parent, 1);
  // Would hold keys if the node "c", which carries a position track, had been matched to the
  // object C.
  EXPECT_TRUE(c.PositionKeys.empty());
  // A second object of the same name: the node belongs to the first.
  EXPECT_EQ(r.model.Objects[3].Parent, 0);
  EXPECT_TRUE(r.model.Objects[3].PositionKeys.empty());
  EXPECT_EQ(b.Pivot, D3DXVECTOR3(1, 3, 2));
  // Frame 0 twice: one key, holding the second value, in the first place.
  ASSERT_EQ(a.PositionKeys.size(), 2u);
  EXPECT_EQ(a.PositionKeys[0].Frame, 0);
  EXPECT_EQ(a.PositionKeys[0].Value, D3DXVECTOR3(7, 9, 8));
  EXPECT_EQ(a.PositionKeys[1].Value, D3DXVECTOR3(4, 6, 5));
  ASSERT_EQ(a.ScaleKeys.size(), 1u);
  EXPECT_EQ(a.ScaleKeys[0].Frame, 5);  // low 16 bits of the frame
  // Rotations accumulate: two quarter turns about the file's z (the game's y).
  ASSERT_EQ(a.RotationKeys.size(), 2u);
  // A key in the file holds a turn relative to the key before it, so the cumulative value of the
  // second key is a quarter plus a quarter, a half turn. Its w is 0 and its y is 1 or -1; both
  // signs mean the same rotation, hence the fabs.
  const D3DXQUATERNION half = a.RotationKeys[1].Cumulative;
  EXPECT_NEAR(std::fabs(half.y), 1.0f, 1e-5f);
  EXPECT_NEAR(half.w, 0.0f, 1e-5f);
  // The first key is a single quarter turn, so y is the sine of half that angle, sin(pi / 4),
  // about 0.7071.
  EXPECT_NEAR(a.RotationKeys[0].Cumulative.y, std::sin(platform::D3DX_PI / 4), 1e-6f);
}

TEST(ThreeDSReader, MalformedFilesFailTheLoad) {
  // Each of the cases below departs from a layout the reader accepts. This check makes sure that
  // the plain layout loads, so a failure comes from the damage and not from the helpers.
  const Bytes good = Main({Editor({Triangle("T")})});
  ASSERT_TRUE(Read(good).ok);
  std::string longName(255, 'n');
  // Forty chunks around an empty vertex list. The lengths all agree with one another, so the depth
  // is the thing left to refuse.
  Bytes deep = Chunk(id::kVertexList, Cat({U16(0)}));
  for (int i = 0; i < 40; ++i) deep = Chunk(id::kTriMesh, deep);
  Bytes truncated = good;
  // Cuts the data but leaves the length fields alone, so the enclosing chunks still claim 4 bytes
  // that are no longer there.
  truncated.resize(good.size() - 4);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The limits are tested close to the edge where possible: the face index is 1 with a single
  // vertex, the forced length 3 is below the 6 header bytes, three trailing bytes cannot hold a
  // header, and the name has 255 characters where 254 is the longest accepted.
  const Case cases[] = {
      {"empty", {}},
      {"shorter than a header", Bytes{0x4D, 0x4D, 0x06}},
      {"not a scene", Chunk(0x1234, {})},
      {"main chunk longer than the data", Chunk(id::kMain, U32(0), 100)},
      {"data ends inside a chunk", truncated},
      {"chunk shorter than its header", Main({Chunk(id::kEditor, {}, 3)})},
      {"chunk longer than its parent", Main({Chunk(id::kEditor, Chunk(id::kMeshVersion, U32(3), 40))})},
      {"trailing bytes shorter than a header", Main({Editor({}), Bytes{1, 2, 3}})},
      {"vertex count beyond the chunk",
       Main({Editor({Chunk(id::kObject, Cat({Str("T"), Chunk(id::kVertexList, Cat({U16(1000), Vec(0, 0, 0)}))}))})})},
      {"face count beyond the chunk",
       Main({Editor({Chunk(id::kObject, Cat({Str("T"), Chunk(id::kFaceList, Cat({U16(50), U16(0)}))}))})})},
      {"face index beyond the vertices",
       Main({Editor({Chunk(id::kObject, Cat({Str("T"), Chunk(id::kVertexList, Cat({U16(1), Vec(0, 0, 0)})),
                                                Chunk(id::kFaceList, Cat({U16(1), U16(0), U16(0), U16(1), U16(0)}))}))})})},
      {"name without its end", Main({Editor({Chunk(id::kObject, Bytes{'A', 'B'})})})},
      {"name of 255 characters", Main({Editor({Chunk(id::kObject, Str(longName))})})},
      {"number that is not finite",
       Main({Editor({Chunk(id::kObject, Cat({Str("T"), Chunk(id::kVertexList, Cat({U16(1), Vec(0, NAN, 0)}))}))})})},
      {"infinite key", Main({Editor({Triangle("T")}),
                             Chunk(id::kKeyframer, Node("T", 0xFFFF, Chunk(id::kPositionTrack,
                                                    Cat({TrackHead(1), PositionKey(0, INFINITY, 0, 0)}))))})},
      {"nesting too deep", Main({Editor({Chunk(id::kObject, Cat({Str("T"), deep}))})})},
      {"key count beyond the chunk",
       Main({Editor({Triangle("T")}),
             Chunk(id::kKeyframer, Node("T", 0xFFFF, Chunk(id::kPositionTrack, Cat({TrackHead(5000), PositionKey(0, 0, 0, 0)}))))})},
      {"colour sub-chunk shorter than a colour",
       Main({Editor({Material("M", Chunk(id::kDiffuse, Chunk(id::kColor24, Bytes{1})))})})},
  };
  for (const Case& c : cases) {
    const ReadResult r = Read(c.bytes);
    EXPECT_FALSE(r.ok) << c.what;
    // A refused file must also leave a text in Error(), not just return false.
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
}

TEST(ThreeDSReader, NameOf254CharactersIsTheLongestTaken) {
  // With its closing zero this name fills 255 bytes. One character more is among the malformed
  // cases above.
  const ReadResult r = Read(Main({Editor({Triangle(std::string(254, 'x'))})}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.model.Objects[0].Name.size(), 254u);
}

TEST(ThreeDSReader, MissingFileIsNotLoaded) {
  testsupport::TempDir dir;
  T3DModel model;
  T3DSLoader loader;
  // Loading by path reports a missing file by returning false. TKWModel::LoadFromFile throws a
  // FileError in the same situation, so the two need different handling by callers.
  EXPECT_FALSE(loader.Load(std::string_view("MESHES\\NONE.R7M"), model));
}

// ---------------------------------------------------------------- model fixture

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 640;
    params.BackBufferHeight = 480;
    params.BackBufferFormat = platform::D3DFMT_X8R8G8B8;
    params.Windowed = true;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a null
    // device.
    ASSERT_EQ(d3d_.CreateDevice(0, platform::D3DDEVTYPE_HAL, nullptr, platform::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                params, host_.Device),
              platform::D3D_OK);
    // The same device that host_ hands to the models, held by its recording type so that a test
    // can read and clear the log of calls.
    rec_ = d3d_.LastDevice();
  }

  platform::RecordingDirect3D d3d_;
  // What a model needs from its surroundings: it reads Device, ElapsedTime and AppTime here and
  // writes WorldMatrix. Tests change the times between calls to move the clock.
  TModelHostValues host_;
  std::shared_ptr<platform::RecordingDevice> rec_;
};

// A scene object with the given vertices and triangles and one key per track.
T3DObject SceneObject(std::vector<D3DXVECTOR3> vertices, std::vector<TFace> faces, int parent = -1,
                      D3DXVECTOR3 position = {0, 0, 0}) {
  T3DObject o;
  o.Name = "O";
  o.Parent = parent;
  o.Vertices = std::move(vertices);
  // Taken from the member, since the parameter has been moved from by now. The counts are separate
  // fields that must agree with the vectors; code that changes one has to change the other.
  o.VertexCount = static_cast<std::int32_t>(o.Vertices.size());
  o.Faces = std::move(faces);
  o.FaceCount = static_cast<std::int32_t>(o.Faces.size());
  // The vertices are given in scene space, with the pose already in them, and building takes it
  // out again. An object drawn at x = 10 therefore needs both vertices near 10 and a position of
  // 10.
  o.PositionKeys = {{0, position}};
  o.ScaleKeys = {{0, {1, 1, 1}}};
  o.RotationKeys = {{0, {}, {}}};
  return o;
}

// A unit square in the plane z = z0 facing -z (toward a viewer at -z).
T3DObject FacingSquare(float z0, int parent = -1) {
  // Seen from -z with y up, the corners run clockwise, which makes that side the front and the
  // normal (0, 0, -1). The pose stays at the origin, so z0 is kept in the vertices and does not
  // become a position.
  return SceneObject({{0, 0, z0}, {0, 1, z0}, {1, 1, z0}, {1, 0, z0}}, {{0, 1, 2}, {0, 2, 3}}, parent);
}

// The default range from 0 to 0 is empty, and then SetFrame and Animate do nothing. Tests that
// animate must pass an end above the start.
T3DModel SceneOf(std::vector<T3DObject> objects, float start = 0, float end = 0) {
  T3DModel m;
  m.Objects = std::move(objects);
  m.ObjectCount = static_cast<std::int32_t>(m.Objects.size());
  m.StartFrame = start;
  m.EndFrame = end;
  return m;
}

// Writes the children in braces after their parent, recursively, so a whole tree compares as one
// string. A negative index marks the root, which stands for no object.
std::string TreeText(const TObjectTree& node) {
  std::string s = node.Index < 0 ? "root" : std::to_string(node.Index);
  if (node.Children.empty()) return s;
  s += " {";
  for (std::size_t i = 0; i < node.Children.size(); ++i) s += (i ? ", " : "") + TreeText(*node.Children[i]);
  return s + "}";
}

TEST_F(ModelTest, TreeFollowsTheClimbRule) {
  struct Case {
    std::vector<int> parents;
    const char* tree;
  };
  // The trees fit this rule: start at the object placed just before, climb while the node's index
  // is greater than the wanted parent, then attach there, with the root as the limit. In the
  // second tree, object 3 wants 0, starts at 2 and climbs to the root, because 0 is not on that
  // path. In the fourth, 900 is above every index, so object 5 stays under 4.
  const Case cases[] = {
      {{-1, 0, 1, 0, -1}, "root {0 {1 {2}, 3}, 4}"},
      {{-1, 0, -1, 0}, "root {0 {1}, 2, 3}"},
      {{-1, 2, -1}, "root {0 {1}, 2}"},
      {{-1, 0, 1, 2, 1, 900}, "root {0 {1 {2 {3}, 4 {5}}}}"},
      {{-7, 0}, "root {0 {1}}"},
  };
  for (const Case& c : cases) {
    std::vector<T3DObject> objects;
    for (int p : c.parents) objects.push_back(FacingSquare(0, p));
    TKWModel model(host_);
    ASSERT_EQ(model.BuildFromScene(SceneOf(objects), false), platform::S_OK);
    EXPECT_EQ(TreeText(*model.Tree), c.tree);
    EXPECT_EQ(model.Tree->ChildCount, static_cast<int>(model.Tree->Children.size()));
  }
}

TEST_F(ModelTest, MaterialColourTextureCoordinatesAndNormals) {
  T3DModel scene = SceneOf({FacingSquare(0), FacingSquare(0), FacingSquare(0)});
  // Colour bytes are divided by 255, so 51 becomes 0.2.
  scene.Materials = {{"M", "", {255, 0, 51}}};
  scene.MaterialCount = 1;
  scene.Objects[0].MaterialIndex = 0;
  scene.Objects[1].MaterialIndex = 1;   // equal to the count: white
  scene.Objects[2].MaterialIndex = -1;  // no match: white
  scene.Objects[0].MapCoords = {{0.25f, 0.25f}};
  // One pair for four vertices: vertex 0 gets it and the others get zero. The count decides this
  // and has to be set along with the vector.
  scene.Objects[0].MapCount = 1;
  {
    TKWModel model(host_);
    ASSERT_EQ(model.BuildFromScene(scene, false), platform::S_OK);
    const auto& m0 = model.Objects[0]->Material;
    EXPECT_FLOAT_EQ(m0.Diffuse.r, 1);
    EXPECT_FLOAT_EQ(m0.Diffuse.g, 0);
    EXPECT_FLOAT_EQ(m0.Diffuse.b, 0.2f);
    EXPECT_FLOAT_EQ(m0.Ambient.b, 0.2f);
    EXPECT_EQ(m0.Specular.r, 0);
    for (int i : {1, 2}) {
      EXPECT_EQ(model.Objects[i]->Material.Diffuse.g, 1) << i;
      EXPECT_EQ(model.Objects[i]->Material.Diffuse.a, 1) << i;
    }
    const TModelVertex& v0 = model.Objects[0]->Vertices[0];
    EXPECT_FLOAT_EQ(v0.U, 0.25f);
    // V is turned over, 1 - 0.25. With the mirror flag, tested below, U is turned over too and V
    // stays at 0.75.
    EXPECT_FLOAT_EQ(v0.V, 0.75f);
    EXPECT_EQ(model.Objects[0]->Vertices[1].U, 0);  // beyond MapCount
    EXPECT_EQ(v0.Diffuse, 0xFFFFFFFFu);
    EXPECT_NEAR(v0.NZ, -1, 1e-6f);
  }
  TKWModel mirrored(host_);
  ASSERT_EQ(mirrored.BuildFromScene(scene, true), platform::S_OK);
  EXPECT_FLOAT_EQ(mirrored.Objects[0]->Vertices[0].U, 0.75f);
  EXPECT_FLOAT_EQ(mirrored.Objects[0]->Vertices[0].V, 0.75f);

  // A vertex shared by triangles facing +y and +x gets their mean; one that
  // no triangle uses gets zero.
  T3DObject corner = SceneObject({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {5, 5, 5}}, {{0, 2, 1}, {0, 3, 2}});
  TKWModel shared(host_);
  ASSERT_EQ(shared.BuildFromScene(SceneOf({corner}), false), platform::S_OK);
  // The two face normals are (0, 1, 0) and (1, 0, 0). Their sum scaled to length 1 gives 0.7071 in
  // x and y.
  const TModelVertex& s = shared.Objects[0]->Vertices[0];
  EXPECT_NEAR(s.NX, 0.70710677f, 1e-6f);
  EXPECT_NEAR(s.NY, 0.70710677f, 1e-6f);
  EXPECT_NEAR(s.NZ, 0, 1e-6f);
  // An unused vertex has a zero sum, and scaling that to length 1 must not turn it into NaN.
  EXPECT_EQ(shared.Objects[0]->Vertices[4].NX, 0);
}

TEST_F(ModelTest, VerticesInObjectSpaceBuffersAndBoxes) {
  T3DObject o = SceneObject({{10, 0, 0}, {10, 1, 0}, {11, 1, 0}}, {{0, 1, 2}}, -1, {10, 0, 0});
  o.Pivot = {0.5f, 0, 0};
  TKWModel model(host_);
  ASSERT_EQ(model.BuildFromScene(SceneOf({o}), false), platform::S_OK);
  EXPECT_TRUE(model.Loaded);
  const TKWSingleObject& so = *model.Objects[0];
  EXPECT_FLOAT_EQ(so.Vertices[2].X, 0.5f);  // 11 - 10 (the pose) - 0.5 (the pivot)
  EXPECT_FLOAT_EQ(so.Vertices[2].Y, 1);
  ASSERT_TRUE(so.VertexBuffer && so.IndexBuffer);
  platform::D3DVERTEXBUFFER_DESC vd;
  so.VertexBuffer->GetDesc(vd);
  // 36 bytes for a vertex: 12 for the position, 12 for the normal, 4 for the colour and 8 for U
  // and V. Render passes the same number as the stream stride.
  EXPECT_EQ(vd.Size, 3u * 36u);
  EXPECT_EQ(vd.FVF, 0x152u);
  EXPECT_EQ(vd.Pool, platform::D3DPOOL_MANAGED);
  // This local name hides the namespace alias id for the rest of the test, so chunk ids cannot be
  // written as id::kMain below it.
  platform::D3DINDEXBUFFER_DESC id;
  so.IndexBuffer->GetDesc(id);
  EXPECT_EQ(id.Size, 6u);
  // The box: vertices through the world matrix, corner order as the box test wants.
  EXPECT_EQ(so.Corners[0], D3DXVECTOR3(9.5f, 0, 0));
  // In object space x runs from -0.5 to 0.5, and the world matrix adds the pose of 10 but does not
  // give the pivot back, hence 9.5 to 10.5. Corner 0 is the minimum and corner 6 the maximum;
  // corners 1 and 7 differ from those two in x.
  EXPECT_EQ(so.Corners[6], D3DXVECTOR3(10.5f, 1, 0));
  EXPECT_EQ(model.Corners[1], D3DXVECTOR3(10.5f, 0, 0));
  EXPECT_EQ(model.Corners[7], D3DXVECTOR3(9.5f, 1, 0));
  // A second load is refused and changes nothing.
  EXPECT_EQ(model.BuildFromScene(SceneOf({FacingSquare(0), FacingSquare(0)}), false), platform::E_FAIL);
  EXPECT_EQ(model.ObjectCount, 1);
}

TEST_F(ModelTest, LoadsThatFail) {
  struct Case {
    const char* what;
    std::function<void(T3DModel&)> spoil;
    const char* problem;  // what a note on the file says
  };
  const Case cases[] = {
      {"zero scale on the root: every object left out", [](T3DModel& s) { s.Objects[0].ScaleKeys[0].Value = {1, 0, 1}; },
       "no object of the scene can be drawn"},
      {"object without triangles", [](T3DModel& s) {
         s.Objects[1].Faces.clear();
         s.Objects[1].FaceCount = 0;
         s.Objects[1].Name = "LID\x07";
       }, "object \"LID\\x07\" has no triangles"},
      {"no objects", [](T3DModel& s) {
         s.Objects.clear();
         s.ObjectCount = 0;
       }, "the scene holds no object"},
  };
  for (const Case& c : cases) {
    T3DModel scene = SceneOf({FacingSquare(0), FacingSquare(0, 0)});
    c.spoil(scene);
    TKWModel model(host_);
    EXPECT_TRUE(platform::FAILED(model.BuildFromScene(scene, false))) << c.what;
    EXPECT_FALSE(model.Loaded) << c.what;
    EXPECT_TRUE(model.Objects.empty()) << c.what;
    EXPECT_EQ(model.LoadProblem, c.problem);
  }
  TModelHostValues noDevice;
  TKWModel model(noDevice);
  EXPECT_EQ(model.BuildFromScene(SceneOf({FacingSquare(0)}), false), platform::E_FAIL);
  TKWModel bytes(host_);
  EXPECT_EQ(bytes.LoadFromStream(Bytes{1, 2, 3}, false), platform::E_FAIL);
}

// An object whose first pose has no inverse is left out with its children;
// the rest of the model is built, drawn, boxed and picked.
TEST_F(ModelTest, SingularPoseLeavesOutOnlyThatObject) {
  auto at = [](float x, int parent) {  // a square at x..x+1, its pose at x
    T3DObject o = FacingSquare(0, parent);
    for (D3DXVECTOR3& v : o.Vertices) v.x += x;
    o.PositionKeys[0].Value = {x, 0, 0};
    return o;
  };
  // Indices and places: 0 at x = 0, 1 at x = 2 below it, 2 at x = 0 below 1, and 3 at x = 4 on its
  // own.
  T3DModel scene = SceneOf({at(0, -1), at(2, 0), at(0, 1), at(4, -1)});
  scene.Objects[1].ScaleKeys[0].Value = {0, 0, 0};  // object 2 hangs below it
  TKWModel model(host_);
  ASSERT_EQ(model.BuildFromScene(scene, false), platform::S_OK);
  ASSERT_TRUE(model.Loaded);
  // Left-out objects keep their slots. Otherwise the indices that callers pass to Pick would
  // shift.
  ASSERT_EQ(model.ObjectCount, 4);
  for (int i = 0; i < 4; ++i) {
    const TKWSingleObject& o = *model.Objects[static_cast<std::size_t>(i)];
    const bool shown = i == 0 || i == 3;
    EXPECT_EQ(o.Skipped, !shown) << i;
    EXPECT_EQ(o.VertexBuffer != nullptr, shown) << i;
    EXPECT_EQ(o.IndexBuffer != nullptr, shown) << i;
  }
  EXPECT_EQ(model.Corners[0], D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(model.Corners[6], D3DXVECTOR3(5, 1, 0));

  host_.Device->BeginScene();
  // Earlier calls are in the log as well, so it is cleared to make the draws below belong to this
  // Render alone.
  rec_->ClearLog();
  model.Render(false, false, false);
  ASSERT_EQ(rec_->Draws().size(), 2u);
  // The second draw is object 3, not object 1. The translation stands in the fourth row of the
  // matrix, so m[3][0] is its x.
  EXPECT_NEAR(rec_->Draws()[1].world.m[3][0], 4, 1e-6f);
  host_.Device->EndScene();

  const TPickRay onShown{{4.25f, 0.5f, -5}, {0, 0, 1}};
  const TPickRay onSkipped{{2.25f, 0.5f, -5}, {0, 0, 1}};
  EXPECT_TRUE(model.Pick(true, onShown, -1, nullptr));
  EXPECT_TRUE(model.Pick(true, onShown, 3, nullptr));
  // Tried without an index on the triangles only. The box of the whole model runs from x = 0 to 5
  // and so covers the gap at 2.25, where a box pick could well hit.
  EXPECT_FALSE(model.Pick(true, onSkipped, -1, nullptr));
  for (bool exact : {true, false}) {
    EXPECT_FALSE(model.Pick(exact, onSkipped, 1, nullptr)) << exact;
    EXPECT_FALSE(model.Pick(exact, onShown, 2, nullptr)) << exact;
  }
  EXPECT_TRUE(model.Pick(false, onShown, 3, nullptr));
}

TEST_F(ModelTest, EmptyTracksPoseTheIdentity) {
  T3DObject o = FacingSquare(0);
  o.PositionKeys.clear();
  o.RotationKeys.clear();
  o.ScaleKeys.clear();
  TKWModel model(host_);
  // The range is not empty, so the SetFrame below really runs through the tracks and must cope
  // with finding no keys.
  ASSERT_EQ(model.BuildFromScene(SceneOf({o}, 0, 10), false), platform::S_OK);
  EXPECT_EQ(model.Objects[0]->Position, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(model.Objects[0]->Scale, D3DXVECTOR3(1, 1, 1));
  EXPECT_TRUE(platform::D3DXMatrixIsIdentity(model.Objects[0]->WorldMatrix));
  model.SetFrame(5);
  model.SetMatrix(platform::D3DXMatrixIdentity());
  EXPECT_TRUE(platform::D3DXMatrixIsIdentity(model.Objects[0]->WorldMatrix));
}

// ---------------------------------------------------------------- animation

class AnimationTest : public ModelTest {
 protected:
  // Position 0 -> (10, 0, 0) and a quarter turn about y over frames 0 to 10.
  void Build(float start = 0, float end = 10) {
    T3DObject o = FacingSquare(0);
    // One unit of x and 9 degrees for a frame, so the expected values below can be read straight
    // off the frame number.
    o.PositionKeys = {{0, {0, 0, 0}}, {10, {10, 0, 0}}};
    o.RotationKeys = {{0, platform::D3DXQuaternionIdentity(), platform::D3DXQuaternionIdentity()},
                      {10, {}, platform::D3DXQuaternionRotationAxis({0, 1, 0}, platform::D3DX_PI / 2)}};
    o.ScaleKeys = {{0, {1, 1, 1}}};
    ASSERT_EQ(model.BuildFromScene(SceneOf({o}, start, end), false), platform::S_OK);
  }
  // Reads the pose, which SetFrame changes at once. The world matrix would lag behind until the
  // next SetMatrix.
  float X() const { return model.Objects[0]->Position.x; }

  // Constructed before SetUp creates the device, so the model has to look the device up in host_
  // when it builds and not copy it here. host_ must also outlive the model, which it does as a
  // member of the base class.
  TKWModel model{host_};
};

TEST_F(AnimationTest, SetFrameInterpolatesAndWraps) {
  Build();
  struct Case {
    float frame, x, angle;
  };
  // Frames are wrapped into the range from 0 up to but not including 10: 10 becomes 0, -2.5
  // becomes 7.5 and 12.5 becomes 2.5.
  const Case cases[] = {{5, 5, 45}, {10, 0, 0}, {-2.5f, 7.5f, 67.5f}, {2.5f, 2.5f, 22.5f}, {12.5f, 2.5f, 22.5f}};
  for (const Case& c : cases) {
    model.SetFrame(c.frame);
    EXPECT_NEAR(X(), c.x, 1e-4f) << c.frame;
    const D3DXQUATERNION q = model.Objects[0]->Rotation;
    // The turn is twice the arc cosine of w. Rounding can put w slightly above 1, where acos gives
    // NaN, hence the min.
    EXPECT_NEAR(2 * std::acos(std::min(1.0f, q.w)) * 180 / platform::D3DX_PI, c.angle, 1e-2f) << c.frame;
    EXPECT_NEAR(q.x, 0, 1e-6f);
  }
}

TEST_F(AnimationTest, NewPoseReachesTheWorldMatrixOnlyThroughSetMatrix) {
  Build();
  model.SetFrame(5);
  EXPECT_FLOAT_EQ(model.Objects[0]->WorldMatrix.m[3][0], 0);
  platform::D3DXMATRIX placed = platform::D3DXMatrixTranslation(0, 100, 0);
  model.SetMatrix(placed);
  // The object's pose and the model's matrix combined: 5 in x from the frame, 100 in y from the
  // placement. The host and the device receive the placement alone, without the pose.
  EXPECT_NEAR(model.Objects[0]->WorldMatrix.m[3][0], 5, 1e-4f);
  EXPECT_NEAR(model.Objects[0]->WorldMatrix.m[3][1], 100, 1e-4f);
  EXPECT_EQ(host_.WorldMatrix, placed);
  platform::D3DMATRIX world;
  host_.Device->GetTransform(platform::D3DTS_WORLD, world);
  EXPECT_EQ(platform::D3DXMATRIX(world), placed);
}

TEST_F(AnimationTest, AnimateAppliesKeysAtMostEveryFiftiethOfASecond) {
  Build();
  host_.ElapsedTime = 0.04f;  // one frame at 25 frames per second
  host_.AppTime = 1.0f;
  // AnimTime is a fraction of the range: 0.04 s at 25 frames per second is 1 frame, and 1 of 10 is
  // 0.1.
  model.Animate(false, 1);
  EXPECT_NEAR(model.AnimTime, 0.1f, 1e-6f);
  EXPECT_NEAR(X(), 1, 1e-4f);
  host_.AppTime = 1.01f;
  // Only 0.01 s after the last time the keys were applied, less than the 0.02 s needed. AnimTime
  // moves on to 0.2 all the same, so no time is lost by the skipped update.
  model.Animate(false, 1);
  EXPECT_NEAR(model.AnimTime, 0.2f, 1e-6f);
  EXPECT_NEAR(X(), 1, 1e-4f);  // keys not applied again yet
  // The first argument forces the keys to be applied. AnimTime is now 0.3, so x jumps from 1 to 3.
  model.Animate(true, 1);
  EXPECT_NEAR(X(), 3, 1e-4f);
  EXPECT_FLOAT_EQ(model.KeysAppliedAt, 1.01f);
  host_.AppTime = 1.05f;
  model.Animate(false, -1);  // runs backwards
  EXPECT_NEAR(X(), 2, 1e-4f);
}

TEST_F(AnimationTest, EmptyRangeAndSingleKeysLeaveThePose) {
  // Start equals end, so there is no length to divide by when a frame is wrapped or turned into a
  // fraction. The three calls must return without touching the pose.
  Build(3, 3);
  model.SetFrame(5);
  model.Animate(true, 1);
  model.ApplyKeys(5);
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(model.AnimTime, 0);

  TKWModel single(host_);
  T3DObject o = FacingSquare(0);
  // A lone key has no partner to interpolate with; the pose set at build time stays.
  o.PositionKeys = {{0, {4, 0, 0}}};
  ASSERT_EQ(single.BuildFromScene(SceneOf({o}, 0, 10), false), platform::S_OK);
  single.SetFrame(7);
  EXPECT_EQ(single.Objects[0]->Position.x, 4);
}

TEST_F(AnimationTest, FrameAfterTheLastKeyLeavesTheTrackAlone) {
  T3DObject o = FacingSquare(0);
  o.PositionKeys = {{0, {0, 0, 0}}, {4, {4, 0, 0}}};
  ASSERT_EQ(model.BuildFromScene(SceneOf({o}, 0, 10), false), platform::S_OK);
  model.SetFrame(2);
  EXPECT_NEAR(X(), 2, 1e-5f);
  // Frame 8 has no key after it, so the track is skipped and keeps what the last call left: 2 from
  // frame 2, not the 4 of the last key. The pose can therefore depend on the frames set before.
  model.SetFrame(8);
  EXPECT_NEAR(X(), 2, 1e-5f);
}

// ---------------------------------------------------------------- picking

TEST_F(ModelTest, PickReportsTheFirstFrontFacingHitInObjectOrder) {
  // Object 0 far (z = 10), object 1 near (z = 2), both facing the viewer at -z.
  TKWModel model(host_);
  ASSERT_EQ(model.BuildFromScene(SceneOf({FacingSquare(10), FacingSquare(2)}), false), platform::S_OK);
  // The direction has length 2 on purpose: the hit point must not depend on the ray being
  // normalised.
  const TPickRay ray{{0.25f, 0.5f, -5}, {0, 0, 2}};
  TPickHit hit;
  ASSERT_TRUE(model.Pick(true, ray, -1, &hit));
  EXPECT_NEAR(hit.Point.z, 10, 1e-5f);  // the earlier object, though farther
  EXPECT_NEAR(hit.Point.x, 0.25f, 1e-5f);
  EXPECT_NEAR(hit.Point.y, 0.5f, 1e-5f);
  EXPECT_NEAR(hit.Normal.z, -1, 1e-6f);
  // Any negative index means all objects, not just -1.
  EXPECT_TRUE(model.Pick(true, ray, -5, nullptr));
  ASSERT_TRUE(model.Pick(true, ray, 1, &hit));
  EXPECT_NEAR(hit.Point.z, 2, 1e-5f);
  EXPECT_FALSE(model.Pick(true, ray, 2, &hit));  // ObjectIndex = ObjectCount
  // From behind, the squares face away: no hit.
  const TPickRay back{{0.25f, 0.5f, 20}, {0, 0, -1}};
  EXPECT_FALSE(model.Pick(true, back, -1, &hit));
  // Beside them: no hit.
  EXPECT_FALSE(model.Pick(true, {{3, 0.5f, -5}, {0, 0, 1}}, -1, &hit));
  // The model matrix moves what is picked.
  model.SetMatrix(platform::D3DXMatrixTranslation(3, 0, 0));
  EXPECT_TRUE(model.Pick(true, {{3.25f, 0.5f, -5}, {0, 0, 1}}, -1, &hit));
  EXPECT_NEAR(hit.Point.x, 3.25f, 1e-5f);
}

TEST_F(ModelTest, BoxPickUsesTheModelMatrixOnce) {
  // The triangle repeats a vertex and has no area, which is enough for a box. The box spans x from
  // 19 to 21; applying the pose of 20 a second time would move it to 39 to 41, which is what the
  // ray at x = 40 looks for.
  T3DObject placed = SceneObject({{19, -1, -1}, {21, 1, 1}}, {{0, 1, 0}}, -1, {20, 0, 0});
  TKWModel model(host_);
  ASSERT_EQ(model.BuildFromScene(SceneOf({placed}), false), platform::S_OK);
  const TPickRay atBox{{20, 0, -10}, {0, 0, 1}};
  EXPECT_TRUE(model.Pick(false, atBox, -1, nullptr));
  EXPECT_TRUE(model.Pick(false, atBox, 0, nullptr));  // not moved a second time by its own pose
  EXPECT_FALSE(model.Pick(false, {{40, 0, -10}, {0, 0, 1}}, 0, nullptr));
  // The box moves up to y from 4 to 6, so the ray at y = 0 misses and the one at y = 5 hits.
  model.SetMatrix(platform::D3DXMatrixTranslation(0, 5, 0));
  EXPECT_FALSE(model.Pick(false, atBox, 0, nullptr));
  EXPECT_TRUE(model.Pick(false, {{20, 5, -10}, {0, 0, 1}}, 0, nullptr));
  TKWModel empty(host_);
  EXPECT_FALSE(empty.Pick(true, atBox, -1, nullptr));
  EXPECT_FALSE(empty.Pick(false, atBox, -1, nullptr));
}

// ---------------------------------------------------------------- drawing

TEST_F(ModelTest, RenderDrawsEachObjectWithItsWorldMatrix) {
  TKWModel model(host_);
  model.Render(false, false, true);
  EXPECT_TRUE(rec_->Calls().empty());  // not loaded: nothing, not even a state

  ASSERT_EQ(model.BuildFromScene(SceneOf({FacingSquare(0), FacingSquare(1, 0)}), false), platform::S_OK);
  model.SetMatrix(platform::D3DXMatrixTranslation(1, 2, 3));
  host_.Device->BeginScene();
  // SetMatrix and BeginScene also call the device, so the log is cleared here; the comparison
  // below starts at its first entry.
  rec_->ClearLog();
  model.Render(false, true, false);
  const std::vector<std::string> expected = {
      "SetMaterial",
      "SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, 0)",
      "SetTransform(256)",
      "SetVertexShader(0x152)",
      "SetStreamSource(0, 36)",
      "SetIndices(0)",
      "DrawIndexedPrimitive(4, 0, 4, 0, 2)",
  };
  // Exactly seven calls for each of the two objects, with nothing before, between or after them.
  // Adding any state call to Render changes this count.
  ASSERT_EQ(rec_->Calls().size(), 2 * expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rec_->Calls()[i], expected[i]) << i;
  ASSERT_EQ(rec_->Draws().size(), 2u);
  EXPECT_EQ(platform::D3DXMATRIX(rec_->Draws()[1].world), model.Objects[1]->WorldMatrix);
  EXPECT_NEAR(rec_->Draws()[1].world.m[3][0], 1, 1e-6f);
  EXPECT_EQ(rec_->Draws()[0].primitiveCount, 2u);

  rec_->ClearLog();
  model.Render(false, false, true);
  const auto& calls = rec_->Calls();
  // Six calls switch blending and the alpha test on before the objects and two switch them off
  // after them. The check also keeps the indices counted from the end within the list.
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(calls[0], "SetRenderState(D3DRS_SRCBLEND, 5)");
  EXPECT_EQ(calls[1], "SetRenderState(D3DRS_DESTBLEND, 6)");
  EXPECT_EQ(calls[2], "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)");
  EXPECT_EQ(calls[3], "SetRenderState(D3DRS_ALPHAREF, 1)");
  EXPECT_EQ(calls[4], "SetRenderState(D3DRS_ALPHAFUNC, 7)");
  EXPECT_EQ(calls[5], "SetRenderState(D3DRS_ALPHATESTENABLE, 1)");
  EXPECT_EQ(calls[calls.size() - 2], "SetRenderState(D3DRS_ALPHABLENDENABLE, 0)");
  EXPECT_EQ(calls[calls.size() - 1], "SetRenderState(D3DRS_ALPHATESTENABLE, 0)");
  // Blending is switched on once around the whole model, not again for each object.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)"), 1);
  EXPECT_EQ(rec_->Draws()[0].RenderState(platform::D3DRS_ALPHABLENDENABLE), 1u);
  host_.Device->EndScene();
}

// ---------------------------------------------------------------- writer round trip

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(ModelTest, WriterToReaderToModelGivesTheSceneBack) {
  tools::LeverShape shape;
  // A hinge away from the origin and out of line with the axes, so a lost or doubled translation
  // cannot go unnoticed.
  shape.hinge = {40, -10, 5};
  shape.swingAngle = -1.0f;
  const tools::Scene scene = tools::LeverScene(shape);
  const Bytes bytes = tools::Write3DS(scene);

  const ReadResult r = Read(bytes);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.model.ObjectCount, 2);
  EXPECT_EQ(r.model.MaterialCount, 2);
  EXPECT_EQ(r.model.EndFrame, 100);
  EXPECT_EQ(r.model.Objects[0].Parent, -1);
  EXPECT_EQ(r.model.Objects[1].Parent, 0);
  EXPECT_EQ(r.model.Objects[1].MaterialIndex, 1);
  ASSERT_EQ(r.model.Objects[0].RotationKeys.size(), 3u);
  // The arm's local axes: unturned at frame 0, its origin at the hinge.
  const auto& axes = r.model.Objects[0].MeshMatrix.m;
  EXPECT_EQ(axes[0][0], 1);
  EXPECT_EQ(axes[1][1], 1);
  EXPECT_EQ(axes[2][2], 1);
  ExpectNear({axes[3][0], axes[3][1], axes[3][2]}, shape.hinge, 1e-6f, "origin");
  const auto& knobAxes = r.model.Objects[1].MeshMatrix.m;
  // The knob's own origin sits at the end of the arm, armLength above the hinge.
  ExpectNear({knobAxes[3][0], knobAxes[3][1], knobAxes[3][2]}, shape.hinge + D3DXVECTOR3(0, shape.armLength, 0), 1e-5f, "knob");

  TKWModel model(host_);
  ASSERT_EQ(model.LoadFromStream(bytes, false), platform::S_OK);
  EXPECT_EQ(TreeText(*model.Tree), "root {0 {1}}");
  for (std::size_t i = 0; i < 2; ++i) {
    const tools::Mesh& mesh = scene.objects[i].mesh;
    const TKWSingleObject& o = *model.Objects[i];
    EXPECT_EQ(o.Name, scene.objects[i].name);
    ASSERT_EQ(o.VertexCount, static_cast<int>(mesh.positions.size()));
    ASSERT_EQ(o.IndexCount, static_cast<int>(3 * mesh.faces.size()));
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
      // The vertices come back in object space, as the writer was given them. The changes that
      // reading makes (y and z exchanged, winding reversed, V turned over) must be undone in
      // advance by the writer, so the two have to be changed together.
      ExpectNear({o.Vertices[v].X, o.Vertices[v].Y, o.Vertices[v].Z}, mesh.positions[v], 1e-4f, "vertex");
      EXPECT_NEAR(o.Vertices[v].U, mesh.uvs[v].x, 1e-6f);
      EXPECT_NEAR(o.Vertices[v].V, mesh.uvs[v].y, 1e-6f);
    }
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(o.Indices[3 * f + k], mesh.faces[f][k]);
    }
  }
  // The knob box keeps flat faces: its front face's normal points at the player.
  EXPECT_NEAR(model.Objects[1]->Vertices[0].NZ, -1, 1e-5f);

  // Poses: at rest at frames 0 and 100, pulled at 50, between at 30.
  const D3DXVECTOR3 knobAtRest = shape.hinge + D3DXVECTOR3(0, shape.armLength, 0);
  // Both calls are needed: SetFrame changes the poses, and SetMatrix then rebuilds the world
  // matrices, through which the arm's turn reaches the knob.
  auto knobAt = [&](float frame) {
    model.SetFrame(frame);
    model.SetMatrix(platform::D3DXMatrixIdentity());
    const auto& w = model.Objects[1]->WorldMatrix;
    return D3DXVECTOR3(w.m[3][0], w.m[3][1], w.m[3][2]);
  };
  const float L = shape.armLength;
  ExpectNear(knobAt(0), knobAtRest, 1e-3f, "frame 0");
  ExpectNear(knobAt(100), knobAtRest, 1e-3f, "frame 100");
  // The arm turns about x by the full swing of 1 radian, toward -z, where the player is. Frame 30
  // is 30/50 of the way there, 0.6; frame 60 is on the way back with 40/50 left, 0.8.
  ExpectNear(knobAt(50), shape.hinge + D3DXVECTOR3(0, L * std::cos(1.0f), -L * std::sin(1.0f)), 1e-3f, "frame 50");
  ExpectNear(knobAt(30), shape.hinge + D3DXVECTOR3(0, L * std::cos(0.6f), -L * std::sin(0.6f)), 1e-3f, "frame 30");
  ExpectNear(knobAt(60), shape.hinge + D3DXVECTOR3(0, L * std::cos(0.8f), -L * std::sin(0.8f)), 1e-3f, "frame 60");

  // A ray at the knob from the player's side hits its front face.
  knobAt(0);
  TPickHit hit;
  ASSERT_TRUE(model.Pick(true, {knobAtRest + D3DXVECTOR3(0, 1.5f, -50), {0, 0, 1}}, -1, &hit));
  EXPECT_NEAR(hit.Point.z, knobAtRest.z - shape.knobRadius, 1e-3f);
  EXPECT_NEAR(hit.Normal.z, -1, 1e-5f);
}

TEST_F(ModelTest, WriterPrimitivesFaceOutwardAndCoinMoves) {
  // Every triangle's normal points away from the centre (the room: toward it).
  struct Case {
    const char* what;
    tools::Mesh mesh;
    D3DXVECTOR3 centre;
    // 1 when the normals point away from the centre, -1 when they point toward it, so one
    // comparison serves both kinds of shape.
    float sign;
  };
  const Case cases[] = {
      {"box", tools::Box({-1, -2, -3}, {1, 2, 3}), {0, 0, 0}, 1},
      {"room", tools::RoomBox({-1, -2, -3}, {1, 2, 3}), {0, 0, 0}, -1},
      {"cylinder", tools::Cylinder({0, 0, 0}, {4, 0, 0}, 1, 12, true), {2, 0, 0}, 1},
      {"slanted cylinder", tools::Cylinder({0, 0, 0}, {1, 2, 3}, 0.5f, 7, true), {0.5f, 1, 1.5f}, 1},
  };
  for (const Case& c : cases) {
    for (const auto& f : c.mesh.faces) {
      const D3DXVECTOR3 p0 = c.mesh.positions[f[0]], p1 = c.mesh.positions[f[1]], p2 = c.mesh.positions[f[2]];
      // The edges are taken from p1, which gives the same direction as (p1 - p0) x (p2 - p0). Its
      // length does not matter, since only the sign of the dot product is tested.
      const D3DXVECTOR3 n = platform::D3DXVec3Cross(p2 - p1, p0 - p1);
      const D3DXVECTOR3 mid = (p0 + p1 + p2) / 3;
      EXPECT_GT(c.sign * platform::D3DXVec3Dot(n, mid - c.centre), 0) << c.what;
    }
  }
  // Four vertices for each of the six sides. Shared corners would have their normals averaged and
  // the box would look rounded.
  EXPECT_EQ(tools::Box({0, 0, 0}, {1, 1, 1}).positions.size(), 24u);
  const tools::Mesh cyl = tools::Cylinder({0, 0, 0}, {0, 5, 0}, 1, 8, false);
  EXPECT_EQ(cyl.uvs.front().x, 0);
  // Vertices come in pairs along the rim, so index 16 starts the ninth pair, at the same place as
  // the first. Its U must be 1 and not 0, or the last segment would run the texture backwards.
  EXPECT_EQ(cyl.uvs[2 * 8].x, 1);  // the seam's second copy

  const tools::Scene coin = tools::CoinScene({});
  TKWModel model(host_);
  ASSERT_EQ(model.LoadFromStream(tools::Write3DS(coin), false), platform::S_OK);
  model.SetFrame(60);
  ExpectNear(model.Objects[0]->Position, tools::CoinShape{}.slot, 1e-4f, "coin at the slot");
  model.SetMatrix(platform::D3DXMatrixIdentity());
  // Upright: its axis (y) now points toward the player.
  const D3DXVECTOR3 axis = platform::D3DXVec3TransformNormal({0, 1, 0}, model.Objects[0]->WorldMatrix);
  ExpectNear(axis, {0, 0, -1}, 1e-4f, "coin upright");
}

TEST(ThreeDSWriter, RefusesScenesTheReaderCouldNotTakeBack) {
  const auto base = [] { return tools::LeverScene({}); };
  struct Case {
    const char* what;
    std::function<void(tools::Scene&)> spoil;
  };
  // Most of these would change the scene without an error on the way back: a later parent is not
  // found by the climb, a repeated object name gives the node to the first object, an unknown
  // material reads as -1, equal frames merge into one key, and a zero scale has no inverse. The
  // writer therefore has to refuse them.
  const Case cases[] = {
      {"parent after the object", [](tools::Scene& s) { s.objects[0].parent = 1; }},
      {"duplicate names", [](tools::Scene& s) { s.objects[1].name = s.objects[0].name; }},
      {"unknown material", [](tools::Scene& s) { s.objects[0].material = "NONE"; }},
      {"face beyond the vertices", [](tools::Scene& s) { s.objects[0].mesh.faces[0][1] = 60000; }},
      {"frames not increasing", [](tools::Scene& s) { s.objects[0].rotationKeys[1].frame = 0; }},
      {"zero scale", [](tools::Scene& s) { s.objects[0].scaleKeys[0].value = {1, 0, 1}; }},
      {"empty mesh", [](tools::Scene& s) { s.objects[1].mesh = {}; }},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, so one kind of damage cannot hide behind another.
    tools::Scene s = base();
    c.spoil(s);
    EXPECT_THROW(tools::Write3DS(s), platform::GameError) << c.what;
  }
}

TEST_F(ModelTest, MeshFilesOfTheDataToolLoadFromFile) {
  testsupport::TempDir dir;
  const std::string path = "MESHES\\TEST\\HEBEL.R7M";
  tools::BuildContext ctx;
  ctx.dest = dir.Path();
  ctx.key = 1234567;
  tools::WriteMeshFile(ctx, path, tools::LeverScene({}));
  TKWModel model(host_);
  EXPECT_EQ(model.LoadFromFile(path, kModeUnscramble, 1234567, false, true, false), platform::S_OK);
  EXPECT_EQ(model.ObjectCount, 2);
  // A file that is no scene (here: unscrambled with the wrong key) is left
  // out with one line naming it and the reason.
  TKWModel wrongKey(host_);
  platform::ForgetReports();  // no engine here forgets what an earlier test noted
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(wrongKey.LoadFromFile(path, kModeUnscramble, 7654321, false, true, false), platform::E_FAIL);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("quentara: MESHES\\TEST\\HEBEL.R7M: chunk 0x", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_NE(err.find(" longer than its parent or the data, left out\n"), std::string::npos) << err;
  // A good file says nothing.
  TKWModel again(host_);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(again.LoadFromFile(path, kModeUnscramble, 1234567, false, true, false), platform::S_OK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  TKWModel missing(host_);
  EXPECT_THROW(missing.LoadFromFile("MESHES\\TEST\\NONE.R7M", kModeUnscramble, 1234567, false, true, false),
               platform::FileError);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Starts no engine by itself; a test calls StartEngine when it wants one. That lets the test below
// try a model both before and after.
class EngineModelTest : public testsupport::HeadlessEngine {};

// A model made without a host lives on the engine: its device, its times and
// its world matrix.
TEST_F(EngineModelTest, ModelsOfTheEngineUseItsDeviceTimesAndWorldMatrix) {
  {
    // In its own block so that it is gone before the engine starts.
    TKWModel early;  // no engine yet: nothing to build the buffers on
    EXPECT_EQ(early.LoadFromStream(tools::Write3DS(tools::LeverScene({})), false), platform::E_FAIL);
  }
  StartEngine();
  TKWModel lever;
  ASSERT_EQ(lever.LoadFromStream(tools::Write3DS(tools::LeverScene({})), false), platform::S_OK);
  const platform::D3DXMATRIX placed = platform::D3DXMatrixTranslation(5, 6, 7);
  lever.SetMatrix(placed);
  EXPECT_EQ(engine->WorldMatrix, placed);
  // 0.04 s is one frame, and the lever's range is 100 frames, so AnimTime grows by 0.01. In the
  // ten-frame range of the animation tests the same step gives 0.1.
  engine->ElapsedTime = 0.04f;
  engine->AppTime = 3.0f;
  lever.Animate(false, 1);
  EXPECT_NEAR(lever.AnimTime, 0.01f, 1e-6f);  // 25 frames per second over a range of 100
  EXPECT_FLOAT_EQ(lever.KeysAppliedAt, 3.0f);
  engine->Device->BeginScene();
  Device().ClearLog();
  lever.Render(false, false, false);
  engine->Device->EndScene();
  // One draw for the arm and one for the knob, on the engine's own device.
  EXPECT_EQ(Device().Draws().size(), 2u);
}

}  // namespace
}  // namespace engine
