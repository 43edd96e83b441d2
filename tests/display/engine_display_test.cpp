// The engine on the OpenGL device in a real window (under Xvfb): the
// brightness overlay lightens and darkens the frame by the amounts the levels
// promise, and a whole frame through the loop shows sprites and the simple
// font. Screenshots go into the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/kw_engine.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/png_writer.h"

using namespace engine;
using namespace platform;

namespace {

struct Shot {
  std::vector<D3DCOLOR> pixels;
  UINT width = 0;
  UINT height = 0;
  D3DCOLOR At(UINT x, UINT y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
};

class EngineDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxInteractive(false);
    MessageQueue().Clear();
    engine = std::make_unique<TKWEngine>();
    engine->WindowTitle = "engine display test";
    engine->WindowLeft = 0;
    engine->WindowTop = 0;
    ASSERT_EQ(engine->Init(), S_OK) << "no OpenGL device";
  }
  void TearDown() override {
    engine.reset();
    Camera.reset();
    MessageQueue().Clear();
  }
  Shot Grab(const char* name) {
    Shot s;
    EXPECT_EQ(engine->Device->GetBackBufferData(s.pixels, s.width, s.height), S_OK);
    testsupport::WritePng(std::string(SLOT_BINARY_DIR) + "/screenshots/" + name + ".png", static_cast<int>(s.width),
                          static_cast<int>(s.height), s.pixels);
    return s;
  }
  std::unique_ptr<TKWEngine> engine;
};

int Red(D3DCOLOR c) { return static_cast<int>(ColorRed(c)); }
int Green(D3DCOLOR c) { return static_cast<int>(ColorGreen(c)); }
int Blue(D3DCOLOR c) { return static_cast<int>(ColorBlue(c)); }

std::vector<std::uint8_t> SolidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, a});
  const auto png = testsupport::EncodePng(w, h, rgba);
  std::vector<std::uint8_t> out(png.size());
  std::transform(png.begin(), png.end(), out.begin(), [](std::byte x) { return static_cast<std::uint8_t>(x); });
  return out;
}

TEST_F(EngineDisplay, BrightnessOverlayLightensAndDarkensTheWholeFrame) {
  // A grey ramp from black at the left to white at the right, under the overlay.
  std::vector<std::uint8_t> rgba;
  for (int x = 0; x < 256; ++x) {
    const auto g = static_cast<std::uint8_t>(x);
    rgba.insert(rgba.end(), {g, g, g, 255});
  }
  const auto png = testsupport::EncodePng(256, 1, rgba);
  std::vector<std::uint8_t> bytes(png.size());
  std::transform(png.begin(), png.end(), bytes.begin(), [](std::byte x) { return static_cast<std::uint8_t>(x); });
  TKWTexture ramp;
  ASSERT_EQ(TextureFromStream(bytes, 0, 1, ramp), S_OK);
  Shot shot;
  const char* name = "";
  engine->OnRender = [&] {
    engine->Sprites->BeginDraw();
    engine->Sprites->DrawScaled(0, 0, 640, 480, ramp, false, 0xFFFFFFFF);
    engine->Sprites->EndDraw();
    engine->DrawBrightnessOverlay();
    shot = Grab(name);
  };
  struct Case {
    int level;
    const char* name;
    int (*expect)(int grey);
  };
  // +36 adds 36/255 of white; -36 darkens by 35/255, to 220/255 of the picture.
  const Case cases[] = {
      {0, "brightness_0", [](int g) { return g; }},
      {36, "brightness_plus36", [](int g) { return std::min(g + 36, 255); }},
      {-36, "brightness_minus36", [](int g) { return g * 220 / 255; }},
  };
  for (const Case& c : cases) {
    engine->SetBrightness(c.level);
    name = c.name;
    ASSERT_EQ(engine->Render3DEnvironment(), S_OK);
    ASSERT_EQ(shot.width, 640u);
    for (const UINT x : {0u, 160u, 320u, 480u, 639u}) {
      for (const UINT y : {0u, 240u, 479u}) {
        // The texel under the pixel centre, the ramp stretched 2.5 times.
        const auto before = static_cast<int>(std::lround((x + 0.5) * 256.0 / 640.0 - 0.5));
        const D3DCOLOR p = shot.At(x, y);
        EXPECT_NEAR(Red(p), c.expect(std::clamp(before, 0, 255)), 3) << c.name << " at " << x << "," << y;
        EXPECT_EQ(Red(p), Blue(p)) << c.name;
      }
    }
  }
}

