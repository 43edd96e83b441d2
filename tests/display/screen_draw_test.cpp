// Screen text and transitions on the OpenGL device (under Xvfb): a menu-like
// page in both languages drawn with the shipped font set over the shipped
// main-menu picture, the hint panel, and a swing and a cross-fade caught
// half-way. Screenshots go into the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "platform/cp1252.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "screen/u_DrawLines.h"
#include "screen/u_Effects.h"
#include "screen/u_FontSet.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "tests/support/png_writer.h"
#include "tests/support/skip_reasons.h"

namespace {

using namespace screen;
using platform::D3DCOLOR;
using platform::UINT;
using platform::Cp1252;

struct Shot {
  std::vector<D3DCOLOR> pixels;
  UINT width = 0, height = 0;
  D3DCOLOR At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)); }
};

int R(D3DCOLOR c) { return static_cast<int>((c >> 16) & 0xFF); }
int G(D3DCOLOR c) { return static_cast<int>((c >> 8) & 0xFF); }
int B(D3DCOLOR c) { return static_cast<int>(c & 0xFF); }
bool Near(D3DCOLOR c, std::uint32_t rgb, int tol) {
  return std::abs(R(c) - static_cast<int>((rgb >> 16) & 0xFF)) <= tol &&
         std::abs(G(c) - static_cast<int>((rgb >> 8) & 0xFF)) <= tol && std::abs(B(c) - static_cast<int>(rgb & 0xFF)) <= tol;
}

class ScreenDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
    ASSERT_TRUE(testsupport::DataSetBuilt(data_ / "FONTS.TXT"));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(data_);
    platform::SetMessageBoxInteractive(false);
    platform::MessageQueue().Clear();
    engine_ = std::make_unique<engine::TKWEngine>();
    engine_->PresentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;  // many frames
    engine_->WindowTitle = "screen display test";
    engine_->WindowLeft = 0;
    engine_->WindowTop = 0;
    engine_->ScreenWidth = 800;
    engine_->ScreenHeight = 600;
    ASSERT_EQ(engine_->Init(), platform::S_OK) << "no OpenGL device";
    DisplaySetup.ReferenceWidth = 800;
    DisplaySetup.ReferenceHeight = 600;
    ScaleX = static_cast<float>(engine_->ScreenWidth) / 800.0f;
    ScaleY = static_cast<float>(engine_->ScreenHeight) / 600.0f;
    SetDefaultLineStyles();
    MenuLines = TLines{};
    HintPanel = THint{};
    BackgroundName.clear();
    TransitionKind = 0;
  }
  void TearDown() override {
    FontTexture = {};
    BackgroundPicture = {};
    TransitionPicture = {};
    engine_.reset();
    engine::Camera.reset();
    platform::MessageQueue().Clear();
    if (!previous_.empty()) std::filesystem::current_path(previous_);
  }
  // One frame through the engine's render callback.
  Shot Frame(const std::string& name, const std::function<void()>& draw) {
    Shot s;
    engine_->OnRender = [&] {
      engine_->Sprites->BeginDraw();
      draw();
      engine_->Sprites->EndDraw();
      EXPECT_EQ(engine_->Device->GetBackBufferData(s.pixels, s.width, s.height), platform::S_OK);
      testsupport::WritePng(std::string(SLOT_BINARY_DIR) + "/screenshots/" + name + ".png", static_cast<int>(s.width),
                            static_cast<int>(s.height), s.pixels);
    };
    EXPECT_EQ(engine_->Render3DEnvironment(), platform::S_OK);
    return s;
  }
  // Pixels of a colour inside a box.
  static int Count(const Shot& s, int x0, int y0, int x1, int y1, std::uint32_t rgb, int tol) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min<int>(y1, static_cast<int>(s.height)); ++y)
      for (int x = std::max(x0, 0); x < std::min<int>(x1, static_cast<int>(s.width)); ++x) n += Near(s.At(x, y), rgb, tol);
    return n;
  }
  std::filesystem::path data_, previous_;
  std::unique_ptr<engine::TKWEngine> engine_;
  TEngineEffectsBackend backend_;
};

struct Page {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> hint;
};

