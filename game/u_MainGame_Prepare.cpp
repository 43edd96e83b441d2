// Machine selection, the game camera and the preparation of a new game.
#include <cmath>
#include <ctime>
#include <numbers>
#include <string>

#include "engine/u_camera.h"
#include "game/u_LeaveGame.h"
#include "game/u_MachineDef.h"
#include "game/u_MachineFiles.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/files.h"
#include "platform/random.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace game {

// Sets the starting values of the program, loads the selected machine with its files and preview
// picture, turns the saved camera settings into an eye position, and resets the play state for a
// new game. The camera passes through two stages: ApplyCameraSettings turns the Saved values, kept
// in thousandths, into Orbit values, and PlaceOrbitCamera works out the eye from those. The
// default SavedDistance of 300000 therefore becomes 300, which is also DistanceMax.
void TMainGame::InitDefaults() {
  auto& o = CameraOrbit;
  o.SavedDistance = 300000;
  o.SavedYaw = o.SavedPitch = o.SavedThird = 0;
  o.PitchMax = 17;
  o.PitchMin = -17;
  o.YawMin = -33;
  o.YawMax = 33;
  o.DistanceMax = 300;
  o.DistanceMin = 150;
  MachineState.SpinAngle = 0;
  MachineState.CheatList.clear();
  ProtocolsOn = 0;
  SceneLight.LightDirection = {2.3f, -45.9f, 6.0f};
  SceneLight.DiffuseColour = {1, 1, 1, 0};
  SceneLight.AmbientColour = {0.5f, 0.5f, 0.5f, 0};
}

void TMainGame::LoadSelectedMachine() {
  // An index past the end falls back to the first machine. With an empty list it is still 0, so a
  // reader of the list must check the range again.
  if (shell::MachineIndex >= shell::MachineList.size()) shell::MachineIndex = 0;
  ReadSelectedMachineDefinition();
  LoadMachineAssets(true, true);
  LoadMachineSounds();
}

namespace {

// The picture behind the machine on the game pages, under GRAPHICS\.
std::string MachinePreviewPicture() {
  if (MachineState.NeutralPreview != 0) return "NEUTRAL.R7G";
  if (shell::MachineIndex < shell::MachineList.size()) {
    const std::string& entry = shell::MachineList[shell::MachineIndex];
    // Swaps the last four characters for the picture's ending, so an eleven-character entry keeps
    // its first seven. An entry shorter than four gives just ".R7G" instead of wrapping the
    // unsigned length.
    const std::string name = entry.substr(0, entry.size() >= 4 ? entry.size() - 4 : 0) + ".R7G";
    if (platform::FileExists("GRAPHICS\\" + name)) return name;
  }
  return "000WAL.R7G";
}

}  // namespace

void TMainGame::ShowMachinePreview() {
  if (!screen::Effects) return;
  screen::Effects->Start(MachinePreviewPicture(), screen::PageEffect.Kind, screen::PageEffect.Duration, 0, false);
}

void TMainGame::ApplyCameraSettings() {
  auto& o = CameraOrbit;
  o.OrbitYaw = static_cast<float>(o.SavedYaw) / 1000.0f;
  o.OrbitPitch = static_cast<float>(o.SavedPitch) / 1000.0f;
  o.OrbitThird = static_cast<float>(o.SavedThird) / 1000.0f;
  o.OrbitDistance = static_cast<float>(o.SavedDistance) / 1000.0f;
  if (!engine::Camera) return;
  // LookAt has to be set first, because PlaceOrbitCamera measures the eye from it.
  engine::Camera->LookAt = {0, MachineState.LookAtHeight, 0};
  PlaceOrbitCamera();
}

void TMainGame::PlaceOrbitCamera() {
  if (!engine::Camera) return;
  constexpr double k = std::numbers::pi / 180.0;
  const double y = CameraOrbit.OrbitYaw * k;
  const double p = CameraOrbit.OrbitPitch * k;
  const double d = CameraOrbit.OrbitDistance;
  auto& c = *engine::Camera;
  // Yaw and pitch in degrees place the eye on a sphere around LookAt. At yaw 0, pitch 0 and
  // distance 300 it stands 300 in front on negative z; yaw 33 moves it to about x 163, z -252.
  c.Eye.x = static_cast<float>(c.LookAt.x + std::sin(y) * std::cos(p) * d);
  c.Eye.y = static_cast<float>(c.LookAt.y + std::sin(p) * d);
  c.Eye.z = static_cast<float>(c.LookAt.z - std::cos(y) * std::cos(p) * d);
  c.UpdateView();
}

void TMainGame::StartNewGame() {
  auto& s = MachineState;
  auto& n = NudgeState;
  platform::Randomize();
  ScatterTrayCoins(true);
  s.TrayCoinCount = 0;
  s.PointerOverPlayCoin = s.PointerOverBetText = s.PayoutToKeepAmount = 0;
  n.NudgeActive = n.NudgesLeft = n.NudgesShown = 0;
  n.NudgeDirection = {};
  n.NudgeOffset = {};
  n.NudgeTarget = {};
  // Together with the loop over 19 to 24 below, this clears flags 0 to 24. The reel flags from 25
  // on are left alone here.
  for (std::size_t i = 0; i <= 18; ++i) s.PickFlags[i] = 0;
  s.PointerOverCoinSlot = s.PointerOverCashOut = s.PointerOverPlayCoin = s.PointerOverLever = 0;
  if (s.IsLeverMachine != 0) {
    s.LeverAngle = 0;
    s.CoinAnimation = 0;
    PoseLeverAtRest();
  }
  s.TotalBet = s.CurrentWin = s.TotalWon = s.NetResult = 0;
  s.JackpotHit = 0;
  NewBestBalance = 0;
  s.HoldsAllowed = 0;
  for (std::size_t i = 19; i <= 24; ++i) s.PickFlags[i] = 0;
  s.LightSelected = 255;
  s.LightLamp = 0;
  s.MachineTimers[CreditStepEnd] = s.MachineTimers[CreditNextStep] = 0;
  s.MachineTimers[SpecialStepEnd] = s.MachineTimers[SpecialNextStep] = 0;
  s.CheatLine = 4;
  s.PlayState = 0;
  // The first state's deadline lies one second after the current frame tick.
  s.MachineTimers[StateTimer] = shell::FrameTick + 1000;
  s.ReadyLamp = 0;
  s.PayoutRequested = 0;
  UpdateSpecialGameLamps(true);
  s.ReelLamps = {};
  // The range test comes before the lookup, so MenuLines is not read with a line outside 1 to
  // kLineCount.
  const auto hovered = shell::HoveredLine;
  if (ProtocolsOn != 0 && hovered >= 1 && hovered <= screen::kLineCount &&
      screen::MenuLines[hovered].TargetPage > 49) {
    OpenPlayProtocol(std::time(nullptr));
  }
  for (int k = 0; k < 3; ++k) SetReelAngleFromStop(k);
}

}  // namespace game
