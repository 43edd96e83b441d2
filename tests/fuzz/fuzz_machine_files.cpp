// The readers of the per-machine files over arbitrary bytes. The first byte
// picks the file: 0 machine state, 1 best balance, 2 competition hiscore,
// 3 cheat list (its game lines are then taken as stops until they run out).
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/u_MachineFiles.h"
#include "state/u_MachineState.h"
#include "platform/checked.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t kind = data[0] % 4;
  platform::TStringList lines = platform::SplitLines(std::span<const std::uint8_t>(data + 1, size - 1));
  try {
    switch (kind) {
      case 0: game::ReadMachineStateLines(lines, "MACHINES\\FUZZ.CFG"); break;
      case 1: game::ReadHiscoreLines(lines, "MACHINES\\FUZZ.SHI", true); break;
      case 2: game::ReadHiscoreLines(lines, "MACHINES\\FUZZ.HI", false); break;
      default: {
        game::ReadCheatLines(lines, "MACHINES\\FUZZ.cht");
        auto& m = game::MachineState;
        m.PositionsPerReel = {static_cast<std::uint8_t>(1 + size % 24), 24, 18, 24, 24};
        m.CheatList = std::move(lines);
        m.CheatActive = 1;
        m.CheatLine = 4;
        for (std::size_t i = 0; i < m.CheatList.size() + 2; ++i) {
          if (const auto stops = game::TakeCheatStops()) {
            for (std::size_t reel = 0; reel < 3; ++reel) {
              if ((*stops)[reel] >= m.PositionsPerReel[reel]) __builtin_trap();
            }
          }
        }
        break;
      }
    }
  } catch (const platform::GameError&) {
  }
  return 0;
}