TEST_F(ScreenDraw, MenuPageInBothLanguagesAndFontSets) {
  TEffects effects;  // on the engine
  effects.Start("G-1.R7G", trImmediate, 0, 0, false);
  ASSERT_NE(BackgroundPicture.Texture, nullptr);

  const Page pages[] = {
      {"screen_menu_english",
       {"START \"QUENTARA DELUXE\"", "CHOOSE SLOTMACHINE", "SETUP", "INFO", "EXIT TO DESKTOP"},
       {"CHANGE THE ANTI ALIASING QUALITY", "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING WILL BECOME,",
        "BUT THE THE PC BECOMES SLOWER. DEACTIVATE ON OLDER SYSTEMS!"}},
      {"screen_menu_german",
       {"STARTE \"QUENTARA DELUXE\"", Cp1252(u8"SPIELAUTOMAT WÄHLEN").Str(), "EINSTELLUNGEN", "INFOS",
        Cp1252(u8"ZURÜCK ZUM DESKTOP").Str()},
       {Cp1252(u8"ANTI-ALIASING QUALITÄT EINSTELLEN.").Str(),
        Cp1252(u8"JE HÖHER DER WERT, DESTO BESSER WERDEN DIE KANTEN GEGLÄTTET,").Str(),
        Cp1252(u8"ABER DESTO LANGSAMER WIRD DER PC. AUF ÄLTEREN SYSTEMEN DEAKTIVIEREN!").Str()}},
  };
  for (const std::uint8_t set : {0, 1})
  for (const Page& page : pages) {
    ASSERT_TRUE(LoadFontSet(set));
    const std::string name = std::string(page.name) + (set == 0 ? "" : "_condensed");
    CurrentPage = 1;
    ResetHintPanel();
    ClearLines();
    for (int i = 0; i < 5; ++i) MenuLines[i + 1].Text = page.lines[static_cast<std::size_t>(i)];
    ParseLinePlacement("1-01,2-01,3-01,4-01,5-01,");
    ParseLineRows("1200,2260,3320,4380,5440,");
    ParseLineActions("011-A0150,021-A0149,031-A0102,041-A0103,051-A0199,");
    ParseLineWrapList("1,2,");
    for (int b = 1; b <= 25; ++b) MenuLines[b].Glow = LineStyles[MenuLines[b].HighlightStyle].IdleLevel;
    MenuLines[2].Glow = 255;  // the hovered line glows in its hover colour
    // The hover pass: place once for the heights, stack, then fill and place.
    for (int s = 1; s <= 3; ++s) HintPanel.Text[s] = page.hint[static_cast<std::size_t>(s - 1)];
    ParseHintPlacement("1-2,2-2,3-2,");
    ResetHintPanel();
    for (int s = 1; s <= 3; ++s) HintPanel.Text[s] = page.hint[static_cast<std::size_t>(s - 1)];
    ParseHintPlacement("1-2,2-2,3-2,");
    HintPanel.HintGlow = 255;
    for (int s = 1; s <= 3; ++s) EXPECT_LE(HintPanel.Width[s], 800) << name << " hint " << s;

    const Shot shot = Frame(name, [&] {
      backend_.DrawFull(TPictureSlot::Background, kOpaque);
      DrawLines();
      DrawHintPanel();
    });
    ASSERT_EQ(shot.width, 800u);
    // Line 3 at rest in style 1's idle colour, line 2 in its hover colour,
    // each inside the box its layout gave it.
    for (const auto& [line, colour] : {std::pair{3, 0xCC9900u}, std::pair{2, 0xFFFF00u}}) {
      const TLine& l = MenuLines[line];
      EXPECT_EQ(l.Y, line == 3 ? 320 : 260);
      EXPECT_GT(Count(shot, l.X, l.Y, l.X + l.Width, l.Y + l.Height, colour, 12), 40) << name << " line " << line;
      // Nothing of it elsewhere on the dark panel behind the lines.
      EXPECT_EQ(Count(shot, 160, l.Y, l.X - 3, l.Y + l.Height, colour, 12), 0) << name << " left of line " << line;
      EXPECT_EQ(Count(shot, l.X + l.Width + 3, l.Y, 640, l.Y + l.Height, colour, 12), 0) << name;
    }
    // The hint lines in style 0's hover colour, the bottom one ending above the edge.
    EXPECT_EQ(HintPanel.Y[3] + HintPanel.Height[3], 595);
    for (int s = 1; s <= 3; ++s) {
      EXPECT_GT(Count(shot, HintPanel.X[s], HintPanel.Y[s], HintPanel.X[s] + HintPanel.Width[s],
                      HintPanel.Y[s] + HintPanel.Height[s], 0x00FFFF, 24),
                20)
          << name << " hint " << s;
    }
  }
}

