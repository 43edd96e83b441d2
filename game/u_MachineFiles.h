// The files each machine keeps beside its definition, in the folder MACHINES,
// all named after the machine (its list entry without ".txt"):
//   {m}.CFG  machine state: credit, special games, lamps, camera, bet level,
//            jackpot (scrambled list, 60 lines)
//   {m}.SHI  best balance of a lever machine (scrambled list)
//   {m}.HI   competition hiscore of a disc machine (scrambled list)
//   {m}.cht  cheat list, written by hand (plain text)
// and the play protocol Protocols\{index}-dd-mm-yyyy-hh-mm.ptc (plain text),
// written only while ProtocolsOn is set, which nothing in the game does.
//
// The TMainGame operations (LoadSaveMachineState, LoadSaveHiscore,
// LoadCheatList) work on MachineState and the game globals; the readers below
// turn the lines of one file into values and are what those operations use.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/u_MachineState.h"
#include "platform/files.h"

namespace game {

inline constexpr std::string_view kMachineFilesFolder = "MACHINES\\";
inline constexpr std::string_view kNoHiscoreDate = "--.--.--";
inline constexpr std::int32_t kCompetitionMoneyLimit = 9000;   // cents
inline constexpr std::int32_t kSmallestSavedDistance = 150000;  // camera distance x 1000
inline constexpr int kMachineStateLines = 60;

// The selected machine's name for its files: MachineList[MachineIndex]
// without its last four characters. GameError when the index names no entry.
std::string MachineFileBase();
// "MACHINES\" + that name + extension (".CFG", ".SHI", ".HI", ".cht").
std::string MachineFilePath(std::string_view extension);

// A damaged machine state, hiscore or cheat list is noted on stderr once, the
// first time that damage is found. Tests that start over forget the notes.
void ForgetNotedDamage();

// Values of a machine state file. Lines 54..59 fall back each on its own:
// text that is no number quietly, a number out of the line's range with a
// repair, the note that names the line, its text and the fallback.
struct TSavedMachineState {
  std::int32_t Credit = 0;
  std::uint16_t SpecialGames = 0;
  std::array<std::uint8_t, 12> SeriesLampLit{};
  std::array<std::uint8_t, 40> SpecialLampLit{};
  std::optional<std::int32_t> Distance;  // x 1000
  std::int32_t Yaw = 0;                   // x 1000
  std::int32_t Pitch = 0;
  std::int32_t Third = 0;
  std::uint8_t BetLevel = 1;
  std::int32_t Jackpot = 0;
  std::vector<std::string> Repairs;
};

// GameError (file and line) when the file cannot be used: fewer than 60
// lines, a credit or special-games line that is no number, a credit outside
// 0..kMoneyLimit, special games outside 0..65535. Out of range on lines
// 54..59 (a camera value beyond 32 bits, a bet level beyond 0..255, a jackpot
// beyond 0..kMoneyLimit) costs only that line.
TSavedMachineState ReadMachineStateLines(const platform::TStringList& lines, std::string_view file);
// The camera of a machine without a saved state: as far away as it may be,
// straight ahead, a lever machine seen from 17 degrees above.
void SetUnsavedCamera();
// The 60 lines of the machine state as it stands.
platform::TStringList MachineStateLines();

// Values of a hiscore file.
struct THiscoreFile {
  std::int32_t BestBalance = 0;  // lever machine
  std::uint16_t Games = 0;       // disc machine, only checked
  std::int32_t FinalMoney = 0;   // disc machine, only checked
  std::uint16_t Points = 0;      // disc machine
  std::string Date{kNoHiscoreDate};
};

// Lever machines: line 0 the best balance, line 1 the date. Disc machines:
// games, final money, points, date. Lines that are no number read as 0; a
// best balance beyond kMoneyLimit either way and a games or points number outside
// 0..65535 are a GameError.
THiscoreFile ReadHiscoreLines(const platform::TStringList& lines, std::string_view file, bool leverMachine);
// The date written into a hiscore file: dd.mm.yyyy in local time.
std::string HiscoreDate(std::time_t when);
// "$123.05 / 21.12.2026" (lever, from BestBalance) or "1234 / 21.12.2026" (disc, from HiscorePoints).
std::string HiscoreText(bool leverMachine, std::string_view date);

// Values of the first four lines of a cheat list.
struct TCheatValues {
  std::int32_t Credit = 0;
  std::uint16_t SpecialGames = 0;
  std::array<std::uint8_t, 12> SeriesLampLit{};
  std::array<std::uint8_t, 40> SpecialLampLit{};
};

// GameError (file and line) for fewer than four lines or a credit or
// special-games line that is no number (special games 0..65535). The game
// then plays without the cheat list, saying so once.
TCheatValues ReadCheatLines(const platform::TStringList& lines, std::string_view file);
// The stops of the left, middle and right disc from a cheat-list game line
// "AABBCC"; empty when the line is not six digits or names a stop at or
// beyond the reel's position count (the game then draws a random stop).
std::optional<std::array<std::uint8_t, 3>> CheatStops(std::string_view line);
// The stops of the next game from the active cheat list: the line CheatLine
// (from 4 on), which then moves on by one. Empty when no cheat list is active,
// when the lines have run out or when the line is not usable.
std::optional<std::array<std::uint8_t, 3>> TakeCheatStops();

// The play protocol of one game: "Protocols\{MachineIndex}-dd-mm-yyyy-hh-mm.ptc".
std::string PlayProtocolName(int machineIndex, const std::tm& start);
// While ProtocolsOn is set: opens the protocol of a game starting at `start`
// and writes its header (credit, special games, series and special-game lamps).
void OpenPlayProtocol(std::time_t start);
// While the protocol is open: appends the stops of reels 0, 1 and 2, "PPQQRR".
void WritePlayProtocolStops();
void ClosePlayProtocol();

}  // namespace game
