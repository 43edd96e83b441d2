#include "game/u_GameHooks.h"

#include "game/u_MainGame.h"

#include "screen/u_DrawLines.h"
#include "state/u_Variables.h"

namespace game {

TGameHooks DefaultGameHooks() {
  TGameHooks h;
  h.DrawLines = [] { screen::DrawLines(); };
  h.DrawHintPanel = [] { screen::DrawHintPanel(); };
  h.DrawFps = [] { screen::DrawFps(); };
  h.RenderMachine = [] { MainGame.RenderMachine(); };
  return h;
}

// Built during static initialisation. The lambdas reach MainGame when they are called, not here,
// so the order in which the two globals are constructed does not matter.
TGameHooks GameHooks = DefaultGameHooks();

namespace {
template <typename F, typename... A>
void Run(const F& hook, A... args) {
  if (hook) hook(args...);
}
}  // namespace

void BuildPage(bool NewPage) { Run(GameHooks.BuildPage, NewPage); }
void UpdateHover() { Run(GameHooks.UpdateHover); }
void HandleClicks() { Run(GameHooks.HandleClicks); }
void DrawCursor(std::uint32_t Colour) {
  Run(GameHooks.DrawCursor, std::int32_t{shell::MouseState.HotSpotX}, std::int32_t{shell::MouseState.HotSpotY},
      shell::ScaleX, Colour);
}
void DrawLines() { Run(GameHooks.DrawLines); }
void DrawHintPanel() { Run(GameHooks.DrawHintPanel); }
void DrawFps() { Run(GameHooks.DrawFps); }

}  // namespace game
