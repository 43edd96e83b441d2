#include "game/u_LeverButtons.h"

#include <algorithm>
#include <cmath>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "state/u_Variables.h"

namespace game {

void UpdateLeverHoldButtons(const std::array<bool, 5>& picked) {
  auto& s = MachineState;
  const int count = std::min<int>(s.HoldButtonCount, 5);
  constexpr std::size_t kHold = 19;
  // Only a game in play takes clicks: behind the machine chooser the pick
  // ray stands where the game left it.
  const bool clicksCount = shell::GameMode == shell::gmPlay;
  for (int i = 0; i < count; ++i) {
    const auto b = static_cast<std::size_t>(i);
    // A button at 0, 0 is not placed.
    if (!(std::fabs(s.ButtonX[b]) > 0.01f || std::fabs(s.ButtonY[b]) > 0.01f)) continue;
    s.PickFlags[b] = 0;
    if (!picked[b]) continue;
    s.PickFlags[b] = 1;
    // MouseButtonWasDown limits this to the frame of the press; a button kept down would otherwise
    // toggle the hold again and again.
    if (clicksCount && MouseButtonWasDown == 0 && s.PlayState < lsLeverPull && s.HoldsAllowed != 0 && LeftOrRightDown()) {
      s.PickFlags[kHold + b] = s.PickFlags[kHold + b] != 0 ? 0 : 1;
      PlaySlot(sndButton);
    }
  }
  // Checked after the loop, when this frame's toggles are in.
  if (s.OneReelStaysUnheld != 0 && count > 0) {
    bool all = true;
    for (int i = 0; i < count; ++i) all = all && s.PickFlags[kHold + static_cast<std::size_t>(i)] != 0;
    if (all) {
      for (int i = 0; i < count; ++i) s.PickFlags[kHold + static_cast<std::size_t>(i)] = 0;
    }
  }
}

}  // namespace game
