// The OpenGL device draws what a Direct3D 8 device would: each test renders
// a small scene, reads the back buffer and checks pixels; screenshots go to
// the build tree's screenshots/ folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/d3dx_math.h"
#include "platform/d3dx_sprite.h"
#include "platform/device_base.h"
#include "platform/gl_device.h"
#include "platform/simple_font.h"
#include "tests/support/gl_test_window.h"

namespace platform {
namespace {

using testsupport::Capture;
using testsupport::ColorNear;
using testsupport::CaptureBackBuffer;

// In the default camera a world unit in the z = 0 plane is about 58 pixels: half the picture's
// height is 5 x tan(22.5 degrees) = 2.07 units, and 120 / 2.07 = 57.9. The probe offsets such as
// kW / 2 - 58 below rest on this, so a change of size, eye distance or field of view moves them
// all.
constexpr UINT kW = 320, kH = 240;

// The member order is the memory layout that kFvfModelVertex announces to the device: position,
// normal, diffuse colour, one pair of texture coordinates.
struct ModelVertex {
  float x, y, z, nx, ny, nz;
  D3DCOLOR color;
  float u, v;
};
// The size is passed as the stride of the raw bytes: 6 x 4 for position and normal, 4 for the
// colour, 2 x 4 for the coordinates. Padding would shift each vertex after the first.
static_assert(sizeof(ModelVertex) == 36);

// Positions are already in pixels, so the camera and world transforms do not act on them. One
// vertex is 4 x 4 + 4 + 2 x 4 = 28 bytes.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};


// A quad in the z = 0 plane from (-s, -s) to (s, s), facing -z, wound
// clockwise as seen from -z (the front face under the default culling).
std::array<ModelVertex, 4> Quad(float s, D3DCOLOR color, bool clockwise = true) {
  // The corners go top left, top right, bottom left, bottom right, the order a two-triangle strip
  // needs. v grows downward, so the first texture row lands on the top edge.
  std::array<ModelVertex, 4> q{{{-s, s, 0, 0, 0, -1, color, 0, 0},
                                {s, s, 0, 0, 0, -1, color, 1, 0},
                                {-s, -s, 0, 0, 0, -1, color, 0, 1},
                                {s, -s, 0, 0, 0, -1, color, 1, 1}}};
  // Exchanging the middle corners reverses both triangles of the strip but covers the same square,
  // and each corner keeps its texture coordinates. Only the winding differs.
  if (!clockwise) std::swap(q[1], q[2]);
  return q;
}

class GlDeviceTest : public testsupport::GlWindowSuite<kW, kH> {
 protected:
  void SetUp() override {
    GlWindowSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetCamera({0, 0, -5}, {0, 0, 0});
  }

  // Sets the view and projection only; DrawModel sets the world matrix. The system is left-handed:
  // from the default eye at z = -5, +x is right, +y is up and +z leads into the picture.
  void SetCamera(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, float zn = 1.0f, float zf = 100.0f) {
    device_->SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(eye, at, {0, 1, 0}));
    device_->SetTransform(D3DTS_PROJECTION,
                          D3DXMatrixPerspectiveFovLH(D3DX_PI / 4, static_cast<float>(kW) / kH, zn, zf));
  }

  // Depth is cleared to 1, the far end, together with the colour. Otherwise the depth left by a
  // previous picture in the same test could hide the new one.
  void Begin(D3DCOLOR clear) {
    device_->Clear({}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    device_->BeginScene();
  }

  // The ASSERT inside ends only this helper and not the calling test, which goes on to its pixel
  // checks after a failed draw.
  void DrawModel(std::span<const ModelVertex> v, const D3DMATRIX& world, D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP) {
    device_->SetTransform(D3DTS_WORLD, world);
    device_->SetVertexShader(kFvfModelVertex);
    // A strip of n vertices holds n - 2 triangles, a list n / 3: the four corners of Quad give 2.
    // A strip of fewer than two vertices would wrap around in the unsigned subtraction.
    const UINT prims = type == D3DPT_TRIANGLESTRIP ? static_cast<UINT>(v.size()) - 2 : static_cast<UINT>(v.size()) / 3;
    ASSERT_EQ(device_->DrawPrimitiveUP(type, prims, std::as_bytes(v), sizeof(ModelVertex)), D3D_OK);
  }

  // Covers x0 up to but not including x1, and likewise in y: 10 to 20 fills pixels 10 to 19. The
  // vertex format set here stays set, which is why DrawModel sets its own again on each call.
  void DrawScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR c) {
    const ScreenVertex q[4] = {{x0, y1, 0, 0.5f, c, 0, 1}, {x0, y0, 0, 0.5f, c, 0, 0}, {x1, y1, 0, 0.5f, c, 1, 1},
                               {x1, y0, 0, 0.5f, c, 1, 0}};
    device_->SetVertexShader(kFvfScreenVertex);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, std::as_bytes(std::span(q)), sizeof(ScreenVertex)),
              D3D_OK);
  }

  // The picture is read between EndScene and Present, because a back buffer need not keep its
  // contents once it has been presented.
  Capture End(const std::string& screenshot = {}) {
    device_->EndScene();
    Capture c = CaptureBackBuffer(*device_, screenshot);
    device_->Present();
    return c;
  }

  // A texture filled by f(x, y) -> 0xAARRGGBB.
  TexturePtr MakeTexture(UINT w, UINT h, const std::function<D3DCOLOR(UINT, UINT)>& f, UINT levels = 1) {
    TexturePtr tex;
    EXPECT_EQ(device_->CreateTexture(w, h, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex), D3D_OK);
    // With levels = 0 the device makes the whole mip chain, so the count is asked of the texture
    // and not taken from the argument.
    for (UINT level = 0; level < tex->GetLevelCount(); ++level) {
      D3DSURFACE_DESC desc;
      tex->GetLevelDesc(level, desc);
      D3DLOCKED_RECT locked;
      EXPECT_EQ(tex->LockRect(level, locked, 0), D3D_OK);
      for (UINT y = 0; y < desc.Height; ++y) {
        // Pitch is the distance between rows in bytes and may exceed 4 x Width, so the step is
        // made on a byte pointer before the cast to 32-bit texels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        // f gets coordinates of the full-size level whatever level is being filled: in the
        // 16-texel level of a 64-texel texture, x = 8 asks for f(32). All levels therefore show
        // the same pattern.
        for (UINT x = 0; x < desc.Width; ++x) row[x] = f(x * w / desc.Width, y * h / desc.Height);
      }
      tex->UnlockRect(level);
    }
    return tex;
  }

  // Lets vertex colours show as given and draws both windings, for tests where neither light nor
  // facing is the subject.
  void Unlit() {
    device_->SetRenderState(D3DRS_LIGHTING, 0);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }

};

