// The counters that roll the shown credit and special games toward their
// targets. The play states change only CreditTarget and SpecialGamesTarget
// and wait until Credit and SpecialGamesCurrent have caught up; these steps
// are what moves them. The draw passes run one of them per frame and draw
// the digits and the roll they give back.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Lever machine, money mode, LED credit: one step per 80 ms (150 ms while
// paying out, with a coin dropping into the tray per step).
void StepLeverCreditDisplay();

// Disc machine credit drums (10 cents, dollars, ten dollars).
struct TDrumRoll {
  std::array<int, 3> Digit{};        // digits shown, lowest drum first
  std::array<float, 3> Degrees{};    // roll of each drum in this frame
};
TDrumRoll StepCreditDrums();

// Disc machine special-games counters: two drums (units, tens 0..10) or the
// 100-position wheel.
struct TSpecialDrumRoll {
  int Units = 0;
  int Tens = 0;
  std::array<float, 2> Degrees{};
};
TSpecialDrumRoll StepSpecialGamesDrums();
void StepSpecialGamesWheel();

// Disc machine LED digits for credit and special games.
void StepDiscLedDisplays();

// The counter that the machine's displays run each frame: the draw order
// of the scene calls exactly these for the selected machine.
void StepMachineCounters();

}  // namespace game
