// What the play states of both machine families share: their state values,
// the bet table, the keys they read, and small helpers for deadlines, input,
// sounds and the reels' stop wobble.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "state/u_MachineState.h"

namespace game {

enum TLeverPlayState : std::uint8_t {
  lsSettle = 0,
  lsReady = 5,
  lsDebit = 6,
  lsLeverPull = 10,
  lsReelStart = 20,
  lsReelStop = 30,
  lsEvaluate = 40,
  lsRiskOffer = 42,
  lsNudgeWait = 43,
  lsNudgeCount = 44,
  lsNudging = 45,
  lsNudgeEvaluate = 46,
  lsRiskEnd = 47,
  lsPay = 48,
  lsPointsCount = 50,
  lsCreditCount = 52,
  lsWinShow = 60,
  lsIdle = 70,
  lsPayout = 100,
  lsRiskWait = 103,
  lsRisk = 105,
};

enum TDiscPlayState : std::uint8_t {
  dsSettle = 0,
  dsReady = 10,
  dsReelStart = 20,
  dsReelStartLast = 21,
  dsDebit = 30,
  dsStopLeftFirst = 40,
  dsRestartWindow = 50,
  dsStopLeft = 55,
  dsWaitRight = 60,
  dsStopRight = 70,
  dsWaitLeftAgain = 74,
  dsStopLeftAgain = 76,
  dsWaitMiddle = 80,
  dsStopMiddle = 90,
  dsEvaluate = 100,
  dsLightRunStart = 101,
  dsLightRun = 102,
  dsLightRunResult = 103,
  dsRisk = 105,
  dsPay = 110,
  dsSettleCounters = 120,
  dsSettleAfterRisk = 125,
  dsAddBonus = 130,
  dsWaitCounters = 140,
  dsRoundEnd = 255,
};

// Scan codes of the keys the play states read.
inline constexpr int kKeyReturn = 28;
inline constexpr int kKeySpace = 57;
inline constexpr int kKeyF1 = 59;  // F1..F5 = 59..63
inline constexpr int kKeyF12 = 88;

// Bets of the bet levels 1..8: money mode in cents, points mode in points.
inline constexpr std::array<std::int32_t, 8> kMoneyBets{10, 25, 50, 100, 200, 300, 400, 500};
inline constexpr std::array<std::int32_t, 8> kPointsBets{5, 10, 25, 50, 100, 500, 1000, 2000};
// The bet of a level in the current mode; 0 for a level outside 1..8.
std::int32_t BetOfLevel(int level, bool moneyMode);

// Disc machine amounts.
inline constexpr std::array<std::int32_t, 5> kDiscCoins{10, 50, 100, 200, 500};

// Sound slots of the machine's sound set (files 0..15 in slots 8..23).
enum TMachineSound : std::int32_t {
  sndReelStop = 8,
  sndSpinLoop = 9,
  sndCoinDrop = 10,
  sndCounterTick = 11,
  sndGameStart = 12,
  sndCoinIn = 13,
  sndWin = 14,
  sndButton = 15,
  sndJackpot = 16,   // lever machine: the jackpot loop
  sndLowCredit = 16, // disc machine: the credit no longer covers a game
  sndReelStart = 17,
  sndRiskBlink = 18,
  sndCollect = 19,
  sndRiskLost = 20,
  sndRunLoop = 21,
  sndLightTick = 22,
  sndRiskWon = 23,
};

// The deadline in StateTimer has passed: the tick's FrameTick lies beyond it.
bool DeadlinePassed(std::int64_t deadline);
std::int64_t Now();
// Seconds since the previous frame (the engine's smoothed timer; 0 without an engine).
float Elapsed();

// Input through the engine's poller; every query is false without one.
void RepollInput();
bool KeyDown(int key);
bool MouseDown(int button);  // 0 left, 1 right
bool LeftOrRightDown();
bool ClickEvent();  // a left or right click event of this frame

// Machine sounds; they play only while sound effects are on.
void PlaySlot(std::int32_t slot);
void PlayLooping(std::int32_t slot);
void StopSlot(std::int32_t slot);
bool SlotPlaying(std::int32_t slot);
// Playback rate in Hz; 0 restores the sound's natural rate, a negative rate is ignored.
void SetSlotFrequency(std::int32_t slot, std::int32_t hz);

// The stop angle of reel i from its stop position.
void SetReelAngleFromStop(int reel);

// Draws a reel's stop wobble from its definition ranges (when it starts).
void PrepareStopWobble(TReelSpinAnim& r);
// Advances a standing reel's wobble by one frame of `elapsed` seconds and
// gives its deflection in degrees; the draw passes call it once per frame.
float AdvanceStopWobble(TReelSpinAnim& r, float elapsed);

// Poses the lever mesh at an animation frame 0..100; the machine assets set
// it once the lever model is loaded (nothing is posed without one).
extern std::function<void(float frame)> PoseLever;

}  // namespace game