// OpenGL's own clear obeys the colour mask, while Direct3D's does not. With the colour writes
// switched off, both clears below must still change the pixels.
TEST_F(GlDeviceTest, ClearIgnoresWriteMasksAndTheBackBufferHasNoAlpha) {
  device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  device_->BeginScene();
  DrawScreenRect(0, 0, 4, 4, 0xFFFFFFFFu);  // the masks reach GL
  device_->EndScene();
  device_->Clear({}, D3DCLEAR_TARGET, 0x00336699u, 1.0f, 0);
  // The right and bottom edges are exclusive: pixels 0 to 9 turn red, and (10, 10) keeps the
  // colour of the first clear.
  const D3DRECT corner{0, 0, 10, 10};
  device_->Clear(std::span(&corner, 1), D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
  const Capture c = CaptureBackBuffer(*device_);
  EXPECT_EQ(c.At(100, 100), 0xFF336699u);  // alpha reads 1 although cleared with 0
  EXPECT_EQ(c.At(5, 5), 0xFFFF0000u);
  EXPECT_EQ(c.At(10, 10), 0xFF336699u);
}

// OpenGL's clip range begins at -1 where Direct3D's begins at 0. Left unconverted, a Direct3D
// depth of 0.4 would be stored as 0.5 + 0.4 / 2 = 0.7 and fail against 0.5, and the blue quad's
// depth of 1.5 - 1.5 / 0.9 = -0.17 would lie inside the clip range and show.
TEST_F(GlDeviceTest, DepthRunsZeroToOneAndTheNearPlaneClips) {
  // zn 1, zf 3: Direct3D depth = 1.5 - 1.5 / z.
  SetCamera({0, 0, 0}, {0, 0, 1}, 1.0f, 3.0f);
  Unlit();
  device_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  device_->BeginScene();
  DrawModel(Quad(0.1f, 0xFF000000u), D3DXMatrixTranslation(0, 0, 2));  // the depth mask reaches GL
  device_->EndScene();
  // The depth argument of 0 has no effect here, as the flags name only the colour target. The next
  // call sets the depth.
  device_->Clear({}, D3DCLEAR_TARGET, 0xFF000000u, 0, 0);
  device_->Clear({}, D3DCLEAR_ZBUFFER, 0, 0.5f, 0);  // forced past the write mask
  device_->BeginScene();
  const auto red = Quad(0.15f, 0xFFFF0000u), green = Quad(0.15f, 0xFF00FF00u), blue = Quad(0.15f, 0xFF0000FFu);
  DrawModel(red, D3DXMatrixTranslation(-0.3f, 0, 1.5f / 1.1f));   // depth 0.4: in front of 0.5
  DrawModel(green, D3DXMatrixTranslation(0.3f, 0, 1.5f / 0.9f));  // depth 0.6: behind
  // With the depth test off, only clipping at the near plane can keep the blue quad out of the
  // picture.
  device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  DrawModel(blue, D3DXMatrixTranslation(0, -0.2f, 0.9f));  // before the near plane
  const Capture c = End("depth_range");
  EXPECT_TRUE(ColorNear(c.At(kW / 2 - 50, kH / 2), 0xFFFF0000u));
  EXPECT_TRUE(ColorNear(c.At(kW / 2 + 50, kH / 2), 0xFF000000u));
  // Steps of 4 pixels are fine enough: unclipped, the blue quad would be about 97 pixels wide.
  for (UINT x = 0; x < kW; x += 4)
    for (UINT y = 0; y < kH; y += 4) ASSERT_NE(c.At(x, y), 0xFF0000FFu) << x << "," << y;
}

// The cull mode names the winding that is removed, so D3DCULL_CCW, the default, keeps the
// clockwise faces.
TEST_F(GlDeviceTest, CullingKeepsClockwiseFaces) {
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  struct {
    DWORD cull;
    bool clockwiseShown, counterShown;
  } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
  for (const auto& k : cases) {
    device_->SetRenderState(D3DRS_CULLMODE, k.cull);
    Begin(0xFF000000u);
    // The clockwise quad stands on the left and the reversed one on the right, centred about 70
    // pixels from the middle and 46 pixels to each side, so the probes at 60 fall well inside.
    DrawModel(Quad(0.8f, 0xFFFFFFFFu, true), D3DXMatrixTranslation(-1.2f, 0, 0));
    DrawModel(Quad(0.8f, 0xFFFFFFFFu, false), D3DXMatrixTranslation(1.2f, 0, 0));
    const Capture c = End(k.cull == D3DCULL_CCW ? "culling" : "");
    EXPECT_EQ(c.At(kW / 2 - 60, kH / 2) == 0xFFFFFFFFu, k.clockwiseShown) << "cull " << k.cull;
    EXPECT_EQ(c.At(kW / 2 + 60, kH / 2) == 0xFFFFFFFFu, k.counterShown) << "cull " << k.cull;
  }
}

// Each case sets its light, material and colour sources anew, because the device keeps them from
// case to case. Facing the light squarely, a quad shows light x diffuse: white light on {1, 0.5,
// 0.25} gives FF, 80, 40.
TEST_F(GlDeviceTest, LightingFollowsDirect3D) {
  struct Case {
    const char* what;
    D3DVECTOR direction;
    bool lightOn;
    D3DCOLORVALUE diffuse;
    D3DCOLOR vertexColor;
    bool lighting;
    D3DCOLOR expected;
    // Cases that leave out the last two values get these, so a case after one with another source
    // also checks that the vertex colour comes back.
    DWORD colorVertex = 1;  // the defaults after a reset
    DWORD diffuseSource = D3DMCS_COLOR1;
  } cases[] = {
      {"light travelling into the scene", {0, 0, 1}, true, {1, 0.5f, 0.25f, 1}, 0xFFFFFFFFu, true, 0xFFFF8040u,
       1, D3DMCS_MATERIAL},
      {"light travelling toward the camera", {0, 0, -1}, true, {1, 1, 1, 1}, 0xFFFFFFFFu, true, 0xFF000000u},
      {"no light: the global ambient is black", {0, 0, 1}, false, {1, 1, 1, 1}, 0xFFFFFFFFu, true, 0xFF000000u},
      {"by default the lit diffuse is the vertex colour", {0, 0, 1}, true, {0, 0, 1, 1}, 0xFFFF8040u, true,
       0xFFFF8040u},
      {"diffuse source MATERIAL: the material", {0, 0, 1}, true, {0, 0, 1, 1}, 0xFFFF0000u, true, 0xFF0000FFu, 1,
       D3DMCS_MATERIAL},
      {"COLORVERTEX off: the material", {0, 0, 1}, true, {0, 0, 1, 1}, 0xFFFF0000u, true, 0xFF0000FFu, 0},
      {"diffuse source COLOR2: the format has no specular, so the material", {0, 0, 1}, true, {0, 0, 1, 1},
       0xFFFF0000u, true, 0xFF0000FFu, 1, D3DMCS_COLOR2},
      {"back to the defaults: the vertex again", {0, 0, 1}, true, {0, 0, 1, 1}, 0xFF00FF00u, true, 0xFF00FF00u},
      {"unlit vertex colours are B, G, R, A bytes", {0, 0, 1}, false, {1, 1, 1, 1}, 0xFF0000FFu, false, 0xFF0000FFu},
  };
  for (const Case& k : cases) {
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = k.direction;
    light.Attenuation0 = 1;
    device_->SetLight(0, light);
    device_->LightEnable(0, k.lightOn);
    D3DMATERIAL8 material;
    material.Diffuse = k.diffuse;
    material.Ambient = {1, 1, 1, 1};  // would show GL's default ambient of 0.2
    device_->SetMaterial(material);
    device_->SetRenderState(D3DRS_LIGHTING, k.lighting);
    device_->SetRenderState(D3DRS_COLORVERTEX, k.colorVertex);
    device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, k.diffuseSource);
    // The grey background differs from the black that some cases expect, so a quad that was not
    // drawn at all cannot pass for an unlit one.
    Begin(0xFF202020u);
    DrawModel(Quad(1.0f, k.vertexColor), D3DXMatrixIdentity());
    const Capture c = End();
    EXPECT_TRUE(ColorNear(c.At(kW / 2, kH / 2), k.expected)) << k.what;
  }
  // The last case left the vertex colour as the diffuse source. The parts below need the material,
  // above all for its alpha of 0.5.
  device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);

  // The light is given in world space: a camera looking along +x sees a quad
  // facing it lit by a light travelling along +x.
  SetCamera({-5, 0, 0}, {0, 0, 0});
  D3DLIGHT8 light;
  light.Diffuse = {1, 1, 1, 1};
  // Read as a camera-space direction, +x would run along the quad's surface and light it with 0.
  // White therefore shows that the view matrix was applied to the light.
  light.Direction = {1, 0, 0};
  device_->SetLight(0, light);
  device_->LightEnable(0, true);
  device_->SetRenderState(D3DRS_LIGHTING, 1);
  D3DMATERIAL8 material;
  material.Diffuse = {1, 1, 1, 0.5f};
  device_->SetMaterial(material);
  Begin(0xFF000000u);
  DrawModel(Quad(1.0f, 0xFFFFFFFFu), D3DXMatrixRotationY(D3DX_PI / 2));  // normal -z turned to -x
  Capture c = End("lighting_side");
  EXPECT_TRUE(ColorNear(c.At(kW / 2, kH / 2), 0xFFFFFFFFu));

  // Lit alpha is the material's alpha.
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  // Stage 0 has no texture and reads white, so the product is just the diffuse alpha, which then
  // drives the blend below.
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Begin(0xFF000000u);
  // The vertex alpha is 0 and the material's is 0.5. Grey 0x80 over black proves the material's
  // was used; with the vertex alpha the quad would be invisible.
  DrawModel(Quad(1.0f, 0x00FFFFFFu), D3DXMatrixRotationY(D3DX_PI / 2));
  c = End();
  EXPECT_TRUE(ColorNear(c.At(kW / 2, kH / 2), 0xFF808080u));
}

