// The program's menu class: no fields, one instance (Menu). Its members are
// spread over several files by topic; the screen-text members forward to the
// free functions of screen/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

class TMenu {
 public:
  // Screen text (forwards to screen/) and the menu line passes
  // (shell/u_Menu_Lines.cpp).
  void UpdateHover();
  void HandleClicks();

  // Settings file and list files (shell/u_Menu_Settings.cpp).
  void ReadListFiles();
  void InitMenuDefaults();
  void LoadCursor();
  void ReadSettings();
  void LoadSounds();
  void WriteSettings();
  void SaveSettingsOnExit();
  void ChooseStartupMode();

  // Display modes (shell/u_Menu_Video.cpp).
  void ApplyVideoMode(std::string_view ModeString, bool Initial);

  // Background music (shell/u_Menu_Music.cpp).
  void PlayMusicTrack(std::uint8_t Mode);
  void MusicTick();

  // Loading screen (shell/u_Menu_Loading.cpp).
  void LoadingFrame();

  // Menu frame, hotkeys and exit slides (shell/u_Menu_Frames.cpp).
  void ReadKeyEdges();
  void HandleHotkeys();
  void MenuFrame();
  void SkipSlideOnInput();
  void ExitSlideFrame();
};

extern TMenu Menu;

}  // namespace shell
