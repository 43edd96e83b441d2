// Every menu page as the player sees it (under Xvfb): built by the page
// builder in both languages and both shipped font sets over its shipped
// picture, with the page's longest hint shown. Each drawn line and each
// line's hint rows must lie on screen, inside one dark panel or the hint band
// of its picture with a margin, and clear of every other line; the panels
// of a picture stay apart. Screenshots go into the build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "screen/u_DrawLines.h"
#include "screen/u_Effects.h"
#include "screen/u_FontSet.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/menu_fixtures.h"
#include "tests/support/png_writer.h"
#include "tests/support/skip_reasons.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/menu_panels.h"

namespace {

namespace fs = std::filesystem;
using screen::HintPanel;
using screen::MenuLines;

// Half-open pixel box: x1 and y1 lie one past the last inked pixel. Boxes that merely touch, such
// as x 10..20 and 20..30, share no pixel and do not overlap.
struct Box {
  int x0, y0, x1, y1;
  std::string what;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class MenuPagesDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = fs::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
    ASSERT_TRUE(testsupport::DataSetBuilt(data / "FONTS.TXT"));
    // The shipped data: fonts, pictures, machines, info texts and lists.
    for (const char* entry : {"FONTS", "GRAPHICS", "Machines", "INFOS", "FONTS.TXT", "LANGS.TXT", "MUSIC.TXT",
                              "MESHES.TXT", "TEXTURES.TXT", "SPLASH.TXT"}) {
      fs::remove_all(tree_.dir.Path() / entry);
      if (fs::exists(data / entry)) fs::create_symlink(data / entry, tree_.dir.Path() / entry);
    }
    shell::Menu.ReadListFiles();
    platform::SortCaseInsensitive(shell::MachineList);
    ASSERT_GE(shell::MachineList.size(), 2u);
    ASSERT_GE(shell::LanguageCount, 2);
    platform::SetMessageBoxInteractive(false);
    platform::MessageQueue().Clear();
    engine_ = std::make_unique<engine::TKWEngine>();
    engine_->PresentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;  // many frames
    engine_->WindowTitle = "menu pages display test";
    engine_->ScreenWidth = 800;
    engine_->ScreenHeight = 600;
    ASSERT_EQ(engine_->Init(), platform::S_OK) << "no OpenGL device";
    shell::DisplaySetup.ReferenceWidth = 800;
    shell::DisplaySetup.ReferenceHeight = 600;
    shell::AntiAliasCaps.WindowedLevels[1] = true;
    shell::AntiAliasCaps.WindowedLevels[2] = true;
    shell::AntiAliasCaps.ChosenLevel = 2;
  }
  void TearDown() override {
    screen::FontTexture = {};
    screen::BackgroundPicture = {};
    screen::TransitionPicture = {};
    engine_.reset();
    engine::Camera.reset();
    platform::MessageQueue().Clear();
  }

  // Shows the hint of the line with the longest one, as the hover pass does.
  void ShowLongestHint() {
    // Lines count from 1, so 0 can stand for no line with a hint.
    int best = 0;
    std::size_t bestSize = 0;
    for (int b = 1; b <= 25; ++b) {
      if (MenuLines[b].Style == 0 || MenuLines[b].HasHint == 0) continue;
      Hover(b);
      std::size_t size = 0;
      // A hint has up to three texts, and their summed widths decide. On a tie the first line
      // stays the choice.
      for (int s = 1; s <= 3; ++s) size += static_cast<std::size_t>(HintPanel.Width[s]);
      if (size > bestSize) {
        bestSize = size;
        best = b;
      }
    }
    if (best == 0) return;
    Hover(best);
    Hover(best);  // stacked on the heights of its own texts
    // Full glow shows the hint at once, and ShootAndCheck measures hint texts only when the glow
    // is above 0.
    HintPanel.HintGlow = 255;
  }
  // Clears every hover flag first, so exactly one line is hovered when the hint panel is filled
  // again.
  static void Hover(int b) {
    for (auto& l : MenuLines) l.Hovered = 0;
    MenuLines[b].Hovered = 1;
    shell::Menu.ResetHintPanel();
    shell::MenuText.UpdateHints();
  }

  using Pixels = std::vector<platform::D3DCOLOR>;

