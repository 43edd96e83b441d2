// The display mode: the start-up choice from the saved mode and the offered
// list, and its application to a running headless engine. Also the drawn
// cursor, whose scale follows the mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/u_camera.h"
#include "engine/u_music.h"
#include "platform/message_box.h"
#include "platform/program_end.h"
#include "platform/recording_audio.h"
#include "screen/u_Cursor.h"
#include "screen/u_FontSet.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuSettings.h"
#include "shell/u_MenuText.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shell_fixtures.h"
#include "tools/lib/music_encode.h"

namespace {

using namespace shell;

// Checks how a display mode is chosen and then applied. A mode string holds two digits of colour
// depth, four of width and four of height; depth 99 marks a window, which takes the desktop's
// depth. The first tests call the choosing functions on global shell state. The VideoMode fixture
// then drives Menu.ApplyVideoMode against a headless engine and reads the effect from the reset
// count, window placement, scales and music, and the last test records the cursor's sprite calls.
// The shell variables outlive a test, so they are reset around the tests that change them.
TEST(StartupMode, ChoiceFromTheList) {
  struct Row {
    const char* name;
    std::string saved;
    platform::TStringList list;
    int index, width, height, depth, fullscreen;
  };
  // Four windows come first, then full-screen modes. These carry an eleventh digit that a saved
  // mode lacks, so the match must rest on the first ten. A saved mode without a match lands on
  // index 4, the first entry after the windows.
  const platform::TStringList windowsThenFull{"9906400480", "9908000600", "9910240768", "9912801024",
                                              "16064004800", "32064004801", "16080006002", "32080006003"};
  // In the first row the entries at 4 and 5 both match and the later one wins, hence index 5. With
  // windows only, the fallback is index 0, whatever its size. Windows report depth 24 because that
  // is the DesktopDepth set below.
  const Row rows[] = {
      {"saved mode present", "1608000600",
       {"9906400480", "9908000600", "16064004800", "32064004801", "16080006002", "16080006002"}, 5, 800, 600, 16, 1},
      {"saved window", "9908000600", windowsThenFull, 1, 800, 600, 24, 0},
      {"saved mode absent", "3216001200", windowsThenFull, 4, 640, 480, 16, 1},
      {"windows only", "3216001200", {"9908000600", "9906400480"}, 0, 800, 600, 24, 0},
      {"garbage saved", "x", windowsThenFull, 4, 640, 480, 16, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testsupport::ResetShellState();
    DesktopDepth = 24;
    ResolutionList = r.list;
    ChooseModeFromList(r.saved);
    EXPECT_EQ(ResolutionIndex, r.index);
    EXPECT_EQ(DisplaySetup.StartupWidth, r.width);
    EXPECT_EQ(DisplaySetup.StartupHeight, r.height);
    EXPECT_EQ(DisplaySetup.StartupDepth, r.depth);
    EXPECT_EQ(DisplaySetup.StartupFullscreen, r.fullscreen);
  }
  testsupport::ResetShellState();
}

TEST(StartupMode, AnEmptyListEndsWithTheBox) {
  testsupport::ResetShellState();
  std::vector<std::pair<std::string, std::uint32_t>> boxes;
  // The hook stands in for the real box: it keeps text and flags and answers at once, so the test
  // never waits for a user.
  platform::SetMessageBoxHook([&](std::string_view text, std::string_view, std::uint32_t flags) {
    boxes.emplace_back(text, flags);
    return platform::IDOK;
  });
  ::testing::internal::CaptureStderr();
  // The end of the program arrives as an exception, which lets the test go on and look at the box.
  EXPECT_THROW(ChooseModeFromList("1608000600"), platform::ProgramEnd);
  ::testing::internal::GetCapturedStderr();
  // The hook refers to the local boxes, so it has to go before that vector does.
  platform::SetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first,
            "No valid screen-resolution     \r\nwas found. Are you sure\r\nthat you have a graphic-\r\ncard "
            "installed ?????\r\n\r\nProgram terminates...");
  EXPECT_EQ(boxes[0].second, platform::MB_ICONERROR | platform::MB_OK);
}

TEST(StartupMode, WindowPlacementNeverNegative) {
  EXPECT_EQ(CentredOrigin(1280, 640), 320u);
  EXPECT_EQ(CentredOrigin(1024, 272), 376u);
  EXPECT_EQ(CentredOrigin(1024, 1280), 0u);
  EXPECT_EQ(CentredOrigin(1023, 1024), 0u);  // -1 div 2 is 0 already
}

// Starts each test in a 640x480 window on a 1024x768 desktop, with scales measured against
// 800x600. Silent music in slot 1 serves as a probe: an applied mode change stops it, so
// MusicPlays tells whether one went through.
class VideoMode : public testsupport::HeadlessEngine {
 protected:
  void SetUp() override {
    testsupport::ResetShellState();
    DesktopWidth = 1024;
    DesktopHeight = 768;
    DesktopDepth = 32;
    DisplaySetup.ReferenceWidth = 800;
    DisplaySetup.ReferenceHeight = 600;
    screen::FontPercent = 100;
    StartEngine();
    engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
    engine::MusicEngine->Initialize(std::make_unique<platform::RecordingAudioBackend>());
    const std::vector<std::int16_t> pcm(4000, 0);
    engine::MusicEngine->SetMusic(tools::EncodeOggVorbis(pcm, 2, 44100), 1);
    engine::MusicEngine->PlayMusic(1);
    // 640 / 800 and 480 / 600 both give 0.8.
    ScaleX = ScaleY = 0.8f;  // the start-up mode's, from the loading screen
  }
  void TearDown() override { testsupport::ResetShellState(); }
  bool MusicPlays() { return engine::MusicEngine->IsMusicPlaying(1); }
  int Resets() { return Device().ResetCount(); }
};

// The string names the very mode the engine started in, so neither the device nor the music may be
// touched.
TEST_F(VideoMode, UnchangedModeDoesNothing) {
  Menu.ApplyVideoMode("9906400480", false);
  EXPECT_EQ(Resets(), 0);
  EXPECT_TRUE(MusicPlays());
  EXPECT_FLOAT_EQ(ScaleX, 0.8f);
}

TEST_F(VideoMode, NewModeResetsPlacesAndScales) {
  Menu.ApplyVideoMode("3210240768", false);
  EXPECT_EQ(Resets(), 1);
  EXPECT_TRUE(engine->Fullscreen);
  EXPECT_EQ(engine->ScreenWidth, 1024u);
  EXPECT_EQ(engine->WindowLeft, 0u);
  EXPECT_FALSE(MusicPlays());  // the watcher starts it again
  // 1024 / 800 = 1.28, and 768 / 600 gives the same.
  EXPECT_FLOAT_EQ(ScaleX, 1.28f);
  EXPECT_FLOAT_EQ(ScaleY, 1.28f);
  EXPECT_FLOAT_EQ(FontScaleX, 1.28f);
  EXPECT_EQ(WidescreenFix, 0);  // a 4:3 desktop

  Menu.ApplyVideoMode("9906400480", false);
  EXPECT_FALSE(engine->Fullscreen);
  // Back in a window the picture is centred on the desktop: (1024 - 640) / 2 = 192 and (768 - 480)
  // / 2 = 144.
  EXPECT_EQ(engine->WindowLeft, 192u);
  EXPECT_EQ(engine->WindowTop, 144u);
  EXPECT_FLOAT_EQ(ScaleX, 0.8f);
}

TEST_F(VideoMode, ARefusedModeKeepsTheModeAndItsScales) {
  Menu.ApplyVideoMode("3212800960", false);  // the adapter has no such mode
  EXPECT_EQ(engine->ScreenWidth, 640u);
  EXPECT_FALSE(engine->Fullscreen);
  EXPECT_FLOAT_EQ(ScaleX, 0.8f);
  EXPECT_FLOAT_EQ(ScaleY, 0.8f);
  // 1280x960 is larger than the desktop, so both origins are held at 0; centring the 640x480 that
  // stays would have given 192 and 144.
  EXPECT_EQ(engine->WindowLeft, 0u);  // placed for the asked size all the same
  EXPECT_EQ(engine->WindowTop, 0u);
}

// The mode string stays the same in both rows, so the reset can only come from ChosenLevel
// differing from ActiveLevel. Direct3D allows multisampling only with the discard swap effect,
// hence the different effect for level 1.
TEST_F(VideoMode, AChangedAntiAliasLevelForcesTheSameMode) {
  const struct {
    std::uint8_t chosen;
    platform::D3DMULTISAMPLE_TYPE type;
    platform::D3DSWAPEFFECT swap;
  } rows[] = {{4, platform::D3DMULTISAMPLE_4_SAMPLES, platform::D3DSWAPEFFECT_DISCARD},
              {1, platform::D3DMULTISAMPLE_NONE, platform::D3DSWAPEFFECT_COPY}};
  int resets = 0;
  for (const auto& r : rows) {
    AntiAliasCaps.ChosenLevel = r.chosen;
    Menu.ApplyVideoMode("9906400480", false);
    EXPECT_EQ(Resets(), ++resets);
    EXPECT_EQ(AntiAliasCaps.ActiveLevel, r.chosen);
    EXPECT_EQ(engine->GraphicSystem.Device().MultiSampleType, r.type);
    EXPECT_EQ(engine->GraphicSystem.Device().WantedSwapEffect, r.swap);
    EXPECT_FALSE(MusicPlays());
    // The reset stopped the music; it must run again or the next row's check would pass without
    // proving anything.
    engine::MusicEngine->PlayMusic(1);
  }
}

// With the initial flag set, the active level 2 goes to the device and the chosen 7 is ignored.
// Unlike an ordinary change, this leaves the music running.
TEST_F(VideoMode, InitialAppliesTheLevelToTheCurrentModeOnly) {
  AntiAliasCaps.ActiveLevel = 2;
  AntiAliasCaps.ChosenLevel = 7;  // not taken
  Menu.ApplyVideoMode("", true);
  EXPECT_EQ(AntiAliasCaps.ActiveLevel, 2);
  EXPECT_EQ(engine->GraphicSystem.Device().MultiSampleType, platform::D3DMULTISAMPLE_2_SAMPLES);
  EXPECT_EQ(engine->ScreenWidth, 640u);
  EXPECT_FLOAT_EQ(ScaleX, 0.8f);  // left to the loading screen
  EXPECT_TRUE(MusicPlays());
}

TEST_F(VideoMode, WideDesktopInFullScreen) {
  DesktopWidth = 1920;
  DesktopHeight = 1080;
  Menu.ApplyVideoMode("3208000600", false);
  EXPECT_EQ(WidescreenFix, 1);
  // In full screen the camera takes the desktop's shape, 1920 / 1080, not the 4:3 of the 800x600
  // mode. The window below returns to 800 / 600.
  EXPECT_FLOAT_EQ(engine::Camera->Aspect, 1920.0f / 1080.0f);
  // (1920 - 800) / 2 = 560.
  EXPECT_EQ(engine->WindowLeft, 560u);
  Menu.ApplyVideoMode("9908000600", false);
  EXPECT_EQ(WidescreenFix, 0);
  EXPECT_FLOAT_EQ(engine::Camera->Aspect, 800.0f / 600.0f);
}

// A restored device projects with the desktop's aspect only in full screen
// with the widescreen correction on (the monitor stretches the 4:3 mode over
// the wide desktop); otherwise with the back buffer's.
TEST_F(VideoMode, TheRestoredDeviceProjectsWithTheDesktopAspectOnlyForTheWidescreenFixInFullScreen) {
  engine->ScreenWidth = 1024;
  engine->ScreenHeight = 768;
  struct Case {
    std::uint8_t fix;
    bool fullscreen;
    std::uint16_t desktopHeight;
    float aspect;
  };
  constexpr float kWide = 1920.0f / 1080.0f, kMode = 1024.0f / 768.0f;
  const Case cases[] = {
      {1, true, 1080, kWide}, {1, false, 1080, kMode}, {0, true, 1080, kMode}, {0, false, 1080, kMode},
      {1, true, 0, kMode},  // no desktop size read: the mode's own aspect
  };
  DesktopWidth = 1920;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fix " << int{c.fix} << (c.fullscreen ? " full screen" : " window")
                                    << " desktop height " << c.desktopHeight);
    WidescreenFix = c.fix;
    engine->Fullscreen = c.fullscreen;
    DesktopHeight = c.desktopHeight;
    engine::Camera->Aspect = 1.0f;
    AppOnRestoreDeviceObjects();
    EXPECT_FLOAT_EQ(engine::Camera->Aspect, c.aspect);
    // The projection is built with it: x is squeezed by the aspect.
    EXPECT_NEAR(engine::Camera->Projection(2, 2) / engine::Camera->Projection(1, 1), c.aspect, 1e-5);
  }
}

