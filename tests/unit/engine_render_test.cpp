// The engine's render state after creation and reset, its render-state
// services and the brightness overlay, checked on the recording device.
#include <gtest/gtest.h>

#include <climits>

#include "engine/kw_engine.h"
#include "tests/support/headless_engine.h"

using namespace engine;
using namespace platform;

namespace {

// The helpers read stage states, render states and transforms back from the device, so the tests
// check what the device received and not what the engine believes it set. The tests set state
// through the engine, some force a reset by changing the mode, and the overlay test also inspects
// the recorded draw calls with their vertices and the states in force.
class EngineRender : public testsupport::HeadlessEngine {
 protected:
  DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE t) const {
    DWORD v = 0;
    engine->Device->GetTextureStageState(stage, t, v);
    return v;
  }
  DWORD State(D3DRENDERSTATETYPE s) const {
    DWORD v = 0;
    engine->Device->GetRenderState(s, v);
    return v;
  }
  D3DMATRIX Transform(D3DTRANSFORMSTATETYPE t) const {
    D3DMATRIX m;
    engine->Device->GetTransform(t, m);
    return m;
  }
};

TEST_F(EngineRender, DefaultStateAfterCreationAndAfterEveryReset) {
  StartEngine();
  // Each pass checks the defaults, spoils them and resets, so the second pass checks what the
  // first one's reset put back.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "after creation" : "after a reset");
    for (DWORD s = 0; s < 8; ++s) {
      // Stage 0 alone combines texture and diffuse colour; the other seven start disabled, though
      // their arguments and filters are set as well.
      const DWORD op = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
      EXPECT_EQ(Stage(s, D3DTSS_COLOROP), op) << s;
      EXPECT_EQ(Stage(s, D3DTSS_ALPHAOP), op) << s;
      EXPECT_EQ(Stage(s, D3DTSS_COLORARG1), D3DTA_TEXTURE);
      EXPECT_EQ(Stage(s, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
      EXPECT_EQ(Stage(s, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
      EXPECT_EQ(Stage(s, D3DTSS_MINFILTER), D3DTEXF_LINEAR);
      EXPECT_EQ(Stage(s, D3DTSS_MIPFILTER), D3DTEXF_LINEAR);
    }
    EXPECT_EQ(State(D3DRS_AMBIENT), 0xFF000000u);
    EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(State(D3DRS_DITHERENABLE), 1u);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), 0u);
    D3DMATERIAL8 mat;
    engine->Device->GetMaterial(mat);
    EXPECT_EQ(mat.Diffuse.r, 0.0f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(engine->WorldMatrix));
    // The camera's matrices are in effect without any call by the game.
    EXPECT_TRUE(D3DXMATRIX(Transform(D3DTS_PROJECTION)) == Camera->Projection);
    EXPECT_TRUE(D3DXMATRIX(Transform(D3DTS_VIEW)) == Camera->View);
    // Spoil some state, move the camera, then reset.
    engine->Device->SetRenderState(D3DRS_AMBIENT, 0xFF123456);
    engine->DisableStage(0);
    // An aspect of 1.6 differs from 800 / 600 = 1.33 on purpose: a reset that recomputed the
    // projection from the back buffer would be noticed.
    Camera->SetProjection(D3DX_PI / 4, 1.6f, 30, 1700);
    Camera->Eye = {0, 0, -200};
    Camera->UpdateView();
    ASSERT_EQ(engine->ChangeDisplayMode(800, 600, 16, false), S_OK);
    EXPECT_FLOAT_EQ(Camera->Aspect, 1.6f);
    EXPECT_FLOAT_EQ(Camera->NearZ, 30);
  }
}

TEST_F(EngineRender, OverlayColourNeverWrapsAndMatchesForEveryMenuLevel) {
  struct Case { int level; D3DCOLOR color; };
  // From 0 up the colour is white with the level as alpha, held at 255. Below 0 it is black with
  // alpha -level - 1: -36 gives 35, 0x23, and -256 reaches 0xFF. The INT_MAX and INT_MIN rows
  // guard the arithmetic against overflow, as INT_MIN has no positive counterpart.
  for (const Case c : {Case{0, 0x00FFFFFF}, Case{36, 0x24FFFFFF}, Case{255, 0xFFFFFFFF}, Case{256, 0xFFFFFFFF},
                       Case{INT_MAX, 0xFFFFFFFF}, Case{-1, 0x00000000}, Case{-36, 0x23000000},
                       Case{-255, 0xFE000000}, Case{-256, 0xFF000000}, Case{-1000, 0xFF000000},
                       Case{INT_MIN, 0xFF000000}}) {
    EXPECT_EQ(TKWEngine::OverlayColor(c.level), c.color) << c.level;
  }
  // The menus set 18 times the option; the old formula gave the same colours there.
  for (int option = -5; option <= 5; ++option) {
    // Levels run from -90 to 90. At -36 the old form gives (255 + 36) % 256 = 35, the same 0x23 as
    // above.
    const int level = 18 * option;
    const std::uint32_t old = level >= 0 ? static_cast<std::uint32_t>(level) * 0x1000000u + 0xFFFFFFu
                                         : static_cast<std::uint32_t>((255 - level) % 256) << 24;
    EXPECT_EQ(TKWEngine::OverlayColor(level), old) << level;
  }
}

TEST_F(EngineRender, OverlayDrawsTheStoredLevelOverTheWholeBackBufferAcrossResets) {
  StartEngine();
  engine->SetBrightness(-36);
  EXPECT_EQ(engine->BrightnessLevel, -36);
  // The level is set before the change of mode, so the draw below shows that it outlives the reset
  // and covers the new 800 x 600 size.
  ASSERT_EQ(engine->ChangeDisplayMode(800, 600, 16, true), S_OK);
  // Clears the log so that the draw count covers the overlay alone.
  Device().ClearLog();
  engine->DrawBrightnessOverlay();
  ASSERT_EQ(Device().Draws().size(), 1u);
  const DrawRecord& d = Device().Draws()[0];
  EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(d.primitiveCount, 2u);
  EXPECT_EQ(d.fvf, 0x144u);
  EXPECT_EQ(d.stride, 28u);
  EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
  // For a darkening level the source is black and adds nothing, while the picture is scaled by 1 -
  // alpha: at alpha 35 about 86 percent of it remains.
  EXPECT_EQ(d.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHASAT));
  EXPECT_EQ(d.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(d.textures[0], nullptr);
  // Strip order: lower left, upper left, lower right, upper right.
  const float want[4][2] = {{0, 600}, {0, 0}, {800, 600}, {800, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto v = d.Vertex<TScreenVertex>(i);
    EXPECT_EQ(v.X, want[i][0]);
    EXPECT_EQ(v.Y, want[i][1]);
    EXPECT_EQ(v.RHW, 0.5f);
    EXPECT_EQ(v.Color, 0x23000000u);
  }
  // Blending is switched off again, so whatever is drawn next does not inherit it.
  EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);

  engine->SetBrightness(36);
  engine->DrawBrightnessOverlay();
  const DrawRecord& l = Device().Draws().back();
  EXPECT_EQ(l.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  // A brightening level adds white times alpha to the unchanged picture, 36 / 255 or about 14
  // percent here.
  EXPECT_EQ(l.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(l.Vertex<TScreenVertex>(0).Color, 0x24FFFFFFu);

  // While the overlay is gone the level is neither stored nor drawn.
  engine->InvalidateDeviceObjects();
  engine->SetBrightness(90);
  // The 90 is dropped and not kept for later, so a level set between invalidate and restore has to
  // be set again.
  EXPECT_EQ(engine->BrightnessLevel, 36);
  const auto draws = Device().Draws().size();
  engine->DrawBrightnessOverlay();
  EXPECT_EQ(Device().Draws().size(), draws);
}

TEST_F(EngineRender, SphereMapStagesLightsAndMaterial) {
  StartEngine();
  // The last argument picks the strength: 1 doubles, 2 quadruples, and an unlisted value such as 7
  // falls back to plain modulation.
  engine->EnableSphereMap(1, D3DXMatrixScaling(2, 3, 1), 1);
  EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE2X));
  EXPECT_EQ(Stage(1, D3DTSS_COLORARG1), D3DTA_TEXTURE);
  EXPECT_EQ(Stage(1, D3DTSS_COLORARG2), D3DTA_CURRENT);
  EXPECT_EQ(Stage(1, D3DTSS_TEXTURETRANSFORMFLAGS), static_cast<DWORD>(D3DTTFF_COUNT2));
  EXPECT_EQ(Stage(1, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACENORMAL);
  const D3DXMATRIX t = Transform(D3DTS_TEXTURE1);
  // Camera-space normals run from -1 to 1, so they are halved, y is flipped and 0.5 is added. The
  // scaling goes in first: 0.5 * 2 = 1 and -0.5 * 3 = -1.5.
  EXPECT_TRUE(t == D3DXMATRIX(1, 0, 0, 0, 0, -1.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1));
  engine->EnableSphereMap(2, D3DXMatrixIdentity(), 2);
  EXPECT_EQ(Stage(2, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE4X));
  engine->EnableSphereMap(3, D3DXMatrixIdentity(), 7);
  EXPECT_EQ(Stage(3, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
  engine->DisableStage(1);
  EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
  EXPECT_EQ(Stage(1, D3DTSS_COLORARG2), D3DTA_TEXTURE);
  EXPECT_EQ(Stage(1, D3DTSS_TEXTURETRANSFORMFLAGS), static_cast<DWORD>(D3DTTFF_COUNT2));  // left as it was

  engine->SetDirectionalLight({1, 1, 1, 0}, {0.5f, 0.5f, 0.5f, 0}, {}, {30.2f, -45.9f, 2.3f}, 0, 0);
  D3DLIGHT8 light;
  engine->Device->GetLight(0, light);
  bool on = false;
  engine->Device->GetLightEnable(0, on);
  EXPECT_TRUE(on);
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(light.Attenuation0, 1.0f);
  // The direction is stored as given, without being normalised.
  EXPECT_EQ(light.Direction.y, -45.9f);
  EXPECT_EQ(light.Ambient.g, 0.5f);

  // Components from 0 to 255 become 0 to 1 and go to both diffuse and ambient; specular and
  // emissive stay black.
  EXPECT_EQ(SetMaterialColor(255, 0, 0, 255), S_OK);
  D3DMATERIAL8 mat;
  engine->Device->GetMaterial(mat);
  EXPECT_EQ(mat.Diffuse.r, 1.0f);
  EXPECT_EQ(mat.Diffuse.g, 0.0f);
  EXPECT_EQ(mat.Ambient.a, 1.0f);
  EXPECT_EQ(mat.Specular.r, 0.0f);
  EXPECT_EQ(mat.Emissive.r, 0.0f);

  engine->SetLighting(false);
  EXPECT_EQ(State(D3DRS_LIGHTING), 0u);
  const D3DXMATRIX w = D3DXMatrixTranslation(1, 2, 3);
  engine->SetWorldMatrix(w);
  EXPECT_TRUE(D3DXMATRIX(Transform(D3DTS_WORLD)) == w);
  // The engine keeps its own copy beside the device's, and both have to agree.
  EXPECT_TRUE(engine->WorldMatrix == w);
}

TEST_F(EngineRender, PickRayOnlyWhileActive) {
  StartEngine();
  Camera->Eye = {0, 0, -100};
  Camera->LookAt = {0, 0, 0};
  Camera->UpdateView();
  // The middle of a 640 x 480 picture looks straight along the view axis, from z = -100 towards
  // the origin, which gives the direction 0, 0, 1.
  engine->UpdatePickRay({320, 240});
  EXPECT_NEAR(engine->PickRay.Origin.z, -100, 1e-3);
  EXPECT_NEAR(engine->PickRay.Direction.x, 0, 1e-5);
  EXPECT_NEAR(engine->PickRay.Direction.z, 1, 1e-5);
  engine->WindowProc(TMsg{WM_ACTIVATEAPP, 0, 0, 0});
  // The camera moves while the engine is inactive; a ray that was still updated would start at -5.
  Camera->Eye = {0, 0, -5};
  Camera->UpdateView();
  engine->UpdatePickRay({0, 0});
  EXPECT_NEAR(engine->PickRay.Origin.z, -100, 1e-3);  // unchanged
}

}  // namespace
