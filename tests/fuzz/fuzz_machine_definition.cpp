// The machine definition reader over arbitrary text: it must end with the
// machine's name or a GameError, never crash, hang or run away with memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/u_MachineDef.h"
#include "game/u_MachineState.h"
#include "platform/checked.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::TStringList lines = platform::SplitLines(std::span<const std::uint8_t>(data, size));
  try {
    game::ReadMachineDefinition(lines, "Machines\\FUZZ.txt");
    // A definition that loads keeps its values inside what the game indexes with.
    const auto& m = game::MachineState;
    for (const std::uint8_t p : m.PositionsPerReel) {
      if (p < 1 || p > 24) __builtin_trap();
    }
    if (m.SeriesLampCount > 12 || m.SpecialLampsInUse > 40 || m.LadderStepCount > 24) __builtin_trap();
    if (game::NudgeState.MaxNudges > 15) __builtin_trap();
  } catch (const platform::GameError&) {
  }
  return 0;
}