TEST_F(GlDeviceTest, TextureWindowSelectsEachQuadrantOfTheAtlas) {
  Unlit();
  const D3DCOLOR quadrant[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};  // TL, TR, BL, BR
  const TexturePtr atlas = MakeTexture(64, 64, [&](UINT x, UINT y) { return quadrant[(y / 32) * 2 + x / 32]; });
  device_->SetTexture(0, atlas);
  // Point sampling keeps the colour of a neighbouring quadrant from being mixed in at the edge of
  // a window.
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  const float offsets[4][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};
  const D3DXMATRIX places[4] = {D3DXMatrixTranslation(-1.1f, 1.1f, 0), D3DXMatrixTranslation(1.1f, 1.1f, 0),
                                D3DXMatrixTranslation(-1.1f, -1.1f, 0), D3DXMatrixTranslation(1.1f, -1.1f, 0)};
  const UINT px[4][2] = {{kW / 2 - 58, kH / 2 - 58}, {kW / 2 + 58, kH / 2 - 58}, {kW / 2 - 58, kH / 2 + 58},
                         {kW / 2 + 58, kH / 2 + 58}};
  Begin(0xFF000000u);
  for (int i = 0; i < 4; ++i) {
    D3DXMATRIX window = D3DXMatrixIdentity();
    window(1, 1) = 0.5f;
    window(2, 2) = 0.5f;
    // Two-component coordinates are transformed as the row (u, v, 1), so the offset sits in the
    // third row and not the fourth. For i = 1, u from 0 to 1 becomes 0.5 to 1 and v becomes 0 to
    // 0.5: the top right, green quadrant.
    window(3, 1) = offsets[i][0];
    window(3, 2) = offsets[i][1];
    device_->SetTransform(D3DTS_TEXTURE0, window);
    DrawModel(Quad(1.0f, 0xFFFFFFFFu), places[i]);
  }
  Capture c = End("texture_window");
  for (int i = 0; i < 4; ++i) {
    for (int dx : {-30, 0, 30})
      for (int dy : {-30, 0, 30}) {
        // The offsets are converted to unsigned, and the sum wraps back to the right pixel: 102 +
        // (-30) gives 72. Nine probes in each quad show that no other quadrant leaks in.
        EXPECT_EQ(c.At(px[i][0] + dx, px[i][1] + dy), quadrant[i]) << "window " << i << " at " << dx << "," << dy;
      }
  }

  // With the flags off the model's own coordinates show the whole atlas; the
  // window (the last one set) acts again when they return.
  device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  Begin(0xFF000000u);
  // The quad spans 116 pixels to each side of the middle, so the probe 40 pixels left and up has u
  // = v = 0.33: top left in the plain atlas, but 0.33 / 2 + 0.5 = 0.66 through the last window,
  // which is bottom right.
  DrawModel(Quad(2.0f, 0xFFFFFFFFu), D3DXMatrixIdentity());
  c = End();
  EXPECT_EQ(c.At(kW / 2 - 40, kH / 2 - 40), quadrant[0]);
  EXPECT_EQ(c.At(kW / 2 + 40, kH / 2 + 40), quadrant[3]);
  device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  Begin(0xFF000000u);
  DrawModel(Quad(2.0f, 0xFFFFFFFFu), D3DXMatrixIdentity());
  c = End();
  EXPECT_EQ(c.At(kW / 2 - 40, kH / 2 - 40), quadrant[3]);
  EXPECT_EQ(c.At(kW / 2 + 40, kH / 2 + 40), quadrant[3]);
}

