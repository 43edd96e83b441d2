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
  void ClearLines();
  void ResetHintPanel();
  std::uint32_t LineColour(int Line);
  bool LoadFontSet(std::uint8_t Index);
  std::uint8_t CharToGlyph(char C);
  std::int32_t TextWidth(std::string_view Text, int Font);
  void ParseLineRows(std::string_view Spec);
  void ParseLinePlacement(std::string_view Spec);
  void ParseLineActions(std::string_view Spec);
  void ParseLineWrapList(std::string_view Spec);
  void ParseHintPlacement(std::string_view Spec);
  void DrawLines();
  void DrawHintPanel();
  void DrawFps();
  // Finds the line under the pointer, plays hover and leave sounds, fills the
  // hint panel, moves every glow and publishes HoveredLine.
  void UpdateHover();
  // Acts on a click on the hovered line: click sound, value step, the line's
  // choice and the switch to its target page.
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
