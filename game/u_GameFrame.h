// The steps that the three game frames (free play, likelihood calculation,
// simulation) share.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// Lighting on and a sprite batch; while a picture transition runs, draws it
// (a text fade over the machine, or a picture change) and the cursor, and
// gives true: the frame ends there and its click events stay set.
bool DrawTransitionFrame();
// No transition: the background picture over the full screen unless the
// machine brings its wall; ends the batch.
void DrawBackgroundAndEndBatch();
void BeginSpriteBatch();
void EndSpriteBatch();
// One tick of the machine's play states.
void TickPlayStates();
// The machine, then the pick ray through the pointer for the next frame.
void RenderMachineAndPickRay();
// The frame counter when shown, then this frame's clicks are consumed (the
// middle click stays).
void EndGameFrame();
// The end of the likelihood and simulation frames: in a sprite batch the
// lines while the machine stands ready without money, the hint panel when
// shown and the cursor in the given colour; then EndGameFrame.
void EndCalculationFrame(std::uint32_t cursorColour);

// The text of a line: English for language 0, German otherwise.
const char* ByLanguage(const char* english, const char* german);
// The text padded with blanks to n characters.
std::string PadTo(std::string text, std::size_t n);

}  // namespace game
