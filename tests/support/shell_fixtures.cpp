#include "tests/support/shell_fixtures.h"

#include "tests/support/machine_fixtures.h"
#include "tests/support/program_state.h"

#include <filesystem>
#include <fstream>

#include "engine/u_Encrypt.h"
#include "engine/u_music.h"
#include "platform/recording_device.h"
#include "shell/u_MenuSettings.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"

namespace testsupport {

void ResetShellState() {
  ResetShellVariables();
  engine::FileKey = engine::kDefaultFileKey;
  engine::MusicEngine.reset();
  shell::DesktopWidth = 1280;
  shell::DesktopHeight = 1024;
  shell::DesktopDepth = 32;
}

void WriteScrambled(std::string_view gamePath, std::string_view text) {
  engine::SaveScrambledFile(gamePath, platform::AsBytes(text));
}

void WriteList(std::string_view gamePath, const platform::TStringList& lines) {
  WriteScrambled(gamePath, platform::JoinLines(lines));
}

void WriteList(std::string_view gamePath, std::initializer_list<std::string_view> lines) {
  // Building the TStringList by name selects the other overload; passing the initializer list on
  // would make this function call itself.
  WriteList(gamePath, platform::TStringList(lines.begin(), lines.end()));
}

platform::TStringList ReadList(std::string_view gamePath) {
  return platform::SplitLines(engine::LoadScrambledFile(gamePath));
}

void Touch(std::string_view gamePath) {
  const auto path = platform::ResolveForWrite(gamePath);
  // A bare file name has no parent path, and there is then no folder to make.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // The temporary stream opens and closes within this statement. Opening for output also empties a
  // file that already exists.
  std::ofstream(path, std::ios::binary);
}

void WriteMenuData() {
  WriteList("LANGS.TXT", {"ENGLISH", "DEUTSCH"});
  // This list and the two below hold two entries per language, one language after the other in the
  // order of LANGS.TXT.
  WriteList("MUSIC.TXT", {"LOUNGE", "NEON", "LOUNGE", "NEON"});
  WriteList("MESHES.TXT", {"LOW", "HIGH", "NIEDRIG", "HOCH"});
  WriteList("TEXTURES.TXT", {"LOW", "HIGH", "NIEDRIG", "HOCH"});
  WriteScrambled("Machines\\COMET.txt", MachineFixtureText("DISCTEST.txt"));
  // Must name the definition file written just above, since index 0 selects it.
  shell::MachineList = {"COMET.txt"};
  shell::MachineIndex = 0;
}

// The file is empty, which is enough to be found in a listing but gives a definition reader
// nothing to read.
ShellDataDir::ShellDataDir() { Touch("Machines\\CROWN.txt"); }

shell::TCheckServices PassingChecks() {
  shell::TCheckServices c;
  c.GraphicsLayerVersion = [] { return shell::kRequiredGraphicsVersion; };
  c.HasOutputDevice = [] { return true; };
  c.MakeDirect3D = [] {
    return platform::Direct3DPtr(
        std::make_shared<platform::RecordingDirect3D>(std::vector<platform::FakeAdapter>{platform::FakeAdapter{}}));
  };
  c.DesktopBits = [] { return 32; };
  return c;
}

}  // namespace testsupport
