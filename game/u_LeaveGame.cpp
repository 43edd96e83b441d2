#include "game/u_LeaveGame.h"

#include "game/u_MachineAssets.h"
#include "game/u_MachineState.h"

namespace game {

namespace {
// Model slots of a lever machine's lever and play coin.
constexpr std::size_t kLeverModel = 8;
constexpr std::size_t kPlayCoinModel = 14;

void PoseAtRest(std::size_t slot) {
  if (const auto& model = MachineModels[slot]) model->SetFrame(0);
}
}  // namespace

void ResetRunningGame() {
  auto& s = MachineState;
  auto& n = NudgeState;
  s.ReelSpinning.fill(0);
  s.PlayState = 0;
  s.PayoutToKeepAmount = 0;
  s.CurrentWin = 0;
  s.TrayCoinCount = 0;
  n.NudgeActive = n.NudgesLeft = n.NudgesShown = 0;
  n.NudgeDirection.fill(0);
  n.NudgeOffset.fill(0);
  n.NudgeTarget.fill(0);
  if (s.IsLeverMachine != 0) {
    s.LeverAngle = 0;
    s.CoinAnimation = 0;
    PoseAtRest(kLeverModel);
    PoseAtRest(kPlayCoinModel);
  }
  for (std::size_t hold = 19; hold <= 24; ++hold) s.PickFlags[hold] = 0;
  s.JackpotHit = 0;
  s.HoldsAllowed = 0;
  s.Credit = s.CreditTarget;
  s.SpecialGamesCurrent = s.SpecialGamesTarget;
  s.SpecialGamesPending = 0;
  s.PayoutRequested = 0;
  s.ReelLamps.fill(0);
  s.RiskPosition = 0;
  s.RiskValue = 0;
}

}  // namespace game
