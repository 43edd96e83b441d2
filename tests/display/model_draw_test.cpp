// A generated lever, written as a 3DS scene, read back, built on the OpenGL
// device and drawn lit at frames 0, 30 and 60 of its swing. Screenshots go
// to the build tree's screenshots/ folder (model_lever_frame*.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/u_kwmodel.h"
#include "platform/d3dx_math.h"
#include "tests/support/gl_test_window.h"
#include "tools/lib/writer3ds.h"

namespace engine {
namespace {

using testsupport::ColorNear;

using platform::D3DCOLOR;
using platform::D3DXVECTOR3;

constexpr platform::UINT kW = 320, kH = 240;
const D3DXVECTOR3 kEye{-100, 0, 0};  // looking along +x at the lever's side
constexpr D3DCOLOR kBackground = 0xFF202020u;


class ModelDrawTest : public testsupport::GlWindowSuite<kW, kH> {
 protected:
  void SetUp() override {
    GlWindowSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    host_.Device = device_;
    view_ = platform::D3DXMatrixLookAtLH(kEye, {0, 0, -10}, {0, 1, 0});
    projection_ = platform::D3DXMatrixPerspectiveFovLH(platform::D3DX_PI / 3, static_cast<float>(kW) / kH, 1, 500);
    host_.Device->SetTransform(platform::D3DTS_VIEW, view_);
    host_.Device->SetTransform(platform::D3DTS_PROJECTION, projection_);
    platform::D3DLIGHT8 light;
    light.Type = platform::D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {1, 0, 0};  // travelling with the view: the faces toward the camera are fully lit
    host_.Device->SetLight(0, light);
    host_.Device->LightEnable(0, true);
    host_.Device->SetRenderState(platform::D3DRS_LIGHTING, 1);
  }

  // The back-buffer pixel a world point lands on.
  void Project(const D3DXVECTOR3& p, int& x, int& y) const {
    const D3DXVECTOR3 ndc = platform::D3DXVec3TransformCoord(p, view_ * projection_);
    x = static_cast<int>((ndc.x + 1) / 2 * kW);
    y = static_cast<int>((1 - ndc.y) / 2 * kH);
  }

  TModelHostValues host_;
  platform::D3DXMATRIX view_, projection_;
};

TEST_F(ModelDrawTest, LeverSwingsLitAndIsPickedAtItsKnob) {
  tools::LeverShape shape;
  shape.hinge = {0, -15, 0};
  shape.armLength = 30;
  shape.swingAngle = -1.2f;
  TKWModel lever(host_);
  ASSERT_EQ(lever.LoadFromStream(tools::Write3DS(tools::LeverScene(shape)), false), platform::S_OK);

  struct Case {
    float frame;
    float angle;  // the arm's turn about x at that frame
  };
  const Case cases[] = {{0, 0}, {30, 0.6f * shape.swingAngle}, {60, 0.8f * shape.swingAngle}};
  const D3DXVECTOR3 restKnob = shape.hinge + D3DXVECTOR3(0, shape.armLength, 0);
  int restX = 0, restY = 0;
  Project(restKnob, restX, restY);
  for (const Case& c : cases) {
    lever.SetFrame(c.frame);
    lever.SetMatrix(platform::D3DXMatrixIdentity());
    host_.Device->Clear({}, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    host_.Device->BeginScene();
    lever.Render(false, true, false);  // with the model's own materials
    host_.Device->EndScene();
    const std::string name = "model_lever_frame" + std::to_string(static_cast<int>(c.frame));
    const testsupport::Capture shot = testsupport::CaptureBackBuffer(*host_.Device, name);
    host_.Device->Present();

    // The arm's top (the knob's centre) and a point further along the arm's
    // direction, still on the knob.
    const D3DXVECTOR3 up(0, std::cos(c.angle), std::sin(c.angle));
    const D3DXVECTOR3 knob = shape.hinge + shape.armLength * up;
    int x = 0, y = 0;
    Project(knob + 2.0f * up, x, y);
    // The knob's side toward the camera faces the light: its full red.
    EXPECT_TRUE(ColorNear(shot.At(static_cast<platform::UINT>(x), static_cast<platform::UINT>(y)), 0xFFDC1E1Eu, 6))
        << "knob at frame " << c.frame;
    // The arm below the knob: lit grey, brightest where it faces the camera.
    Project(shape.hinge + 10.0f * up, x, y);
    EXPECT_TRUE(ColorNear(shot.At(static_cast<platform::UINT>(x), static_cast<platform::UINT>(y)), 0xFFC8C8D2u, 12))
        << "arm at frame " << c.frame;
    if (c.frame > 0) {
      EXPECT_TRUE(ColorNear(shot.At(static_cast<platform::UINT>(restX), static_cast<platform::UINT>(restY)),
                            kBackground, 6))
          << "the knob has left its rest at frame " << c.frame;
    }

    // A pick ray from the eye through the knob hits the knob, on its face
    // toward the camera, and misses the arm.
    const TPickRay ray{kEye, knob + 2.0f * up - kEye};
    TPickHit hit;
    ASSERT_TRUE(lever.Pick(true, ray, -1, &hit)) << c.frame;
    EXPECT_NEAR(hit.Point.x, -shape.knobRadius, 1e-3f);
    EXPECT_NEAR(hit.Normal.x, -1, 1e-4f);
    EXPECT_TRUE(lever.Pick(true, ray, 1, nullptr));
    EXPECT_FALSE(lever.Pick(true, ray, 0, nullptr));
  }
}

}  // namespace
}  // namespace engine
