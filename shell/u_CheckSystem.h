// The checks of the environment that run before and just after the engine
// starts: the graphics layer, the sound output, the offered display modes,
// the data files, the device's multisampling and texture size, and the camera
// aspect that follows from the display mode.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/d3d8.h"

namespace shell {

// Message box texts (Windows-1252, exactly as shown to the player).
inline constexpr std::string_view kTextGraphicsNotFound = "DirectX not found.\r\nPlease Install.\r\n\r\nProgram terminates...   ";
inline constexpr std::string_view kTextGraphicsTooOld =
    "You are using an old\r\nversion of DirectX.\r\n\r\nYou need to update to   \r\nDirectX 8.1.\r\n\r\nProgram terminates...";
inline constexpr std::string_view kTextNoDirect3D = "Error initiating Direct3D.\rPlease check your DirectX Version !";
inline constexpr std::string_view kTextNoHalModes = "Can`t init HAL-modes.\rProgram terminates!";
inline constexpr std::string_view kTextNoResolutions =
    "Error reading resolutions.\r\nPlease reboot your PC\r\nand try again.\r\n\r\nProgram terminates...";
inline constexpr std::string_view kTextFilesMissing = "some files are missing!   \r\nProgram terminates...";
inline constexpr std::string_view kTextNoScreenMode =
    "No valid screen-resolution     \r\nwas found. Are you sure\r\nthat you have a graphic-\r\ncard installed "
    "?????\r\n\r\nProgram terminates...";

// The platform services the checks ask; tests replace them.
struct TCheckServices {
  // The graphics layer's version as major * 10 + minor (21 for OpenGL 2.1), 0 for none.
  std::function<int()> GraphicsLayerVersion;
  // Some sound output device exists.
  std::function<bool()> HasOutputDevice;
  // A graphics object for the mode list; null when it cannot be made. What
  // it needs (a hidden window) lives as long as the object.
  std::function<platform::Direct3DPtr()> MakeDirect3D;
  // Bits per pixel of the desktop.
  std::function<int()> DesktopBits;
};
// The services of the real platform.
TCheckServices PlatformCheckServices();
// Those in use (the platform's unless SetCheckServices installed others).
TCheckServices& CheckServices();
void SetCheckServices(TCheckServices services);

inline constexpr int kRequiredGraphicsVersion = 21;

class TCheckSystem {
 public:
  void CheckDirectXVersion();
  bool HasSoundDevice();
  void BuildResolutionList(int MinWidth, int MinHeight, int MaxWidth, int MaxHeight, int MinBits, int MaxBits,
                           int Ignored, bool Only4x3);
  bool CheckFileList(std::string_view FileName);
  void ReadMultisampleCaps();
  std::uint8_t ClampAntiAliasLevel();
  // Makes the stored ActiveLevel usable in the engine's current window or
  // full-screen state: 0 when that state offers no level, else clamped.
  void FitActiveAntiAliasLevel();
  void ReadMaxTextureSize();
  bool UpdateCameraAspect();
};

extern TCheckSystem CheckSystem;

// The camera's projection for the display mode in effect: the desktop's
// aspect in full screen when widescreen is asked for, else the mode's own;
// the field of view stays, the clip planes are 30 and 1700. Nothing without
// an engine or a camera.
void ApplyCameraAspect(bool widescreen);

// What the start-up checks leave the main program to do.
struct TStartupResult {
  // Non-zero: the process is to end with this status once the frame loop has
  // taken the quit message a version box posted (no frame is drawn).
  int ExitStatus = 0;
};

// The start-up checks of the main program: working directory, file key,
// graphics layer, sound device, display modes and the data file list. A
// fatal finding shows its box and throws platform::ProgramEnd.
TStartupResult StartupChecks(const std::filesystem::path& programDir);

}  // namespace shell
