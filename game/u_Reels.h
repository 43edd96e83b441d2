// The steps of the reel and disc passes, one by one, so that the headless
// play frame of the tests runs exactly what a drawn frame runs.
#pragma once

#include <cstdint>

#include "game/u_SceneHelpers.h"

namespace game {

inline constexpr std::size_t kSlotDisc = 7;   // SCHEIBE
inline constexpr std::size_t kSlotReel = 16;  // SPWALZE
inline constexpr std::size_t kReelPickFlag = 25;  // PickFlags[25..29]
// SpinAngle wraps to 0 once its magnitude passes this (radians).
inline constexpr float kSpinAngleWrap = 25000.0f;

// Once a frame, before the reels or discs: the common spin angle moves on by
// SpinSpeed x ElapsedTime; in the likelihood calculation the reel picks of
// the last frame are cleared.
void AdvanceSpinAngle();

// Lever reel k (0..4): its window, and its angle about X (radians), which
// advances a standing reel's stop wobble by one frame.
TTextureWindow LeverReelWindow(int k);
float LeverReelAngle(int k);
// The lever reels drawn: 0, 1, 2, then 3 and 4 as LeverReelCount asks.
int LeverReelsDrawn();

// Disc i (0..2): window and angle about the view axis.
TTextureWindow DiscWindow(int i);
float DiscAngle(int i);

// Visible reel v (0..4) of a disc machine that shows reels: the logical reel
// it shows, whether it is drawn, its window and its angle.
int LogicalReel(int v);
bool DiscMachineReelVisible(int v);
TTextureWindow DiscMachineReelWindow(int v);
float DiscMachineReelAngle(int v);
// The pick record a hit on visible reel v sets.
std::size_t DiscMachineReelPickFlag(int v);
// With DiscLayout 2: the five visible reels' picks folded onto the three
// logical reels.
void FoldReelPicks();

}  // namespace game
