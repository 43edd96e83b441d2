// The program-wide values that the screen text, layout and transitions read
// but do not own (frame tick, current page, display scales, layout reference
// size, chosen font set), brought into namespace screen in one place.
#pragma once

#include <cstdint>
#include <string>

#include "state/u_Variables.h"

namespace screen {

using shell::CurrentPage;
using shell::DisplaySetup;
using shell::FontCount;
using shell::FontIndex;
using shell::FontScaleX;
using shell::FontScaleY;
using shell::FrameTick;
using shell::ScaleX;
using shell::ScaleY;
using shell::TDisplaySetup;

// Size of the back buffer in pixels where no engine runs (tests, tools).
inline std::int32_t ScreenWidth = 0;
inline std::int32_t ScreenHeight = 0;

// The screen width the layout uses: the engine's while it exists.
std::int32_t LayoutScreenWidth();

}  // namespace screen
