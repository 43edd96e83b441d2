// The simulation of 1000 games: the disc machine plays on its own while the
// page shows the games played and the money won or lost.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/u_GameFrame.h"
#include "game/u_GameHooks.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Simulation.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace game {

// The sign comes from the full amount, because the whole units lose it below one unit: -50 gives
// units 0 and rest 50, hence "-0.50". For -1205 the parts are 12 and 5, and the added zero makes
// "-12.05".
std::string SimulationMoneyText(std::int32_t cents) {
  const std::int64_t c = cents;
  const std::int64_t units = std::llabs(c / 100);
  const std::int64_t rest = std::llabs(c % 100);
  std::string text = c < 0 ? "-" : "";
  text += std::to_string(units) + "." + (rest < 10 ? "0" : "") + std::to_string(rest);
  return text + std::string(rest >= 10 ? 13 : 12, ' ');
}

void TMainGame::RunSimulationFrame() {
  if (DrawTransitionFrame()) return;
  DrawBackgroundAndEndBatch();
  if (SimulationGames < kSimulatedGames) TickPlayStates();
  RenderMachineAndPickRay();
  if (shell::GameMode != shell::gmMenu) {
    screen::MenuLines[3].Text = ByLanguage("GAME NO: ", "SPIEL NR: ") + std::to_string(SimulationGames) + std::string(5, ' ');
    screen::MenuLines[4].Text = ByLanguage("WON MONEY: ", "GEWONNENES GELD: ") + SimulationMoneyText(SimulationMoney);
    DrawLines();
    UpdateHover();
    HandleClicks();
  }
  EndCalculationFrame(GameCursorColour);
  HandleGameInput();
  if (shell::GameMode == shell::gmMenu) LoadCheatList();
}

}  // namespace game
