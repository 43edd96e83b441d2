// The machine definitions: every data/Machines/*.txt goes into the data set as
// Machines\{name}.txt, scrambled, after the game's own reader has accepted it
// (a bad definition stops the build with its file and line).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/u_MachineDef.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "tools/lib/datagen.h"

namespace tools {

namespace {

std::vector<std::filesystem::path> DefinitionFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && platform::MaskMatches("*.txt", name)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return platform::CompareTextAscii(a.filename().string(), b.filename().string()) < 0;
  });
  return files;
}

platform::Bytes ReadSource(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw platform::FileError("cannot open the file", path.string());
  platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw platform::FileError("cannot read the file", path.string());
  return bytes;
}

}  // namespace

void BuildMachines(const BuildContext& ctx) {
  for (const auto& path : DefinitionFiles(ctx.source / "Machines")) {
    const platform::Bytes bytes = ReadSource(path);
    const std::string name = game::ReadMachineDefinition(platform::SplitLines(bytes), path.string());
    ctx.Write(std::string(game::kMachineFolder) + path.filename().string(), bytes);
    ctx.Log("machine " + path.filename().string() + " (" + name + ")");
  }
}

}  // namespace tools
