// A fixture for display tests of the shipped machines: the built data set as
// the working folder, the OpenGL device in a 1024 x 768 window, the engine
// and the game camera; Shot draws one frame of the machine scene and
// captures it. UseScreen draws at another back-buffer size (as a smaller
// display mode does). Tests skip without a display.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_camera.h"
#include "game/u_MainGame.h"
#include "platform/d3dx_math.h"
#include "state/u_Variables.h"
#include "tests/support/gl_test_window.h"
#include "tests/support/machine_fixtures.h"

namespace testsupport {

class ShippedScene : public GlWindowSuite<1024, 768, ::testing::TestWithParam<const char*>> {
 protected:
  void SetUp() override {
    GlWindowSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS");
    ResetGameState();
    UseScreen(kW, kH);
  }
  void TearDown() override {
    ResetGameState();
    engine::Camera.reset();
    engine_.reset();
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    shell::GameMode = shell::gmPlay;
  }

  // A fresh engine and device with a back buffer of width x height and the
  // game's projection for it; the machine is to be loaded afterwards.
  void UseScreen(platform::UINT width, platform::UINT height) {
    engine::Camera.reset();
    engine_.reset();
    device_ = nullptr;  // one device on the window at a time
    width_ = width;
    height_ = height;
    engine_ = std::make_unique<engine::TKWEngine>();
    ASSERT_EQ(window_->CreateDevice(engine_->Device, width, height), platform::D3D_OK);
    engine::Camera = std::make_unique<engine::TCamera>(engine_->Device);
    engine::Camera->SetProjection(platform::D3DX_PI / 4, static_cast<float>(width) / static_cast<float>(height), 30, 1700);
    engine_->RestoreDeviceObjects();
    engine_->ElapsedTime = 0.02f;
  }

  // One frame of the machine scene; written as screenshots/<name>.png unless name is empty.
  Capture Shot(const std::string& name) {
    auto& d = *engine_->Device;
    d.Clear({}, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    d.BeginScene();
    game::MainGame.RenderMachine();
    d.EndScene();
    auto shot = CaptureBackBuffer(d, name);
    d.Present();
    return shot;
  }

  // Where a point of the machine lands on the screen.
  void Project(float x, float y, float z, int& px, int& py) const {
    const auto ndc = platform::D3DXVec3TransformCoord({x, y, z}, engine::Camera->View * engine::Camera->Projection);
    px = static_cast<int>((ndc.x + 1) / 2 * static_cast<float>(width_));
    py = static_cast<int>((1 - ndc.y) / 2 * static_cast<float>(height_));
  }

  std::unique_ptr<engine::TKWEngine> engine_;
  std::filesystem::path previous_;
  platform::UINT width_ = kW, height_ = kH;
};

}  // namespace testsupport
