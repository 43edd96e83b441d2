// Pictures from scrambled files, their failures, sharing and life across
// resets, and the sprite drawer's scaling, rotation and colour on the
// recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_Encrypt.h"
#include "platform/checked.h"
#include "platform/d3dx_texture.h"
#include "tests/support/headless_engine.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using namespace platform;

namespace {

// Makes a w x h picture in one flat colour and returns it encoded as PNG. The buffer starts
// zeroed, so only red (200) and alpha are set in each group of four bytes. EncodePng hands back
// std::byte, hence the conversion to the uint8_t vector that the tests save, cut and compare.
std::vector<std::uint8_t> Png(int w, int h, std::uint8_t alpha = 255) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 0);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 200;
    rgba[i + 3] = alpha;
  }
  const auto png = testsupport::EncodePng(w, h, rgba);
  std::vector<std::uint8_t> out(png.size());
  std::transform(png.begin(), png.end(), out.begin(), [](std::byte b) { return static_cast<std::uint8_t>(b); });
  return out;
}

class Textures : public testsupport::HeadlessEngine {
 protected:
  testsupport::TempDir dir;
  // Holds the loading options constant so that tests differ only in file and target. A picture
  // that can't be used comes back as the HRESULT, while a file that isn't there leaves as a
  // FileError exception.
  HRESULT Load(std::string_view name, TKWTexture& tex, std::uint32_t mips = 1) {
    return LoadTexture(name, 0, mips, tex, kModeUnscramble, FileKey, false, true);
  }
};

TEST_F(Textures, ScrambledPictureKeepsItsOwnSizeAndReplacesTheOldTexture) {
  StartEngine();
  SaveScrambledFile("GRAPHICS\\ODD.R7G", Png(3, 2));
  SaveScrambledFile("GRAPHICS\\BIG.R7G", Png(640, 480));
  TKWTexture tex;
  ASSERT_EQ(Load("GRAPHICS\\ODD.R7G", tex), S_OK);
  EXPECT_EQ(tex.Width, 3);
  EXPECT_EQ(tex.Height, 2);
  EXPECT_EQ(tex.Format, D3DFMT_A8R8G8B8);
  ASSERT_TRUE(tex.Texture);
  EXPECT_EQ(GetTextureSize(tex.Texture.get()).width, 3u);  // no rounding up
  // A weak pointer watches the first texture without owning it. A shared_ptr here would keep it
  // alive, and expired() could not show that the second load let go of the last reference.
  const std::weak_ptr<IDirect3DTexture8> old = tex.Texture;
  ASSERT_EQ(Load("graphics\\big.r7g", tex), S_OK);  // a path in other case finds the file
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(tex.Width, 640);
  EXPECT_EQ(tex.Height, 480);
  // Two pictures may share one texture; a reset leaves both usable.
  TKWTexture shared = tex;
  ASSERT_EQ(engine->ChangeDisplayMode(800, 600, 16, true), S_OK);
  D3DSURFACE_DESC desc;
  // Read through the copy taken before the reset. Direct3D restores managed textures itself after
  // a reset, whereas default-pool ones must be released first, so the pool check below is what
  // makes this survival possible.
  EXPECT_EQ(shared.Texture->GetLevelDesc(0, desc), S_OK);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  EXPECT_EQ(desc.Width, 640u);
}