TEST_F(EngineDisplay, AFrameThroughTheLoopShowsSpritesAndText) {
  TKWTexture red, blue, green;
  ASSERT_EQ(TextureFromStream(SolidPng(32, 32, 255, 0, 0, 255), 0, 1, red), S_OK);
  ASSERT_EQ(TextureFromStream(SolidPng(16, 16, 0, 0, 255, 255), 0, 1, blue), S_OK);
  ASSERT_EQ(TextureFromStream(SolidPng(40, 10, 0, 255, 0, 255), 0, 1, green), S_OK);
  engine->ClearColor = 0xFF000000;
  int frames = 0;
  Shot shot;
  engine->OnRender = [&] {
    ++frames;
    engine->Sprites->BeginDraw();
    engine->Sprites->DrawScaled(100, 100, 200, 200, red, false, 0xFFFFFFFF);   // 200 x 200 red
    engine->Sprites->DrawScaled(200, 200, 4, 4, blue, true, 0x80FFFFFF);       // half-transparent blue over it
    // A 40 x 10 bar turned by 90 degrees about its top-left corner: it stands
    // up from (400, 100), against the sprite object's own sense of angles.
    engine->Sprites->DrawRectRotated(400, 100, 1, 1, TRect{0, 0, 40, 10}, green, 90, 0, 0, true, 0xFFFFFFFF);
    engine->Sprites->EndDraw();
    engine->Font->DrawText(10, 10, "FPS: " + std::to_string(engine->GetFPS()), 0xFFFFFFFF);
    if (frames == 3) {
      shot = Grab("engine_frame");
      engine->RequestQuit();
    }
  };
  // Should the window never become active, a timer still ends the run.
  SetTimer(9, 3000, [&](std::uint32_t) { engine->RequestQuit(); });
  EXPECT_EQ(engine->Run(), 0);
  KillTimer(9);
  ASSERT_EQ(frames, 3);
  ASSERT_EQ(shot.width, 640u);
  const D3DCOLOR r = shot.At(150, 150);
  EXPECT_GT(Red(r), 240);
  EXPECT_LT(Blue(r), 10);
  const D3DCOLOR mix = shot.At(230, 230);  // blue at half over red
  EXPECT_NEAR(Red(mix), 127, 6);
  EXPECT_NEAR(Blue(mix), 128, 6);
  EXPECT_EQ(shot.At(50, 400) & 0xFFFFFF, 0u);  // untouched background
  EXPECT_GT(Green(shot.At(405, 70)), 240);     // the bar upright
  EXPECT_EQ(shot.At(420, 104) & 0xFFFFFF, 0u);  // not lying flat
  EXPECT_EQ(shot.At(395, 130) & 0xFFFFFF, 0u);  // not hanging down
  int lit = 0;
  for (UINT y = 8; y < 30; ++y) {
    for (UINT x = 8; x < 90; ++x) lit += Green(shot.At(x, y)) > 128 ? 1 : 0;
  }
  EXPECT_GT(lit, 20) << "no text in the top-left corner";
}

TEST_F(EngineDisplay, FullScreenStretchesTheModeOverTheDesktopAndMousePositionsFollow) {
  ASSERT_EQ(engine->ChangeDisplayMode(800, 600, 32, true), S_OK);
  EXPECT_EQ(engine->BackBufferDesc.Width, 800u);
  engine->ClearColor = 0xFF204060;
  Shot shot;
  engine->OnRender = [&] { shot = Grab("fullscreen_800x600"); };
  ASSERT_EQ(engine->Render3DEnvironment(), S_OK);
  ASSERT_EQ(shot.width, 800u);
  EXPECT_EQ(shot.At(799, 599), 0xFF204060u);
  // A pointer at the middle of the desktop-sized window is the middle of the mode.
  const TRect client = engine->Wnd->ClientRect();
  int x = client.Width() / 2, y = client.Height() / 2;
  engine->Wnd->ToBackBuffer(x, y);
  EXPECT_NEAR(x, 400, 1);
  EXPECT_NEAR(y, 300, 1);
  x = client.Width() + 50;
  y = -7;
  engine->Wnd->ToBackBuffer(x, y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 0);
  // And back into a window.
  ASSERT_EQ(engine->ChangeDisplayMode(640, 480, 32, false), S_OK);
  ASSERT_EQ(engine->Render3DEnvironment(), S_OK);
  EXPECT_EQ(shot.width, 640u);
  EXPECT_EQ(engine->Wnd->ClientRect(), (TRect{0, 0, 640, 480}));
}

TEST(Desktop, AXvfbDesktopOf24BitsCountsAs32) {
  const TDesktopMode d = DesktopMode();
  EXPECT_GE(d.Width, 640);
  EXPECT_GE(d.Height, 480);
  EXPECT_EQ(d.BitsPerPixel, 32);
}

}  // namespace
