// What the menu pages reach outside the menu lines: the sound of a line, the
// picture transitions of the page backgrounds and a trace of the game
// operations a page build starts. Tests put their own observers here.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "screen/u_Effects.h"

namespace shell {

// Plays sound number n of a line or page (slot n + 1) while SoundEffectsOn
// is set; number 0 plays nothing.
void PlayMenuSound(std::uint8_t number);
// Told the slot of every sound PlayMenuSound plays.
inline std::function<void(std::int32_t slot)> OnMenuSound;

// The transitions of the page backgrounds: the program's one transition
// object (screen::Effects), or one on the engine where there is none.
screen::TEffects& MenuEffects();

// Told the name of every game operation a page build or a choice calls
// ("LoadMachineAssets", "StartNewGame", ...), just before the call.
inline std::function<void(std::string_view call)> OnPageCall;
inline void TracePageCall(std::string_view call) {
  if (OnPageCall) OnPageCall(call);
}

// Seconds of the last frame, 0 without an engine.
float MenuElapsedTime();

}  // namespace shell
