// The settings file FIRSTINT.CFG and the list files that describe the data.
// A damaged settings file never ends the program: a missing or unreadable
// value takes its first-start value and every value is kept inside the range
// its menu offers. The list files are data we ship; a malformed number there
// is an error for the top-level handler.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "engine/u_texture.h"
#include "platform/checked.h"
#include "platform/line_numbers.h"
#include "platform/numbers.h"
#include "platform/program_end.h"
#include "platform/random.h"
#include "screen/u_MenuLines.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuSettings.h"
#include "shell/u_Program.h"
#include "state/u_SaveList.h"
#include "state/u_Variables.h"

namespace shell {

namespace {

using platform::TStringList;

platform::TStringList LoadList(std::string_view fileName) {
  TStringList list;
  engine::Encryptor.LoadList(fileName, engine::kModeUnscramble, list, FileKey, false, true);
  return list;
}

// Lines of a list, an empty last line not counted.
std::uint8_t CountEntries(const TStringList& list, std::string_view fileName) {
  std::size_t n = list.size();
  if (n > 0 && list.back().empty()) --n;
  return platform::CheckedNarrow<std::uint8_t>(n, std::string(fileName) + " line count");
}

// A list file's entry count, or the fallback when the file is missing.
std::uint8_t CountListFile(std::string_view fileName, std::uint8_t missing) {
  if (!platform::FileExists(fileName)) return missing;
  return CountEntries(LoadList(fileName), fileName);
}

// A strict integer of a list file: malformed or out of range is an error.
std::int64_t StrictValue(const TStringList& list, std::size_t line, std::string_view fileName, std::int64_t lo,
                         std::int64_t hi, bool hex = false) {
  return hex ? platform::IntegerOrHexOnLine(list, line, fileName, lo, hi)
             : platform::IntegerOnLine(list, line, fileName, lo, hi);
}

// A number of a list file that takes a fallback when it is no number; the
// range still holds.
std::int64_t LenientValue(const TStringList& list, std::size_t line, std::string_view fileName, std::int64_t lo,
                          std::int64_t hi, std::int64_t notANumber) {
  return platform::IntegerOrNoneOnLine(list, line, fileName, lo, hi).value_or(notANumber);
}

void ReadSplashList() {
  ExitSlideCount = 0;
  if (!platform::FileExists(kSplashFile)) return;
  const TStringList list = LoadList(kSplashFile);
  if (list.size() < 4) throw platform::GameError("four lines expected", std::string(kSplashFile));
  ExitSlideCount = static_cast<std::uint8_t>(LenientValue(list, 0, kSplashFile, 0, 255, 0));
  SlideSeconds = static_cast<std::uint8_t>(LenientValue(list, 1, kSplashFile, 0, 255, 5));
  LastSlideSeconds = static_cast<std::uint8_t>(LenientValue(list, 2, kSplashFile, 0, 255, 5));
  HoldLastSlide = platform::UpperAscii(list[3]) == "TRUE" ? 1 : 0;
}

// A repair of the settings file on stderr: the line (counted from 1), what
// was wrong and what was done.
void NoteSettingsRepair(std::size_t line, std::string_view what) {
  platform::NoteOnStderr(std::string(kSettingsFile) + ", line " + std::to_string(line + 1) + ": " +
                         std::string(what));
}

// The settings file's value on a line: the first-start value when the line is
// missing or no number, clamped to lo..hi. Notes each repair on stderr.
class SettingsReader {
 public:
  explicit SettingsReader(TStringList lines) : lines_(std::move(lines)) {}

