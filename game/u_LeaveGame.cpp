#include "game/u_LeaveGame.h"

#include <string>

#include "game/u_GameHooks.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "state/u_MachineState.h"
#include "state/u_Variables.h"

namespace game {

namespace {

constexpr std::size_t kLeverSlot = 8;      // HEBEL
constexpr std::size_t kPlayCoinSlot = 14;  // PLAYCOIN
constexpr std::size_t kFirstHold = 19;     // pick flags 19..24: reel holds
constexpr std::size_t kLastHold = 24;

// An empty slot is skipped, since a machine may lack the mesh.
void PoseAtFrameZero(std::size_t slot) {
  if (auto& model = MachineModels[slot]) model->SetFrame(0);
}

bool GameRuns() {
  using namespace shell;
  return GameMode == gmPlay || GameMode == gmLikelihood || GameMode == gmSimulation;
}

void StopMachineSounds() {
  if (shell::SoundEffectsOn == 0) return;
  for (int slot = 8; slot <= shell::LastMachineSound + 8; ++slot) StopSlot(slot);
}

void SaveBeatenHiscore() {
  if (CompetitionNewHiscore == 0 && (MachineState.IsLeverMachine == 0 || NewBestBalance == 0)) return;
  std::string text;
  MainGame.LoadSaveHiscore(false, text);
}

// The running game stops and its files are written or read.
void EndRunningGame(TWayOut way) {
  StopMachineSounds();
  SettleRunningGame();
  switch (StateFileOnLeaving(way)) {
    case TStateFile::Saved: MainGame.LoadSaveMachineState(false); break;
    case TStateFile::ReadBack: MainGame.LoadSaveMachineState(true); break;
    case TStateFile::Untouched: break;
  }
  // The simulation's frame looks for the cheat list itself once it is left.
  if (shell::GameMode != shell::gmSimulation) MainGame.LoadCheatList();
  SaveBeatenHiscore();
  for (std::size_t reel = 0; reel < 3; ++reel) ReelSpinAnim[reel].SwingsLeft = 0;
}

}  // namespace

TStateFile StateFileOnLeaving(TWayOut way) {
  switch (shell::GameMode) {
    case shell::gmSimulation: return way == TWayOut::Close ? TStateFile::Untouched : TStateFile::ReadBack;
    case shell::gmLikelihood:
      if (way == TWayOut::BackLine) return TStateFile::Untouched;
      [[fallthrough]];
    case shell::gmPlay: return CompetitionMode != 0 ? TStateFile::ReadBack : TStateFile::Saved;
    default: return TStateFile::Untouched;
  }
}

void LeaveGame(TWayOut way) {
  if (GameRuns()) EndRunningGame(way);
  shell::GameMode = shell::gmMenu;
  shell::HoveredLine = 0;  // the chooser that follows keeps its machine
  if (way == TWayOut::BackLine) return;
  shell::PreviousPage = shell::CurrentPage;
  shell::ClickedLineFont = 0;
  shell::CurrentPage = shell::mpMachineChooser;
  if (way == TWayOut::Escape) BuildPage(true);
}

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
  // On a disc machine slot 8 holds the money tray, which must not be posed as a lever.
  if (s.IsLeverMachine != 0) {
    s.LeverAngle = 0;
    s.CoinAnimation = 0;
    PoseLeverAtRest();
  }
  for (std::size_t i = kFirstHold; i <= kLastHold; ++i) s.PickFlags[i] = 0;
  s.JackpotHit = 0;
  s.HoldsAllowed = 0;
  // The target is copied into the shown value, so credit still being counted up is kept.
  s.Credit = s.CreditTarget;
  s.SpecialGamesCurrent = s.SpecialGamesTarget;
  s.SpecialGamesPending = 0;
  s.PayoutRequested = 0;
  s.ReelLamps = {};
  s.RiskPosition = 0;
  s.RiskValue = 0;
}

}  // namespace game
