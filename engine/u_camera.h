// The camera: eye, point looked at and up direction, field of view, aspect
// and clip distances, kept in step with the device's view and projection.
#pragma once

#include <memory>

#include "platform/d3d8.h"
#include "platform/d3dx_math.h"

namespace engine {

class TCamera {
 public:
  // Sets the defaults, builds both matrices and sets the projection on the device.
  explicit TCamera(std::weak_ptr<platform::IDirect3DDevice8> device);

  void UpdateView();
  void UpdateProjection();
  void SetProjection(float fov, float aspect, float nearZ, float farZ);
  // The device the camera sets its matrices on (kept across resets).
  void SetDevice(std::weak_ptr<platform::IDirect3DDevice8> device) { device_ = std::move(device); }

  platform::D3DXVECTOR3 Eye{0, 0, 0};
  platform::D3DXVECTOR3 LookAt{0, 0, 1};
  platform::D3DXVECTOR3 Up{0, 1, 0};
  platform::D3DXMATRIX View;
  platform::D3DXMATRIX Projection;
  float FOV = platform::D3DX_PI / 4;
  float Aspect = 1.2566371f;
  float NearZ = 1;
  float FarZ = 1000;

 private:
  void Apply(platform::D3DTRANSFORMSTATETYPE state, const platform::D3DXMATRIX& m) const;
  std::weak_ptr<platform::IDirect3DDevice8> device_;
};

// The one camera of the program, made when the device is created.
extern std::unique_ptr<TCamera> Camera;

}  // namespace engine
