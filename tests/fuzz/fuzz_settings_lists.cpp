// The settings file and the list files over arbitrary bytes. The first byte
// picks the file the rest is stored as; the readers then run on it in a
// scratch data folder. The settings file never ends the program and every
// value it gives stays inside its menu's range; a damaged list file gives
// in-range values or the GameError.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "engine/u_Encrypt.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuSettings.h"
#include "state/u_Variables.h"

namespace {

using namespace shell;

struct File {
  std::string_view name;
  std::string_view base;  // what the scratch folder holds when it is not fuzzed
};
constexpr std::array<File, 10> kFiles{{
    {"FIRSTINT.CFG", ""},
    {"LANGS.TXT", "ENGLISH\r\nDEUTSCH\r\n"},
    {"MUSIC.TXT", "A\r\nB\r\nA\r\nB\r\n"},
    {"MESHES.TXT", "H\r\nL\r\nH\r\nL\r\n"},
    {"TEXTURES.TXT", "H\r\nL\r\nH\r\nL\r\n"},
    {"FONTS.TXT", "ONE\r\nTWO\r\n"},
    {"SPLASH.TXT", "3\r\n2\r\n3\r\nFALSE\r\n"},
    {"CURSOR.TXT", "0\r\n0\r\n$FFFFE0B0\r\n"},
    {"DEFRESO.TXT", "800\r\n600\r\n"},
    {"FILELIST.TXT", "1\r\nLANGS.TXT\r\n"},
}};

void Store(std::string_view name, std::span<const std::uint8_t> plain) {
  if (name == "FIRSTINT.CFG" && plain.empty()) {
    platform::DeleteGameFile(name);
    return;
  }
  // Written plainly: the atomic save's flush to disk would slow every run.
  const auto bytes = engine::ScrambleBytes(name, plain, engine::FileKey, engine::kModeScramble);
  std::ofstream(std::string(name), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// What a fresh process holds before the readers run.
void FreshStart() {
  Language = ObjectDetail = TextureQuality = MusicMode = MusicTrack = MusicVolume = 0;
  SoundEffectsOn = FontIndex = MachineIndex = WidescreenFix = 0;
  Brightness = 0;
  AntiAliasCaps = {};
  DisplaySetup = {};
}

void ReadEverything() {
  FreshStart();
  ResolutionList = {"9908000600", "16080006001", "32102407682"};
  SoundDeviceOk = 1;
  Menu.ChooseStartupMode();
  Check(ResolutionIndex < ResolutionList.size());
  Check(AntiAliasCaps.ActiveLevel <= 16);
  Check(DisplaySetup.ReferenceWidth != 0 && DisplaySetup.ReferenceHeight != 0);
  Menu.ReadListFiles();
  Check(LanguageCount >= 1);
  Menu.LoadCursor();
  Menu.ReadSettings();
  const auto top = [](int count) { return count == 0 ? 0 : count - 1; };
  Check(Language <= top(LanguageCount));
  Check(ObjectDetail <= top(DetailLevelCount));
  Check(TextureQuality <= top(TextureQualityCount));
  Check(FontIndex <= top(FontCount));
  Check(MachineIndex <= top(static_cast<int>(MachineList.size())));
  Check(MusicMode <= MusicTrackCount + 1);
  Check(MusicVolume <= kMaxMusicVolume);
  Check(Brightness >= kMinBrightness && Brightness <= kMaxBrightness);
  Check(SoundEffectsOn <= 1 && WidescreenFix <= 1);
  CheckSystem.CheckFileList("FILELIST.TXT");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-settings-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  std::filesystem::current_path(pattern);
  engine::FileKey = engine::kDefaultFileKey;
  std::filesystem::create_directory("Machines");
  for (const char* m : {"Machines/A.txt", "Machines/B.txt"}) std::fclose(std::fopen(m, "w"));
  for (const File& f : kFiles) Store(f.name, platform::AsBytes(f.base));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const File& file = kFiles[data[0] % kFiles.size()];
  Store(file.name, std::span<const std::uint8_t>(data + 1, size - 1));
  const bool settings = file.name == "FIRSTINT.CFG";
  try {
    ReadEverything();
  } catch (const platform::GameError&) {
    // A damaged list file is an error for the top-level handler; the
    // settings file never is.
    Check(!settings);
  }
  Store(file.name, platform::AsBytes(file.base));
  return 0;
}
