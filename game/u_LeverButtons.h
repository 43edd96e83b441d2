// The lever machine's hold buttons: a click before the lever is pulled
// toggles a reel's hold while holds are allowed, and under the
// one-reel-stays-unheld rule holding the last free reel withdraws them all.
// The button pass calls this once per frame with what lies under the pointer;
// holds toggle only while a game is in play (GameMode gmPlay).
#pragma once

#include <array>

namespace game {

// picked[i]: the pointer is over hold button i (unplaced buttons keep their
// pick flag and toggle nothing).
void UpdateLeverHoldButtons(const std::array<bool, 5>& picked);

}  // namespace game
