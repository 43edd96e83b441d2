#include "game/u_LeaveGame.h"

#include "game/u_MachineAssets.h"
#include "state/u_MachineState.h"

namespace game {

namespace {

constexpr std::size_t kLeverSlot = 8;      // HEBEL
constexpr std::size_t kPlayCoinSlot = 14;  // PLAYCOIN
constexpr std::size_t kFirstHold = 19;     // pick flags 19..24: reel holds
constexpr std::size_t kLastHold = 24;

void PoseAtFrameZero(std::size_t slot) {
  if (auto& model = MachineModels[slot]) model->SetFrame(0);
}

}  // namespace

void PoseLeverAtRest() {
  PoseAtFrameZero(kLeverSlot);
  PoseAtFrameZero(kPlayCoinSlot);
}

void SettleRunningGame() {
  auto& s = MachineState;
  auto& n = NudgeState;
  s.ReelSpinning = {};
  s.PlayState = 0;
  s.PayoutToKeepAmount = 0;
  s.CurrentWin = 0;
  s.TrayCoinCount = 0;
  n.NudgeActive = n.NudgesLeft = n.NudgesShown = 0;
  n.NudgeDirection = {};
  n.NudgeOffset = {};
  n.NudgeTarget = {};
  if (s.IsLeverMachine != 0) {
    s.LeverAngle = 0;
    s.CoinAnimation = 0;
    PoseLeverAtRest();
  }
  for (std::size_t i = kFirstHold; i <= kLastHold; ++i) s.PickFlags[i] = 0;
  s.JackpotHit = 0;
  s.HoldsAllowed = 0;
  s.Credit = s.CreditTarget;
  s.SpecialGamesCurrent = s.SpecialGamesTarget;
  s.SpecialGamesPending = 0;
  s.PayoutRequested = 0;
  s.ReelLamps = {};
  s.RiskPosition = 0;
  s.RiskValue = 0;
}

}  // namespace game
