// The shell operations that the game frames call: the page build, the hover
// and click passes over the page's lines, and the drawn cursor. The game sits
// below the shell, so the shell sets these once at start-up; a hook that is
// not set does nothing. The line, hint and frame-counter drawing default to
// the screen text's own and are replaced only by tests that record them.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

struct TGameHooks {
  std::function<void(bool NewPage)> BuildPage;
  std::function<void()> UpdateHover;
  std::function<void()> HandleClicks;
  // The cursor at the pointer with its hot spot, scale and colour.
  std::function<void(std::int32_t HotSpotX, std::int32_t HotSpotY, float Scale, std::uint32_t Colour)> DrawCursor;
  std::function<void()> DrawLines;
  std::function<void()> DrawHintPanel;
  std::function<void()> DrawFps;
  // The machine scene; tests that script the pick records replace it.
  std::function<void()> RenderMachine;
};

// The hooks as the program starts: the drawing of the screen text, no shell.
TGameHooks DefaultGameHooks();

extern TGameHooks GameHooks;

// Each runs its hook when one is set.
void BuildPage(bool NewPage);
void UpdateHover();
void HandleClicks();
void DrawCursor(std::uint32_t Colour);  // at MouseState's hot spot, scaled by ScaleX
void DrawLines();
void DrawHintPanel();
void DrawFps();

}  // namespace game
