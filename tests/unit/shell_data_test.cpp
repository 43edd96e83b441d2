// The shipped list files and the required-file list of the data set in the
// build tree, through the program's own readers: every required file exists,
// the counts are what the menus offer, and every list text can be drawn and
// fits its line in both font sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/u_Encrypt.h"
#include "screen/u_FontSet.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuMusic.h"
#include "shell/u_MenuSettings.h"
#include "state/u_Variables.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/skip_reasons.h"
#include "tests/support/table_direct3d.h"
#include "tools/lib/datagen.h"

namespace {

using namespace shell;

// Font pages measured, not decoded: the layout needs only their width.
class MeasuredPages final : public screen::IFontPageLoader {
 public:
  // The bytes go through the program's own unscrambling reader first, and then
  // stbi_info_from_memory parses just the image header. Height and channel count are required by
  // that call but dropped. A page that is not a readable image gives nullopt instead of a width of
  // 0.
  std::optional<std::int32_t> Prepare(std::string_view gamePath) override {
    const auto bytes = engine::LoadScrambledFile(gamePath);
    int w = 0, h = 0, n = 0;
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) == 0) return std::nullopt;
    return w;
  }
  void Commit() override {}
};

class ShippedLists : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto dir = std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
    ASSERT_TRUE(testsupport::DataSetBuilt(dir / "FILELIST.TXT"));
    testsupport::ResetShellState();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    testsupport::ResetShellState();
    if (!previous_.empty()) std::filesystem::current_path(previous_);
  }
  std::filesystem::path previous_;
};

TEST_F(ShippedLists, EveryRequiredFileExists) {
  ASSERT_TRUE(CheckSystem.CheckFileList("FILELIST.TXT"));
  const auto list = testsupport::ReadList("FILELIST.TXT");
  // The names are compared as plain strings, so the list must hold them in exactly this spelling,
  // with capitals and backslashes.
  for (const char* name : {"GRAPHICS\\DEFAULT.R7G", "FONTS.TXT", "SOUNDS\\X.R7V", "SOUNDS\\S5.R7V", "MUSIC\\1.OGG"}) {
    EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << name;
  }
}

TEST_F(ShippedLists, StartupChecksPassOnTheShippedData) {
  TCheckServices services;
  services.GraphicsLayerVersion = [] { return kRequiredGraphicsVersion; };
  services.HasOutputDevice = [] { return true; };
  services.MakeDirect3D = [] {
    auto d3d = std::make_shared<testsupport::TableDirect3D>();
    // One simulated adapter with a fixed mode table makes the size of ResolutionList below
    // independent of the computer that runs the test.
    d3d->adapters.resize(1);
    d3d->adapters[0].modes = testsupport::UsualModes();
    return platform::Direct3DPtr(d3d);
  };
  services.DesktopBits = [] { return 32; };
  SetCheckServices(std::move(services));
  DesktopWidth = 1280;
  DesktopHeight = 1024;
  const auto result = StartupChecks(std::filesystem::path(SLOT_BINARY_DIR) / "bin");
  // The services are global to the program. They go back to the platform's own before the
  // expectations, so later tests do not meet the lambdas set above.
  SetCheckServices(PlatformCheckServices());
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(SoundDeviceOk, 1);
  EXPECT_EQ(ResolutionList.size(), 9u);  // three windows, six full-screen modes
}

TEST_F(ShippedLists, ReadersGiveWhatTheMenusOffer) {
  // Fills the counts that the two loops below use as their bounds. The exact counts are checked
  // first, since a count of 0 would let those loops pass without looking at a file.
  Menu.ReadListFiles();
  EXPECT_EQ(LanguageCount, 2);
  EXPECT_EQ(MusicTrackCount, 2);
  EXPECT_EQ(DetailLevelCount, 2);
  EXPECT_EQ(TextureQualityCount, 2);
  EXPECT_EQ(FontCount, 2);
  EXPECT_EQ(ExitSlideCount, 3);
  EXPECT_EQ(HoldLastSlide, 0);
  EXPECT_GE(MachineList.size(), 2u);
  for (int track = 1; track <= MusicTrackCount; ++track) EXPECT_TRUE(platform::FileExists(MusicFileName(track)));
  for (int n = 1; n <= ExitSlideCount; ++n) {
    EXPECT_TRUE(platform::FileExists("GRAPHICS\\SPLASH" + std::to_string(n) + ".R7G")) << n;
  }
  // All six menu sounds, so that the machine sounds can follow from slot 8.
  EXPECT_EQ(CountSoundFiles(), 6);

  Menu.LoadCursor();
  EXPECT_EQ(MouseState.HotSpotX, 0);
  EXPECT_EQ(MouseState.HotSpotY, 0);
  EXPECT_EQ(MouseState.CursorColour, 0xFFFFE0B0u);

  // A single entry replaces whatever the list held, so the startup choice does not depend on the
  // modes of the computer running the test.
  ResolutionList = {"16080006001"};
  Menu.ChooseStartupMode();
  EXPECT_EQ(DisplaySetup.ReferenceWidth, 800);
  EXPECT_EQ(DisplaySetup.ReferenceHeight, 600);
}

