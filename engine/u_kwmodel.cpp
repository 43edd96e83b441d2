#include "engine/u_kwmodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/kw_engine.h"
#include "engine/u_Encrypt.h"
#include "engine/u_error.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace engine {

using platform::D3DMATRIX;
using platform::D3DXMATRIX;
using platform::D3DXQUATERNION;
using platform::D3DXVECTOR3;
using platform::HRESULT;
using platform::IDirect3DDevice8;
using platform::UINT;

namespace {

// Both edges start at p1, which gives the same direction as (p1 - p0) x (p2 - p0), the form Pick
// uses. For (0,0,0), (0,1,0), (1,0,0) the result is (0,0,-1): the normal points to the side from
// which the corners run clockwise.
D3DXVECTOR3 FaceNormal(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2) {
  return platform::D3DXVec3Normalize(platform::D3DXVec3Cross(p2 - p1, p0 - p1));
}

// One infinite or NaN element is enough to reject the matrix; BuildObjectMesh relies on this to
// keep such values out of the vertices.
bool Finite(const D3DMATRIX& m) {
  for (const auto& row : m.m) {
    for (float f : row) {
      if (!std::isfinite(f)) return false;
    }
  }
  return true;
}

// Looks up the global Engine on every call, so a model may be constructed before the engine
// exists. Without an engine there is no device, which makes loading fail and Render do nothing,
// and both clocks read 0.
class TEngineModelHost final : public IModelHost {
 public:
  platform::IDirect3DDevice8* ModelDevice() override { return Engine ? Engine->Device.get() : nullptr; }
  float ModelElapsedTime() const override { return Engine ? Engine->ElapsedTime : 0.0f; }
  float ModelAppTime() const override { return Engine ? Engine->AppTime : 0.0f; }
  void SetModelWorldMatrix(const D3DMATRIX& m) override {
    if (Engine) Engine->WorldMatrix = m;
  }
};

}  // namespace

IModelHost& EngineModelHost() {
  static TEngineModelHost host;
  return host;
}

// Corners 0 to 3 go round the face at lo.y and 4 to 7 round the face at hi.y in the same order, so
// corner i + 4 lies straight above corner i.
TBoxCorners BoxCorners(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) {
  return {D3DXVECTOR3{lo.x, lo.y, lo.z}, D3DXVECTOR3{hi.x, lo.y, lo.z}, D3DXVECTOR3{hi.x, lo.y, hi.z},
          D3DXVECTOR3{lo.x, lo.y, hi.z}, D3DXVECTOR3{lo.x, hi.y, lo.z}, D3DXVECTOR3{hi.x, hi.y, lo.z},
          D3DXVECTOR3{hi.x, hi.y, hi.z}, D3DXVECTOR3{lo.x, hi.y, hi.z}};
}

