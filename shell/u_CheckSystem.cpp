#include "shell/u_CheckSystem.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_Encrypt.h"
#include "engine/u_camera.h"
#include "engine/u_resolution.h"
#include "platform/checked.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/probes.h"
#include "platform/program_end.h"
#include "platform/window.h"
#include "state/u_Variables.h"

namespace shell {

TCheckSystem CheckSystem;

namespace {

// A function-local static is built on first use, so it doesn't depend on the order in which
// globals in other files are initialised. SetCheckServices assigns over it, and later calls see
// the new set.
TCheckServices& Installed() {
  static TCheckServices services = PlatformCheckServices();
  return services;
}

// Set when a version box asked the program to end after start-up.
bool versionQuitPosted = false;
// What the last file-list check found wrong, for the stderr line.
std::vector<std::string> fileListProblems;

void Box(std::string_view text, std::uint32_t flags) { platform::ShowMessageBox(text, ProductTitle, flags); }

// Pads with zeros on the left so that the fields of a resolution key keep fixed positions: 800 at
// width 4 gives "0800". A longer number is not cut.
std::string Digits(std::uint32_t value, std::size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

bool IsThirtyTwoBit(platform::D3DFORMAT f) {
  return f == platform::D3DFMT_R8G8B8 || f == platform::D3DFMT_A8R8G8B8 || f == platform::D3DFMT_X8R8G8B8;
}

// Reads one field back out of a key made by BuildResolutionList. Text that isn't a number counts
// as 0.
std::uint32_t KeyField(std::string_view key, std::size_t at, std::size_t n) {
  return static_cast<std::uint32_t>(platform::ParseInteger(key.substr(at, n)).value_or(0));
}

// Picks the row by the engine's present state, so the answer can change when it switches between
// window and fullscreen. Without an engine the windowed row is used.
std::array<bool, 17>& LevelsOfCurrentState() {
  return engine::Engine != nullptr && engine::Engine->Fullscreen ? AntiAliasCaps.FullscreenLevels
                                                                 : AntiAliasCaps.WindowedLevels;
}

// The first few problems by name, the rest counted: a list of thousands of
// missing files stays one short line.
std::string JoinProblems() {
  constexpr std::size_t kNamed = 10;
  std::string s;
  for (std::size_t i = 0; i < fileListProblems.size() && i < kNamed; ++i) {
    s += (s.empty() ? "" : ", ") + fileListProblems[i];
  }
  if (fileListProblems.size() > kNamed) s += " and " + std::to_string(fileListProblems.size() - kNamed) + " more";
  return s;
}

}  // namespace

TCheckServices PlatformCheckServices() {
  TCheckServices s;
  s.GraphicsLayerVersion = [] { return platform::ProbeGraphicsLayerVersion(); };
  s.HasOutputDevice = [] { return platform::HasSoundOutputDevice(); };
  s.MakeDirect3D = [] { return platform::MakeProbeDirect3D(); };
  s.DesktopBits = [] { return platform::DesktopMode().BitsPerPixel; };
  return s;
}

TCheckServices& CheckServices() { return Installed(); }
void SetCheckServices(TCheckServices services) { Installed() = std::move(services); }

void TCheckSystem::CheckDirectXVersion() {
  // The version is ten times the major number plus the minor, so 21 stands for 2.1, and 0 means
  // that none was found.
  const int version = CheckServices().GraphicsLayerVersion();
  if (version == 0) {
    Box(kTextGraphicsNotFound, platform::MB_ICONERROR | platform::MB_OK);
  } else if (version < kRequiredGraphicsVersion) {
    Box(kTextGraphicsTooOld, platform::MB_ICONWARNING | platform::MB_OK);
  } else {
    return;
  }
  // Start-up goes on; the loop takes the quit message before any frame.
  platform::NoteOnStderr(version == 0 ? "no OpenGL found" : "OpenGL " + std::to_string(version / 10) + "." +
                                                               std::to_string(version % 10) + " is older than 2.1");
  platform::MessageQueue().PostQuit(platform::kExitFatalStart);
  // The posted quit ends the loop later; this flag lets StartupChecks report the exit code as
  // well.
  versionQuitPosted = true;
}

bool TCheckSystem::HasSoundDevice() { return CheckServices().HasOutputDevice(); }

// Fills ResolutionList with strings of two digits for depth, four for width and four for height.
// Fullscreen entries carry the device's mode index after these ten characters; windowed entries
// have "99" as depth and no index. DesktopWidth and DesktopHeight must be set beforehand, as they
// decide which windows fit.
void TCheckSystem::BuildResolutionList(int MinWidth, int MinHeight, int MaxWidth, int MaxHeight, int MinBits,
                                       int MaxBits, int /*Ignored*/, bool Only4x3) {
  DesktopDepth = platform::CheckedNarrow<std::uint16_t>(CheckServices().DesktopBits(), "desktop depth");
  std::vector<std::string> fullscreen;
  {
    const platform::Direct3DPtr d3d = CheckServices().MakeDirect3D();
    if (!d3d) {
      Box(kTextNoDirect3D, platform::MB_OK);
      platform::EndProgram("the graphics object cannot be made");
    }
    auto system = std::make_unique<engine::TGraphicSystem>();
    engine::BuildDeviceList(*d3d, 16, 0, *system);
    const auto& device = system->Adapters[0].Devices[0];
    if (system->NumAdapters == 0 || system->Adapters[0].NumDevices == 0 || device.NumModes == 0) {
      Box(kTextNoHalModes, platform::MB_OK);
      platform::EndProgram("the graphics device offers no display modes");
    }
    for (int k = 0; k < device.NumModes; ++k) {
      const auto& mode = device.Modes[static_cast<std::size_t>(k)];
      const int bits = IsThirtyTwoBit(mode.Format) ? 32 : 16;
      // 800 x 600 at 32 bits becomes "3208000600", and mode index 7 is appended later to give
      // "32080006007".
      const std::string key = Digits(static_cast<std::uint32_t>(bits), 2) +
                              Digits(static_cast<std::uint32_t>(mode.Width), 4) +
                              Digits(static_cast<std::uint32_t>(mode.Height), 4);
      // Only the ten key characters are compared, so of several modes with equal depth and size
      // the first one is kept, along with its index.
      const bool seen = std::any_of(fullscreen.begin(), fullscreen.end(),
                                    [&](const std::string& e) { return e.compare(0, 10, key, 0, 10) == 0; });
      // The shape test stays in integers: 1024 x 768 passes as 3072 = 3072, while 1280 x 1024
      // fails as 4096 against 3840.
      if (seen || bits < MinBits || bits > MaxBits || mode.Width < MinWidth || mode.Width > MaxWidth ||
          mode.Height < MinHeight || mode.Height > MaxHeight || (Only4x3 && mode.Height * 4 != mode.Width * 3)) {
        continue;
      }
      fullscreen.push_back(key + std::to_string(k));
    }
  }  // the graphics object and its window are gone before the engine makes its own
  std::vector<std::string> windows;
  for (const auto& e : fullscreen) {
    const std::uint32_t w = KeyField(e, 2, 4);
    const std::uint32_t h = KeyField(e, 6, 4);
    // A window has to match the desktop depth and be smaller than the desktop both ways. On a 1024
    // x 768 desktop, 800 x 600 is offered as "9908000600" but 1024 x 768 is not.
    if (KeyField(e, 0, 2) == DesktopDepth && w < DesktopWidth && h < DesktopHeight) {
      windows.push_back("99" + e.substr(2, 8));
    }
  }
  // Windowed entries come first, then the fullscreen ones, each group in the order the device
  // listed its modes.
  ResolutionList = std::move(windows);
  ResolutionList.insert(ResolutionList.end(), fullscreen.begin(), fullscreen.end());
  if (ResolutionList.empty()) {
    Box(kTextNoResolutions, platform::MB_ICONERROR | platform::MB_OK);
    platform::EndProgram("no display mode between 640 x 480 and 1600 x 1200 is offered");
  }
}

bool TCheckSystem::CheckFileList(std::string_view FileName) {
  fileListProblems.clear();
  if (!platform::FileExists(FileName)) {
    fileListProblems.push_back(std::string(FileName) + " is missing");
    return false;
  }
  platform::TStringList list;
  engine::Encryptor.LoadList(FileName, engine::kModeUnscramble, list, FileKey, false, true);
  if (list.empty()) {
    fileListProblems.push_back(std::string(FileName) + " is empty");
    return false;
  }
  const auto count = platform::ParseInteger(list[0]);
  // The count may be any 64-bit number: compared with the listed files, never
  // with count + 1.
  const std::size_t listed = list.size() - 1;
  if (!count || *count < 0 || static_cast<std::uint64_t>(*count) != listed) {
    const std::string counted = count ? " counts " + std::to_string(*count) + " files but"
                                      : "'s file count is no number: " + platform::QuoteValue(list[0]) + "; it";
    fileListProblems.push_back(std::string(FileName) + counted + " lists " + std::to_string(listed));
  }
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (!platform::FileExists(list[i])) fileListProblems.push_back(list[i]);
  }
  return fileListProblems.empty();
}

void TCheckSystem::ReadMultisampleCaps() {
  auto& e = *engine::Engine;
  auto& gs = e.GraphicSystem;
  const auto& adapter = gs.Adapter();
  const auto& device = gs.Device();
  const auto& mode = gs.Mode();
  const auto fill = [&](std::array<bool, 17>& row, bool windowed, platform::D3DFORMAT backBuffer) {
    row.fill(false);
    for (int n = 2; n <= 16; ++n) {
      const auto type = static_cast<platform::D3DMULTISAMPLE_TYPE>(n);
      // A level counts only if both the back buffer and the depth format support it, as the two
      // are used together. Results of 0 or more mean success.
      const bool ok =
          e.D3D->CheckDeviceMultiSampleType(adapter.AdapterOrdinal, device.DeviceType, backBuffer, windowed, type) >=
              0 &&
          e.D3D->CheckDeviceMultiSampleType(adapter.AdapterOrdinal, device.DeviceType, mode.DepthStencilFormat,
                                            windowed, type) >= 0;
      row[static_cast<std::size_t>(n)] = ok;
      // Entry 1 is not queried itself; it becomes true as soon as any level from 2 to 16 works.
      if (ok) row[1] = true;
    }
  };
  // Fullscreen is tested with the format of the chosen mode, a window with that of the desktop.
  fill(AntiAliasCaps.FullscreenLevels, false, mode.Format);
  fill(AntiAliasCaps.WindowedLevels, true, adapter.DesktopDisplayMode.Format);
}

std::uint8_t TCheckSystem::ClampAntiAliasLevel() {
  const auto& row = LevelsOfCurrentState();
  const int level = std::min<int>(AntiAliasCaps.ActiveLevel, 16);
  if (level == 0) return AntiAliasCaps.ActiveLevel;
  // Looks downward from just below the active level and stops at the first supported one: from 8,
  // with 4 and 2 supported, it settles on 4. If none is found the level stays as it was.
  for (int i = level - 1; i >= 1; --i) {
    if (row[static_cast<std::size_t>(i)]) {
      AntiAliasCaps.ActiveLevel = static_cast<std::uint8_t>(i);
      break;
    }
  }
  return AntiAliasCaps.ActiveLevel;
}

void TCheckSystem::FitActiveAntiAliasLevel() {
  const auto& row = LevelsOfCurrentState();
  if (!row[1]) {
    AntiAliasCaps.ActiveLevel = 0;
  } else if (AntiAliasCaps.ActiveLevel >= row.size() || !row[AntiAliasCaps.ActiveLevel]) {
    ClampAntiAliasLevel();
  }
}

void TCheckSystem::ReadMaxTextureSize() {
  const auto width = engine::Engine->Caps.MaxTextureWidth;
  // Limited before the cast, since 65536 would otherwise turn into 0.
  MaxTextureWidth = width > 65535 ? 65535 : static_cast<std::uint16_t>(width);
}

bool TCheckSystem::UpdateCameraAspect() {
  const bool wide = engine::Engine->Fullscreen && DesktopWidth * 3 != DesktopHeight * 4;
  ApplyCameraAspect(wide);
  return wide;
}

void ApplyCameraAspect(bool widescreen) {
  if (engine::Engine == nullptr || engine::Camera == nullptr) return;
  const auto& e = *engine::Engine;
  engine::TCamera& camera = *engine::Camera;
  if (widescreen && e.Fullscreen && DesktopHeight != 0) {
    camera.Aspect = static_cast<float>(DesktopWidth) / static_cast<float>(DesktopHeight);
  } else if (e.ScreenHeight != 0) {
    camera.Aspect = static_cast<float>(e.ScreenWidth) / static_cast<float>(e.ScreenHeight);
  }
  camera.SetProjection(camera.FOV, camera.Aspect, 30, 1700);
}

TStartupResult StartupChecks(const std::filesystem::path& programDir) {
  QuitRequested = 0;
  ProductTitle = "QUENTARA";
  ClosedFromWindow = 0;
  const std::filesystem::path datas = std::filesystem::absolute(programDir / "DATAS");
  std::error_code ec;
  std::filesystem::current_path(datas, ec);
  if (ec) throw platform::FileError("cannot open the data folder: " + ec.message(), datas.string());
  FileKey = engine::kDefaultFileKey;
  versionQuitPosted = false;
  CheckSystem.CheckDirectXVersion();
  SoundDeviceOk = CheckSystem.HasSoundDevice() ? 1 : 0;
  if (SoundDeviceOk == 0) platform::NoteOnStderr("no sound output device: sound and music are off");
  CheckSystem.BuildResolutionList(640, 480, 1600, 1200, 16, 32, 0, true);
  if (!CheckSystem.CheckFileList("FILELIST.TXT")) {
    Box(kTextFilesMissing, platform::MB_ICONERROR | platform::MB_OK);
    platform::EndProgram("data files missing: " + JoinProblems());
  }
  return TStartupResult{versionQuitPosted ? platform::kExitFatalStart : 0};
}

}  // namespace shell