TEST_F(ShippedLists, TextsAreDrawnAndFitInBothFontSets) {
  // Must come before the loop over the font sets, which takes its bound from FontCount; with a
  // count of 0 no text would be measured.
  Menu.ReadListFiles();
  std::vector<std::string> texts;
  for (const std::string_view file : {kLangsFile, kMusicFile, kMeshesFile, kTexturesFile}) {
    for (const auto& line : testsupport::ReadList(file)) texts.push_back(line);
  }
  screen::SetDefaultLineStyles();
  // With a width of 800 and both scales at 1, the measured line width can be compared with 800
  // directly.
  screen::ScreenWidth = 800;
  ScaleX = ScaleY = 1.0f;
  for (std::uint8_t set = 0; set < FontCount; ++set) {
    MeasuredPages pages;
    ASSERT_TRUE(screen::LoadFontSet(set, pages));
    for (const auto& text : texts) {
      EXPECT_FALSE(text.empty());
      for (const char c : text) EXPECT_NE(screen::CharToGlyph(c), screen::kNoGlyph) << text;
      // The value stands behind its caption on the setup pages.
      screen::MenuLines[1].Text = "HINTERGRUNDMUSIK: " + text;
      screen::ParseLinePlacement("1-10,");
      EXPECT_LE(screen::MenuLines[1].Width, 800) << int(set) << ": " << text;
      EXPECT_GE(screen::MenuLines[1].X, 0) << int(set) << ": " << text;
    }
  }
}

TEST(FileListBuild, StopsOnAMissingFileAndCountsWhatItLists) {
  testsupport::TempDir dir;
  tools::BuildContext ctx;
  ctx.dest = dir.Path() / "DATAS";
  ctx.key = engine::kDefaultFileKey;
  ctx.Write("FONTS.TXT", "ONE\r\n");
  ctx.Write("LANGS.TXT", "ENGLISH\r\nDEUTSCH\r\n");
  ctx.Write("MUSIC.TXT", "A\r\nA\r\n");
  ctx.Write("Machines\\STAR.txt", "x");
  const platform::TStringList expected{"GRAPHICS\\DEFAULT.R7G",
                                       "FONTS.TXT",
                                       "FONTS\\ONE.R7P",
                                       "FONTS\\ONE.OFS",
                                       "SOUNDS\\X.R7V",
                                       "SOUNDS\\S0.R7V",
                                       "SOUNDS\\S1.R7V",
                                       "SOUNDS\\S2.R7V",
                                       "SOUNDS\\S3.R7V",
                                       "SOUNDS\\S4.R7V",
                                       "SOUNDS\\S5.R7V",
                                       "MUSIC\\0.OGG",
                                       "TEXTURES\\STAR\\SCHEIBEN.R7G",
                                       "TEXTURES\\STAR.LOW\\SCHEIBEN.R7G",
                                       "TEXTURES\\RLICHTER.R7G",
                                       "TEXTURES\\BACK.R7G",
                                       "TEXTURES\\ROOM.R7G",
                                       "MESHES\\WAND.R7M"};
  EXPECT_EQ(tools::RequiredFiles(ctx), expected);
  for (const auto& f : expected) {
    if (f != "MUSIC\\0.OGG" && f != "FONTS.TXT") ctx.Write(f, "x");
  }
  try {
    tools::BuildFileList(ctx);
    ADD_FAILURE() << "a missing track went unnoticed";
  } catch (const platform::GameError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("MUSIC\\0.OGG"));
  }
  EXPECT_FALSE(std::filesystem::exists(ctx.DestPath("FILELIST.TXT")));
  ctx.Write("MUSIC\\0.OGG", "x");
  tools::BuildFileList(ctx);
  std::filesystem::current_path(ctx.dest);
  EXPECT_TRUE(CheckSystem.CheckFileList("FILELIST.TXT"));
  EXPECT_EQ(testsupport::ReadList("FILELIST.TXT").front(), "18");
  std::filesystem::current_path(dir.Path());
}

}  // namespace