TEST_F(GlDeviceTest, SphereMapOnStageOneModulatesTwiceTheStageBelow) {
  Unlit();
  // Left half red, right half blue-green: the camera-space normal's x picks.
  const TexturePtr sphere =
      MakeTexture(8, 8, [](UINT x, UINT) { return x < 4 ? D3DCOLOR{0xFFFF0000u} : D3DCOLOR{0xFF0080FFu}; });
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);  // no texture: white x diffuse
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device_->SetTexture(1, sphere);
  device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  device_->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTEXF_POINT);
  device_->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  // Maps a normal to u = 0.5 + nx / 2 and v = 0.5 - ny / 2. Generated coordinates have three
  // components, so the offset is in the fourth row here. A normal with nx = -0.71 gets u = 0.15,
  // texel column 1 of 8, which is red.
  const D3DXMATRIX m(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);
  device_->SetTransform(D3DTS_TEXTURE1, m);
  device_->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  // The camera-space normal replaces the vertex's own coordinates as input to the matrix, so two
  // quads with the same u and v pick different colours by the way they face.
  device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL | 1);
  Begin(0xFF000000u);
  // Turned about y: RotationY(+45 deg) turns the normal toward -x.
  DrawModel(Quad(0.9f, 0xFF808080u), D3DXMatrixRotationY(D3DX_PI / 4) * D3DXMatrixTranslation(-1.2f, 0, 0));
  DrawModel(Quad(0.9f, 0xFF808080u), D3DXMatrixRotationY(-D3DX_PI / 4) * D3DXMatrixTranslation(1.2f, 0, 0));
  Capture c = End("sphere_map");
  EXPECT_TRUE(ColorNear(c.At(kW / 2 - 58, kH / 2), 0xFFFF0000u, 4));  // 2 x 0.5 x red
  EXPECT_TRUE(ColorNear(c.At(kW / 2 + 58, kH / 2), 0xFF0080FFu, 4));

  // Disabling stage 1 disables stage 2 above it too: its black texture has
  // no effect.
  const TexturePtr black = MakeTexture(2, 2, [](UINT, UINT) { return D3DCOLOR{0xFF000000u}; });
  device_->SetTexture(2, black);
  device_->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
  // The quad must then show stage 0's grey alone. Had stage 2 still run, its black texture would
  // have multiplied the result to black.
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Begin(0xFF000000u);
  DrawModel(Quad(0.9f, 0xFF808080u), D3DXMatrixTranslation(-1.2f, 0, 0));
  c = End();
  EXPECT_TRUE(ColorNear(c.At(kW / 2 - 58, kH / 2), 0xFF808080u));

  // Stage 1's alpha passes stage 0's alpha through.
  device_->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
  // Stage 2 has to be off before stage 1 comes back, or the black texture would join the chain
  // again.
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Begin(0xFF000000u);
  // Colour and alpha are both 0x80: stage 1 makes 2 x 0.5 x red = full red, and blending with the
  // untouched alpha of 0.5 over black gives 0x80 red. Doubling the alpha too would give 0xFF.
  DrawModel(Quad(0.9f, 0x80808080u), D3DXMatrixRotationY(D3DX_PI / 4) * D3DXMatrixTranslation(-1.2f, 0, 0));
  c = End();
  EXPECT_TRUE(ColorNear(c.At(kW / 2 - 58, kH / 2), 0xFF800000u, 4));
}

