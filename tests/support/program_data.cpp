#include "tests/support/program_data.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/u_Encrypt.h"
#include "platform/files.h"
#include "tests/support/png_writer.h"
#include "tools/lib/writer3ds.h"

namespace testsupport {

namespace {

// The pictures a machine needs in its texture folder.
constexpr const char* kMachinePictures[] = {"SCHEIBEN.R7G", "GLAS.R7G", "GLAS.R7P", "LICHTER.R7G",
                                            "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"};

void WritePlainPicture(const std::string& gamePath) {
  // All four channels are 160, alpha included, so the picture is a partly transparent grey.
  const std::vector<std::uint8_t> rgba(8 * 8 * 4, 160);
  const auto png = EncodePng(8, 8, rgba);
  std::vector<std::uint8_t> bytes(png.size());
  std::transform(png.begin(), png.end(), bytes.begin(), [](std::byte b) { return static_cast<std::uint8_t>(b); });
  std::filesystem::create_directories(platform::ResolveForWrite(gamePath).parent_path());
  engine::SaveScrambledFile(gamePath, bytes, engine::kDefaultFileKey);
}

// The shared wall behind a machine without a room of its own: one square.
void WritePlainWall(const std::string& gamePath) {
  tools::Scene scene;
  tools::SceneObject wall;
  wall.name = "WAND";
  // A corner and two edge vectors: the wall runs from (-400, -300) to (400, 300) at z = 200.
  wall.mesh = tools::Quad({-400, -300, 200}, {800, 0, 0}, {0, 600, 0});
  scene.objects.push_back(wall);
  std::filesystem::create_directories(platform::ResolveForWrite(gamePath).parent_path());
  engine::SaveScrambledFile(gamePath, tools::Write3DS(scene), engine::kDefaultFileKey);
}

// Runs inside the data folder.
void WriteStandIns(std::vector<std::string>& written) {
  if (!platform::FileExists("MESHES\\WAND.R7M")) {
    WritePlainWall("MESHES\\WAND.R7M");
    written.emplace_back("MESHES\\WAND.R7M");
  }
  for (const std::string& file : platform::ListFiles("Machines\\*.txt")) {
    // Cuts the four characters of ".txt": "COMET.txt" gives the folders TEXTURES\COMET and
    // TEXTURES\COMET.LOW.
    const std::string machine = file.substr(0, file.size() - 4);
    for (const std::string& folder : {"TEXTURES\\" + machine, "TEXTURES\\" + machine + ".LOW"}) {
      // SCHEIBEN.R7G decides for the whole folder: where it exists, no other picture is added. The
      // test per picture below keeps real files in folders that lack it.
      if (platform::FileExists(folder + "\\SCHEIBEN.R7G")) continue;
      for (const char* picture : kMachinePictures) {
        const std::string path = folder + "\\" + picture;
        if (platform::FileExists(path)) continue;
        WritePlainPicture(path);
        written.push_back(path);
      }
    }
  }
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool IsSavedByARun(const std::filesystem::path& relative) {
  const std::string name = Upper(relative.filename().string());
  const std::string folder = Upper(relative.parent_path().string());
  if (folder.empty()) return name == "FIRSTINT.CFG";
  const std::string ext = Upper(relative.extension().string());
  return folder == "MACHINES" && (ext == ".CFG" || ext == ".SHI" || ext == ".HI");
}

void CopyDataFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), from);
    if (it->is_directory()) {
      fs::create_directories(to / relative);
    } else if (it->is_regular_file() && !IsSavedByARun(relative)) {
      fs::copy_file(it->path(), to / relative, fs::copy_options::overwrite_existing);
    }
  }
}

std::filesystem::path BuiltDataSet() { return std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS"; }

std::vector<std::string> CopyDataSet(const std::filesystem::path& programFolder, const std::filesystem::path& from) {
  const std::filesystem::path datas = programFolder / "DATAS";
  CopyDataFolder(from, datas);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(datas);
  std::vector<std::string> written;
  try {
    WriteStandIns(written);
  } catch (...) {
    std::filesystem::current_path(before);
    throw;
  }
  std::filesystem::current_path(before);
  return written;
}

}  // namespace testsupport
