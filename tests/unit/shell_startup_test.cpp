// The start-up checks: one table of environments through StartupChecks, the
// offered display modes on table adapters, multisampling and the camera aspect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_camera.h"
#include "engine/u_resolution.h"
#include "platform/checked.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/program_end.h"
#include "shell/u_CheckSystem.h"
#include "state/u_Variables.h"
#include "tests/support/shell_fixtures.h"
#include "tests/support/table_direct3d.h"

namespace {

using namespace shell;
using platform::D3DDISPLAYMODE;
using platform::D3DFMT_A8R8G8B8;
using platform::D3DFMT_R5G6B5;
using platform::D3DFMT_X8R8G8B8;
using testsupport::AdapterTable;
using testsupport::TableDirect3D;
using ::testing::HasSubstr;

// Runs the start-up checks against tables instead of a real machine. The fixture replaces the
// services behind the checks with lambdas that read its members at call time, so a test changes a
// member and the next check sees it; a hook records and answers the message boxes. StartupChecks
// is judged by its exit status, exception, boxes and posted quit message, the resolution list by
// its exact text. The device tests build an engine on a table adapter and call single checks.
// TearDown has to remove the lambdas and the hook, as they point into the fixture.
struct Box {
  std::string text;
  std::uint32_t flags;
};

// Each size gives two modes, 16-bit before 32-bit, and the device mode numbers count in this
// order. The five sizes of SetUp make modes 0 to 9, with 1024 x 768 in 32 bits as number 5.
std::vector<D3DDISPLAYMODE> Modes(std::initializer_list<std::pair<platform::UINT, platform::UINT>> sizes) {
  std::vector<D3DDISPLAYMODE> modes;
  for (const auto& [w, h] : sizes) {
    modes.push_back({w, h, 60, D3DFMT_R5G6B5});
    modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
  }
  return modes;
}

// Boxes recorded, services from tables, the message queue emptied.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetShellState();
    platform::SetMessageBoxHook([this](std::string_view text, std::string_view, std::uint32_t flags) {
      boxes.push_back({std::string(text), flags});
      return platform::IDOK;
    });
    adapter.modes = Modes({{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}});
    TCheckServices s;
    s.GraphicsLayerVersion = [this] { return glVersion; };
    s.HasOutputDevice = [this] { return soundDevice; };
    // Copies the adapter table at each call, so modes changed by a test count for the next object
    // and not for one already made.
    s.MakeDirect3D = [this]() -> platform::Direct3DPtr {
      if (!haveD3D) return nullptr;
      auto d3d = std::make_shared<TableDirect3D>();
      d3d->adapters = {adapter};
      return d3d;
    };
    s.DesktopBits = [this] { return desktopBits; };
    SetCheckServices(std::move(s));
  }
  void TearDown() override {
    SetCheckServices(PlatformCheckServices());
    platform::SetMessageBoxHook(nullptr);
    DrainQueue();
    testsupport::ResetShellState();
  }
  // Whether a quit message was posted; the queue is empty afterwards.
  static bool DrainQueue() {
    bool quit = false;
    platform::TMsg msg;
    while (platform::MessageQueue().Peek(msg, true)) quit = quit || msg.Message == platform::WM_QUIT;
    return quit;
  }


 public:
  // Public because the row set-ups take a Startup&, and a test class derived from it could not
  // reach protected members through that reference. The version is ten times major plus minor, so
  // 20 is OpenGL 2.0.
  int glVersion = 21;
  bool soundDevice = true;
  bool haveD3D = true;
  int desktopBits = 32;
  AdapterTable adapter;
  std::vector<Box> boxes;
};