  // The number on a line; nothing (and a note) when it is missing or no number.
  std::optional<std::int64_t> Number(std::size_t line, std::int64_t fallback) const {
    const std::string firstStart = ", first-start value " + std::to_string(fallback) + " used";
    if (line >= lines_.size()) {
      NoteSettingsRepair(line, "missing" + firstStart);
      return std::nullopt;
    }
    const auto value = platform::ParseInteger(lines_[line]);
    if (!value) NoteSettingsRepair(line, "not a number: " + platform::QuoteValue(lines_[line]) + firstStart);
    return value;
  }
  std::int64_t Value(std::size_t line, std::int64_t lo, std::int64_t hi, std::int64_t fallback) const {
    const auto value = Number(line, fallback);
    if (!value) return fallback;
    if (*value < lo || *value > hi) {
      const std::int64_t clamped = std::clamp(*value, lo, hi);
      NoteSettingsRepair(line, std::to_string(*value) + " is outside " + std::to_string(lo) + ".." +
                                   std::to_string(hi) + ", clamped to " + std::to_string(clamped));
      return clamped;
    }
    return *value;
  }
  bool Has(std::size_t line) const { return line < lines_.size(); }
  const std::string& Line(std::size_t line) const { return lines_.at(line); }

 private:
  TStringList lines_;
};

// The highest value of a setting chosen among count levels (0 when there are
// none), never above what a byte holds.
std::int64_t TopOf(std::size_t count) {
  return count == 0 ? 0 : static_cast<std::int64_t>(std::min<std::size_t>(count - 1, 255));
}

// "-1" or any non-zero number and "True" set the flag; anything else clears it.
std::uint8_t ParseWidescreen(const std::string& text) {
  const std::string upper = platform::UpperAscii(platform::TrimBlanks(text));
  if (upper == "TRUE") return 1;
  const auto v = platform::ParseInteger(text);
  return v && *v != 0 ? 1 : 0;
}

std::string LastChars(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

// The start-up mode as a note names it.
std::string ModeDescription() {
  const std::string size = std::to_string(DisplaySetup.StartupWidth) + " x " + std::to_string(DisplaySetup.StartupHeight);
  if (DisplaySetup.StartupFullscreen == 0) return "a window of " + size;
  return size + " full screen at " + std::to_string(DisplaySetup.StartupDepth) + " bits";
}

}  // namespace

void ReadDefaultResolution() {
  DisplaySetup.ReferenceWidth = kDefaultReferenceWidth;
  DisplaySetup.ReferenceHeight = kDefaultReferenceHeight;
  if (!platform::FileExists(kDefResoFile)) return;
  const TStringList list = LoadList(kDefResoFile);
  const auto w = StrictValue(list, 0, kDefResoFile, 0, 65535);
  const auto h = StrictValue(list, 1, kDefResoFile, 0, 65535);
  // The layout divides by the reference size: a 0 keeps the default.
  if (w == 0 || h == 0) {
    platform::NoteOnStderr(std::string(kDefResoFile) + ": a size of 0, 800 x 600 used");
    return;
  }
  DisplaySetup.ReferenceWidth = static_cast<std::uint16_t>(w);
  DisplaySetup.ReferenceHeight = static_cast<std::uint16_t>(h);
}

std::uint8_t CountSoundFiles() {
  int n = 0;
  while (n < 255 && platform::FileExists(SoundFileName(n))) ++n;
  return static_cast<std::uint8_t>(n);
}

std::string SoundFileName(int n) { return "SOUNDS\\S" + std::to_string(n) + ".R7V"; }

std::string CurrentModeString() {
  std::uint32_t bits = DisplaySetup.StartupFullscreen ? DisplaySetup.StartupDepth : 99;
  std::uint32_t width = DisplaySetup.StartupWidth;
  std::uint32_t height = DisplaySetup.StartupHeight;
  if (engine::Engine != nullptr) {
    bits = engine::Engine->Fullscreen ? engine::Engine->BitDepth : 99;
    width = engine::Engine->ScreenWidth;
    height = engine::Engine->ScreenHeight;
  }
  return LastChars("0" + std::to_string(bits), 2) + LastChars("000" + std::to_string(width), 4) +
         LastChars("000" + std::to_string(height), 4);
}

void TMenu::ReadListFiles() {
  MachineList = platform::ListFiles(kMachineMask);
  if (MachineList.empty()) platform::EndProgram("no machine definitions found in Machines");
  LeftOutMachines.clear();
  MachineReadLast.clear();
  MachineIndex = 0;

  LanguageCount = CountListFile(kLangsFile, 1);
  if (LanguageCount == 0) LanguageCount = 1;
  // The language came from the settings file or the command line before the
  // languages were known: one the list does not hold gives the first start's.
  if (Language >= LanguageCount) {
    platform::NoteOnStderr("language " + std::to_string(Language) + " is not among the " +
                           std::to_string(LanguageCount) + " of " + std::string(kLangsFile) +
                           ", first-start language 0 used");
    Language = 0;
  }
  MusicTrackCount = static_cast<std::uint8_t>(CountListFile(kMusicFile, 0) / LanguageCount);
  DetailLevelCount = static_cast<std::uint8_t>(CountListFile(kMeshesFile, 0) / LanguageCount);
  TextureQualityCount = static_cast<std::uint8_t>(CountListFile(kTexturesFile, 0) / LanguageCount);
  FontCount = CountListFile(kFontsFile, 1);

  ReadSplashList();
}

void TMenu::InitMenuDefaults() {
  platform::Randomize();
  // A sound engine that could not open its device counts as no device.
  if (SoundDeviceOk != 0 && (engine::MusicEngine == nullptr || !engine::MusicEngine->DeviceOpen())) {
    platform::NoteOnStderr("the sound output could not be opened; sound and music are off");
    SoundDeviceOk = 0;
    MusicMode = 0;
  }
  SoundEffectsOn = SoundDeviceOk != 0 ? 1 : 0;
  screen::SetDefaultLineStyles();
  screen::HintPanel.HintStyle = 0;
  ShowHints = 1;
}

void TMenu::LoadCursor() {
  if (platform::FileExists(kCursorPictureFile)) {
    engine::LoadTexture(kCursorPictureFile, 0, 1, CursorPicture, engine::kModeUnscramble, FileKey, false, true);
  }
  MouseState.HotSpotX = 0;
  MouseState.HotSpotY = 0;
  MouseState.CursorColour = 0xFFFFFFFFu;
  if (!platform::FileExists(kCursorFile)) return;
  const TStringList list = LoadList(kCursorFile);
  MouseState.HotSpotX = static_cast<std::int8_t>(StrictValue(list, 0, kCursorFile, -128, 127));
  MouseState.HotSpotY = static_cast<std::int8_t>(StrictValue(list, 1, kCursorFile, -128, 127));
  MouseState.CursorColour = static_cast<std::uint32_t>(StrictValue(list, 2, kCursorFile, 0, 0xFFFFFFFFLL, true));
}

void TMenu::ReadSettings() {
  if (!platform::FileExists(kSettingsFile)) {
    MusicVolume = kFirstStartVolume;
    MusicMode = SoundDeviceOk != 0 ? kFirstStartMusicMode : 0;
    MusicTrack = 0;
    return;
  }
  const SettingsReader file(LoadList(kSettingsFile));
  const auto get = [&](std::size_t line, std::int64_t lo, std::int64_t hi, std::int64_t fallback) {
    return static_cast<std::uint8_t>(file.Value(line, lo, hi, fallback));
  };
  ObjectDetail = get(2, 0, TopOf(DetailLevelCount), ObjectDetail);
  TextureQuality = get(3, 0, TopOf(TextureQualityCount), TextureQuality);
  MusicMode = get(4, 0, MusicTrackCount + 1, kFirstStartMusicMode);
  MusicTrack = 0;
  MusicVolume = get(6, 0, kMaxMusicVolume, kFirstStartVolume);
  SoundEffectsOn = file.Has(7) && file.Line(7) == "1" && SoundDeviceOk != 0 ? 1 : 0;
  FontIndex = get(9, 0, TopOf(FontCount), FontIndex);
  Brightness = static_cast<std::int8_t>(file.Value(10, kMinBrightness, kMaxBrightness, Brightness));
  if (engine::Engine != nullptr) engine::Engine->SetBrightness(Brightness * 18);
  // A machine that is gone (its file removed) gives the first one, as loading
  // the selected machine would.
  const auto machine = file.Number(11, MachineIndex);
  if (machine && (*machine < 0 || static_cast<std::uint64_t>(*machine) >= MachineList.size())) {
    NoteSettingsRepair(11, "machine " + std::to_string(*machine) + " is not among the " +
                               std::to_string(MachineList.size()) + " machines, the first machine selected");
    MachineIndex = 0;
  } else if (machine) {
    MachineIndex = static_cast<std::uint8_t>(*machine);
  }
  if (file.Has(12)) WidescreenFix = ParseWidescreen(file.Line(12));
  if (SoundDeviceOk == 0) MusicMode = 0;
  if (WidescreenFix != 0 && engine::Engine != nullptr && engine::Engine->Fullscreen) ApplyCameraAspect(true);
}

void TMenu::LoadSounds() {
  if (SoundDeviceOk != 1 || engine::MusicEngine == nullptr) return;
  SoundCount = CountSoundFiles();
  for (int n = 0; n < SoundCount; ++n) {
    if (n == 0) engine::MusicEngine->LoadSound(kXSoundFile, 1, engine::kModeUnscramble, FileKey, false, true);
    engine::MusicEngine->LoadSound(SoundFileName(n), n + 2, engine::kModeUnscramble, FileKey, false, true);
    engine::MusicEngine->SetSoundVolume(100, n + 2);
  }
  if (MusicTrack == 0 && MusicMode != 0) {
    MusicTrack = MusicMode;
    PlayMusicTrack(MusicMode);
  }
}

TStringList SettingsLines() {
  return {CurrentModeString(),
          std::to_string(Language),
          std::to_string(ObjectDetail),
          std::to_string(TextureQuality),
          std::to_string(SavedMusicMode != 0 ? SavedMusicMode : MusicMode),
          std::to_string(MusicTrack),
          std::to_string(MusicVolume),
          SoundEffectsOn != 0 ? "1" : "0",
          "0",
          std::to_string(FontIndex),
          std::to_string(Brightness),
          std::to_string(MachineIndex),
          WidescreenFix != 0 ? "-1" : "0",
          std::to_string(AntiAliasCaps.ActiveLevel)};
}

void TMenu::WriteSettings() {
  if (LoadProgress <= 99) return;
  // Written beside the old file and renamed over it: a failed write keeps it,
  // is reported once and ends nothing.
  SaveScrambledList(kSettingsFile, SettingsLines());
}

void TMenu::SaveSettingsOnExit() { WriteSettings(); }

void TMenu::ChooseStartupMode() {
  std::string mode(kDefaultModeString);
  bool fromFile = false;
  Language = 0;
  if (platform::FileExists(kSettingsFile)) {
    const SettingsReader file(LoadList(kSettingsFile));
    if (file.Has(0)) {
      mode = file.Line(0);
      fromFile = true;
    } else {
      NoteSettingsRepair(0, "missing, first-start mode " + std::string(kDefaultModeString) + " used");
    }
    const auto language = file.Number(1, 0);
    if (language && (*language < 0 || *language > 255)) {
      NoteSettingsRepair(1, "language " + std::to_string(*language) + " is outside 0..255, first-start language 0 used");
    } else if (language) {
      Language = static_cast<std::uint8_t>(*language);
    }
    // Any trouble with the anti-alias level gives 0, without a note.
    const auto level = file.Has(13) ? platform::ParseInteger(file.Line(13)) : std::nullopt;
    AntiAliasCaps.ActiveLevel = level && *level >= 0 && *level <= 16 ? static_cast<std::uint8_t>(*level) : 0;
  }
  // Only the first parameter counts ("-E", "-G").
  if (!CommandLine.empty()) {
    const std::string arg = platform::UpperAscii(CommandLine.front());
    if (arg == "-E") Language = 0;
    if (arg == "-G") Language = 1;
  }
  if (!ChooseModeFromList(mode) && fromFile) {
    NoteSettingsRepair(0, "display mode " + platform::QuoteValue(mode) + " is not offered, " +
                              ModeDescription() + " used");
  }
  ReadDefaultResolution();
}

}  // namespace shell