// A red old picture and a blue new one, caught half-way.
class TransitionDraw : public ScreenDraw {
 protected:
  void SetUp() override {
    ScreenDraw::SetUp();
    if (IsSkipped()) return;
    auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      std::vector<std::uint8_t> rgba;
      for (int i = 0; i < 64 * 48; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
      const auto png = testsupport::EncodePng(64, 48, rgba);
      std::vector<std::uint8_t> out(png.size());
      std::transform(png.begin(), png.end(), out.begin(), [](std::byte x) { return static_cast<std::uint8_t>(x); });
      return out;
    };
    ASSERT_EQ(engine::TextureFromStream(solid(255, 0, 0), 0, 1, BackgroundPicture), platform::S_OK);
    ASSERT_EQ(engine::TextureFromStream(solid(0, 0, 255), 0, 1, TransitionPicture), platform::S_OK);
  }
  // Arms a transition on the pictures already loaded and renders its first frame at tick 1000.
  void Arm(std::uint8_t kind, std::uint32_t duration) {
    TransitionKind = kind;
    TransitionDuration = duration;
    TransitionRange = 0;
    FrameTick = 1000;
  }
};

TEST_F(TransitionDraw, SwingTurnsAboutItsCorner) {
  TEffects effects(backend_);
  Arm(trSwing, 1500);
  Frame("screen_swing_first", [&] { effects.Render(0, 0, 0); });
  FrameTick = 1750;  // half-way: 45 degrees
  const Shot in = Frame("screen_swing_in_halfway", [&] { effects.Render(0, 0, 0); });
  // The new picture, turned back by 45 degrees about the top-left corner,
  // covers the upper right and leaves the lower left to the old one.
  EXPECT_TRUE(Near(in.At(500, 100), 0x0000FF, 8)) << std::hex << in.At(500, 100);
  EXPECT_TRUE(Near(in.At(60, 500), 0xFF0000, 8)) << std::hex << in.At(60, 500);
  EXPECT_TRUE(Near(in.At(420, 380), 0x0000FF, 8));  // just above the turned corner
  EXPECT_TRUE(Near(in.At(420, 470), 0xFF0000, 8));  // and below it
  EXPECT_EQ(TransitionKind, trSwing);

  // Swinging out about the bottom-left corner with the fade: the old picture
  // lifts off the lower right and lets the new one through half-faded.
  Arm(trSwing, 1500);
  Frame("screen_swing_out_first", [&] { effects.Render(1, 1, 1); });
  FrameTick = 1750;
  const Shot out = Frame("screen_swing_out_halfway", [&] { effects.Render(1, 1, 1); });
  EXPECT_TRUE(Near(out.At(700, 550), 0x0000FF, 8)) << std::hex << out.At(700, 550);
  const D3DCOLOR mixed = out.At(100, 450);  // old picture at alpha 127 over the new
  EXPECT_NEAR(R(mixed), 127, 8);
  EXPECT_NEAR(B(mixed), 128, 8);
}

TEST_F(TransitionDraw, CrossFadeHalfway) {
  TEffects effects(backend_);
  Arm(trCrossFade, 250);
  const Shot first = Frame("screen_crossfade_first", [&] { effects.Render(0, 1, 1); });
  EXPECT_TRUE(Near(first.At(400, 300), 0xFF0000, 4));
  FrameTick = 1125;
  const Shot half = Frame("screen_crossfade_halfway", [&] { effects.Render(0, 1, 1); });
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{400, 300}, std::pair{790, 590}}) {
    EXPECT_NEAR(R(half.At(x, y)), 127, 4);
    EXPECT_NEAR(B(half.At(x, y)), 128, 4);
  }
  FrameTick = 1250;
  Frame("screen_crossfade_done", [&] { effects.Render(0, 1, 1); });
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_EQ(BackgroundPicture.Texture, TransitionPicture.Texture);  // both hold the new picture
}

}  // namespace
