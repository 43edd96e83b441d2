/*
 * Runs image loading, sprites and the simple font against a recording device, then looks at the
 * texels, the recorded draws and the device state that result. The fixture creates one device per
 * test and keeps it twice: device_ is the interface handed to the code under test, rec_ reads or
 * clears the log. Each recorded draw carries the states, textures and vertices in force at the
 * time, so it can be checked after the sprite has put the states back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/d3dx_sprite.h"
#include "platform/d3dx_texture.h"
#include "platform/recording_device.h"
#include "platform/simple_font.h"
#include "tests/support/png_writer.h"

namespace platform {
namespace {

// Must match the layout of kFvfScreenVertex, since recorded vertices are read back as this type:
// four floats, a 4-byte colour and two floats, 28 bytes.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

// Every pixel is (200, 100, 50), 0xC86432 in hex, which the colour key test relies on.
std::vector<std::byte> Png(int w, int h, std::uint8_t alpha = 255) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 200;
    rgba[i + 1] = 100;
    rgba[i + 2] = 50;
    rgba[i + 3] = alpha;
  }
  return testsupport::EncodePng(w, h, rgba);
}

class SpriteTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    pp.Windowed = true;
    // With an automatic depth buffer Direct3D starts with D3DRS_ZENABLE on, the value the sprite
    // test expects to get back.
    pp.EnableAutoDepthStencil = true;
    FakeAdapter adapter;
    // Low enough that a 1025-pixel image is one too wide, while 640x480 still loads.
    adapter.caps.MaxTextureWidth = adapter.caps.MaxTextureHeight = 1024;
    d3d_ = std::make_unique<RecordingDirect3D>(std::vector<FakeAdapter>{adapter});
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, pp, device_), D3D_OK);
    rec_ = d3d_->LastDevice();
  }
  std::unique_ptr<RecordingDirect3D> d3d_;
  DevicePtr device_;
  std::shared_ptr<RecordingDevice> rec_;
};

TEST_F(SpriteTextureTest, LoadsImagesAtTheirOwnSizeAndRefusesBadOnes) {
  TexturePtr tex;
  D3DXIMAGE_INFO info;
  const auto png = Png(640, 480, 128);
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(*device_, png, 1, 0, &info, tex), D3D_OK);
  EXPECT_EQ(info.Width, 640u);
  EXPECT_EQ(info.Height, 480u);
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
  EXPECT_EQ(tex->GetLevelCount(), 1u);
  const auto texel = static_cast<MemoryTexture&>(*tex).LevelBytes(0);
  EXPECT_EQ(std::to_integer<int>(texel[0]), 50);  // B, G, R, A
  EXPECT_EQ(std::to_integer<int>(texel[2]), 200);
  EXPECT_EQ(std::to_integer<int>(texel[3]), 128);

  // The whole mip chain: 640x480 -> ... -> 1x1 is 10 levels.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(*device_, png, tex), D3D_OK);
  EXPECT_EQ(tex->GetLevelCount(), 10u);

  // Two holders share one texture.
  TexturePtr other = tex;
  tex.reset();
  EXPECT_EQ(GetTextureSize(other.get()).width, 640u);

  const std::vector<std::byte> garbage(100, std::byte{0x42});
  // tex is already null from the reset above, so the null checks show that a failed load stores
  // nothing in it.
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(*device_, garbage, 1, 0, nullptr, tex), D3DXERR_INVALIDDATA);
  EXPECT_EQ(tex, nullptr);
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(*device_, {}, 1, 0, nullptr, tex), D3DXERR_INVALIDDATA);
  auto truncated = png;
  truncated.resize(truncated.size() / 2);
  EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemoryEx(*device_, truncated, 1, 0, nullptr, tex)));
  EXPECT_EQ(tex, nullptr);
  // Wider than the device allows: refused from the header, before decoding.
  rec_->ClearLog();
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(*device_, Png(1025, 4), 1, 0, nullptr, tex), D3DERR_INVALIDCALL);
  EXPECT_EQ(tex, nullptr);
  EXPECT_TRUE(rec_->Calls().empty());
}

TEST_F(SpriteTextureTest, ColourKeyMakesMatchingPixelsTransparent) {
  TexturePtr tex;
  // The key is opaque (200, 100, 50), the colour of all four pixels.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(*device_, Png(2, 2), 1, 0xFFC86432u, nullptr, tex), D3D_OK);
  const auto texel = static_cast<MemoryTexture&>(*tex).LevelBytes(0);
  // These are the four bytes of the first texel: colour is cleared along with alpha.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::to_integer<int>(texel[i]), 0);
}

TEST(SpriteCornersTest, ScaleThenRotateAboutCentreThenTranslate) {
  const D3DXVECTOR2 scale{2, 3}, centre{10, 15}, move{100, 50};
  // 10 x 10 texture scaled to 20 x 30, a quarter turn clockwise about its middle.
  const auto c = SpriteCorners(10, 10, &scale, &centre, D3DX_PI / 2, &move);
  // Corner 0 starts at (0, 0), which is (-10, -15) from the centre. With y pointing down, a
  // clockwise quarter turn maps (x, y) to (-y, x), giving (15, -10); adding the centre gives (25,
  // 5) and the move (125, 55). The centre is thus in scaled pixels. The order is top left, top
  // right, bottom left, bottom right.
  const D3DXVECTOR2 expected[4] = {{125, 55}, {125, 75}, {95, 55}, {95, 75}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[i].x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(c[i].y, expected[i].y, 1e-4f) << i;
  }
  // Null pointers stand for no scaling, no centre and no move, so corner 3 is the texture size.
  const auto plain = SpriteCorners(4, 2, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(plain[3].x, 4.0f);
  EXPECT_EQ(plain[3].y, 2.0f);
}

TEST_F(SpriteTextureTest, SpriteSetsItsStatesAndPutsThe3DStateBack) {
  TexturePtr tex, modelTex;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(*device_, Png(64, 32), 1, 0, nullptr, tex), D3D_OK);
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(*device_, Png(8, 8), 1, 0, nullptr, modelTex), D3D_OK);
  // These are values the sprite does not use, so that a missing restore would show in the checks
  // at the end.
  device_->SetTexture(0, modelTex);
  device_->SetVertexShader(kFvfModelVertex);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  SpritePtr sprite;
  ASSERT_EQ(D3DXCreateSprite(device_, sprite), D3D_OK);

  sprite->End();  // unmatched: harmless
  sprite->Begin();
  // A nested Begin must not save the states again, or End would restore the sprite's own.
  sprite->Begin();  // nested: harmless
  const RECT src{16, 0, 48, 32};
  const D3DXVECTOR2 at{10, 20};
  ASSERT_EQ(sprite->Draw(tex, &src, nullptr, nullptr, 0, &at, 0x80FFFFFFu), D3D_OK);
  sprite->End();
  // Outside a batch the draw makes its own.
  ASSERT_EQ(sprite->Draw(tex, nullptr, nullptr, nullptr, 0, nullptr, 0xFFFFFFFFu), D3D_OK);

  ASSERT_EQ(rec_->Draws().size(), 2u);
  const DrawRecord& d = rec_->Draws()[0];
  EXPECT_EQ(d.fvf, kFvfScreenVertex);
  EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(d.RenderState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
  EXPECT_EQ(d.RenderState(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
  EXPECT_EQ(d.RenderState(D3DRS_ZENABLE), D3DZB_FALSE);
  EXPECT_EQ(d.RenderState(D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(d.stageStates[0][D3DTSS_ADDRESSU], D3DTADDRESS_CLAMP);
  EXPECT_EQ(d.stageStates[0][D3DTSS_MINFILTER], D3DTEXF_LINEAR);
  EXPECT_EQ(d.stageStates[0][D3DTSS_COLOROP], D3DTOP_MODULATE);
  EXPECT_EQ(d.stageStates[1][D3DTSS_COLOROP], D3DTOP_DISABLE);
  EXPECT_EQ(d.textures[0], tex.get());
  // The source spans x 16 to 48 of 64, so u runs from 0.25 to 0.75, and its 32x32 pixels put the
  // far corner at (10 + 32, 20 + 32).
  const auto v0 = d.Vertex<ScreenVertex>(0), v3 = d.Vertex<ScreenVertex>(3);
  EXPECT_EQ(v0.x, 10.0f);  // no half-pixel offset
  EXPECT_EQ(v0.y, 20.0f);
  EXPECT_EQ(v3.x, 42.0f);
  EXPECT_EQ(v3.y, 52.0f);
  EXPECT_EQ(v0.u, 0.25f);
  EXPECT_EQ(v3.u, 0.75f);
  EXPECT_EQ(v0.color, 0x80FFFFFFu);

  // Everything is as before the sprites.
  DWORD v;
  device_->GetRenderState(D3DRS_ZENABLE, v);
  EXPECT_EQ(v, D3DZB_TRUE);
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, v);
  EXPECT_EQ(v, 0u);
  device_->GetTextureStageState(1, D3DTSS_COLOROP, v);
  EXPECT_EQ(v, D3DTOP_MODULATE2X);
  device_->GetTextureStageState(0, D3DTSS_ADDRESSU, v);
  EXPECT_EQ(v, D3DTADDRESS_WRAP);
  device_->GetVertexShader(v);
  EXPECT_EQ(v, kFvfModelVertex);
  TexturePtr bound;
  device_->GetTexture(0, bound);
  EXPECT_EQ(bound, modelTex);
}

TEST_F(SpriteTextureTest, SimpleFontDrawsOneQuadPerVisibleGlyph) {
  std::unique_ptr<SimpleFont> font;
  ASSERT_EQ(SimpleFont::Create(device_, 12, font), D3D_OK);
  EXPECT_GT(font->LineHeight(), 10);
  EXPECT_GT(font->TextWidth("FPS 60"), font->TextWidth("FPS"));
  // Drops whatever creating the font recorded, so the count covers the text alone.
  rec_->ClearLog();
  font->DrawText(5, 7, "FPS 60", 0xFFFFFF00u);
  EXPECT_EQ(rec_->Draws().size(), 5u);  // the blank draws nothing
  const auto first = rec_->Draws()[0].Vertex<ScreenVertex>(0);
  EXPECT_GE(first.x, 5.0f);
  EXPECT_GE(first.y, 7.0f);
  EXPECT_EQ(first.color, 0xFFFFFF00u);
  std::unique_ptr<SimpleFont> missing;
  EXPECT_TRUE(FAILED(SimpleFont::Create(device_, 12, missing, "/nonexistent.ttf")));
  EXPECT_EQ(missing, nullptr);
}

}  // namespace
}  // namespace platform
