// The sound effects of the data set: the shared menu sounds and, for every
// machine whose definition is in the data sources, its sixteen sounds.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "tools/lib/datagen.h"
#include "tools/lib/synth_sounds.h"
#include "tools/lib/synth_wave.h"

namespace tools {

namespace {

void WriteSound(const BuildContext& ctx, const GeneratedSound& sound) {
  const auto pcm = synth::ToPcm16(sound.samples);
  ctx.Write(sound.gamePath, MakeWaveFile(pcm, 1, kSoundRate));
}

struct MachineSource {
  std::string name;
  MachineFamily family;
};

// The family of a machine, from its definition read by the game's own reader
// (a bad definition stops the build with its file and line).
MachineFamily FamilyOf(const std::filesystem::path& definition) {
  std::ifstream in(definition, std::ios::binary);
  if (!in) throw platform::FileError("cannot open the file", definition.string());
  const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  game::ReadMachineDefinition(platform::SplitLines(bytes), definition.string());
  return game::MachineState.IsLeverMachine != 0 ? MachineFamily::Lever : MachineFamily::Disc;
}

// The machines: the definition files Machines/{name}.txt of the sources.
std::vector<MachineSource> Machines(const BuildContext& ctx) {
  std::vector<std::string> names;
  const auto folder = ctx.source / "Machines";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    const auto name = entry.path().filename().string();
    if (name.size() > 4 && platform::UpperAscii(name.substr(name.size() - 4)) == ".TXT") names.push_back(name);
  }
  platform::SortCaseInsensitive(names);
  std::vector<MachineSource> machines;
  for (const auto& name : names) machines.push_back({name.substr(0, name.size() - 4), FamilyOf(folder / name)});
  return machines;
}

}  // namespace

void BuildSounds(const BuildContext& ctx) {
  for (const auto& sound : SharedSounds()) WriteSound(ctx, sound);
  const auto machines = Machines(ctx);
  for (const auto& machine : machines)
    for (const auto& sound : MachineSounds(machine.name, machine.family)) WriteSound(ctx, sound);
  ctx.Log("sounds: 8 shared, 16 for each of " + std::to_string(machines.size()) + " machines");
}

}  // namespace tools