// The gamma line moves the overlay at once, 18 levels per step of the value.
TEST_F(VideoMode, TheGammaLineSetsTheOverlayAtEighteenLevelsPerStep) {
  const std::pair<std::uint8_t, int> steps[] = {{10, -18}, {12, 18}, {1, -180}, {21, 180}, {11, 0}};
  for (const auto& [option, level] : steps) {
    CurrentPage = mpGraphics;
    screen::MenuLines[4].OptionIndex = option;
    MenuText.ApplyLineChoice(4);
    EXPECT_EQ(Brightness, option - 11);
    EXPECT_EQ(engine->BrightnessLevel, level) << "option " << int{option};
  }
}

// The settings against the running engine: the brightness goes to the
// overlay, the widescreen flag to the camera, and line 0 is the engine's mode.
TEST_F(VideoMode, SettingsMeetTheEngine) {
  testsupport::ShellDataDir dir;
  DesktopWidth = 1920;
  DesktopHeight = 1080;
  Menu.ApplyVideoMode("3208000600", false);
  testsupport::WriteList("FIRSTINT.CFG",
                         {"3208000600", "0", "0", "0", "0", "0", "10", "1", "0", "0", "-5", "0", "-1", "0"});
  // An aspect of 1.0 wipes out what ApplyVideoMode set, so the 1920 / 1080 checked below must come
  // from reading the settings.
  engine::Camera->SetProjection(engine::Camera->FOV, 1.0f, 30, 1700);
  SoundDeviceOk = 1;
  Menu.ReadListFiles();
  Menu.ReadSettings();
  EXPECT_EQ(engine->BrightnessLevel, -90);
  EXPECT_FLOAT_EQ(engine::Camera->Aspect, 1920.0f / 1080.0f);

  LoadProgress = 100;
  // A window has to be written back with its 99, not with the desktop's depth of 32, or it would
  // return as a full-screen mode.
  const std::pair<const char*, const char*> modes[] = {{"9908000600", "9908000600"}, {"3210240768", "3210240768"},
                                                       {"1606400480", "1606400480"}};
  for (const auto& [mode, line0] : modes) {
    Menu.ApplyVideoMode(mode, false);
    Menu.WriteSettings();
    EXPECT_EQ(testsupport::ReadList("FIRSTINT.CFG").at(0), line0);
  }
}