TEST_F(GlDeviceTest, StagesWithoutTextureReadWhiteAndFiltersKeepTexturesComplete) {
  Unlit();
  // Select the texture of a stage that has none: white, not the vertex colour.
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Begin(0xFF000000u);
  DrawModel(Quad(1.0f, 0xFF404040u), D3DXMatrixIdentity());
  Capture c = End();
  EXPECT_EQ(c.At(kW / 2, kH / 2), 0xFFFFFFFFu);

  // A one-level texture sampled with a mip filter still draws its texels.
  const TexturePtr green = MakeTexture(16, 16, [](UINT, UINT) { return D3DCOLOR{0xFF00C000u}; });
  // OpenGL treats a texture as incomplete when its filter uses mip levels that it does not have,
  // and does not sample its texels. The device must keep that from happening here.
  device_->SetTexture(0, green);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  device_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
  Begin(0xFF000000u);
  DrawModel(Quad(0.2f, 0xFF404040u), D3DXMatrixIdentity());  // minified
  c = End();
  EXPECT_TRUE(ColorNear(c.At(kW / 2, kH / 2), 0xFF00C000u));

  // A full chain is sampled from its smaller levels when minified.
  const TexturePtr chain = MakeTexture(
      64, 64, [](UINT x, UINT) { return x < 32 ? D3DCOLOR{0xFFFF0000u} : D3DCOLOR{0xFF0000FFu}; }, 0);
  // Asking for 0 levels gives the chain down to one texel: 64, 32, 16, 8, 4, 2, 1.
  EXPECT_EQ(chain->GetLevelCount(), 7u);
  device_->SetTexture(0, chain);
  Begin(0xFF000000u);
  DrawModel(Quad(1.0f, 0xFF404040u), D3DXMatrixIdentity());
  c = End();
  // The probe has u of about 0.24, well away from the colour border at 0.5, so linear filtering
  // does not mix in blue.
  EXPECT_TRUE(ColorNear(c.At(kW / 2 - 30, kH / 2), 0xFFFF0000u, 8));
}

// The device keeps the only copy of an uploaded level: the texture draws
// after a reset, and a level written again is what draws next.
TEST_F(GlDeviceTest, ATextureDrawsFromTheDevicesCopyAfterAResetAndWhenWrittenAgain) {
  const TexturePtr tex = MakeTexture(16, 16, [](UINT, UINT) { return D3DCOLOR{0xFF00C000u}; });
  EXPECT_TRUE(static_cast<MemoryTexture&>(*tex).LevelBytes(0).empty());
  D3DPRESENT_PARAMETERS pp;
  device_->GetPresentParameters(pp);
  ASSERT_EQ(device_->Reset(pp), D3D_OK);
  const auto drawn = [&] {
    Unlit();
    SetCamera({0, 0, -5}, {0, 0, 0});
    device_->SetTexture(0, tex);
    Begin(0xFF000000u);
    DrawModel(Quad(1.0f, 0xFFFFFFFFu), D3DXMatrixIdentity());
    return End().At(kW / 2, kH / 2);
  };
  EXPECT_TRUE(ColorNear(drawn(), 0xFF00C000u));
  D3DLOCKED_RECT locked;
  ASSERT_EQ(tex->LockRect(0, locked, 0), D3D_OK);
  for (UINT y = 0; y < 16; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
    std::fill(row, row + 16, 0xFFC00000u);
  }
  ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
  EXPECT_TRUE(ColorNear(drawn(), 0xFFC00000u));
}

// A texture made after another was deleted, in the middle of a scene (a
// machine change), leaves no mark on the picture, and the stages bound before
// still draw.
TEST_F(GlDeviceTest, TexturesMadeAfterADeletionMidSceneLeaveTheStagesAndThePictureAsTheyWere) {
  Unlit();
  const TexturePtr red = MakeTexture(16, 16, [](UINT, UINT) { return D3DCOLOR{0xFFC00000u}; });
  device_->SetTexture(0, red);
  Begin(0xFF0000C0u);
  DrawModel(Quad(0.5f, 0xFFFFFFFFu), D3DXMatrixTranslation(-1.2f, 0, 0));
  {
    TexturePtr gone = MakeTexture(64, 64, [](UINT, UINT) { return D3DCOLOR{0xFF00C000u}; }, 0);
  }
  const TexturePtr next = MakeTexture(64, 64, [](UINT, UINT) { return D3DCOLOR{0xFFFFFFFFu}; }, 0);
  DrawModel(Quad(0.5f, 0xFFFFFFFFu), D3DXMatrixTranslation(1.2f, 0, 0));
  const Capture c = End("gl_texture_after_deletion");
  // Both quads red; between them blue, also where a draw of the device's
  // own in the last world transform would land.
  EXPECT_TRUE(ColorNear(c.At(kW / 2 - 60, kH / 2), 0xFFC00000u)) << std::hex << c.At(kW / 2 - 60, kH / 2);
  EXPECT_TRUE(ColorNear(c.At(kW / 2 + 60, kH / 2), 0xFFC00000u)) << std::hex << c.At(kW / 2 + 60, kH / 2);
  for (const auto& [x, y] : {std::pair{kW / 2 + 3, kH / 2 - 3}, std::pair{kW / 2 - 29, kH / 2 - 12}}) {
    EXPECT_EQ(c.At(x, y), 0xFF0000C0u) << x << "," << y;
  }
}

