// The counters that roll the shown credit and special games toward their
// targets. The play states change only CreditTarget and SpecialGamesTarget
// and wait until Credit and SpecialGamesCurrent have caught up; these steps
// are what moves them. The draw passes run one of them per frame and draw
// the digits and the roll they give back.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// What a counter can show: credits in cents and special games. A value
// beyond its display is not counted up or down but taken over at once.
inline constexpr std::int32_t kDrumCreditMax = 9990;   // 99.90 on three drums
inline constexpr std::int32_t kLedCreditMax = 9999;    // 99.99 on four LED digits
inline constexpr int kSpecialDrumsMax = 109;           // units drum and the 0..10 tens drum
inline constexpr int kSpecialLedMax = 999;             // three LED digits
inline constexpr int kTrayCoinMax = 255;               // the tray's coin places

// A digit as its strip can show it: 0..top.
int StripDigit(std::int64_t digit, int top = 9);

// Lever machine, money mode, LED credit: one step per 80 ms (150 ms while
// paying out, with a coin dropping into the tray per step, up to the 255
// places of the tray). Gives the five digits of the credit shown: cents,
// 10 cents, dollars, ten and hundred dollars.
std::array<int, 5> StepLeverCreditDisplay();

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

// Disc machine LED digits for credit and special games: the credit digits
// cents, 10 cents, dollars, ten dollars and the special games' units, tens
// and hundreds.
struct TDiscLedDigits {
  std::array<int, 4> Credit{};
  std::array<int, 3> Special{};
};
TDiscLedDigits StepDiscLedDisplays();

// The counter steps of the selected machine's displays in the order of the
// scene, without drawing: the counter passes run the same steps one by one
// (and only these move a counter); this runs them where nothing is drawn.
void StepMachineCounters();

}  // namespace game
