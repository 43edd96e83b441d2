// The machine definition file Machines\{name}.txt: one value per line at a
// fixed line number (the first line is line 0); lines that are not read may
// hold anything and serve as comments. Reading it fills the definition fields
// of MachineState and the definition values of NudgeState, ReelSpinAnim,
// CameraOrbit, SceneLight and MachineTextureMipLevels; every other field keeps
// its value.
//
// A bad value is a platform::GameError naming the file, the line (counted
// from 1 as an editor shows it) and the value. Reading is all or nothing: on
// an error no field has changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/program_end.h"

namespace game {

inline constexpr std::string_view kMachineFolder = "Machines\\";

// The most a machine holds as credit or jackpot, in cents ($1,000,000.00):
// credit, jackpot, a coin and a win added together stay far inside 32 bits.
// A definition or a machine state beyond it is damaged.
inline constexpr std::int32_t kMoneyLimit = 100'000'000;

// Every machine of the list has been left out: nothing can be played and the
// program ends (the reason is on stderr already).
class NoMachineLeft : public platform::ProgramEnd {
 public:
  using platform::ProgramEnd::ProgramEnd;
};

// Reads a definition already in memory; fileName only names it in errors.
// Returns the machine's name (line 2) in upper case.
std::string ReadMachineDefinition(const platform::TStringList& lines, std::string_view fileName);

// Reads Machines\{fileName} (fileName with its .txt) through the scrambler
// with the program's file key. FileError when it is missing.
std::string LoadMachineDefinition(std::string_view fileName);

// The definition of the selected machine, MachineList[MachineIndex]: the text
// of code 102 of the menu texts. A definition that cannot be read is left out
// for the session (one line on stderr, the entry stays in the list) and the
// next machine that is not left out is read instead, wrapping round: the one
// before it when the selection is a step left from the machine read last,
// else the one after it. MachineIndex then names the machine read.
// NoMachineLeft when none is left.
std::string ReadSelectedMachineDefinition();

}  // namespace game
