// Shipped machines loaded for play tests, and searches for stops that give a
// wanted result.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "game/u_SpinEvaluation.h"
#include "platform/files.h"

namespace testsupport {

inline platform::TStringList ShippedMachine(std::string_view file) {
  const auto path = std::filesystem::path(SLOT_SOURCE_DIR) / "data" / "Machines" / std::string(file);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing machine " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return platform::SplitLines(text.str());
}

// Stop wobbles without random draws: no swings, no amplitude, a fixed sign.
inline void CalmWobble() {
  for (auto& r : game::ReelSpinAnim) {
    r.SwingsMin = r.SwingsMax = 0;
    r.AmplitudeMin = r.AmplitudeMax = 0;
    r.FrequencyMin = r.FrequencyMax = 0;
    r.DampingMin = r.DampingMax = 100;
    r.SignSetting = 1;
    r.SwingsLeft = 0;
  }
}

// The first stops (reels 0..2) whose first line win satisfies want; the
// machine state is left as it was.
inline std::array<int, 3> FindStops(const std::function<bool(const game::TLineWins&)>& want) {
  auto& s = game::MachineState;
  const auto saved = s.StopPositions;
  for (int a = 0; a < s.PositionsPerReel[0]; ++a) {
    for (int b = 0; b < s.PositionsPerReel[1]; ++b) {
      for (int c = 0; c < s.PositionsPerReel[2]; ++c) {
        s.StopPositions[0] = static_cast<std::uint8_t>(a);
        s.StopPositions[1] = static_cast<std::uint8_t>(b);
        s.StopPositions[2] = static_cast<std::uint8_t>(c);
        const auto wins = game::RateLines(s, game::ReadSpinSymbols(s));
        if (want(wins)) {
          s.StopPositions = saved;
          return {a, b, c};
        }
      }
    }
  }
  s.StopPositions = saved;
  throw std::runtime_error("no stops give the wanted win");
}

// The first disc stops whose evaluation in the disc's evaluation state
// satisfies want(win, state after it); the machine state is left as it was.
inline std::array<int, 3> FindDiscStops(const std::function<bool(int win, const game::TMachineState&)>& want,
                                        bool apply = true) {
  auto& s = game::MachineState;
  const game::TMachineState saved = s;
  const auto points = game::CompetitionPoints;
  const auto money = game::SimulationMoney;
  auto restore = [&] {
    s = saved;
    game::CompetitionPoints = points;
    game::SimulationMoney = money;
  };
  for (int a = 0; a < s.PositionsPerReel[0]; ++a) {
    for (int b = 0; b < s.PositionsPerReel[1]; ++b) {
      for (int c = 0; c < s.PositionsPerReel[2]; ++c) {
        s = saved;
        s.StopPositions[0] = static_cast<std::uint8_t>(a);
        s.StopPositions[1] = static_cast<std::uint8_t>(b);
        s.StopPositions[2] = static_cast<std::uint8_t>(c);
        s.PlayState = 100;  // the disc's evaluation state
        const int win = game::MainGame.EvaluateSpin(apply);
        if (want(win, s)) {
          restore();
          return {a, b, c};
        }
      }
    }
  }
  restore();
  throw std::runtime_error("no disc stops give the wanted result");
}

}  // namespace testsupport
