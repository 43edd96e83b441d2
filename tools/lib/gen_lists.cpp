// The program's list files from the UTF-8 sources in data/Lists, and the list
// of required data files, written once everything else is in place.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "platform/checked.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "tools/lib/datagen.h"

namespace tools {
namespace {

constexpr std::array kListFiles{"LANGS.TXT", "MUSIC.TXT", "MESHES.TXT", "TEXTURES.TXT",
                                "SPLASH.TXT", "CURSOR.TXT", "DEFRESO.TXT"};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw platform::FileError("cannot read", path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a source list as Windows-1252, each line ended by CR LF.
std::string ListText(const std::filesystem::path& path) {
  const platform::TStringList lines = platform::SplitLines(platform::Utf8ToCp1252(ReadText(path)));
  return platform::JoinLines(lines);
}

// The plain lines of a list already written to the data set.
platform::TStringList WrittenList(const BuildContext& ctx, std::string_view gamePath) {
  const auto bytes = ReadText(ctx.DestPath(gamePath));
  const platform::Bytes scrambled(bytes.begin(), bytes.end());
  return platform::SplitLines(engine::ScrambleBytes(gamePath, scrambled, ctx.key, engine::kModeUnscramble));
}

}  // namespace

void BuildLists(const BuildContext& ctx) {
  for (const std::string_view name : kListFiles) {
    ctx.Write(name, ListText(ctx.source / "Lists" / name));
  }
  ctx.Log("lists: languages, tracks, levels, slides, cursor, reference size");
}

platform::TStringList RequiredFiles(const BuildContext& ctx) {
  platform::TStringList files{"GRAPHICS\\DEFAULT.R7G", "FONTS.TXT"};
  for (const std::string& set : WrittenList(ctx, "FONTS.TXT")) {
    if (set.empty()) continue;
    files.push_back("FONTS\\" + set + ".R7P");
    files.push_back("FONTS\\" + set + ".OFS");
  }
  files.push_back("SOUNDS\\X.R7V");
  for (int n = 0; n <= 5; ++n) files.push_back("SOUNDS\\S" + std::to_string(n) + ".R7V");
  const std::size_t tracks = WrittenList(ctx, "MUSIC.TXT").size() / WrittenList(ctx, "LANGS.TXT").size();
  for (std::size_t n = 0; n < tracks; ++n) files.push_back("MUSIC\\" + std::to_string(n) + ".OGG");
  // The machines' reel and glass pictures in both qualities, and the shared pictures
  // and wall that stand in for a machine's own.
  std::vector<std::string> machines;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(ctx.DestPath("Machines"), ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.size() > 4 && name.ends_with(".txt")) machines.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(machines.begin(), machines.end());
  for (const std::string& m : machines) {
    for (const std::string& folder : {"TEXTURES\\" + m + "\\", "TEXTURES\\" + m + ".LOW\\"}) {
      files.push_back(folder + "SCHEIBEN.R7G");
      // The glass: its opaque form when the machine has one, else the page form.
      const bool opaque = std::filesystem::is_regular_file(ctx.DestPath(folder + "GLAS.R7G"));
      if (opaque || std::filesystem::is_regular_file(ctx.DestPath(folder + "GLAS.R7P")))
        files.push_back(folder + (opaque ? "GLAS.R7G" : "GLAS.R7P"));
    }
  }
  for (const char* shared : {"TEXTURES\\RLICHTER.R7G", "TEXTURES\\BACK.R7G", "TEXTURES\\ROOM.R7G", "MESHES\\WAND.R7M"})
    files.emplace_back(shared);
  return files;
}

void BuildFileList(const BuildContext& ctx) {
  const platform::TStringList files = RequiredFiles(ctx);
  std::string missing;
  for (const std::string& f : files) {
    if (!std::filesystem::is_regular_file(ctx.DestPath(f))) missing += " " + f;
  }
  if (!missing.empty()) throw platform::GameError("FILELIST.TXT names files the build did not make:" + missing);
  platform::TStringList lines{std::to_string(files.size())};
  lines.insert(lines.end(), files.begin(), files.end());
  ctx.Write("FILELIST.TXT", platform::JoinLines(lines));
  ctx.Log("file list: " + std::to_string(files.size()) + " required files");
}

}  // namespace tools
