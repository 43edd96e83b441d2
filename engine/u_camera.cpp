/*
 * Builds the view and projection matrices from the camera's fields and hands them to the device
 * while it still exists.
 */
#include "engine/u_camera.h"

namespace engine {

using namespace platform;

std::unique_ptr<TCamera> Camera;

TCamera::TCamera(std::weak_ptr<IDirect3DDevice8> device) : device_(std::move(device)) {
  // Only built here, not sent: the device gets the view from UpdateView, which must also follow a
  // change of Eye, LookAt or Up.
  View = D3DXMatrixLookAtLH(Eye, LookAt, Up);
  UpdateProjection();
}

void TCamera::Apply(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX& m) const {
  if (auto device = device_.lock()) device->SetTransform(state, m);
}

void TCamera::UpdateView() {
  View = D3DXMatrixLookAtLH(Eye, LookAt, Up);
  Apply(D3DTS_VIEW, View);
}

void TCamera::UpdateProjection() {
  Projection = D3DXMatrixPerspectiveFovLH(FOV, Aspect, NearZ, FarZ);
  Apply(D3DTS_PROJECTION, Projection);
}

void TCamera::SetProjection(float fov, float aspect, float nearZ, float farZ) {
  FOV = fov;
  Aspect = aspect;
  NearZ = nearZ;
  FarZ = farZ;
  UpdateProjection();
}

}  // namespace engine