TEST_F(Textures, BadDataOrTooLargeFailsWithACodeAndANilTexture) {
  FakeAdapter small;
  small.caps.MaxTextureWidth = 64;
  small.caps.MaxTextureHeight = 64;
  StartEngine({small});
  SaveScrambledFile("GRAPHICS\\OK.R7G", Png(4, 4));
  const std::vector<std::uint8_t> junk = {'P', 'K', 3, 4, 0, 0, 0, 0, 1, 2, 3};
  SaveScrambledFile("GRAPHICS\\JUNK.R7G", junk);
  SaveScrambledFile("GRAPHICS\\WIDE.R7G", Png(65, 1));
  std::vector<std::uint8_t> cut = Png(8, 8);
  cut.resize(cut.size() / 2);
  SaveScrambledFile("GRAPHICS\\CUT.R7G", cut);
  SaveScrambledFile("GRAPHICS\\EMPTY.R7G", std::vector<std::uint8_t>{});
  std::vector<std::uint8_t> pixelsCut = Png(8, 8);
  pixelsCut[8 + 25 + 8] ^= 0xFF;  // the image data's zlib header: the chunks hold, the data does not
  SaveScrambledFile("GRAPHICS\\BADPIX.R7G", pixelsCut);
  struct Case { const char* file; HRESULT want; const char* note; };
  for (const Case c : {
           Case{"GRAPHICS\\JUNK.R7G", D3DXERR_INVALIDDATA, "GRAPHICS\\JUNK.R7G: no picture this game reads ("},
           Case{"GRAPHICS\\WIDE.R7G", D3DERR_INVALIDCALL,
                "GRAPHICS\\WIDE.R7G: a picture of 65 x 1 pixels, larger than the device's 64 x 64, left out\n"},
           Case{"GRAPHICS\\CUT.R7G", D3DXERR_INVALIDDATA, "GRAPHICS\\CUT.R7G: a damaged PNG picture, left out\n"},
           Case{"GRAPHICS\\EMPTY.R7G", D3DXERR_INVALIDDATA, "GRAPHICS\\EMPTY.R7G: the file is empty, left out\n"},
           Case{"GRAPHICS\\BADPIX.R7G", D3DXERR_INVALIDDATA,
                "GRAPHICS\\BADPIX.R7G: a damaged PNG picture of 8 x 8 pixels, left out\n"}}) {
    TKWTexture tex;
    ASSERT_EQ(Load("GRAPHICS\\OK.R7G", tex), S_OK);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Load(c.file, tex), c.want) << c.file;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tex.Texture) << c.file;
    EXPECT_EQ(tex.Width, 4) << c.file;  // the other fields keep their values
    // One line naming the file and the reason.
    EXPECT_EQ(err.rfind(std::string("quentara: ") + c.note, 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
  // A good picture says nothing; a damaged one loaded again is not named again.
  ::testing::internal::CaptureStderr();
  TKWTexture good;
  EXPECT_EQ(Load("GRAPHICS\\OK.R7G", good), S_OK);
  EXPECT_EQ(Load("graphics\\junk.r7g", good), D3DXERR_INVALIDDATA);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  TKWTexture tex;
  EXPECT_THROW(Load("GRAPHICS\\NONE.R7G", tex), FileError);
}

class Sprites : public Textures {
 protected:
  struct Quad {
    float minX, minY, maxX, maxY;
    std::vector<TScreenVertex> v;
  };
  // Gives the vertices of the newest draw and their bounding box. At least one draw must have been
  // recorded, since back() on an empty log is undefined.
  Quad LastQuad() {
    const DrawRecord& d = Device().Draws().back();
    // The bounds start inside out, so the first vertex replaces all four of them.
    Quad q{1e9f, 1e9f, -1e9f, -1e9f, {}};
    for (std::size_t i = 0; i < d.vertices.size() / d.stride; ++i) {
      const auto v = d.Vertex<TScreenVertex>(i);
      q.v.push_back(v);
      q.minX = std::min(q.minX, v.X);
      q.minY = std::min(q.minY, v.Y);
      q.maxX = std::max(q.maxX, v.X);
      q.maxY = std::max(q.maxY, v.Y);
    }
    return q;
  }
};

TEST_F(Sprites, ScaleToPixelsOrByFactorsRectanglesAndColour) {
  StartEngine();
  SaveScrambledFile("GRAPHICS\\BACK.R7G", Png(640, 480));
  TKWTexture tex;
  ASSERT_EQ(Load("GRAPHICS\\BACK.R7G", tex), S_OK);
  TKWSpriteEngine& s = *engine->Sprites;
  struct Case {
    const char* name;
    std::function<void()> draw;
    float minX, minY, maxX, maxY;
  };
  // The flag after the texture chooses how the two sizes are read: false means target pixels, true
  // means factors. Factors of 2 at (10, 20) end at 10 + 2 x 640 = 1290 and 20 + 2 x 480 = 980. The
  // rectangle 10..42 by 10..26 is 32 x 16, so from (1, 2) it ends at (33, 18).
  const Case cases[] = {
      {"to 800 x 600", [&] { s.DrawScaled(0, 0, 800, 600, tex, false, 0xFFFFFFFF); }, 0, 0, 800, 600},
      {"factors 2", [&] { s.DrawScaled(10, 20, 2, 2, tex, true, 0xFFFFFFFF); }, 10, 20, 1290, 980},
      {"unscaled", [&] { s.Draw(5, 6, tex, 0xFFFFFFFF); }, 5, 6, 645, 486},
      {"rectangle", [&] { s.DrawRect(1, 2, TRect{10, 10, 42, 26}, tex, 0xFFFFFFFF); }, 1, 2, 33, 18},
      {"rectangle to 64 x 64", [&] { s.DrawRectScaled(0, 0, 64, 64, TRect{0, 0, 32, 16}, tex, false, 0xFFFFFFFF); },
       0, 0, 64, 64},
  };
  for (const Case& c : cases) {
    // Without this, a case that draws nothing would pass the emptiness check and be measured by
    // the previous case's quad.
    Device().ClearLog();
    s.BeginDraw();
    c.draw();
    s.EndDraw();
    ASSERT_FALSE(Device().Draws().empty()) << c.name;
    const Quad q = LastQuad();
    EXPECT_NEAR(q.minX, c.minX, 1e-3) << c.name;
    EXPECT_NEAR(q.minY, c.minY, 1e-3) << c.name;
    EXPECT_NEAR(q.maxX, c.maxX, 1e-3) << c.name;
    EXPECT_NEAR(q.maxY, c.maxY, 1e-3) << c.name;
  }
  s.Draw(0, 0, tex, 0x80FFFFFF);  // outside a batch: a batch of its own
  EXPECT_EQ(LastQuad().v[0].Color, 0x80FFFFFFu);
}

TEST_F(Sprites, RotationTurnsAgainstTheSpriteAngleAboutTheCentre) {
  StartEngine();
  SaveScrambledFile("GRAPHICS\\BAR.R7G", Png(40, 10));
  TKWTexture tex;
  ASSERT_EQ(Load("GRAPHICS\\BAR.R7G", tex), S_OK);
  TKWSpriteEngine& s = *engine->Sprites;
  const TRect all{0, 0, 40, 10};
  s.DrawRectRotated(100, 100, 1, 1, all, tex, 90, 0, 0, true, 0xFFFFFFFF);
  const Quad q = LastQuad();
  // A 40 x 10 bar turned a quarter about its top-left corner stands 10 wide and 40 high.
  EXPECT_NEAR(q.maxX - q.minX, 10, 1e-3);
  // The extents alone can't tell the direction, as a quarter turn either way gives 10 x 40. The
  // position does: about (100, 100) one way covers y 60 to 100, the other y 100 to 140. The
  // comparison with SpriteCorners below settles it.
  EXPECT_NEAR(q.maxY - q.minY, 40, 1e-3);
  // The same call with the opposite angle through the sprite object itself.
  const D3DXVECTOR2 at(100, 100);
  const auto ours = SpriteCorners(40, 10, nullptr, nullptr, D3DXToRadian(-90), &at);
  EXPECT_NEAR(q.minY, std::min({ours[0].y, ours[1].y, ours[2].y, ours[3].y}), 1e-3);
  EXPECT_NEAR(q.minX, std::min({ours[0].x, ours[1].x, ours[2].x, ours[3].x}), 1e-3);
}

TEST_F(Sprites, DrawingWithoutASpriteDoesNothing) {
  StartEngine();
  // A default-constructed drawer, separate from the engine's own, while the device is up and
  // recording. The empty log therefore shows that the calls themselves drew nothing.
  TKWSpriteEngine none;
  TKWTexture tex;
  none.BeginDraw();
  none.Draw(0, 0, tex, 0xFFFFFFFF);
  none.DrawScaled(0, 0, 2, 2, tex, true, 0xFFFFFFFF);
  none.EndDraw();
  EXPECT_TRUE(Device().Draws().empty());
  engine->DeleteDeviceObjects();
  // Both handles test false once the device objects are deleted, so code running after that has to
  // check them before use.
  EXPECT_FALSE(engine->Sprites);
  EXPECT_FALSE(engine->Font);
}

}  // namespace
