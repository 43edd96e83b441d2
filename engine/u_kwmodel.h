// A drawable, animated and pickable model made from one 3DS scene: its
// objects, their hierarchy, their pose at a frame of the keyframe animation,
// their world matrices, vertex and index buffers on the device, and boxes.
//
// The game calls SetFrame (animated parts), SetMatrix and Render in this order
// each frame: a new pose reaches the world matrices only through SetMatrix.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/u_kw3dsloader.h"
#include "platform/d3d8.h"
#include "platform/d3dx_math.h"

#include "engine/u_helperfunctions.h"
#include "engine/u_texture.h"

namespace engine {

// What a model needs of the engine: the device its buffers live on and draw
// through, the frame's times, and the engine's world matrix that SetMatrix
// keeps up to date.
class IModelHost {
 public:
  virtual ~IModelHost() = default;
  // Null while there is no device; loading then fails with E_FAIL.
  virtual platform::IDirect3DDevice8* ModelDevice() = 0;
  virtual float ModelElapsedTime() const = 0;  // seconds of the last frame
  virtual float ModelAppTime() const = 0;      // seconds since the start
  virtual void SetModelWorldMatrix(const platform::D3DMATRIX& m) = 0;
};

// The program's models live on the one engine (Engine): its device, its
// ElapsedTime and AppTime, its WorldMatrix.
IModelHost& EngineModelHost();

// A host whose values are set by hand (tools and tests).
class TModelHostValues final : public IModelHost {
 public:
  platform::IDirect3DDevice8* ModelDevice() override { return Device.get(); }
  float ModelElapsedTime() const override { return ElapsedTime; }
  float ModelAppTime() const override { return AppTime; }
  void SetModelWorldMatrix(const platform::D3DMATRIX& m) override { WorldMatrix = m; }

  platform::DevicePtr Device;
  float ElapsedTime = 0;
  float AppTime = 0;
  platform::D3DXMATRIX WorldMatrix = platform::D3DXMatrixIdentity();
};

// The vertex of every model buffer (format 0x152, 36 bytes), in object space.
struct TModelVertex {
  float X = 0, Y = 0, Z = 0;
  float NX = 0, NY = 0, NZ = 0;
  std::uint32_t Diffuse = 0xFFFFFFFFu;
  float U = 0, V = 0;
};
static_assert(sizeof(TModelVertex) == 36);

class TKWSingleObject;

// One node of a model's hierarchy; the root has no object and Index -1.
struct TObjectTree {
  TKWSingleObject* ObjectSlot = nullptr;
  std::int32_t Index = -1;
  std::int32_t ChildCount = 0;
  std::vector<TObjectTree*> Children;  // in object order; the model owns every node
  TObjectTree* Parent = nullptr;
};

class TKWSingleObject {
 public:
  TKWSingleObject();

  // Draws the object with its world matrix.
  platform::HRESULT Render(platform::IDirect3DDevice8& device, bool applyTexture, bool applyMaterial,
                           bool alphaBlend) const;

  std::string Name;
  std::int32_t VertexCount = 0;
  std::vector<TModelVertex> Vertices;
  std::int32_t IndexCount = 0;
  std::vector<std::uint16_t> Indices;
  platform::VertexBufferPtr VertexBuffer;
  platform::IndexBufferPtr IndexBuffer;
  platform::D3DMATERIAL8 Material;
  TKWTexture Texture;  // bound by Render when asked; the game binds its textures itself
  platform::D3DXVECTOR3 Position;
  platform::D3DXVECTOR3 Scale;
  platform::D3DXQUATERNION Rotation;
  platform::D3DXMATRIX LocalMatrix;
  platform::D3DXMATRIX WorldMatrix;
  TBoxCorners Corners{};
  std::vector<TPositionKey> PositionKeys;
  std::vector<TRotationKey> RotationKeys;
  std::vector<TScaleKey> ScaleKeys;
  std::int32_t SceneIndex = -1;
  std::int32_t Parent = -1;
  // Its first pose has no inverse (a zero scale): no mesh, no buffers, not
  // drawn and not picked.
  bool Skipped = false;
};

class TKWModel {
 public:
  // A model of the engine (EngineModelHost).
  TKWModel();
  explicit TKWModel(IModelHost& host);
  ~TKWModel();
  TKWModel(const TKWModel&) = delete;
  TKWModel& operator=(const TKWModel&) = delete;

  // Reads the whole file (FileError when it is missing), unscrambles it with
  // the key (derived from the name when KeyFromName is set) and builds. A
  // file whose scene cannot be built is noted on stderr with LoadProblem.
  platform::HRESULT LoadFromFile(std::string_view fileName, std::uint8_t mode, std::int32_t key, bool useTable,
                                 bool keyFromName, bool mirrorU);
  platform::HRESULT LoadFromStream(std::span<const std::uint8_t> stream, bool mirrorU);
  // From the stream, or when there is none from the file read directly.
  platform::HRESULT LoadFrom3DS(std::string_view fileName, const std::span<const std::uint8_t>* stream, bool mirrorU);
  platform::HRESULT BuildFromScene(const T3DModel& scene, bool mirrorU);
  // Every object's LocalMatrix and WorldMatrix from its pose and Matrix.
  void UpdateMatrices();
  // Marks the model not loaded and releases its objects, tree and buffers.
  void Destroy();

  // Matrix := m, also the engine's world matrix and the device's world
  // transform; then the world matrices from the current poses.
  void SetMatrix(const platform::D3DMATRIX& m);
  void Render(bool applyTexture, bool applyMaterial, bool alphaBlend);
  // Poses every object at the frame of the model's range.
  void SetFrame(float frame);
  // Advances the animation by the frame time at 25 frames per second times
  // speed; keys are applied at most every 0.02 s of engine time unless forced.
  void Animate(bool force, float speed);
  // Poses every object at AnimTime (the frame argument only finds the keys).
  void ApplyKeys(float frame);
  // Exact: the first front-facing triangle the ray meets, in object order
  // then triangle order (not the nearest). Otherwise the box test.
  bool Pick(bool exact, const TPickRay& ray, std::int32_t objectIndex, TPickHit* hit) const;

  bool Loaded = false;
  // What was wrong with the scene of the last load that failed; empty when it
  // loaded, or when only the device failed.
  std::string LoadProblem;
  std::int32_t ObjectCount = 0;
  std::vector<std::unique_ptr<TKWSingleObject>> Objects;
  TObjectTree* Tree = nullptr;  // the root node, null when not loaded
  platform::D3DXMATRIX Matrix;
  TBoxCorners Corners{};
  float AnimStart = 0;
  float AnimEnd = 0;
  float AnimTime = 0;
  float KeysAppliedAt = 0;

 private:
  void BuildTree();
  platform::HRESULT BuildObjectMesh(const TObjectTree& node, const T3DModel& scene, bool mirrorU);
  platform::HRESULT CreateBuffers();
  void ComputeBoxes();

  IModelHost& host_;
  std::vector<std::unique_ptr<TObjectTree>> nodes_;  // every node of Tree, the root first
};

// Box corners of a point set's minimum and maximum, in the order the box test
// expects: the four corners at min y (min/min, max/min, max/max, min/max in
// x/z), then the same four at max y.
TBoxCorners BoxCorners(const platform::D3DXVECTOR3& lo, const platform::D3DXVECTOR3& hi);

}  // namespace engine
