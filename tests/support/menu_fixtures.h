// A small data tree for the menu pages in a temporary folder: the list files,
// two machines and the info files, the program-wide settings of a fresh
// start, a layout of 800 x 600 with fonts of fixed-width glyphs, and records
// of every sound, page background and game operation the menus start.
//
// Header-only, so that the benchmarks and fuzz targets can build pages too.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_Encrypt.h"
#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "platform/files.h"
#include "screen/u_Effects.h"
#include "screen/u_FontSet.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "shell/u_MenuHooks.h"
#include "state/u_Variables.h"
#include "tests/support/effects_log.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// Page backgrounds as the transitions ask for them, nothing drawn: every
// GRAPHICS picture exists and is of the pictures' own size.
class RecordingEffectsBackend : public PictureLog {
 public:
  bool Exists(std::string_view p) override { return p.starts_with("GRAPHICS\\"); }
  screen::TPictureSize Size(screen::TPictureSlot) override { return {1024, 768}; }
};

inline void WriteList(std::string_view gamePath, const platform::TStringList& lines) {
  engine::Encryptor.SaveList(gamePath, engine::kModeScramble, lines, engine::FileKey, false, true);
}

// Every glyph 10 pixels wide, fonts 20..23 pixels high, spacing 2.
inline void SetFixedFonts() {
  screen::FontPercent = 100;
  screen::GlyphTrim = 0;
  for (int f = 0; f < screen::kFontSlots; ++f) {
    for (int e = 0; e <= screen::kMaxGlyphEdge; ++e) {
      screen::MenuFonts[f].GlyphEdge[e] = static_cast<std::uint16_t>(10 * e);
    }
    screen::MenuFonts[f].GlyphHeight = static_cast<std::int16_t>(20 + f);
    screen::MenuFonts[f].Spacing = 2;
    screen::FontKerning[f] = 0;
  }
  screen::UpdateFontScale();
}

// An info file: three colour lines, then the text lines as given.
inline platform::TStringList InfoFile(const std::vector<std::string>& text,
                                      const platform::TStringList& colours = {"16711680", "65280", "255"}) {
  platform::TStringList lines = colours;
  lines.insert(lines.end(), text.begin(), text.end());
  return lines;
}

class MenuTree {
 public:
  MenuTree() {
    engine.ScreenWidth = 800;
    engine.ScreenHeight = 600;
    ResetGameState();
    ResetSettings();
    WriteList("LANGS.TXT", {"ENGLISH", "DEUTSCH"});
    WriteList("MUSIC.TXT", {"CALM", "SWING", "RUHIG", "SCHWUNG"});
    WriteList("MESHES.TXT", {"LOW", "HIGH", "NIEDRIG", "HOCH"});
    WriteList("TEXTURES.TXT", {"LOW", "HIGH", "NIEDRIG", "HOCH"});
    WriteList("FONTS.TXT", {"CLASSIC", "MODERN"});
    for (const char* m : {"DISCTEST.txt", "LEVERTEST.txt"}) {
      WriteList(std::string(game::kMachineFolder) + m, MachineFixture(m));
    }
    shell::MachineList = {"DISCTEST.txt", "LEVERTEST.txt"};
    WriteMachineAssets("DISCTEST", false);
    WriteMachineAssets("LEVERTEST", true);
    screen::Effects = std::make_unique<screen::TEffects>(effects);
    shell::OnPageCall = [this](std::string_view c) { calls.emplace_back(c); };
    shell::OnMenuSound = [this](std::int32_t slot) { sounds.push_back(slot); };
  }
  ~MenuTree() {
    screen::Effects.reset();
    shell::OnPageCall = nullptr;
    shell::OnMenuSound = nullptr;
    ResetGameState();
  }
  MenuTree(const MenuTree&) = delete;
  MenuTree& operator=(const MenuTree&) = delete;

  // The settings and counts of a fresh installation on a capable machine.
  static void ResetSettings() {
    using namespace shell;
    Language = 0;
    CurrentPage = mpMainMenu;
    PreviousPage = mpMainMenu;
    HoveredLine = 0;
    ClickedLineFont = 0;
    KeyHit.fill(0);
    MouseState = {};
    InfoKind = 0;
    InfoSubPage = 0;
    ShowHints = 1;
    ResolutionList = {"9908000600", "1610240768"};
    ResolutionIndex = 0;
    AntiAliasCaps = {};
    MaxTextureWidth = 2048;
    ObjectDetail = 0;
    TextureQuality = 0;
    MusicMode = 0;
    MusicTrack = 0;
    MusicVolume = 49;
    SoundEffectsOn = 1;
    SoundDeviceOk = 1;
    FontIndex = 0;
    Brightness = 0;
    MachineIndex = 0;
    LanguageCount = 2;
    MusicTrackCount = 2;
    DetailLevelCount = 2;
    TextureQualityCount = 2;
    FontCount = 2;
    GameMode = gmMenu;
    ProductTitle = "QUENTARA";
    game::CompetitionMode = 0;
    game::CompetitionIntro = 0;
    screen::ScreenWidth = 800;
    screen::ScreenHeight = 600;
    ScaleX = ScaleY = 1.0f;
    screen::TransitionKind = 0;
    screen::BackgroundName.clear();
    screen::SetDefaultLineStyles();
    for (screen::TLine& l : screen::MenuLines) l = screen::TLine{};
    screen::HintPanel = screen::THint{};
    SetFixedFonts();
  }

  // Reads the selected machine's definition as the menus expect it loaded.
  void SelectMachine(std::uint8_t index) {
    shell::MachineIndex = index;
    game::ReadSelectedMachineDefinition();
  }

  TempDir dir;
  RecordingEffectsBackend effects;
  engine::TKWEngine engine;  // the frame time of the passes: engine.ElapsedTime
  std::vector<std::string> calls;
  std::vector<std::int32_t> sounds;
};

}  // namespace testsupport