  // One frame: the background, then what draw adds; written as a screenshot
  // when a name is given.
  Pixels Render(const std::function<void()>& draw, const std::string& name = {}) {
    Pixels pixels;
    // The callback refers to this call's locals, so it is good only until Render returns. Each
    // Render installs its own before it draws.
    engine_->OnRender = [&] {
      engine_->Sprites->BeginDraw();
      backend_.DrawFull(screen::TPictureSlot::Background, screen::kOpaque);
      draw();
      engine_->Sprites->EndDraw();
      platform::UINT w = 0, h = 0;
      // The read-back comes after EndDraw, so the frame's sprite pass is finished when the pixels
      // are copied.
      EXPECT_EQ(engine_->Device->GetBackBufferData(pixels, w, h), platform::S_OK);
      // Ink steps through the pixels with a fixed row length of 800, so another width would shift
      // every row.
      EXPECT_EQ(w, 800u);
      if (!name.empty()) {
        testsupport::WritePng(std::string(SLOT_BINARY_DIR) + "/screenshots/" + name + ".png", static_cast<int>(w),
                              static_cast<int>(h), pixels);
      }
    };
    EXPECT_EQ(engine_->Render3DEnvironment(), platform::S_OK);
    return pixels;
  }

  // The pixels a drawing changed over the bare background, as a box.
  static std::optional<Box> Ink(const Pixels& bare, const Pixels& drawn, std::string what) {
    // Starts inside out, so the first differing pixel sets all four edges: a lone pixel at 10,20
    // gives 10,20..11,21. If none differs, x1 stays -1 and there is no box.
    Box box{800, 600, -1, -1, std::move(what)};
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x);
        if (i >= bare.size() || i >= drawn.size()) return std::nullopt;
        const auto a = bare[i], b = drawn[i];
        bool differs = false;
        // A channel must change by more than 24 to count: 100 to 124 is ignored, 100 to 125 is
        // ink. Faint edge pixels therefore do not widen the box.
        for (int shift : {16, 8, 0}) differs = differs || std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24;
        if (!differs) continue;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + 1);
        box.y1 = std::max(box.y1, y + 1);
      }
    }
    if (box.x1 < 0) return std::nullopt;
    return box;
  }

  // What one line alone inks over the bare background.
  std::optional<Box> LineInk(const Pixels& bare, const screen::TLines& lines, int b) {
    for (int o = 1; o <= 25; ++o) MenuLines[o].Style = o == b ? lines[o].Style : 0;
    HintPanel.HintGlow = 0;
    return Ink(bare, Render([] { shell::Menu.DrawLines(); }), "line " + std::to_string(b) + " \"" + lines[b].Text + "\"");
  }
  // What hint slot s of the panel as it stands inks alone.
  std::optional<Box> HintInk(const Pixels& bare, int s, const std::string& of) {
    const screen::THint hint = HintPanel;
    for (int o = 1; o <= 3; ++o) {
      if (o != s) HintPanel.Length[o] = 0;
    }
    HintPanel.HintGlow = 255;
    auto box = Ink(bare, Render([] { shell::Menu.DrawHintPanel(); }),
                   "hint " + std::to_string(s) + " of " + of + " \"" + hint.Text[s] + "\"");
    HintPanel = hint;
    return box;
  }

  // The page as the player sees it, then each line and each line's hints
  // alone: what they ink must lie on screen, wholly inside one panel or the
  // hint band the picture was painted with, a margin clear of its edges,
  // and clear of every other line; no two of those panels touch.
  void ShootAndCheck(const std::string& name, std::string_view picture) {
    screen::TEffects effects;
    effects.Start(picture, screen::trImmediate, 0, 0, true);
    ASSERT_EQ(screen::BackgroundName, picture);
    const tools::TPicturePanels* painted = tools::FindPanels(picture);
    ASSERT_NE(painted, nullptr) << picture;
    std::vector<tools::TPanel> panels(painted->Panels().begin(), painted->Panels().end());
    if (!painted->band.Empty()) panels.push_back({painted->band});
    constexpr int kMargin = 3, kGap = 4;
    for (std::size_t i = 0; i < panels.size(); ++i) {
      for (std::size_t j = i + 1; j < panels.size(); ++j) {
        EXPECT_FALSE(panels[i].Near(panels[j], kGap)) << name << ": panels " << i << " and " << j << " of " << picture
                                                     << " come within " << kGap << " pixels";
      }
    }
    auto expectInside = [&](const Box& box) {
      bool inside = false;
      for (const tools::TPanel& p : panels) inside = inside || p.Holds(box.x0, box.y0, box.x1, box.y1, kMargin);
      EXPECT_TRUE(inside) << name << ": " << box.what << " inks " << box.x0 << "," << box.y0 << ".." << box.x1 << ","
                          << box.y1 << ", not " << kMargin << " pixels inside one panel or band of " << picture;
    };
    Render([] {
      shell::Menu.DrawLines();
      shell::Menu.DrawHintPanel();
    }, name);
    const Pixels bare = Render([] {});
    const screen::TLines lines = MenuLines;
    const screen::THint shown = HintPanel;
    std::vector<Box> boxes;
    for (int b = 1; b <= 25; ++b) {
      if (lines[b].Style == 0) continue;
      const auto box = LineInk(bare, lines, b);
      if (!box) continue;
      expectInside(*box);
      boxes.push_back(*box);
    }
    MenuLines = lines;
    // Every line's hint rows, as hovering it shows them.
    for (int b = 1; b <= 25; ++b) {
      if (lines[b].Style == 0 || lines[b].HasHint == 0) continue;
      Hover(b);
      Hover(b);
      for (int s = 1; s <= 3; ++s) {
        if (HintPanel.Length[s] == 0) continue;
        const auto box = HintInk(bare, s, "line " + std::to_string(b));
        if (!box) continue;
        expectInside(*box);
        for (const Box& line : boxes) EXPECT_FALSE(box->Overlaps(line)) << name << ": " << box->what << " overlaps " << line.what;
      }
    }
    MenuLines = lines;
    HintPanel = shown;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << name << ": " << boxes[i].what << " overlaps " << boxes[j].what;
      }
    }
  }

  testsupport::MenuTree tree_;
  std::unique_ptr<engine::TKWEngine> engine_;
  screen::TEngineEffectsBackend backend_;
};

