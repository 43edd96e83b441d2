// The sound effects of the data set: the shared menu sounds and, for every
// machine whose definition is in the data sources, its sixteen sounds.
#include <algorithm>
#include <filesystem>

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

// The machine names: the definition files Machines/{name}.txt of the sources.
std::vector<std::string> MachineNames(const BuildContext& ctx) {
  std::vector<std::string> names;
  const auto folder = ctx.source / "Machines";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    const auto name = entry.path().filename().string();
    if (name.size() > 4 && platform::UpperAscii(name.substr(name.size() - 4)) == ".TXT")
      names.push_back(name.substr(0, name.size() - 4));
  }
  platform::SortCaseInsensitive(names);
  return names;
}

}  // namespace

void BuildSounds(const BuildContext& ctx) {
  for (const auto& sound : SharedSounds()) WriteSound(ctx, sound);
  const auto machines = MachineNames(ctx);
  for (const auto& machine : machines)
    for (const auto& sound : MachineSounds(machine)) WriteSound(ctx, sound);
  ctx.Log("sounds: 8 shared, 16 for each of " + std::to_string(machines.size()) + " machines");
}

}  // namespace tools
