// The display mode: the choice at start-up from the saved mode and the
// offered list, and its application to the running engine.
#include <algorithm>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "platform/checked.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/program_end.h"
#include "screen/u_FontSet.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuSettings.h"
#include "state/u_Variables.h"

namespace shell {

// Turns mode strings into start-up settings and, later, into changes of the running engine. A
// string holds two digits of depth, four of width and four of height, so "3208000600" means 32,
// 800 and 600; depth 99 stands for a window at the desktop's depth. ChooseModeFromList matches the
// saved string against ResolutionList or picks a fallback, then fills DisplaySetup. ApplyVideoMode
// needs an existing engine and changes its mode only when something differs. Both parse through
// SplitModeString, which throws on a short or malformed string.
TModeKey SplitModeString(std::string_view modeString) {
  const auto field = [&](std::size_t at, std::size_t n) {
    const auto v = modeString.size() >= at + n ? platform::ParseInteger(modeString.substr(at, n)) : std::nullopt;
    // A negative number is refused before the cast, which would turn it into a huge unsigned
    // value.
    if (!v || *v < 0) throw platform::GameError("bad display mode '" + std::string(modeString) + "'");
    return static_cast<std::uint32_t>(*v);
  };
  return TModeKey{field(0, 2), field(2, 4), field(6, 4)};
}

bool ChooseModeFromList(std::string modeString) {
  const auto& list = ResolutionList;
  const auto key = std::string_view(modeString).substr(0, 10);
  std::ptrdiff_t chosen = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (modeString.size() >= 10 && std::string_view(list[i]).substr(0, 10) == key) {
      chosen = static_cast<std::ptrdiff_t>(i);
    }
  }
  const bool offered = chosen >= 0;
  if (!offered) {
    const auto isWindow = [](const std::string& e) { return e.rfind("99", 0) == 0; };
    auto it = std::find_if_not(list.begin(), list.end(), isWindow);
    if (it == list.end()) it = std::find_if(list.begin(), list.end(), isWindow);
    if (it == list.end()) {
      platform::ShowMessageBox(kTextNoScreenMode, ProductTitle, platform::MB_ICONERROR | platform::MB_OK);
      platform::EndProgram("no valid screen resolution was found");
    }
    chosen = it - list.begin();
    modeString = *it;
  }
  ResolutionIndex = platform::CheckedNarrow<std::uint16_t>(chosen, "resolution index");
  const TModeKey mode = SplitModeString(modeString);
  if (mode.Depth == 99) {
    DisplaySetup.StartupFullscreen = 0;
    DisplaySetup.StartupDepth = static_cast<std::uint8_t>(DesktopDepth);
  } else {
    DisplaySetup.StartupFullscreen = 1;
    DisplaySetup.StartupDepth = static_cast<std::uint8_t>(mode.Depth);
  }
  DisplaySetup.StartupWidth = platform::CheckedNarrow<std::uint16_t>(mode.Width, "start-up width");
  DisplaySetup.StartupHeight = platform::CheckedNarrow<std::uint16_t>(mode.Height, "start-up height");
  return offered;
}

std::uint32_t CentredOrigin(std::int64_t desktop, std::int64_t size) {
  return static_cast<std::uint32_t>(std::max<std::int64_t>(0, (desktop - size) / 2));
}

namespace {

void ApplyAntiAliasToDevice() {
  auto& device = engine::Engine->GraphicSystem.Device();
  // Levels 0 and 1 both mean no multisampling. Direct3D 9 accepts multisampling only with the
  // discard swap effect, so the two fields change together. They are set before ChangeDisplayMode
  // is called.
  if (AntiAliasCaps.ActiveLevel > 1) {
    device.MultiSampleType = static_cast<platform::D3DMULTISAMPLE_TYPE>(AntiAliasCaps.ActiveLevel);
    device.WantedSwapEffect = platform::D3DSWAPEFFECT_DISCARD;
  } else {
    device.MultiSampleType = platform::D3DMULTISAMPLE_NONE;
    device.WantedSwapEffect = platform::D3DSWAPEFFECT_COPY;
  }
}

void StopSoundsForModeChange() {
  if (engine::MusicEngine == nullptr) return;
  engine::MusicEngine->StopMusic(1);
  for (int s = 1; s <= LastMachineSound + 8; ++s) engine::MusicEngine->StopSound(s);
}

void UpdateScales() {
  const auto& e = *engine::Engine;
  ScaleX = static_cast<float>(e.ScreenWidth) / static_cast<float>(DisplaySetup.ReferenceWidth);
  ScaleY = static_cast<float>(e.ScreenHeight) / static_cast<float>(DisplaySetup.ReferenceHeight);
  // A screen 1600 wide with a reference width of 800 gives ScaleX 2; a FontPercent of 50 then
  // gives FontScaleX 1.
  FontScaleX = static_cast<float>(screen::FontPercent) * ScaleX / 100.0f;
  FontScaleY = static_cast<float>(screen::FontPercent) * ScaleY / 100.0f;
}

}  // namespace

void TMenu::ApplyVideoMode(std::string_view ModeString, bool Initial) {
  auto& e = *engine::Engine;
  bool forced = false;
  if (Initial || AntiAliasCaps.ChosenLevel != AntiAliasCaps.ActiveLevel) {
    if (!Initial) AntiAliasCaps.ActiveLevel = AntiAliasCaps.ChosenLevel;
    ApplyAntiAliasToDevice();
    if (Initial) {
      e.ChangeDisplayMode(e.ScreenWidth, e.ScreenHeight, e.Fullscreen ? e.BitDepth : DesktopDepth, e.Fullscreen);
      WidescreenFix = CheckSystem.UpdateCameraAspect() ? 1 : 0;
      return;
    }
    forced = true;
  }
  const TModeKey mode = SplitModeString(ModeString);
  if (!forced && mode.Width == e.ScreenWidth && mode.Height == e.ScreenHeight) {
    if (!e.Fullscreen && mode.Depth == 99) return;
    if (e.Fullscreen && mode.Depth == e.BitDepth) return;
  }
  StopSoundsForModeChange();
  e.WindowLeft = CentredOrigin(DesktopWidth, mode.Width);
  e.WindowTop = CentredOrigin(DesktopHeight, mode.Height);
  // A mode the device refuses leaves the engine as it was; the scales follow
  // whatever mode is in effect afterwards.
  if (mode.Depth == 99) {
    e.ChangeDisplayMode(mode.Width, mode.Height, DesktopDepth, false);
  } else {
    e.ChangeDisplayMode(mode.Width, mode.Height, mode.Depth, true);
  }
  UpdateScales();
  WidescreenFix = CheckSystem.UpdateCameraAspect() ? 1 : 0;
}

}  // namespace shell