struct Shown {
  const char* name;
  std::uint8_t page;
  // Counts in the sorted list; the chooser is shown with machines 0 and 1, hence the minimum of
  // two in SetUp.
  std::uint8_t machine;   // MachineList index
  std::uint8_t subPage;
  std::string_view picture;
};

TEST_F(MenuPagesDisplay, EveryMenuPageInBothLanguagesAndFontSets) {
  // 13 entries in two languages and two font sets give 52 first pages, before any further
  // sub-pages.
  const std::vector<Shown> pages{
      {"main", 1, 0, 0, "G-1.R7G"},         {"setup", 2, 0, 0, "G-2.R7G"},
      {"info", 3, 0, 0, "DEFAULT.R7G"},      {"graphics", 6, 0, 0, "G-2.R7G"},
      {"sound", 7, 0, 0, "G-2.R7G"},         {"system", 8, 0, 0, "G-2.R7G"},
      {"program", 10, 0, 0, "DEFAULT.R7G"},  {"manual", 11, 0, 0, "DEFAULT.R7G"},
      {"credits", 12, 0, 0, "DEFAULT.R7G"},
      {"chooser_a", 49, 0, 0, "G-49.R7G"},   {"chooser_b", 49, 1, 0, "G-49.R7G"},
      {"languages", 98, 0, 0, "LANGUAGE.R7G"}, {"exit", 99, 0, 0, "G-99.R7G"},
  };
  for (const std::uint8_t set : {0, 1}) {
    ASSERT_TRUE(shell::Menu.LoadFontSet(set));
    for (const int language : {0, 1}) {
      for (const Shown& p : pages) {
        const std::string name = std::string("menu_") + p.name + (language == 0 ? "_en" : "_de") +
                                 (set == 0 ? "_classic" : "_condensed");
        SCOPED_TRACE(name);
        // The page builder works from these globals, so language, machine, page and font are all
        // set before BuildPage runs.
        shell::Language = static_cast<std::uint8_t>(language);
        tree_.SelectMachine(p.machine);
        shell::InfoKind = p.page;
        shell::InfoSubPage = p.subPage;
        shell::FontIndex = set;
        shell::CurrentPage = p.page;
        shell::HoveredLine = 0;
        // Drops the hover that ShowLongestHint left on the page before.
        for (auto& l : MenuLines) l.Hovered = 0;
        shell::MenuText.BuildPage(true);
        ShowLongestHint();
        ShootAndCheck(name, p.picture);
        // Every further sub-page of an info text.
        while (p.page >= 10 && p.page <= 12 && MenuLines[4].Style == 1 && shell::InfoSubPage < 20) {
          ++shell::InfoSubPage;
          for (auto& l : MenuLines) l.Hovered = 0;
          shell::MenuText.BuildPage(true);
          ShowLongestHint();
          ShootAndCheck(name + "_" + std::to_string(shell::InfoSubPage + 1), p.picture);
        }
      }
    }
  }
}

}  // namespace
