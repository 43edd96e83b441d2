// The files of the settings and list readers, their defaults, and the helpers
// the start-up, the display modes and the tests share with them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace shell {

inline constexpr std::string_view kSettingsFile = "FIRSTINT.CFG";
inline constexpr std::string_view kMachineMask = "Machines\\*.txt";
inline constexpr std::string_view kLangsFile = "LANGS.TXT";
inline constexpr std::string_view kMusicFile = "MUSIC.TXT";
inline constexpr std::string_view kMeshesFile = "MESHES.TXT";
inline constexpr std::string_view kTexturesFile = "TEXTURES.TXT";
inline constexpr std::string_view kFontsFile = "FONTS.TXT";
inline constexpr std::string_view kSplashFile = "SPLASH.TXT";
inline constexpr std::string_view kCursorFile = "CURSOR.TXT";
inline constexpr std::string_view kCursorPictureFile = "GRAPHICS\\CURSOR.R7P";
inline constexpr std::string_view kDefResoFile = "DEFRESO.TXT";
inline constexpr std::string_view kXSoundFile = "SOUNDS\\X.R7V";

inline constexpr std::string_view kDefaultModeString = "1608000600";
inline constexpr std::uint16_t kDefaultReferenceWidth = 800;
inline constexpr std::uint16_t kDefaultReferenceHeight = 600;
inline constexpr std::uint8_t kFirstStartMusicMode = 1;
inline constexpr std::uint8_t kFirstStartVolume = 29;
inline constexpr std::uint8_t kMaxMusicVolume = 49;
inline constexpr std::int8_t kMinBrightness = -10;
inline constexpr std::int8_t kMaxBrightness = 10;

// "SOUNDS\S" + n + ".R7V".
std::string SoundFileName(int n);
// How many of S0, S1, ... exist without a gap.
std::uint8_t CountSoundFiles();
// DEFRESO.TXT into the reference size (800 x 600 when missing or 0).
void ReadDefaultResolution();
// The engine's current mode as the settings file keeps it (the start-up mode
// while no engine exists).
std::string CurrentModeString();
// The 14 lines of the settings file from the current values.
platform::TStringList SettingsLines();
// A ModeString split into its depth (99: a window), width and height;
// GameError for a malformed one.
struct TModeKey {
  std::uint32_t Depth = 0;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
};
TModeKey SplitModeString(std::string_view modeString);
// Where a window of that size starts on the desktop (its left or top edge):
// centred, never negative, so a mode larger than the desktop starts at 0.
std::uint32_t CentredOrigin(std::int64_t desktop, std::int64_t size);

// The choice of the start-up mode from ResolutionList (shell/u_Menu_Video.cpp):
// false when the mode is not offered and the first full-screen mode (or the
// first window) was taken instead.
bool ChooseModeFromList(std::string modeString);

}  // namespace shell
