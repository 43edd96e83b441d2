#include "game/u_MachineFiles.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "engine/u_Encrypt.h"
#include "game/u_GameLines.h"
#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "game/u_TextValues.h"
#include "platform/checked.h"
#include "platform/line_numbers.h"
#include "platform/program_end.h"
#include "state/u_SaveList.h"
#include "state/u_Variables.h"

namespace game {

namespace {

constexpr std::size_t kLongestDate = 40;  // a date line is only shown again

[[noreturn]] void Fail(std::string_view file, std::size_t line, const std::string& what) {
  throw platform::GameError(what, std::string(file), static_cast<int>(line) + 1);
}

// The number on a line that falls back on its own: empty when the text is no
// number, and empty too, with a repair naming the fallback, when the number
// is out of lo..hi.
std::optional<std::int64_t> NumberOrFallback(const platform::TStringList& lines, std::size_t line,
                                             std::string_view file, std::string_view what, std::int64_t lo,
                                             std::int64_t hi, std::string_view fallback,
                                             std::vector<std::string>& repairs) {
  if (line >= lines.size()) return std::nullopt;
  try {
    return platform::IntegerOrNoneOnLine(lines, line, file, lo, hi, what);
  } catch (const platform::GameError& e) {
    repairs.push_back(std::string(e.what()) + "; " + std::string(fallback));
    return std::nullopt;
  }
}

// A 32-bit number, or empty when the text is none.
std::optional<std::int32_t> OptionalNumber(const platform::TStringList& lines, std::size_t line) {
  // A line past the end counts as one without a number, which lets short hiscore files fall back
  // to defaults instead of failing.
  if (line >= lines.size()) return std::nullopt;
  const auto value = ParseInteger(lines[line]);
  if (!value || !std::in_range<std::int32_t>(*value)) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

// A real value x 1000, rounded half to even, kept within 32 bits.
std::int32_t Millis(double value) {
  // The limits are tested on the double before the cast, because converting an out-of-range double
  // to an integer is undefined. A value of 17.0 becomes 17000.
  const double scaled = value * 1000.0;
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  if (!(scaled < kHigh)) return std::numeric_limits<std::int32_t>::max();  // also NaN
  if (scaled <= kLow) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(platform::Round(scaled));
}

// One character per lamp, in the form CheatLamps reads back.
std::string LampLine(std::span<const std::uint8_t> lamps) {
  std::string s;
  for (const std::uint8_t lit : lamps) s += lit ? 'T' : 'F';
  return s;
}

// Each lamp is assigned, so a short line switches the remaining lamps off and characters beyond N
// are ignored: "Tt" lights the first two only. Either case counts here, while the state file needs
// exactly "T".
template <std::size_t N>
void CheatLamps(std::string_view line, std::array<std::uint8_t, N>& lamps) {
  for (std::size_t i = 0; i < N; ++i) {
    lamps[i] = i < line.size() && (line[i] == 'T' || line[i] == 't') ? 1 : 0;
  }
}

std::int32_t FamilyCoinLimit() {
  return MachineState.IsLeverMachine ? static_cast<std::int32_t>(MachineState.CoinLimit) * 100 : kDiscCoinLimit;
}

std::set<std::string> NotedDamage;

// Damage is noted once: the same damage found again says nothing.
void NoteOnce(const std::string& line) {
  if (NotedDamage.insert(line).second) platform::NoteOnStderr(line);
}

void ReportIgnored(const platform::GameError& e, std::string_view consequence) {
  NoteOnce(std::string(e.what()) + "; " + std::string(consequence));
}

// Searches from 8 down when there is a jackpot start, else from 1 up, and stops at the first
// offered level. With levels 2 and 5 offered, that gives 5 or 2. When no level is offered,
// BetLevel keeps its value.
void ChooseBetLevelAnew() {
  auto& m = MachineState;
  const bool highest = m.JackpotStart > 0;
  for (int step = 0; step < 8; ++step) {
    const int level = highest ? 8 - step : 1 + step;
    if (m.BetLevelEnabled[level]) {
      m.BetLevel = static_cast<std::uint8_t>(level);
      return;
    }
  }
}

}  // namespace

void ForgetNotedDamage() { NotedDamage.clear(); }

std::string MachineFileBase() {
  if (shell::MachineIndex >= shell::MachineList.size()) {
    throw platform::GameError("no machine " + std::to_string(shell::MachineIndex) + " in the machine list of " +
                              std::to_string(shell::MachineList.size()));
  }
  const std::string& entry = shell::MachineList[shell::MachineIndex];
  // The length test comes first because size() - 4 is unsigned and would wrap to a huge number for
  // a shorter entry.
  return entry.size() >= 4 ? entry.substr(0, entry.size() - 4) : std::string();
}

std::string MachineFilePath(std::string_view extension) {
  return std::string(kMachineFilesFolder) + MachineFileBase() + std::string(extension);
}

// ---- Machine state ---------------------------------------------------------

TSavedMachineState ReadMachineStateLines(const platform::TStringList& lines, std::string_view file) {
  if (lines.size() < static_cast<std::size_t>(kMachineStateLines)) {
    Fail(file, lines.size(),
         "the machine state has " + std::to_string(lines.size()) + " lines, " + std::to_string(kMachineStateLines) +
             " are needed");
  }
  TSavedMachineState s;
  // Coins and wins are added to the credit and the jackpot: beyond the money
  // limit the file is damaged (a negative credit too).
  s.Credit = static_cast<std::int32_t>(platform::IntegerOnLine(lines, 0, file, 0, kMoneyLimit, "credit"));
  s.SpecialGames = static_cast<std::uint16_t>(platform::IntegerOnLine(lines, 1, file, 0, 65535, "special games"));
  for (std::size_t i = 0; i < s.SeriesLampLit.size(); ++i) s.SeriesLampLit[i] = lines[2 + i] == "T" ? 1 : 0;
  for (std::size_t i = 0; i < s.SpecialLampLit.size(); ++i) s.SpecialLampLit[i] = lines[14 + i] == "T" ? 1 : 0;
  // Each of the camera, the bet level and the jackpot falls back on its own.
  const auto own = [&](std::size_t line, std::string_view what, std::int64_t lo, std::int64_t hi,
                       std::string_view fallback) {
    return NumberOrFallback(lines, line, file, what, lo, hi, fallback, s.Repairs);
  };
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  if (const auto v = own(54, "camera distance", kLow, kHigh, "the largest distance used")) {
    s.Distance = static_cast<std::int32_t>(*v);
  }
  s.Yaw = static_cast<std::int32_t>(own(55, "camera yaw", kLow, kHigh, "0 used").value_or(0));
  s.Pitch = static_cast<std::int32_t>(own(56, "camera pitch", kLow, kHigh, "0 used").value_or(0));
  s.Third = static_cast<std::int32_t>(own(57, "third camera angle", kLow, kHigh, "0 used").value_or(0));
  s.BetLevel = static_cast<std::uint8_t>(own(58, "bet level", 0, 255, "bet level 1 used").value_or(1));
  s.Jackpot = static_cast<std::int32_t>(own(59, "jackpot", 0, kMoneyLimit, "0 used").value_or(0));
  return s;
}

// The order must match the fixed indices in ReadMachineStateLines: 2 numbers, 12 and 40 lamps, 4
// camera values, bet level and jackpot make the 60 lines.
platform::TStringList MachineStateLines() {
  const auto& m = MachineState;
  const auto& c = CameraOrbit;
  platform::TStringList lines;
  lines.reserve(kMachineStateLines);
  lines.push_back(std::to_string(m.Credit));
  lines.push_back(std::to_string(m.SpecialGamesCurrent));
  for (const std::uint8_t lit : m.SeriesLampLit) lines.emplace_back(lit ? "T" : "F");
  for (const std::uint8_t lit : m.SpecialLampLit) lines.emplace_back(lit ? "T" : "F");
  // A distance of 149.2 would be 149200 and is raised to 150000.
  lines.push_back(std::to_string(std::max(Millis(c.OrbitDistance), kSmallestSavedDistance)));
  lines.push_back(std::to_string(Millis(c.OrbitYaw)));
  lines.push_back(std::to_string(Millis(c.OrbitPitch)));
  lines.push_back(std::to_string(Millis(c.OrbitThird)));
  lines.push_back(std::to_string(m.BetLevel));
  lines.push_back(std::to_string(m.JackpotCurrent));
  return lines;
}

void SetUnsavedCamera() {
  auto& c = CameraOrbit;
  c.SavedDistance = Millis(c.DistanceMax);
  c.SavedYaw = 0;
  c.SavedPitch = MachineState.IsLeverMachine ? 17000 : 0;
  c.SavedThird = 0;
}

void TMainGame::LoadSaveMachineState(bool Load) {
  auto& m = MachineState;
  auto& c = CameraOrbit;
  const std::string path = MachineFilePath(".CFG");
  if (!Load) {
    if (ProtocolsOn) ClosePlayProtocol();
    if (m.CheatActive) return;
    c.SavedDistance = std::max(Millis(c.OrbitDistance), kSmallestSavedDistance);
    c.SavedYaw = Millis(c.OrbitYaw);
    c.SavedPitch = Millis(c.OrbitPitch);
    c.SavedThird = Millis(c.OrbitThird);
    shell::SaveScrambledList(path, MachineStateLines());
    return;
  }

  std::optional<TSavedMachineState> saved;
  if (platform::FileExists(path)) {
    try {
      platform::TStringList lines;
      engine::Encryptor.LoadList(path, engine::kModeUnscramble, lines, engine::FileKey, false, true);
      saved = ReadMachineStateLines(lines, path);
      for (const std::string& repair : saved->Repairs) NoteOnce(repair);
    } catch (const platform::GameError& e) {
      ReportIgnored(e, "the machine starts from its defaults");
    }
  }
  const std::int32_t longest = Millis(c.DistanceMax);
  const std::int32_t shortest = Millis(c.DistanceMin);
  if (saved) {
    m.Credit = m.CreditTarget = saved->Credit;
    m.SpecialGamesCurrent = m.SpecialGamesTarget = saved->SpecialGames;
    m.SeriesLampLit = saved->SeriesLampLit;
    m.SpecialLampLit = saved->SpecialLampLit;
    std::int32_t distance = saved->Distance.value_or(longest);
    if (distance > longest) distance = longest;
    if (distance < shortest) distance = shortest;
    c.SavedDistance = distance;
    c.SavedYaw = saved->Yaw;
    c.SavedPitch = saved->Pitch;
    c.SavedThird = saved->Third;
    m.BetLevel = saved->BetLevel;
    m.JackpotCurrent = saved->Jackpot;
  } else {
    m.Credit = m.CreditTarget = 0;
    m.SpecialGamesCurrent = m.SpecialGamesTarget = 0;
    m.SeriesLampLit = {};
    m.SpecialLampLit = {};
    SetUnsavedCamera();
    m.BetLevel = 1;
    m.JackpotCurrent = m.JackpotStart;
  }
  // A lever machine takes its highest offered bet level when it has a
  // jackpot start, else its lowest; a saved level outside 1..8 never stays
  // while any level is offered.
  if (m.IsLeverMachine) ChooseBetLevelAnew();
  m.PreviousBetLevel = m.BetLevel;
}

// ---- Hiscores --------------------------------------------------------------

THiscoreFile ReadHiscoreLines(const platform::TStringList& lines, std::string_view file, bool leverMachine) {
  THiscoreFile h;
  const auto date = [&](std::size_t line) {
    if (line >= lines.size()) return std::string(kNoHiscoreDate);
    return lines[line].substr(0, kLongestDate);
  };
  // A number out of its range damages the file; text that is no number reads as 0.
  const auto number = [&](std::size_t line, std::string_view what, std::int64_t lo, std::int64_t hi) {
    if (line >= lines.size()) return std::int64_t{0};
    return platform::IntegerOrNoneOnLine(lines, line, file, lo, hi, what).value_or(0);
  };
  const auto counter = [&](std::size_t line, std::string_view what) {
    return static_cast<std::uint16_t>(number(line, what, 0, 65535));
  };
  if (leverMachine) {
    h.BestBalance = static_cast<std::int32_t>(number(0, "best balance", -kMoneyLimit, kMoneyLimit));
    h.Date = date(1);
  } else {
    h.Games = counter(0, "games");
    h.FinalMoney = OptionalNumber(lines, 1).value_or(0);
    h.Points = counter(2, "points");
    h.Date = date(3);
  }
  return h;
}

std::string HiscoreDate(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return std::string(kNoHiscoreDate);
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900, so 11 and 126 print as 12 and 2026.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  return text;
}

// The score comes from the globals, not from a parameter, so callers must update HiscorePoints or
// BestBalance first.
std::string HiscoreText(bool leverMachine, std::string_view date) {
  if (!leverMachine) return std::to_string(HiscorePoints) + " / " + std::string(date);
  return MoneyText(BestBalance) + " / " + std::string(date);
}

void TMainGame::LoadSaveHiscore(bool Load, std::string& Text) {
  const bool lever = MachineState.IsLeverMachine != 0;
  const std::string path = MachineFilePath(lever ? ".SHI" : ".HI");
  if (Load) {
    THiscoreFile h;
    if (platform::FileExists(path)) {
      try {
        platform::TStringList lines;
        engine::Encryptor.LoadList(path, engine::kModeUnscramble, lines, engine::FileKey, false, true);
        h = ReadHiscoreLines(lines, path, lever);
      } catch (const platform::GameError& e) {
        ReportIgnored(e, "the hiscore starts from nothing");
        h = {};
      }
    }
    if (lever) {
      BestBalance = h.BestBalance;
    } else {
      HiscorePoints = h.Points;
    }
    Text = HiscoreText(lever, h.Date);
    return;
  }

  Text.clear();
  const std::string date = HiscoreDate(std::time(nullptr));
  platform::TStringList lines;
  if (lever) {
    if (!NewBestBalance) return;
    lines = {std::to_string(BestBalance), date};
  } else {
    if (!CompetitionNewHiscore) return;
    CompetitionFinalMoney = std::min(CompetitionFinalMoney, kCompetitionMoneyLimit);
    lines = {std::to_string(CompetitionGameNo), std::to_string(CompetitionFinalMoney),
             std::to_string(CompetitionPoints), date};
    HiscorePoints = CompetitionPoints;  // the stored hiscore is now this one
  }
  shell::SaveScrambledList(path, lines);
  Text = HiscoreText(lever, date);
}

// ---- Cheat list ------------------------------------------------------------

TCheatValues ReadCheatLines(const platform::TStringList& lines, std::string_view file) {
  if (lines.size() < 4) {
    Fail(file, lines.size(), "the cheat list has " + std::to_string(lines.size()) + " lines, at least 4 are needed");
  }
  TCheatValues v;
  v.Credit = static_cast<std::int32_t>(platform::IntegerOnLine(lines, 0, file, INT32_MIN, INT32_MAX, "credit"));
  v.SpecialGames = static_cast<std::uint16_t>(platform::IntegerOnLine(lines, 1, file, 0, 65535, "special games"));
  CheatLamps(lines[2], v.SeriesLampLit);
  CheatLamps(lines[3], v.SpecialLampLit);
  return v;
}

// Splits the digits into pairs, so "051200" gives stops 5, 12 and 0. The limits come from the
// current machine's PositionsPerReel.
std::optional<std::array<std::uint8_t, 3>> CheatStops(std::string_view line) {
  line = TrimBlanks(line);
  if (line.size() != 6) return std::nullopt;
  for (const char ch : line) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  std::array<std::uint8_t, 3> stops{};
  for (std::size_t reel = 0; reel < 3; ++reel) {
    const int stop = (line[2 * reel] - '0') * 10 + (line[2 * reel + 1] - '0');
    // One stop out of range discards all three. With 20 positions, 19 is the last one accepted.
    if (stop >= MachineState.PositionsPerReel[reel]) return std::nullopt;
    stops[reel] = static_cast<std::uint8_t>(stop);
  }
  return stops;
}

std::optional<std::array<std::uint8_t, 3>> TakeCheatStops() {
  auto& m = MachineState;
  if (!m.CheatActive) return std::nullopt;
  if (m.CheatLine < 4) m.CheatLine = 4;
  // The line counter is a byte: lines from 255 on count as run out.
  if (m.CheatLine == 255 || m.CheatLine >= m.CheatList.size()) return std::nullopt;
  const std::string& line = m.CheatList[m.CheatLine];
  // Moves on before the line is parsed, so an unusable line costs one game and does not block
  // those after it.
  ++m.CheatLine;
  return CheatStops(line);
}

void TMainGame::LoadCheatList() {
  auto& m = MachineState;
  const std::string path = MachineFilePath(".cht");
  if (!platform::FileExists(path)) {
    m.CheatActive = 0;
    return;
  }
  platform::TStringList lines;
  TCheatValues v;
  try {
    lines = platform::SplitLines(platform::ReadWholeFile(path));
    v = ReadCheatLines(lines, path);
  } catch (const platform::GameError& e) {
    ReportIgnored(e, "the game goes on without the cheat list");
    m.CheatActive = 0;
    return;
  }
  m.CheatList = std::move(lines);
  m.CheatActive = 1;
  m.CheatLine = 4;
  m.Credit = m.CreditTarget = std::clamp(v.Credit, 0, FamilyCoinLimit());
  m.SpecialGamesCurrent = m.SpecialGamesTarget = v.SpecialGames;
  m.SeriesLampLit = v.SeriesLampLit;
  m.SpecialLampLit = v.SpecialLampLit;
}

// ---- Play protocol ---------------------------------------------------------

std::string PlayProtocolName(int machineIndex, const std::tm& start) {
  char text[96];
  std::snprintf(text, sizeof text, "Protocols\\%d-%02d-%02d-%04d-%02d-%02d.ptc", machineIndex, start.tm_mday,
                start.tm_mon + 1, start.tm_year + 1900, start.tm_hour, start.tm_min);
  return text;
}

void OpenPlayProtocol(std::time_t start) {
  if (!ProtocolsOn) return;
  std::tm local{};
  // A failed conversion leaves all fields zero, so the date part of the name reads 00-01-1900 and
  // the protocol is still written.
  if (localtime_r(&start, &local) == nullptr) local = {};
  auto& m = MachineState;
  m.ProtocolFile.Open(platform::ResolveForWrite(PlayProtocolName(shell::MachineIndex, local)));
  // These four lines have the order and form ReadCheatLines expects, so a protocol can be read as
  // a cheat list.
  m.ProtocolFile.WriteLine(std::to_string(m.Credit));
  m.ProtocolFile.WriteLine(std::to_string(m.SpecialGamesCurrent));
  m.ProtocolFile.WriteLine(LampLine(m.SeriesLampLit));
  m.ProtocolFile.WriteLine(LampLine(m.SpecialLampLit));
}

void WritePlayProtocolStops() {
  auto& m = MachineState;
  if (!ProtocolsOn || !m.ProtocolFile.IsOpen()) return;
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", m.StopPositions[0], m.StopPositions[1], m.StopPositions[2]);
  m.ProtocolFile.WriteLine(text);
}

void ClosePlayProtocol() { MachineState.ProtocolFile.Close(); }

}  // namespace game
