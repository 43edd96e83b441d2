// Any definition the reader accepts rates every stop it can show without a
// crash: a value out of range is a GameError, nothing else.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/random.h"
#include "state/u_Variables.h"

namespace {

void Evaluate(bool apply, std::uint8_t mode) {
  game::TMachineState& m = game::MachineState;
  try {
    m.Credit = m.CreditTarget = 0;
    m.SpecialGamesPending = 0;
    m.PlayState = m.IsLeverMachine ? 40 : 100;
    shell::GameMode = mode;
    game::MainGame.EvaluateSpin(apply);
  } catch (const platform::GameError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game::MachineState = {};
  try {
    game::ReadMachineDefinition(platform::SplitLines(std::span(data, size)), "FUZZ.txt");
  } catch (const platform::GameError&) {
    return 0;
  }
  game::TMachineState& m = game::MachineState;
  platform::LcgRandom random(1);
  platform::SetRandomSource(&random);
  // Up to 1500 stop combinations of the first three reels; the last two stop
  // at positions taken from the first.
  constexpr std::uint8_t kModes[] = {shell::gmPlay, shell::gmLikelihood, shell::gmSimulation};
  for (int n = 0; n < 1500; ++n) {
    int rest = n;
    for (std::size_t r = 0; r < 3; ++r) {
      const int count = m.PositionsPerReel[r] == 0 ? 1 : m.PositionsPerReel[r];
      m.StopPositions[r] = static_cast<std::uint8_t>(rest % count);
      rest /= count;
    }
    m.StopPositions[3] = m.StopPositions[0];
    m.StopPositions[4] = m.StopPositions[2];
    m.SpecialGamesCurrent = static_cast<std::uint16_t>(n % 4);
    Evaluate(n % 2 == 0, kModes[n % 3]);
  }
  platform::SetRandomSource(nullptr);
  return 0;
}