TEST_F(Startup, EnvironmentTable) {
  enum class End { Runs, QuitBeforeFrame, AtOnce, TopLevelError };
  struct Row {
    const char* name;
    std::function<void(Startup&)> setup;
    std::vector<std::string> fileList;  // empty: no FILELIST.TXT; {""}: an empty one
    bool datas;
    std::string_view box;
    std::uint32_t flags;
    End end;
    const char* stderrText;
  };
  const auto none = [](Startup&) {};
  const std::vector<std::string> good{"2", "A.TXT", "SUB\\B.TXT"};
  const Row rows[] = {
      {"all well", none, good, true, {}, 0, End::Runs, ""},
      {"no sound device", [](Startup& t) { t.soundDevice = false; }, good, true, {}, 0, End::Runs,
       "no sound output device: sound and music are off"},
      {"no data folder", none, good, false, {}, 0, End::TopLevelError, ""},
      {"no graphics layer", [](Startup& t) { t.glVersion = 0; }, good, true, kTextGraphicsNotFound,
       platform::MB_ICONERROR, End::QuitBeforeFrame, "no OpenGL"},
      {"old graphics layer", [](Startup& t) { t.glVersion = 20; }, good, true, kTextGraphicsTooOld,
       platform::MB_ICONWARNING, End::QuitBeforeFrame, "OpenGL 2.0"},
      {"no graphics object", [](Startup& t) { t.haveD3D = false; }, good, true, kTextNoDirect3D, platform::MB_OK,
       End::AtOnce, "graphics object"},
      {"no modes", [](Startup& t) { t.adapter.modes.clear(); }, good, true, kTextNoHalModes, platform::MB_OK,
       End::AtOnce, "no display modes"},
      {"no mode in range", [](Startup& t) { t.adapter.modes = Modes({{512, 384}, {1280, 1024}}); }, good, true,
       kTextNoResolutions, platform::MB_ICONERROR, End::AtOnce, "no display mode"},
      {"file list missing", none, {}, true, kTextFilesMissing, platform::MB_ICONERROR, End::AtOnce,
       "FILELIST.TXT is missing"},
      {"file list empty", none, {""}, true, kTextFilesMissing, platform::MB_ICONERROR, End::AtOnce, "is empty"},
      {"file list miscounted", none, {"3", "A.TXT", "SUB\\B.TXT"}, true, kTextFilesMissing, platform::MB_ICONERROR,
       End::AtOnce, "counts 3 files but lists 2"},
      {"file list incomplete", none, {"2", "A.TXT", "C.TXT"}, true, kTextFilesMissing, platform::MB_ICONERROR,
       End::AtOnce, "C.TXT"},
      {"count not a number", none, {"two", "A.TXT", "SUB\\B.TXT"}, true, kTextFilesMissing, platform::MB_ICONERROR,
       End::AtOnce, "FILELIST.TXT's file count is no number: \"two\"; it lists 2"},
      {"count at the 64-bit top", none, {"9223372036854775807", "A.TXT", "SUB\\B.TXT"}, true, kTextFilesMissing,
       platform::MB_ICONERROR, End::AtOnce, "counts 9223372036854775807 files but lists 2"},
      {"count at the 64-bit bottom", none, {"-9223372036854775808", "A.TXT", "SUB\\B.TXT"}, true,
       kTextFilesMissing, platform::MB_ICONERROR, End::AtOnce, "counts -9223372036854775808 files but lists 2"},
      {"count of minus one", none, {"-1"}, true, kTextFilesMissing, platform::MB_ICONERROR, End::AtOnce,
       "counts -1 files but lists 0"},
  };
  DesktopWidth = 1280;
  DesktopHeight = 1024;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testsupport::TempDir program;
    if (r.datas) {
      std::filesystem::create_directory("DATAS");
      std::filesystem::current_path("DATAS");
      testsupport::Touch("A.TXT");
      testsupport::Touch("SUB\\B.TXT");
      if (r.fileList == std::vector<std::string>{""}) {
        testsupport::WriteScrambled("FILELIST.TXT", "");
      } else if (!r.fileList.empty()) {
        testsupport::WriteList("FILELIST.TXT", r.fileList);
      }
      std::filesystem::current_path(program.Path());
    }
    boxes.clear();
    soundDevice = true, glVersion = 21, haveD3D = true;
    adapter.modes = Modes({{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}});
    r.setup(*this);
    QuitRequested = 1;
    ::testing::internal::CaptureStderr();
    End end = End::Runs;
    int status = 0;
    std::string error;
    try {
      status = StartupChecks(program.Path()).ExitStatus;
      if (status != 0) end = End::QuitBeforeFrame;
    } catch (const platform::ProgramEnd& e) {
      end = End::AtOnce;
      status = e.Status();
    } catch (const platform::FileError& e) {
      end = End::TopLevelError;
      error = e.what();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    const bool quitPosted = DrainQueue();
    EXPECT_EQ(end, r.end);
    EXPECT_EQ(quitPosted, r.end == End::QuitBeforeFrame);
    EXPECT_EQ(status != 0, r.end == End::QuitBeforeFrame || r.end == End::AtOnce);
    if (r.box.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, r.box);
      EXPECT_EQ(boxes[0].flags, r.flags);
    }
    EXPECT_THAT(err, HasSubstr(r.stderrText));
    if (r.end == End::TopLevelError) {
      EXPECT_THAT(error, HasSubstr((program.Path() / "DATAS").string()));  // the full path
    }
    if (r.end == End::Runs || r.end == End::QuitBeforeFrame) {
      EXPECT_EQ(QuitRequested, 0);
      EXPECT_EQ(ProductTitle, "QUENTARA");
      EXPECT_EQ(engine::FileKey, engine::kDefaultFileKey);
      EXPECT_EQ(SoundDeviceOk, soundDevice ? 1 : 0);
      EXPECT_EQ(ResolutionList.size(), 11u);
    }
  }
}