TEST_F(GlDeviceTest, ScreenVerticesCoverExactPixelsAndBlendLikeTheBrightnessOverlay) {
  // The vertex colour's alpha reaches the blend (no texture on stage 0).
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  // By default stage 0 takes its alpha from the texture argument, which is 1 with no texture set,
  // and the rectangles would be blended as opaque.
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device_->Clear({}, D3DCLEAR_TARGET, 0xFF646464u, 1.0f, 0);
  device_->BeginScene();
  DrawScreenRect(10, 10, 20, 20, 0xFFFF0000u);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  // Lighter by 36: white with alpha 36, added.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  // 0x24 is 36, and white x 36 / 255 adds 36 to each channel: 100 + 36 = 136 = 0x88.
  DrawScreenRect(0, 100, kW, 170, 0x24FFFFFFu);
  // Darker by 36: black with alpha 35, saturated source alpha.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHASAT);
  // The source is black, so its factor adds nothing; the darkening comes from this factor alone, 1
  // - 35 / 255 = 220 / 255, which takes 100 to 86 = 0x56.
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawScreenRect(0, 170, kW, kH, 0x23000000u);
  const Capture c = End("screen_vertices");
  // The four probes sit just inside and just outside two opposite corners, so a shift by one pixel
  // in either direction fails.
  EXPECT_EQ(c.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(c.At(19, 19), 0xFFFF0000u);
  EXPECT_EQ(c.At(9, 9), 0xFF646464u);
  EXPECT_EQ(c.At(20, 20), 0xFF646464u);
  EXPECT_TRUE(ColorNear(c.At(50, 120), 0xFF888888u, 1));  // 100 + 36
  EXPECT_TRUE(ColorNear(c.At(50, 200), 0xFF565656u, 1));  // 100 x 220 / 255
}

// Each sprite has its own place on the blue ground, and the probes lie on its edge pixels, so
// wrong size, order of transforms or rounding shows up.
TEST_F(GlDeviceTest, SpritesScaleRotateAndBlend) {
  // 16 x 8: left half red, right half green.
  const TexturePtr tex =
      MakeTexture(16, 8, [](UINT x, UINT) { return x < 8 ? D3DCOLOR{0xFFFF0000u} : D3DCOLOR{0xFF00FF00u}; });
  SpritePtr sprite;
  ASSERT_EQ(D3DXCreateSprite(device_, sprite), D3D_OK);
  Begin(0xFF0000FFu);
  // Depth does not hide sprites.
  Unlit();
  // This quad stands 1.5 units before the eye, in the background's own blue. A sprite that failed
  // the depth test against it would leave blue at its probes.
  DrawModel(Quad(3.0f, 0xFF0000FFu), D3DXMatrixTranslation(0, 0, -3.5f));
  sprite->Begin();
  D3DXVECTOR2 at{10, 10};
  // The null pointers stand for the whole texture, no scaling and no rotation centre, so the
  // texture is copied one to one: x 10 to 25, y 10 to 17.
  sprite->Draw(tex, nullptr, nullptr, nullptr, 0, &at, 0xFFFFFFFFu);
  const D3DXVECTOR2 twice{2, 2};
  at = {40, 10};
  sprite->Draw(tex, nullptr, &twice, nullptr, 0, &at, 0xFFFFFFFFu);
  const D3DXVECTOR2 centre{8, 4};
  at = {100, 40};
  // The turn about (8, 4) comes before the move, so the fixed point lands at (108, 44). The 16 x 8
  // picture then covers x 104 to 111 and y 36 to 51.
  sprite->Draw(tex, nullptr, nullptr, &centre, D3DX_PI / 2, &at, 0xFFFFFFFFu);
  at = {150, 10};
  // Alpha 0x80 over blue leaves 128 of red and 255 - 128 = 127 of blue.
  sprite->Draw(tex, nullptr, nullptr, nullptr, 0, &at, 0x80FFFFFFu);
  at = {180, 10};
  sprite->Draw(tex, nullptr, nullptr, nullptr, 0, &at, 0xFF808080u);
  sprite->End();
  const Capture c = End("sprites");
  EXPECT_EQ(c.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(c.At(17, 17), 0xFFFF0000u);
  EXPECT_EQ(c.At(18, 17), 0xFF00FF00u);
  EXPECT_EQ(c.At(25, 10), 0xFF00FF00u);
  EXPECT_EQ(c.At(26, 10), 0xFF0000FFu);
  EXPECT_EQ(c.At(10, 18), 0xFF0000FFu);
  // Scaled: 32 x 16 pixels.
  EXPECT_EQ(c.At(40, 25), 0xFFFF0000u);
  EXPECT_EQ(c.At(71, 25), 0xFF00FF00u);
  EXPECT_EQ(c.At(72, 25), 0xFF0000FFu);
  EXPECT_EQ(c.At(40, 26), 0xFF0000FFu);
  // A quarter turn clockwise about (8, 4): red on top, green below, 8 wide.
  EXPECT_EQ(c.At(108, 38), 0xFFFF0000u);
  EXPECT_EQ(c.At(108, 49), 0xFF00FF00u);
  EXPECT_EQ(c.At(103, 44), 0xFF0000FFu);
  EXPECT_EQ(c.At(112, 44), 0xFF0000FFu);
  // Half transparent over blue; modulated by grey.
  EXPECT_TRUE(ColorNear(c.At(152, 12), 0xFF80007Fu));
  EXPECT_TRUE(ColorNear(c.At(182, 12), 0xFF800000u));
}

// Only the upper left 160 x 60 pixels are scanned. Bright pixels must lie in the box given by
// TextWidth and LineHeight, so the drawing is checked against the font's own measures.
TEST_F(GlDeviceTest, SimpleFontDrawsText) {
  std::unique_ptr<SimpleFont> font;
  ASSERT_EQ(SimpleFont::Create(device_, 12, font), D3D_OK);
  Begin(0xFF000000u);
  font->DrawText(4, 4, "Frames 60", 0xFFFFFF00u);
  const Capture c = End("simple_font");
  int lit = 0, outside = 0;
  for (UINT y = 0; y < 60; ++y)
    for (UINT x = 0; x < 160; ++x) {
      const D3DCOLOR p = c.At(x, y);
      // Ground and text both have zero blue, so any blue counts as an error, wherever it lies.
      if ((p & 0xFF) > 8) ++outside;  // yellow has no blue
      if (ColorRed(p) > 128) {
        if (x < 4 || y < 4 || x > 4 + static_cast<UINT>(font->TextWidth("Frames 60")) ||
            y > 4 + static_cast<UINT>(font->LineHeight())) {
          ++outside;
        } else {
          ++lit;
        }
      }
    }
  EXPECT_GT(lit, 60);
  EXPECT_EQ(outside, 0);
}

// Covers the order a caller must keep around Reset: release the default-pool resources, reset,
// then set the states again, since they return to their defaults.
TEST_F(GlDeviceTest, ResetRestoresDefaultsResizesAndRefusesLiveDefaultPoolBuffers) {
  VertexBufferPtr vb;
  // 112 bytes hold four ScreenVertex of 28. The default pool is what matters: the first Reset has
  // to be refused while this buffer lives, and accepted after vb.reset().
  ASSERT_EQ(device_->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kFvfScreenVertex, D3DPOOL_DEFAULT,
                                        vb),
            D3D_OK);
  D3DPRESENT_PARAMETERS pp;
  device_->GetPresentParameters(pp);
  pp.BackBufferWidth = 160;
  pp.BackBufferHeight = 120;
  EXPECT_EQ(device_->Reset(pp), D3DERR_INVALIDCALL);
  vb.reset();
  // Moves lighting away from its default of 1, so that reading 1 after the reset proves the states
  // were restored.
  device_->SetRenderState(D3DRS_LIGHTING, 0);
  ASSERT_EQ(device_->Reset(pp), D3D_OK);
  DWORD lighting = 0;
  device_->GetRenderState(D3DRS_LIGHTING, lighting);
  EXPECT_EQ(lighting, 1u);
  device_->Clear({}, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  const Capture c = CaptureBackBuffer(*device_);
  EXPECT_EQ(c.width, 160u);
  // The last pixel of the 160 x 120 target shows that the clear reached the whole new size.
  EXPECT_EQ(c.At(159, 119), 0xFF00FF00u);

  // A lost device goes through fixed steps: it reports DEVICELOST, and Present fails too, until
  // focus returns; then DEVICENOTRESET until a Reset succeeds; only then D3D_OK.
  device_->SimulateDeviceLost();
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
  device_->NotifyFocus(true);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Reset(pp), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(GlDeviceTest, AntiAliasingLevelsAreThoseTheRenderbuffersHonour) {
  auto& d3d = *window_->D3D();
  if (FAILED(d3d.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, true, D3DMULTISAMPLE_4_SAMPLES))) {
    GTEST_SKIP() << testsupport::kSkipNoFourSamples;
  }
  device_.reset();
  ASSERT_EQ(window_->CreateDevice(device_, kW, kH, D3DMULTISAMPLE_4_SAMPLES), D3D_OK);
  SetCamera({0, 0, -5}, {0, 0, 0});
  Unlit();
  Begin(0xFF000000u);
  DrawModel(Quad(1.0f, 0xFFFFFFFFu), D3DXMatrixRotationZ(0.3f));
  const Capture c = End("antialiased");
  int partial = 0;
  for (D3DCOLOR p : c.pixels) {
    if (ColorRed(p) > 20 && ColorRed(p) < 235) ++partial;
  }
  EXPECT_GT(partial, 20);  // smoothed edges
}

TEST_F(GlDeviceTest, AdapterOffersFourByThreeModesInTheDesktopFormat) {
  auto& d3d = *window_->D3D();
  D3DDISPLAYMODE desktop;
  ASSERT_EQ(d3d.GetAdapterDisplayMode(0, desktop), D3D_OK);
  EXPECT_TRUE(desktop.Format == D3DFMT_X8R8G8B8 || desktop.Format == D3DFMT_R5G6B5) << desktop.Format;
  EXPECT_EQ(d3d.CheckDeviceType(0, D3DDEVTYPE_HAL, desktop.Format, desktop.Format, true), D3D_OK);
  EXPECT_EQ(d3d.CheckDeviceFormat(0, D3DDEVTYPE_HAL, desktop.Format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                  D3DFMT_D16),
            D3D_OK);
  const UINT count = d3d.GetAdapterModeCount(0);
  ASSERT_GE(count, 2u);
  D3DDISPLAYMODE first;
  d3d.EnumAdapterModes(0, 0, first);
  EXPECT_EQ(first.Width, 640u);
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE m;
    d3d.EnumAdapterModes(0, i, m);
    // Exact integer test for 4:3: 640 x 3 = 1920 = 480 x 4.
    EXPECT_EQ(m.Width * 3, m.Height * 4);
    EXPECT_LE(m.Width, desktop.Width);
    EXPECT_LE(m.Height, desktop.Height);
  }
  D3DCAPS8 caps;
  device_->GetDeviceCaps(caps);
  EXPECT_GE(caps.MaxTextureWidth, 2048u);
  EXPECT_EQ(caps.AdapterOrdinal, 0u);
}

// A lit, textured, culled cube with sprites and text over it.
TEST_F(GlDeviceTest, LitTexturedCubeScene) {
  const TexturePtr checker = MakeTexture(
      32, 32, [](UINT x, UINT y) { return ((x / 8 + y / 8) % 2) ? D3DCOLOR{0xFFFFFFFFu} : D3DCOLOR{0xFFC08040u}; });
  // Six faces, each wound clockwise seen from outside.
  std::vector<ModelVertex> cube;
  // The centre equals the normal, so the cube runs from -1 to 1. right and up must be given as
  // seen from outside: then both triangles, 0 1 2 and 2 1 3, are clockwise, and the default
  // culling keeps them. Corners are not shared between faces, since normals and coordinates
  // differ.
  auto face = [&](D3DXVECTOR3 n, D3DXVECTOR3 right, D3DXVECTOR3 up) {
    const D3DXVECTOR3 c = n;
    const D3DXVECTOR3 corners[4] = {c - right + up, c + right + up, c - right - up, c + right - up};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i : {0, 1, 2, 2, 1, 3}) {
      cube.push_back({corners[i].x, corners[i].y, corners[i].z, n.x, n.y, n.z, 0xFFFFFFFFu, uv[i][0], uv[i][1]});
    }
  };
  face({0, 0, -1}, {1, 0, 0}, {0, 1, 0});
  face({0, 0, 1}, {-1, 0, 0}, {0, 1, 0});
  face({1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  face({-1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  face({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  face({0, -1, 0}, {1, 0, 0}, {0, 0, -1});
  SetCamera({3, 3, -4}, {0, 0, 0});
  D3DLIGHT8 light;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = D3DXVec3Normalize({1, -2, 0.5f});
  device_->SetLight(0, light);
  device_->LightEnable(0, true);
  D3DMATERIAL8 material;
  material.Diffuse = material.Ambient = {1, 1, 1, 1};
  device_->SetMaterial(material);
  device_->SetRenderState(D3DRS_AMBIENT, 0xFF303030u);
  device_->SetTexture(0, checker);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);

  VertexBufferPtr vb;
  ASSERT_EQ(device_->CreateVertexBuffer(static_cast<UINT>(cube.size() * sizeof(ModelVertex)), 0, kFvfModelVertex,
                                        D3DPOOL_MANAGED, vb),
            D3D_OK);
  {
    // The inner block ends the lock object's life before the draw that uses the buffer.
    BufferLock lock(*vb, 0, 0, 0);
    ASSERT_TRUE(lock.ok());
    std::memcpy(lock.data().data(), cube.data(), cube.size() * sizeof(ModelVertex));
  }
  IndexBufferPtr ib;
  ASSERT_EQ(device_->CreateIndexBuffer(static_cast<UINT>(cube.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib),
            D3D_OK);
  {
    BufferLock lock(*ib, 0, 0, 0);
    auto* idx = reinterpret_cast<std::uint16_t*>(lock.data().data());
    // Each index names its own vertex, so the indexed draw gives the 36 vertices in list order as
    // 12 triangles.
    for (std::size_t i = 0; i < cube.size(); ++i) idx[i] = static_cast<std::uint16_t>(i);
  }
  Begin(0xFF102030u);
  // The turn moves the front normal to (-0.39, 0, -0.92). Against the light this gives 0.37, and
  // the ambient 0x30 adds 0.19: the 0.56 relied on below.
  device_->SetTransform(D3DTS_WORLD, D3DXMatrixRotationY(0.4f));
  device_->SetVertexShader(kFvfModelVertex);
  device_->SetStreamSource(0, vb, sizeof(ModelVertex));
  device_->SetIndices(ib, 0);
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(cube.size()), 0,
                                          static_cast<UINT>(cube.size() / 3)),
            D3D_OK);
  SpritePtr sprite;
  ASSERT_EQ(D3DXCreateSprite(device_, sprite), D3D_OK);
  sprite->Begin();
  // The centre is counted after scaling: 32 x 1.5 = 48 pixels, so (24, 24) is the middle and the
  // sprite turns in place. It sits at the lower right, clear of the pixels probed on the cube.
  const D3DXVECTOR2 at{250, 170}, scale{1.5f, 1.5f}, centre{24, 24};
  sprite->Draw(checker, nullptr, &scale, &centre, 0.5f, &at, 0xC0FFFFFFu);
  sprite->End();
  std::unique_ptr<SimpleFont> font;
  ASSERT_EQ(SimpleFont::Create(device_, 12, font), D3D_OK);
  font->DrawText(4, 4, "Cube 60", 0xFFFFFFFFu);
  const Capture c = End("cube_scene");
  // Three faces show, lit differently; the background shows around the cube.
  EXPECT_EQ(c.At(2, kH - 2), 0xFF102030u);
  const D3DCOLOR top = c.At(kW / 2, kH / 2 - 45), front = c.At(kW / 2 - 25, kH / 2 + 25),
                 side = c.At(kW / 2 + 30, kH / 2 + 20);
  EXPECT_NE(top, 0xFF102030u);
  EXPECT_NE(front, 0xFF102030u);
  EXPECT_NE(side, 0xFF102030u);
  EXPECT_NE(ColorGreen(top), ColorGreen(front));
  // The light falls mostly on the top (1 with the ambient, so the texels
  // show as they are), less on the front (about 0.56), not on the side (the
  // ambient 0.19): whatever texel a pixel shows, its brightest channel orders
  // the faces.
  auto brightest = [](D3DCOLOR c) { return std::max({ColorRed(c), ColorGreen(c), ColorBlue(c)}); };
  EXPECT_GE(brightest(top), 0xC0u) << std::hex << top;
  // White texels on the front reach about 0.56 x 255 = 143, below 0xC0 = 192, which is the
  // brightest channel of the darker texel at full light.
  EXPECT_LT(brightest(front), 0xC0u) << std::hex << front;
  // Holds for either texel: the front's darker one gives about 0.56 x 192 = 107, while the side's
  // white one gives 0.19 x 255 = 48, and 48 + 40 is still less.
  EXPECT_GT(brightest(front), brightest(side) + 40) << std::hex << front << " " << side;
  // Both texel colours of the checker show on the fully lit top.
  bool orange = false, white = false;
  // A patch is searched, not single pixels, because which texel falls on a given pixel depends on
  // the projection.
  for (UINT y = kH / 2 - 60; y <= kH / 2 - 30; ++y) {
    for (UINT x = kW / 2 - 30; x <= kW / 2 + 30; ++x) {
      orange = orange || ColorNear(c.At(x, y), 0xFFC08040u, 4);
      white = white || ColorNear(c.At(x, y), 0xFFFFFFFFu, 4);
    }
  }
  EXPECT_TRUE(orange);
  EXPECT_TRUE(white);
}

}  // namespace
}  // namespace platform