// The cursor as sprite calls.
class SpriteLog final : public screen::ICursorSprites {
 public:
  // A plain draw has no scale; 1.0 is logged in its place, and the cursor test compares against
  // that.
  void Draw(std::uint16_t x, std::uint16_t y, std::uint32_t colour) override {
    calls.push_back({false, x, y, 1.0f, colour});
  }
  void DrawScaled(std::uint16_t x, std::uint16_t y, float sx, float sy, std::uint32_t colour) override {
    // Both axes must share one scale, which is why Call keeps a single value.
    EXPECT_EQ(sx, sy);
    calls.push_back({true, x, y, sx, colour});
  }
  struct Call {
    bool scaled;
    // Coordinates arrive as 16-bit unsigned values, so an unclamped -2 would be logged as 65534
    // and fail the comparison.
    int x, y;
    float scale;
    std::uint32_t colour;
  };
  std::vector<Call> calls;
};

// The position is mouse plus offset, held at 0: 3 - 5 = -2 gives 0, and 10 - 128 gives 0 while 300
// + 127 = 427 stands. The scale 1.0000001f is the next float above 1 and already needs the scaled
// call, so the comparison with 1 is exact, without a tolerance.
TEST(Cursor, ClampedAtTheCornerAndScaledUnlessExactlyOne) {
  const struct {
    int px, py;
    std::int8_t dx, dy;
    float scale;
    bool scaled;
    int x, y;
  } rows[] = {
      {3, 2, -5, -5, 1.0f, false, 0, 0},
      {100, 50, -5, 3, 1.0f, false, 95, 53},
      {100, 50, 0, 0, 1.28f, true, 100, 50},
      {100, 50, 0, 0, 1.0000001f, true, 100, 50},
      {10, 300, -128, 127, 0.8f, true, 0, 427},
  };
  for (const auto& r : rows) {
    shell::MouseState.X = r.px;
    shell::MouseState.Y = r.py;
    SpriteLog log;
    screen::Cursor.Draw(log, r.dx, r.dy, r.scale, 0xCCFFE0B0u);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].scaled, r.scaled) << r.scale;
    EXPECT_EQ(log.calls[0].x, r.x);
    EXPECT_EQ(log.calls[0].y, r.y);
    EXPECT_EQ(log.calls[0].scale, r.scaled ? r.scale : 1.0f);
    EXPECT_EQ(log.calls[0].colour, 0xCCFFE0B0u);
  }
  // The mouse state is global and would carry the last row's position into later tests.
  shell::MouseState = {};
}

}  // namespace