class Resolutions : public Startup {
 protected:
  platform::TStringList Build() {
    CheckSystem.BuildResolutionList(640, 480, 1600, 1200, 16, 32, 0, true);
    return ResolutionList;
  }
};

// A window has to fit the desktop, so 1600 x 1200 has none. Numbers 6 and 7 are skipped because
// they belong to 1280 x 1024, which is left out; the sizes offered are 4:3 and that one is 5:4.
TEST_F(Resolutions, WindowModesFirstThenFullScreenInDeviceOrder) {
  DesktopWidth = 1280;
  DesktopHeight = 1024;
  EXPECT_EQ(Build(), (platform::TStringList{"9906400480", "9908000600", "9910240768", "16064004800", "32064004801",
                                            "16080006002", "32080006003", "16102407684", "32102407685",
                                            "16160012008", "32160012009"}));
  EXPECT_EQ(DesktopDepth, 32);

  desktopBits = 24;  // no window at that depth
  EXPECT_EQ(Build().front(), "16064004800");
  desktopBits = 16;
  EXPECT_EQ(Build().front(), "9906400480");
}

// The second 800 x 600 mode is dropped but keeps its number, so the entry after it ends in 2. The
// list follows the device order and is not sorted by size.
TEST_F(Resolutions, AModeInTwoFormatsOfOneDepthIsListedOnce) {
  DesktopWidth = 640;  // no window fits
  DesktopHeight = 480;
  adapter.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_A8R8G8B8}, {640, 480, 60, D3DFMT_R5G6B5},
                   {1600, 1200, 60, D3DFMT_A8R8G8B8}};
  EXPECT_EQ(Build(), (platform::TStringList{"32080006000", "16064004802", "32160012003"}));
}

// Multisampling, the clamp and the texture size on an engine whose graphics
// object is a table.
class DeviceCaps : public Startup {
 protected:
  // The adapter is copied here, so a test has to set the sample tables before the call.
  void MakeEngine(bool fullscreen) {
    auto d3d = std::make_shared<TableDirect3D>();
    d3d->adapters = {adapter};
    engine = std::make_unique<engine::TKWEngine>();
    engine->D3D = d3d;
    ASSERT_EQ(engine::BuildDeviceList(*d3d, 16, 0, engine->GraphicSystem), platform::D3D_OK);
    engine->Fullscreen = fullscreen;
  }
  std::unique_ptr<engine::TKWEngine> engine;
};

TEST_F(DeviceCaps, LevelsPerRowAndTheClamp) {
  adapter.fullscreenSamples = {platform::D3DMULTISAMPLE_4_SAMPLES};
  adapter.windowedSamples = {platform::D3DMULTISAMPLE_2_SAMPLES, platform::D3DMULTISAMPLE_4_SAMPLES};
  MakeEngine(true);
  CheckSystem.ReadMultisampleCaps();
  const auto& fs = AntiAliasCaps.FullscreenLevels;
  const auto& win = AntiAliasCaps.WindowedLevels;
  EXPECT_FALSE(fs[0]);
  EXPECT_TRUE(fs[1]);
  EXPECT_FALSE(fs[2]);
  EXPECT_TRUE(fs[4]);
  EXPECT_FALSE(fs[8]);
  EXPECT_TRUE(win[2]);
  EXPECT_TRUE(win[4]);

  const struct {
    bool fullscreen;
    std::uint8_t stored, clamped;
  } rows[] = {{true, 2, 1}, {true, 8, 4}, {true, 0, 0}, {false, 3, 2}, {false, 16, 4}};
  for (const auto& r : rows) {
    engine->Fullscreen = r.fullscreen;
    AntiAliasCaps.ActiveLevel = r.stored;
    EXPECT_EQ(CheckSystem.ClampAntiAliasLevel(), r.clamped) << int(r.stored);
    EXPECT_EQ(AntiAliasCaps.ActiveLevel, r.clamped);
  }

  // The start-up fit keeps a supported level and clamps any other.
  const struct {
    bool fullscreen;
    std::uint8_t stored, fitted;
  } fits[] = {{true, 4, 4}, {true, 2, 1}, {true, 16, 4}, {true, 0, 0}, {false, 2, 2}, {false, 3, 2}, {false, 200, 4}};
  for (const auto& f : fits) {
    engine->Fullscreen = f.fullscreen;
    AntiAliasCaps.ActiveLevel = f.stored;
    CheckSystem.FitActiveAntiAliasLevel();
    EXPECT_EQ(AntiAliasCaps.ActiveLevel, f.fitted) << f.fullscreen << " " << int(f.stored);
  }
}