namespace {

constexpr float kKeyInterval = 0.02f;  // seconds of engine time between key applications
// Playback rate at speed 1: a range of 100 frames takes 4 seconds.
constexpr float kFramesPerSecond = 25.0f;

// Besides ordinary source-alpha blending, the alpha test with reference 1 drops pixels whose alpha
// is 0.
void SetAlphaStates(IDirect3DDevice8& device) {
  device.SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
  device.SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
  device.SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
  device.SetRenderState(platform::D3DRS_ALPHAREF, 1);
  device.SetRenderState(platform::D3DRS_ALPHAFUNC, platform::D3DCMP_GREATEREQUAL);
  device.SetRenderState(platform::D3DRS_ALPHATESTENABLE, 1);
}

// Switches off only blending and testing; the blend factors, reference and compare function stay
// as SetAlphaStates left them.
void ClearAlphaStates(IDirect3DDevice8& device) {
  device.SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
  device.SetRenderState(platform::D3DRS_ALPHATESTENABLE, 0);
}

// The index of the first key after index 0 whose frame lies beyond frame,
// or 0 when there is none (the frame lies at or after the last key).
template <class Key>
std::size_t KeyAfter(const std::vector<Key>& keys, float frame) {
  // Expects ascending frames. With keys at 0, 10 and 20, frame 10 gives index 2, because a key
  // exactly at the frame counts as passed, and frame 20 gives 0. A frame before the first key
  // still gives 1, never 0.
  for (std::size_t k = 1; k < keys.size(); ++k) {
    if (static_cast<float>(keys[k].Frame) > frame) return k;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- objects

TKWSingleObject::TKWSingleObject()
    : Position(0, 0, 0),
      Scale(0, 0, 0),
      Rotation(0, 0, 0, 0),
      LocalMatrix(platform::D3DXMatrixIdentity()),
      WorldMatrix(platform::D3DXMatrixIdentity()) {}

// Needs the buffers made by CreateBuffers, so a skipped object must not come here. The result is
// that of the draw call alone.
HRESULT TKWSingleObject::Render(IDirect3DDevice8& device, bool applyTexture, bool applyMaterial,
                                bool alphaBlend) const {
  if (applyMaterial) device.SetMaterial(Material);
  if (applyTexture) device.SetTexture(0, Texture.Texture);
  // Lighting takes the diffuse colour from the material. With applyMaterial false that is whatever
  // material the device already holds.
  device.SetRenderState(platform::D3DRS_DIFFUSEMATERIALSOURCE, platform::D3DMCS_MATERIAL);
  if (alphaBlend) SetAlphaStates(device);
  device.SetTransform(platform::D3DTS_WORLD, WorldMatrix);
  device.SetVertexShader(platform::kFvfModelVertex);
  device.SetStreamSource(0, VertexBuffer, sizeof(TModelVertex));
  device.SetIndices(IndexBuffer, 0);
  const HRESULT hr = device.DrawIndexedPrimitive(platform::D3DPT_TRIANGLELIST, 0, static_cast<UINT>(VertexCount), 0,
                                                 static_cast<UINT>(IndexCount / 3));
  if (alphaBlend) ClearAlphaStates(device);
  return hr;
}

// ---------------------------------------------------------------- model

TKWModel::TKWModel() : TKWModel(EngineModelHost()) {}

TKWModel::TKWModel(IModelHost& host) : Matrix(platform::D3DXMatrixIdentity()), host_(host) {}

TKWModel::~TKWModel() { Destroy(); }

// Tree points into nodes_ and the nodes hold plain pointers to the objects, so all of them go
// together. Matrix is kept, and clearing Loaded is what allows another load.
void TKWModel::Destroy() {
  Loaded = false;
  Tree = nullptr;
  nodes_.clear();
  Objects.clear();
  ObjectCount = 0;
}

HRESULT TKWModel::LoadFromFile(std::string_view fileName, std::uint8_t mode, std::int32_t key, bool useTable,
                               bool keyFromName, bool mirrorU) {
  const platform::Bytes bytes = LoadFileBytes(fileName, mode, key, useTable, keyFromName);
  const HRESULT hr = LoadFromStream(bytes, mirrorU);
  if (platform::FAILED(hr) && !LoadProblem.empty()) {
    NoteUnusableFile(fileName, LoadProblem);
  }
  return hr;
}

HRESULT TKWModel::LoadFromStream(std::span<const std::uint8_t> stream, bool mirrorU) {
  return LoadFrom3DS({}, &stream, mirrorU);
}

HRESULT TKWModel::LoadFrom3DS(std::string_view fileName, const std::span<const std::uint8_t>* stream, bool mirrorU) {
  if (Loaded) return platform::E_FAIL;
  LoadProblem.clear();
  T3DModel scene;
  {
    T3DSLoader loader;
    const bool read = stream ? loader.Load(*stream, scene) : loader.Load(fileName, scene);
    if (!read) {
      LoadProblem = loader.Error();
      return platform::E_FAIL;
    }
  }
  return BuildFromScene(scene, mirrorU);
}

HRESULT TKWModel::BuildFromScene(const T3DModel& scene, bool mirrorU) {
  if (Loaded) return platform::E_FAIL;
  Destroy();
  LoadProblem.clear();
  // A scene without objects gives no box and nothing to draw.
  if (scene.Objects.empty()) {
    LoadProblem = "the scene holds no object";
    return platform::E_FAIL;
  }

  ObjectCount = static_cast<std::int32_t>(scene.Objects.size());
  Objects.reserve(scene.Objects.size());
  for (std::size_t i = 0; i < scene.Objects.size(); ++i) {
    const T3DObject& s = scene.Objects[i];
    auto o = std::make_unique<TKWSingleObject>();
    o->Name = s.Name.substr(0, 255);
    o->SceneIndex = static_cast<std::int32_t>(i);
    o->Parent = s.Parent;
    o->PositionKeys = s.PositionKeys;
    o->RotationKeys = s.RotationKeys;
    o->ScaleKeys = s.ScaleKeys;
    // The pose of the first keys; a track without keys poses the identity.
    o->Position = s.PositionKeys.empty() ? D3DXVECTOR3(0, 0, 0) : s.PositionKeys[0].Value;
    o->Scale = s.ScaleKeys.empty() ? D3DXVECTOR3(1, 1, 1) : s.ScaleKeys[0].Value;
    o->Rotation = s.RotationKeys.empty() ? platform::D3DXQuaternionIdentity() : s.RotationKeys[0].Cumulative;
    Objects.push_back(std::move(o));
  }

  BuildTree();
  UpdateMatrices();

  // Depth-first from the root's children (nodes_ holds them in that order:
  // every object comes after its parent, and object order is depth-first).
  HRESULT hr = platform::S_OK;
  for (std::size_t n = 1; n < nodes_.size() && platform::SUCCEEDED(hr); ++n) {
    hr = BuildObjectMesh(*nodes_[n], scene, mirrorU);
  }
  // A model whose every object was left out has nothing to draw or box.
  const bool anyShown = std::any_of(Objects.begin(), Objects.end(), [](const auto& o) { return !o->Skipped; });
  if (platform::SUCCEEDED(hr) && !anyShown) {
    LoadProblem = "no object of the scene can be drawn";
    hr = platform::E_FAIL;
  }
  if (platform::SUCCEEDED(hr)) {
    hr = CreateBuffers();
    if (platform::FAILED(hr) && LoadProblem.empty() && host_.ModelDevice() != nullptr) {
      LoadProblem = "the device could not make the buffers of its objects";
    }
  }
  if (platform::FAILED(hr)) {
    Destroy();
    return hr;
  }

  Loaded = true;
  AnimStart = scene.StartFrame;
  AnimEnd = scene.EndFrame;
  ComputeBoxes();
  return platform::S_OK;
}

// Rebuilds the hierarchy from depth-first order. An object goes under the one before it unless its
// Parent is lower than that index; then the search climbs from the previous node. With parents -1,
// 0, 1, 0, object 3 starts at node 1, climbs to node 0 and becomes its second child. A number that
// is not found among those ancestors ends at the root.
void TKWModel::BuildTree() {
  nodes_.clear();
  nodes_.push_back(std::make_unique<TObjectTree>());
  Tree = nodes_.front().get();
  TObjectTree* current = Tree;
  for (std::int32_t i = 0; i < ObjectCount; ++i) {
    TKWSingleObject& object = *Objects[static_cast<std::size_t>(i)];
    TObjectTree* parent = current;
    // The root has nowhere to climb: a first object with any parent below -1 stays there.
    if (object.Parent < i - 1 && current->Parent != nullptr) {
      parent = current->Parent;
      while (parent->Parent != nullptr && parent->Index != object.Parent) parent = parent->Parent;
    }
    // Nodes are allocated singly, so the plain pointers in Tree, Parent and Children stay valid
    // while nodes_ grows.
    nodes_.push_back(std::make_unique<TObjectTree>());
    TObjectTree* node = nodes_.back().get();
    node->ObjectSlot = &object;
    node->Index = i;
    node->Parent = parent;
    parent->Children.push_back(node);
    parent->ChildCount = static_cast<std::int32_t>(parent->Children.size());
    current = node;
  }
}

// Nodes are kept parent before child, so one pass in order sees every
// parent's world matrix before its children need it.
void TKWModel::UpdateMatrices() {
  for (std::size_t n = 1; n < nodes_.size(); ++n) {
    TObjectTree& node = *nodes_[n];
    TKWSingleObject& o = *node.ObjectSlot;
    // Children of the root take Matrix as their parent's world, which is how moving the model
    // moves every object.
    const D3DXMATRIX& parentWorld = node.Parent->ObjectSlot ? node.Parent->ObjectSlot->WorldMatrix : Matrix;
    MakeSRTMatrix(o.Position, o.Rotation, o.Scale, o.LocalMatrix);
    // Vectors are rows here, so the local transform comes first and the parent's second.
    o.WorldMatrix = platform::D3DXMatrixMultiply(o.LocalMatrix, parentWorld);
  }
}

HRESULT TKWModel::BuildObjectMesh(const TObjectTree& node, const T3DModel& scene, bool mirrorU) {
  TKWSingleObject& o = *node.ObjectSlot;
  const T3DObject& s = scene.Objects[static_cast<std::size_t>(o.SceneIndex)];

  // A zero scale or a degenerate pose has no inverse: the object cannot be
  // brought into its own space. It is left out (no buffers, not drawn, not
  // picked); the rest of the model stays.
  const auto inverse = platform::D3DXMatrixInverse(o.WorldMatrix);
  if (!inverse || !Finite(*inverse)) {
    o.Skipped = true;
    return platform::S_OK;
  }

  o.Material = {};
  platform::D3DCOLORVALUE diffuse{1, 1, 1, 1};
  if (s.MaterialIndex >= 0 && s.MaterialIndex < scene.MaterialCount &&
      static_cast<std::size_t>(s.MaterialIndex) < scene.Materials.size()) {
    const auto& colour = scene.Materials[static_cast<std::size_t>(s.MaterialIndex)].Color;
    diffuse = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1};
  }
  o.Material.Diffuse = diffuse;
  o.Material.Ambient = diffuse;

  // Such an object gets no buffers (a zero-size buffer is an error).
  if (s.FaceCount == 0 || s.VertexCount == 0) LoadProblem = "object " + platform::QuoteValue(s.Name) + " has no triangles";
  o.IndexCount = 3 * s.FaceCount;
  o.Indices.clear();
  o.Indices.reserve(static_cast<std::size_t>(o.IndexCount));
  for (const TFace& face : s.Faces) {
    for (std::int32_t index : face) o.Indices.push_back(static_cast<std::uint16_t>(index));
  }

  o.VertexCount = s.VertexCount;
  o.Vertices.assign(static_cast<std::size_t>(s.VertexCount), TModelVertex{});
  for (std::size_t i = 0; i < o.Vertices.size(); ++i) {
    TModelVertex& v = o.Vertices[i];
    const D3DXVECTOR3 p = platform::D3DXVec3TransformCoord(s.Vertices[i], *inverse) - s.Pivot;
    v.X = p.x;
    v.Y = p.y;
    v.Z = p.z;
    if (i < s.MapCoords.size() && static_cast<std::int64_t>(i) < s.MapCount) {
      const TMapCoord& m = s.MapCoords[i];
      v.U = mirrorU ? 1 - m.U : m.U;
      v.V = 1 - m.V;
    }
  }

  // Smooth normals: the mean of the normals of the triangles using a vertex.
  std::vector<D3DXVECTOR3> sums(o.Vertices.size(), D3DXVECTOR3(0, 0, 0));
  std::vector<int> uses(o.Vertices.size(), 0);
  auto position = [&](std::uint16_t i) { return D3DXVECTOR3(o.Vertices[i].X, o.Vertices[i].Y, o.Vertices[i].Z); };
  for (std::size_t t = 0; t + 2 < o.Indices.size(); t += 3) {
    const std::uint16_t a = o.Indices[t], b = o.Indices[t + 1], c = o.Indices[t + 2];
    const D3DXVECTOR3 n = FaceNormal(position(a), position(b), position(c));
    sums[a] += n;
    ++uses[a];
    if (b != a) {
      sums[b] += n;
      ++uses[b];
    }
    if (c != a && c != b) {
      sums[c] += n;
      ++uses[c];
    }
  }
  for (std::size_t i = 0; i < o.Vertices.size(); ++i) {
    const D3DXVECTOR3 n =
        uses[i] == 0 ? D3DXVECTOR3(0, 0, 0) : platform::D3DXVec3Normalize(sums[i] / static_cast<float>(uses[i]));
    o.Vertices[i].NX = n.x;
    o.Vertices[i].NY = n.y;
    o.Vertices[i].NZ = n.z;
  }
  return platform::S_OK;
}

HRESULT TKWModel::CreateBuffers() {
  IDirect3DDevice8* device = host_.ModelDevice();
  // Without a device the whole load fails, not just the drawing.
  if (!device) return platform::E_FAIL;
  for (auto& object : Objects) {
    TKWSingleObject& o = *object;
    o.VertexBuffer.reset();
    o.IndexBuffer.reset();
    // Skipped objects keep empty buffers, which is why Render must pass them over.
    if (o.Skipped) continue;
    const auto vertexBytes = static_cast<UINT>(o.Vertices.size() * sizeof(TModelVertex));
    // Managed buffers are restored by Direct3D after a lost device, so they need no refilling
    // here.
    HRESULT hr = device->CreateVertexBuffer(vertexBytes, platform::D3DUSAGE_WRITEONLY, platform::kFvfModelVertex,
                                            platform::D3DPOOL_MANAGED, o.VertexBuffer);
    if (platform::FAILED(hr)) return hr;
    {
      platform::BufferLock lock(*o.VertexBuffer, 0, 0, 0);
      if (!lock.ok()) return lock.result();
      if (lock.data().size() < vertexBytes) return platform::E_FAIL;
      std::memcpy(lock.data().data(), o.Vertices.data(), vertexBytes);
    }
    const auto indexBytes = static_cast<UINT>(o.Indices.size() * sizeof(std::uint16_t));
    hr = device->CreateIndexBuffer(indexBytes, platform::D3DUSAGE_WRITEONLY, platform::D3DFMT_INDEX16,
                                   platform::D3DPOOL_MANAGED, o.IndexBuffer);
    if (platform::FAILED(hr)) return hr;
    {
      platform::BufferLock lock(*o.IndexBuffer, 0, 0, 0);
      if (!lock.ok()) return lock.result();
      if (lock.data().size() < indexBytes) return platform::E_FAIL;
      std::memcpy(lock.data().data(), o.Indices.data(), indexBytes);
    }
  }
  return platform::S_OK;
}

// BuildFromScene runs this in the pose of the first keys. Animate and SetMatrix do not repeat it,
// so the boxes do not follow the animation.
void TKWModel::ComputeBoxes() {
  D3DXVECTOR3 modelLo, modelHi;
  // The first corner seeds the model box; starting from the origin would stretch the box to
  // include it.
  bool first = true;
  for (auto& object : Objects) {
    TKWSingleObject& o = *object;
    if (o.Skipped) continue;
    D3DXVECTOR3 lo, hi;
    for (std::size_t i = 0; i < o.Vertices.size(); ++i) {
      const TModelVertex& v = o.Vertices[i];
      const D3DXVECTOR3 p = platform::D3DXVec3TransformCoord(D3DXVECTOR3(v.X, v.Y, v.Z), o.WorldMatrix);
      if (i == 0) {
        lo = hi = p;
      } else {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
    }
    o.Corners = BoxCorners(lo, hi);
    // The object boxes share the same axes, so the box round their corners equals the box round
    // all vertices. BuildFromScene has made sure that at least one object is shown.
    for (const D3DXVECTOR3& c : o.Corners) {
      if (first) {
        modelLo = modelHi = c;
        first = false;
      } else {
        modelLo = {std::min(modelLo.x, c.x), std::min(modelLo.y, c.y), std::min(modelLo.z, c.z)};
        modelHi = {std::max(modelHi.x, c.x), std::max(modelHi.y, c.y), std::max(modelHi.z, c.z)};
      }
    }
  }
  Corners = BoxCorners(modelLo, modelHi);
}

// ---------------------------------------------------------------- drawing and animation

void TKWModel::SetMatrix(const D3DMATRIX& m) {
  Matrix = m;
  host_.SetModelWorldMatrix(m);
  if (IDirect3DDevice8* device = host_.ModelDevice()) device->SetTransform(platform::D3DTS_WORLD, m);
  // Also brings in any pose that Animate or SetFrame has set since the last call.
  UpdateMatrices();
}

void TKWModel::Render(bool applyTexture, bool applyMaterial, bool alphaBlend) {
  if (!Loaded) return;
  IDirect3DDevice8* device = host_.ModelDevice();
  if (!device) return;
  // The alpha states are set once for all objects, hence the false passed to each object's Render.
  if (alphaBlend) SetAlphaStates(*device);
  for (const auto& o : Objects) {
    if (!o->Skipped) o->Render(*device, applyTexture, applyMaterial, false);
  }
  if (alphaBlend) ClearAlphaStates(*device);
}

void TKWModel::SetFrame(float frame) {
  // A model without a frame range has no animation: its pose stays.
  if (AnimEnd == AnimStart) return;
  // With a range of 0 to 100, frame 25 gives 0.25. AnimEnd itself gives 1, which Animate wraps to
  // 0, so it shows the start frame.
  AnimTime = (frame - AnimStart) / (AnimEnd - AnimStart);
  // Speed 0 keeps the elapsed time from moving the frame, and force bypasses the key interval.
  Animate(true, 0);
}

void TKWModel::Animate(bool force, float speed) {
  if (!Loaded || AnimEnd == AnimStart) return;
  // AnimTime is a fraction of the range. At speed 1, 0.04 seconds over 100 frames adds 0.01, which
  // is one frame.
  float t = AnimTime + host_.ModelElapsedTime() * (kFramesPerSecond / (AnimEnd - AnimStart)) * speed;
  // Negative speed plays backwards: -0.25 and -1.25 both become 0.75. Exactly -1 becomes 1 here,
  // and the next line turns it into 0, so the two tests must keep this order.
  if (t < 0) t = (t - std::trunc(t)) + 1;
  if (t >= 1) t = t - std::trunc(t);
  // Rejected before it is stored; a NaN in AnimTime would spoil every later step.
  if (!std::isfinite(t)) return;
  AnimTime = t;
  const float now = host_.ModelAppTime();
  // AnimTime has already advanced, so throttling the keys loses no time.
  if (!force && !(now > KeysAppliedAt + kKeyInterval)) return;
  ApplyKeys(AnimStart + (AnimEnd - AnimStart) * AnimTime);
  KeysAppliedAt = now;
}

// The frame selects the keys while the weight comes from AnimTime, so both must describe the same
// moment. Only the pose values change; the matrices are left to UpdateMatrices.
void TKWModel::ApplyKeys(float frame) {
  if (AnimEnd == AnimStart) return;
  const float range = AnimEnd - AnimStart;
  auto segment = [&](std::uint16_t f0, std::uint16_t f1) {
    const float t0 = (static_cast<float>(f0) - AnimStart) / range;
    float t1 = (static_cast<float>(f1) - AnimStart) / range;
    // Keeps the division below finite when both times coincide. Normally, with range 0 to 100,
    // keys at 20 and 40 and AnimTime 0.25, the weight is 0.05 / 0.2 = 0.25.
    if (t0 == t1) t1 = t0 + 0.00001f;
    return (AnimTime - t0) * (1 / (t1 - t0));
  };
  for (const auto& object : Objects) {
    TKWSingleObject& o = *object;
    // A track with fewer than two keys keeps the pose given at load. Past the last key KeyAfter
    // returns 0 and the current value stays.
    if (o.PositionKeys.size() >= 2) {
      if (const std::size_t k = KeyAfter(o.PositionKeys, frame); k > 0) {
        const float s = segment(o.PositionKeys[k - 1].Frame, o.PositionKeys[k].Frame);
        o.Position = platform::D3DXVec3Lerp(o.PositionKeys[k - 1].Value, o.PositionKeys[k].Value, s);
      }
    }
    if (o.ScaleKeys.size() >= 2) {
      if (const std::size_t k = KeyAfter(o.ScaleKeys, frame); k > 0) {
        const float s = segment(o.ScaleKeys[k - 1].Frame, o.ScaleKeys[k].Frame);
        o.Scale = platform::D3DXVec3Lerp(o.ScaleKeys[k - 1].Value, o.ScaleKeys[k].Value, s);
      }
    }
    if (o.RotationKeys.size() >= 2) {
      if (const std::size_t k = KeyAfter(o.RotationKeys, frame); k > 0) {
        const float s = segment(o.RotationKeys[k - 1].Frame, o.RotationKeys[k].Frame);
        // Cumulative holds whole orientations; Relative is only the turn from one key and cannot
        // be interpolated as a pose.
        o.Rotation =
            platform::D3DXQuaternionSlerp(o.RotationKeys[k - 1].Cumulative, o.RotationKeys[k].Cumulative, s);
      }
    }
  }
}

// ---------------------------------------------------------------- picking

bool TKWModel::Pick(bool exact, const TPickRay& ray, std::int32_t objectIndex, TPickHit* hit) const {
  // A negative index means the whole model.
  if (!Loaded || objectIndex > ObjectCount - 1) return false;
  if (objectIndex >= 0 && Objects[static_cast<std::size_t>(objectIndex)]->Skipped) return false;
  // The box test answers only yes or no and leaves hit untouched.
  if (!exact) {
    // Object corners are kept in model space, so the model matrix alone
    // brings either box into the world.
    const TBoxCorners& box = objectIndex < 0 ? Corners : Objects[static_cast<std::size_t>(objectIndex)]->Corners;
    TBoxCorners placed{};
    TransformCorners(box, Matrix, placed);
    return RayHitsBox(ray, placed);
  }
  const std::size_t first = objectIndex < 0 ? 0 : static_cast<std::size_t>(objectIndex);
  const std::size_t last = objectIndex < 0 ? Objects.size() : first + 1;
  // Skipped objects need no test here: their index lists were never filled, so the triangle loop
  // does not run.
  for (std::size_t i = first; i < last; ++i) {
    const TKWSingleObject& o = *Objects[i];
    auto corner = [&](std::uint16_t index) {
      const TModelVertex& v = o.Vertices[index];
      return platform::D3DXVec3TransformCoord(D3DXVECTOR3(v.X, v.Y, v.Z), o.WorldMatrix);
    };
    for (std::size_t t = 0; t + 2 < o.Indices.size(); t += 3) {
      const D3DXVECTOR3 v0 = corner(o.Indices[t]);
      const D3DXVECTOR3 v1 = corner(o.Indices[t + 1]);
      const D3DXVECTOR3 v2 = corner(o.Indices[t + 2]);
      float dist = 0, u = 0, v = 0;
      // The search ends at the first triangle hit in object and index order; dist is not compared,
      // so this need not be the nearest one.
      if (!IntersectTriangle(ray.Origin, ray.Direction, v0, v1, v2, dist, u, v)) continue;
      if (hit) {
        // u weighs v1 and v weighs v2: with u 0.25 and v 0.5, v0 keeps the remaining 0.25.
        hit->Point = v0 + u * (v1 - v0) + v * (v2 - v0);
        hit->Normal = platform::D3DXVec3Normalize(platform::D3DXVec3Cross(v1 - v0, v2 - v0));
      }
      return true;
    }
  }
  return false;
}

}  // namespace engine
