// The texts of setting values, the language list, the info pages and the
// hiscore line.
#include "shell/u_MenuText.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/u_Encrypt.h"
#include "game/u_MachineDef.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/numbers.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuHooks.h"
#include "shell/u_MenuTextParts.h"
#include "state/u_Variables.h"

namespace shell {

TMenuText MenuText;

namespace pages {

std::string Tr(std::string_view english, std::string_view german) {
  if (Language == 0) return std::string(english);
  if (Language == 1) return std::string(german);
  return {};
}

void SetText(int line, std::string_view english, std::string_view german) {
  screen::MenuLines[line].Text = Tr(english, german);
}

void Layout(std::string_view placement, std::string_view rows, std::string_view actions) {
  if (!placement.empty()) Menu.ParseLinePlacement(placement);
  if (!rows.empty()) Menu.ParseLineRows(rows);
  if (!actions.empty()) Menu.ParseLineActions(actions);
}

screen::TLine& Line(int n) { return screen::MenuLines[n]; }

platform::TStringList ReadList(std::string_view fileName) {
  platform::TStringList list;
  engine::Encryptor.LoadList(fileName, engine::kModeUnscramble, list, FileKey, false, true);
  return list;
}

// The file is read again on each call. A negative index is refused before the cast to size_t,
// where it would wrap to a huge one.
std::string ListLine(std::string_view fileName, std::int64_t index) {
  const platform::TStringList list = ReadList(fileName);
  if (index < 0 || std::cmp_greater_equal(index, list.size())) {
    throw platform::GameError("has no line " + std::to_string(index), std::string(fileName));
  }
  return list[static_cast<std::size_t>(index)];
}

// LayOutInfoText later recognises a passive line by Style 2, so a change of this value has to be
// made there too.
void MakePassive(int n) {
  Line(n).Style = 2;
  Line(n).HighlightStyle = 2;
}

std::uint8_t ByteValue(std::int64_t value, std::string_view what) {
  return platform::CheckedNarrow<std::uint8_t>(value, what);
}

bool LeverMachineChosen() { return game::MachineState.IsLeverMachine != 0; }

std::uint8_t OfferedLanguages() { return std::min<std::uint8_t>(LanguageCount, 9); }

const std::array<bool, 17>& AntiAliasRow() {
  const bool window = ResolutionIndex < ResolutionList.size() && ResolutionList[ResolutionIndex].starts_with("99");
  return window ? AntiAliasCaps.WindowedLevels : AntiAliasCaps.FullscreenLevels;
}

}  // namespace pages

using pages::Layout;
using pages::Line;
using pages::Tr;

namespace {

constexpr int kModeKeyLength = 10;
constexpr int kInfoLinesPerSubPage = 8;
constexpr int kInfoFirstTextLine = 3;

// Index and length are checked here, so ModeText can read key positions 0 to 9 without tests of
// its own.
std::string CurrentModeKey() {
  if (ResolutionIndex >= ResolutionList.size()) {
    throw platform::GameError("no display mode " + std::to_string(ResolutionIndex));
  }
  const std::string& mode = ResolutionList[ResolutionIndex];
  if (mode.size() < kModeKeyLength) throw platform::GameError("display mode key too short: " + mode);
  return platform::UpperAscii(std::string_view(mode).substr(0, kModeKeyLength));
}

// "WINDOW 1024 X 768", "16 BIT 800 X 600".
std::string ModeText(std::string_view key) {
  std::string s = key.starts_with("99") ? std::string("WINDOW ") : std::string(key.substr(0, 2)) + " BIT ";
  // Positions 2 to 5 hold the width and 6 to 9 the height, padded with zeros. In "1608000600" the
  // width "0800" loses its zero and reads 800; "1024" is kept whole. Only one leading zero is
  // dropped.
  s += key[2] == '0' ? key.substr(3, 3) : key.substr(2, 4);
  s += " X ";
  s += key[6] == '0' ? key.substr(7, 3) : key.substr(6, 4);
  return s;
}

std::string OnOff(bool on) { return on ? Tr("ON", "AN") : Tr("OFF", "AUS"); }

std::string MusicText() {
  // Without tracks the music is off, whatever the mode says.
  if (MusicTrackCount == 0) return OnOff(false);
  // Asking for the text also changes the setting: mode 1 becomes 2, the first mode that names a
  // track. With 1 the index below would be one too low.
  if (MusicMode == 1) MusicMode = 2;
  if (Language > 1) return {};
  if (MusicMode == 0) return OnOff(false);
  if (MusicMode >= 100) return {};
  // The names of language 0 come first, then those of language 1. With 5 tracks, Language 1 and
  // MusicMode 3 the index is 5 + 3 - 2 = 6, the second name of the second block.
  return pages::ListLine("MUSIC.TXT", std::int64_t{Language} * MusicTrackCount + MusicMode - 2);
}

std::string AntiAliasText() {
  const auto& row = pages::AntiAliasRow();
  std::uint8_t& level = AntiAliasCaps.ChosenLevel;
  level = static_cast<std::uint8_t>(std::min<std::size_t>(level, row.size() - 1));
  if (!row[1]) {
    level = 0;
  } else {
    while (level > 0 && !row[level]) --level;
    if (level == 1) level = 0;
  }
  if (Language > 1) return {};
  if (level == 0) return Tr("OFF", "AUS");
  return std::to_string(level) + Tr("-FOLD", "-FACH");
}

// The language names as menu lines 1, 2, ...: the languages offered.
void LayOutLanguages() {
  const platform::TStringList names = pages::ReadList("LANGS.TXT");
  if (names.empty()) throw platform::GameError("holds no language", "LANGS.TXT");
  const std::size_t n = pages::OfferedLanguages();
  if (n == 0 || n > names.size()) throw platform::GameError("has fewer languages than counted", "LANGS.TXT");
  for (std::size_t k = 0; k < n; ++k) {
    const std::string line = std::to_string(k + 1);
    Line(static_cast<int>(k + 1)).Text = names[k];
    Layout(line + "-11,", line + std::to_string(200 + 40 * k) + ",", "0" + line + "1-A0101,");
  }
}

// The kind is a page number: ApplyLineChoice copies the clicked line's TargetPage into InfoKind.
// Other values give an empty name, which FindInfoFile treats as no file.
std::string_view InfoFileName(std::uint8_t kind) {
  switch (kind) {
    case mpProgramInfo: return "PROGRAM";
    case mpManual: return "MANUAL";
    case mpCredits: return "CREDITS";
    default: return {};
  }
}

std::optional<std::string> FindInfoFile() {
  const std::string_view name = InfoFileName(InfoKind);
  if (name.empty()) return std::nullopt;
  const std::string base = "INFOS\\" + std::string(name);
  // The file of the current language wins over the common one: for the manual and Language 1,
  // MANUAL1.TXT is tried before MANUAL.TXT.
  for (std::string path : {base + std::to_string(Language) + ".TXT", base + ".TXT"}) {
    if (platform::FileExists(path)) return path;
  }
  return std::nullopt;
}

// The index needs no range check: InfoLine asks only for rows 0 to 2 and itself handles an
// existing row from index 3 on. The error counts lines from 1.
std::uint32_t InfoColour(const platform::TStringList& file, int index, const std::string& path) {
  const auto value = platform::ParseInteger(file[static_cast<std::size_t>(index)]);
  if (!value) throw platform::GameError("colour is no number", path, index + 1);
  // Only the colour bits: "-1" must not read as the style-colour marker.
  return static_cast<std::uint32_t>(*value) & 0x00FFFFFFu;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void InfoLine(const platform::TStringList& file, int index, int d, const std::string& path) {
  const int L = d + 5;
  const std::string& row = file[static_cast<std::size_t>(index)];
  const std::string n = std::to_string(L);
  const std::string rowSpec = n + std::to_string(140 + 40 * d) + ",";
  if (row.size() < 3) {
    // Too short for the three leading characters: an empty centred line.
    Line(L).Text.clear();
    Layout(n + "-10,", rowSpec, "0" + n + "4-A0000,");
    return;
  }
  Line(L).Text = row.substr(3);
  // Anything but a letter, a blank included, falls back to '-', the alignment the empty line above
  // uses.
  const char align = IsLetter(row[0]) ? row[0] : '-';
  const char style = row[1] == '5' ? '5' : '4';
  Layout(n + align + "10,", rowSpec, "0" + n + style + "-A0000,");
  if (row[1] >= '1' && row[1] <= '3') Line(L).ColourOverride = InfoColour(file, row[1] - '1', path);
}

// Shows eight rows of the info file, after its three colour rows: sub-page 0 starts at index 3,
// sub-page 1 at index 11. Without a file both paging lines, 3 and 4, go passive.
void LayOutInfoText() {
  const auto path = FindInfoFile();
  if (!path) {
    Line(8).Text = Tr("FILE NOT FOUND...", "FILE NICHT GEFUNDEN...");
    Layout("8-10,", "8260,", "084-A0000,");
    pages::MakePassive(3);
    pages::MakePassive(4);
    return;
  }
  const platform::TStringList file = pages::ReadList(*path);
  const std::int64_t first =
      kInfoFirstTextLine + std::int64_t{kInfoLinesPerSubPage} * InfoSubPage;
  for (int d = 0; d < kInfoLinesPerSubPage; ++d) {
    const std::int64_t i = first + d;
    if (std::cmp_less(i, file.size())) InfoLine(file, static_cast<int>(i), d, *path);
  }
  if (InfoKind == mpProgramInfo) {
    Line(8).Text = "VERSION 1.16";
    Menu.ParseLinePlacement("8-10,");
  }
  if (InfoSubPage == 0) pages::MakePassive(3);
  const std::int64_t needed = std::int64_t{kInfoLinesPerSubPage} * (InfoSubPage + 1) + 4;
  if (std::cmp_less(file.size(), needed)) pages::MakePassive(4);
  if (Line(3).Style == 2 && Line(4).Style == 2) {
    Line(3).DrawLength = 0;
    Line(4).DrawLength = 0;
  }
}

// Reads the selected machine's definition and gives its name. When no
// machine can be read any more, the program ends, its settings written first.
std::string ReadSelectedMachineOrEnd() {
  try {
    return game::ReadSelectedMachineDefinition();
  } catch (const game::NoMachineLeft&) {
    Menu.WriteSettings();
    throw;
  }
}

std::string HiscoreText() {
  std::string text;
  TracePageCall("LoadSaveHiscore");
  game::MainGame.LoadSaveHiscore(true, text);
  // The word is the same in both languages, so Tr is not needed.
  return Language <= 1 ? "HISCORE: " + text : text;
}

}  // namespace

std::string TMenuText::GetItemText(std::uint8_t Code) {
  switch (Code) {
    case 0: return ModeText(CurrentModeKey());
    case 2: return pages::ListLine("MESHES.TXT", std::int64_t{Language} * DetailLevelCount + ObjectDetail);
    case 3: return pages::ListLine("TEXTURES.TXT", std::int64_t{Language} * TextureQualityCount + TextureQuality);
    case 10: return Language > 1 ? std::string() : OnOff(SoundEffectsOn != 0 && SoundDeviceOk != 0);
    case 11: return MusicText();
    case 15: return AntiAliasText();
    case 20: return pages::ListLine("FONTS.TXT", FontIndex);
    case 30: return pages::ListLine("LANGS.TXT", Language);
    case 98: LayOutLanguages(); return {};
    case 101: LayOutInfoText(); return {};
    case 102: return ReadSelectedMachineOrEnd();
    case 103: return HiscoreText();
    default: return {};
  }
}

}  // namespace shell