TEST_F(DeviceCaps, NoMultisamplingLeavesEveryLevelOff) {
  adapter.fullscreenSamples = {};
  adapter.windowedSamples = {};
  MakeEngine(false);
  CheckSystem.ReadMultisampleCaps();
  for (int n = 0; n <= 16; ++n) EXPECT_FALSE(AntiAliasCaps.WindowedLevels[n] || AntiAliasCaps.FullscreenLevels[n]);
  AntiAliasCaps.ActiveLevel = 5;
  EXPECT_EQ(CheckSystem.ClampAntiAliasLevel(), 5);  // nothing below: unchanged
  CheckSystem.FitActiveAntiAliasLevel();
  EXPECT_EQ(AntiAliasCaps.ActiveLevel, 0);  // no level at all: off
}

TEST_F(DeviceCaps, TextureWidthFitsSixteenBits) {
  MakeEngine(false);
  // The stored width stops at 65535; cut to sixteen bits, 70000 would turn into 4464.
  for (const auto& [caps, stored] : {std::pair{2048u, 2048}, {65535u, 65535}, {70000u, 65535}}) {
    engine->Caps.MaxTextureWidth = caps;
    CheckSystem.ReadMaxTextureSize();
    EXPECT_EQ(MaxTextureWidth, stored);
  }
}

TEST_F(DeviceCaps, CameraTakesTheDesktopShapeOnlyInFullScreen) {
  MakeEngine(true);
  engine::Camera = std::make_unique<engine::TCamera>(std::weak_ptr<platform::IDirect3DDevice8>{});
  // 1920 / 1080 is about 1.78 and counts as wide, 1280 / 960 is 4:3 and does not. In a window the
  // desktop shape is ignored and the aspect is that of the 800 x 600 screen.
  const struct {
    bool fullscreen;
    std::uint16_t dw, dh;
    bool wide;
    float aspect;
  } rows[] = {{true, 1920, 1080, true, 1920.0f / 1080.0f},
              {true, 1280, 960, false, 800.0f / 600.0f},
              {false, 1920, 1080, false, 800.0f / 600.0f}};
  engine->ScreenWidth = 800;
  engine->ScreenHeight = 600;
  for (const auto& r : rows) {
    engine->Fullscreen = r.fullscreen;
    DesktopWidth = r.dw;
    DesktopHeight = r.dh;
    EXPECT_EQ(CheckSystem.UpdateCameraAspect(), r.wide);
    EXPECT_FLOAT_EQ(engine::Camera->Aspect, r.aspect);
    EXPECT_FLOAT_EQ(engine::Camera->NearZ, 30);
    EXPECT_FLOAT_EQ(engine::Camera->FarZ, 1700);
  }
  // Camera is a global, so it is cleared here and not left to later tests.
  engine::Camera.reset();
}

// The one rule the start-up, the settings and a device reset share: the
// desktop's shape only when widescreen is asked for in full screen.
TEST_F(DeviceCaps, CameraAspectFollowsTheWidescreenWishInFullScreenOnly) {
  MakeEngine(true);
  engine::Camera = std::make_unique<engine::TCamera>(std::weak_ptr<platform::IDirect3DDevice8>{});
  const struct {
    bool widescreen, fullscreen;
    std::uint16_t dh;
    float aspect;
  } rows[] = {{true, true, 1080, 1920.0f / 1080.0f},
              {false, true, 1080, 800.0f / 600.0f},
              {true, false, 1080, 800.0f / 600.0f},
              {true, true, 0, 800.0f / 600.0f}};  // no desktop height: the mode's own
  engine->ScreenWidth = 800;
  engine->ScreenHeight = 600;
  DesktopWidth = 1920;
  for (const auto& r : rows) {
    engine->Fullscreen = r.fullscreen;
    DesktopHeight = r.dh;
    engine::Camera->SetProjection(1.0f, 1.0f, 1, 10);
    ApplyCameraAspect(r.widescreen);
    EXPECT_FLOAT_EQ(engine::Camera->Aspect, r.aspect) << r.widescreen << r.fullscreen << r.dh;
    EXPECT_FLOAT_EQ(engine::Camera->FOV, 1.0f);
    EXPECT_FLOAT_EQ(engine::Camera->NearZ, 30);
    EXPECT_FLOAT_EQ(engine::Camera->FarZ, 1700);
  }
  engine::Camera.reset();
}

}  // namespace
