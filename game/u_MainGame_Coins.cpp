// The player's controls that the play states poll: coins, the lever
// machine's bet levels, the action button with its reaction delay, and the
// cash-out of both families.
#include <algorithm>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/checked.h"
#include "platform/random.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace game {

namespace {

// A coin is taken only below the limit, with the credit counted out and the
// coin keys unlocked, and while no payout is asked for.
bool CoinAccepted(std::int32_t limitCents) {
  const auto& s = MachineState;
  // Credit trails CreditTarget after a coin, so the equality makes a held key wait until the last
  // coin is counted before the next one drops.
  return s.Credit < limitCents && s.Credit == s.CreditTarget && s.MachineTimers[CreditNextStep] <= Now() &&
         s.PayoutRequested == 0;
}

// The coin key held (the highest of F1..F5 wins), or 4 for a click on a
// coin slot; 0 for none.
int CoinKey() {
  RepollInput();
  int key = 0;
  for (int k = 1; k <= 5; ++k) {
    if (KeyDown(kKeyF1 + k - 1)) key = k;
  }
  if (ClickEvent() && MachineState.PointerOverCoinSlot != 0) key = 4;
  return key;
}

}  // namespace

void TMainGame::InsertCoinLeverMachine() {
  auto& s = MachineState;
  if (!CoinAccepted(static_cast<std::int32_t>(s.CoinLimit) * 100)) return;
  const int key = CoinKey();
  if (key == 0) return;
  PlaySlot(sndCoinIn);
  const std::int32_t amount = std::min<std::int32_t>(key * s.Bet, 65535);
  s.CreditTarget = platform::CheckedAdd(s.Credit, amount);
  s.CoinAnimation = 1.0f;
  if (s.Bet > s.Credit && s.Bet <= s.CreditTarget) UpdateStatisticsLines();
}

void TMainGame::InsertCoinDiscMachine() {
  auto& s = MachineState;
  if (!CoinAccepted(kDiscCoinLimit)) return;
  const int key = CoinKey();
  if (key == 0) return;
  PlaySlot(sndCoinIn);
  s.CreditTarget = platform::CheckedAdd(s.Credit, kDiscCoins[static_cast<std::size_t>(key - 1)]);
}

void TMainGame::ChangeBet() {
  auto& s = MachineState;
  const auto& mouse = shell::MouseState;
  const float sx = shell::ScaleX;
  s.PointerOverBetText = (mouse.X >= 0 && mouse.X < 131.0f * sx && mouse.Y > 479.0f * sx && mouse.Y < 506.0f * sx) ? 1 : 0;
  auto& line1 = screen::MenuLines[1];
  if (line1.ColourOverride == 0xBBBBFF || line1.ColourOverride == 0xAAAAFF) {
    line1.ColourOverride = s.PointerOverBetText != 0 ? 0xBBBBFF : 0xAAAAFF;
  }
  const bool returnDown = KeyDown(kKeyReturn);
  const bool mouseDown = LeftOrRightDown();
  const bool byReturn = returnDown && ReturnKeyWasDown == 0;
  const bool byMouse =
      mouseDown && MouseButtonWasDown == 0 && (s.PointerOverPlayCoin != 0 || s.PointerOverBetText != 0);
  if (!byReturn && !byMouse) return;

  const bool down = MouseDown(1);
  int level = s.BetLevel;
  auto enabled = [&](int k) { return s.BetLevelEnabled[k] != 0; };
  int found = 0;
  if (down) {
    for (int k = level - 1; k >= 1 && found == 0; --k) {
      if (enabled(k)) found = k;
    }
    // Past the lowest enabled level the search wraps to the top and may reach the current level
    // again. With 2, 5 and 8 enabled, stepping down from 2 gives 8.
    for (int k = 8; k >= 1 && found == 0; --k) {
      if (enabled(k)) found = k;
    }
  } else {
    for (int k = level + 1; k <= 8 && found == 0; ++k) {
      if (enabled(k)) found = k;
    }
    for (int k = 1; k <= 8 && found == 0; ++k) {
      if (enabled(k)) found = k;
    }
  }
  if (found != 0) level = found;
  s.BetLevel = static_cast<std::uint8_t>(level);

  if (s.MoneyMode != 0 && byMouse) PlaySlot(sndButton);
  if (level >= 1 && level <= 8) s.Bet = BetOfLevel(level, s.MoneyMode != 0);
  UpdateStatisticsLines();
  // Both held inputs are marked, not just the one that triggered, so Return and a button held
  // together change the bet once.
  if (returnDown) ReturnKeyWasDown = 1;
  if (mouseDown) MouseButtonWasDown = 1;
}

bool TMainGame::ActionButtonPressed() {
  auto& s = MachineState;
  RepollInput();
  const bool lever = s.IsLeverMachine != 0;
  const bool riskState = s.PlayState == (lever ? std::uint8_t{lsRisk} : std::uint8_t{dsRisk});
  bool press = KeyDown(kKeySpace);
  if (ClickEvent()) {
    if (!lever && s.PlayState == dsLightRun && s.PickFlags[7] != 0) press = true;
    if (riskState) {
      if (s.PickFlags[5] != 0 || s.PickFlags[6] != 0) press = true;
    } else {
      for (std::size_t d = 0; d < 3; ++d) {
        if (s.PickFlags[d] != 0 && s.ReelLamps[d] != 0) press = true;
      }
    }
  }
  bool result = press;
  // The risk and the disc restart window take a press at once; elsewhere it first starts a random
  // delay.
  if (!riskState && !(!lever && s.PlayState == dsRestartWindow)) {
    if (s.ReactionSeconds > 0.0f) {
      // A running delay ignores new presses and reports true on the one poll that brings it to
      // zero or below, so the play states must keep polling.
      s.ReactionSeconds -= Elapsed();
      result = s.ReactionSeconds <= 0.0f;
    } else if (press) {
      const int span = static_cast<int>(s.ReactionMaxMs) - static_cast<int>(s.ReactionMinMs);
      s.ReactionSeconds = static_cast<float>(platform::Random(span) + s.ReactionMinMs) / 1000.0f;
      result = !(s.ReactionSeconds > 0.0f);
    }
  }
  if (result && !riskState) PlaySlot(sndButton);
  return result;
}

void TMainGame::CheckPayoutLeverMachine() {
  auto& s = MachineState;
  if (KeyDown(kKeyF12) || (ClickEvent() && s.PointerOverCashOut != 0)) s.PayoutRequested = 1;
}

void TMainGame::CheckPayoutDiscMachine(bool EmptyNow) {
  auto& s = MachineState;
  auto endCompetition = [&] {
    if (CompetitionMode != 0 && CompetitionRunning != 0) {
      CompetitionRunning = 0;
      // The final money is taken before the code below zeroes CreditTarget; the other order would
      // record 0.
      CompetitionFinalMoney = s.CreditTarget;
    }
  };
  // A standing request takes this branch at every later call, so a click made while EmptyNow was
  // false still ends the competition then.
  if (KeyDown(kKeyF12) || s.PayoutRequested != 0) {
    s.PayoutRequested = 1;
    endCompetition();
    if (EmptyNow) s.CreditTarget = 0;
  } else if (ClickEvent() && s.PointerOverCashOut != 0) {
    s.PayoutRequested = 1;
    if (EmptyNow) {
      endCompetition();
      s.CreditTarget = 0;
    }
  }
}

}  // namespace game
