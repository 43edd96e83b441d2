// slotdata evaluate and slotdata report: rate machine definitions with the
// game's own reader and win rules.
//
// DEFINITION is a file on disk, plain or scrambled. A file that reads as text
// (no control bytes other than tab, CR and LF) is taken as plain; anything
// else is unscrambled under the key of its game path, Machines\{file name},
// as the data set stores it (base key: --key, else the built-in key).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/u_Encrypt.h"
#include "game/u_GameLines.h"
#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "game/u_SpinEvaluation.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "state/u_Variables.h"
#include "tools/slotdata/commands.h"

namespace slotdata {

namespace {

// Loads a machine definition into the global MachineState and has the game's own evaluation rate
// it, either for one given stop combination or for all of them. Both commands must load first,
// since PrepareGame picks the play state by the machine type just read. StopPositions and the
// reset by PrepareGame may come in either order, as neither touches the other, but both must
// precede EvaluateSpin. That call takes its input from the global state and leaves results there
// beside its return value, so only one machine can be rated at a time.
constexpr std::uint8_t kLeverEvaluate = 40;  // the play states that rate a game
constexpr std::uint8_t kDiscEvaluate = 100;

// Bytes from 0x20 up all pass, including those above 0x7F, so accented letters in an 8-bit
// encoding do not make a definition look scrambled. An empty file counts as text.
bool LooksLikeText(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](std::uint8_t b) { return b >= 0x20 || b == '\t' || b == '\r' || b == '\n'; });
}

// Binary mode matters here: a newline translation would alter scrambled bytes before they are
// unscrambled.
platform::Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw platform::FileError("cannot open the file", path.string());
  platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw platform::FileError("cannot read the file", path.string());
  return bytes;
}

// Loads the definition into MachineState; returns the machine's name.
std::string LoadDefinition(const std::string& file, std::int32_t key) {
  const std::filesystem::path path(file);
  platform::Bytes bytes = ReadFile(path);
  if (!LooksLikeText(bytes)) {
    // Only the file name enters the key path, so the folder on disk is irrelevant, but a scrambled
    // file that has been renamed no longer unscrambles correctly.
    const std::string gamePath = std::string(game::kMachineFolder) + path.filename().string();
    bytes = engine::ScrambleBytes(gamePath, bytes, key, engine::kModeUnscramble);
  }
  return game::ReadMachineDefinition(platform::SplitLines(bytes), path.string());
}

// A fresh game on the loaded machine: nothing won, nothing pending, the play
// state that rates a game.
void PrepareGame() {
  game::TMachineState& m = game::MachineState;
  m.Credit = 0;
  m.CreditTarget = 0;
  m.SpecialGamesCurrent = 0;
  m.SpecialGamesTarget = 0;
  m.SpecialGamesPending = 0;
  m.SeriesLampLit.fill(0);
  m.SpecialLampLit.fill(0);
  // Depends on IsLeverMachine, so a definition must already be loaded.
  m.PlayState = m.IsLeverMachine ? kLeverEvaluate : kDiscEvaluate;
  shell::GameMode = shell::gmPlay;
  game::CompetitionMode = 0;
}

// Disc machines have three reels here whatever LeverReelCount holds; a lever machine has at least
// one, so Report's loops always have a reel to turn.
int ReelsInPlay(const game::TMachineState& m) { return m.IsLeverMachine ? std::max<int>(m.LeverReelCount, 1) : 3; }

// The numbers of the lit lamps, or "none".
std::string LampList(std::span<const std::uint8_t> lit) {
  // Numbers count from 0: lamps {0, 1, 0, 1} give "1 3".
  std::string text;
  for (std::size_t i = 0; i < lit.size(); ++i) {
    if (!lit[i]) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(i);
  }
  return text.empty() ? "none" : text;
}

// The whole text must be a decimal number: "12x", an empty argument and a value too large for int
// all fail. A minus sign is accepted, so the caller has to check for negative stops itself.
bool ParseStop(std::string_view text, int& stop) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), stop);
  return ec == std::errc() && p == text.data() + text.size();
}

const char* FamilyText(const game::TMachineState& m) {
  switch (m.EvalType) {
    case game::etTwoLines:
      return "disc machine, two lines";
    case game::etPairTriple:
      return "disc machine, pairs and triples";
    case game::etComboTable:
      return "disc machine, combination table";
    default:
      return "lever machine";
  }
}

}  // namespace

int Evaluate(const Args& args) {
  constexpr const char* kUsage =
      "usage: slotdata evaluate DEFINITION STOP... [--key K]\n"
      "  one stop position per reel (0 upward; missing reels stop at 0). DEFINITION is a plain\n"
      "  definition or one scrambled under Machines\\{its file name} with the key K.\n";
  // One definition plus one to five stops.
  if (args.positional.size() < 2 || args.positional.size() > 6) {
    std::cerr << kUsage;
    return kExitUsage;
  }
  LoadDefinition(args.positional[0], args.key);
  game::TMachineState& m = game::MachineState;
  PrepareGame();
  m.StopPositions.fill(0);
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    int stop = 0;
    const std::size_t reel = i - 1;
    // The parse runs first, so the range tests see a valid number. A reel with no positions is
    // treated as having one, which leaves 0 as its only legal stop. The limit of kStripPositions
    // holds even if the definition claims more.
    if (!ParseStop(args.positional[i], stop) || stop < 0 || stop >= std::max<int>(m.PositionsPerReel[reel], 1) ||
        stop >= game::kStripPositions) {
      std::cerr << "slotdata evaluate: stop " << args.positional[i] << " of reel " << reel + 1
                << " is not a position 0.." << std::max<int>(m.PositionsPerReel[reel], 1) - 1 << '\n'
                << kUsage;
      return kExitUsage;
    }
    m.StopPositions[reel] = static_cast<std::uint8_t>(stop);
  }
  // The line wins come from a separate rating of the same stops, made while the state is still as
  // prepared. The machine fields printed below are read after EvaluateSpin.
  const game::TLineWins lines = game::RateLines(m, game::ReadSpinSymbols(m));
  const int win = game::MainGame.EvaluateSpin(true);
  std::cout << "win: " << win << '\n'
            << "W1: " << int{lines.W1} << '\n'
            << "W2: " << int{lines.W2} << '\n'
            << "W3: " << int{lines.W3} << '\n'
            << "JackpotHit: " << int{m.JackpotHit} << '\n'
            << "RiskPosition: " << int{m.RiskPosition} << '\n'
            << "RiskValue: " << m.RiskValue << '\n'
            << "Credit: " << m.Credit << '\n'
            << "SpecialGamesPending: " << m.SpecialGamesPending << '\n'
            << "SeriesLamps: " << LampList(m.SeriesLampLit) << '\n'
            << "SpecialLamps: " << LampList(m.SpecialLampLit) << '\n';
  // A failed write to standard output is reported as a data error.
  return std::cout ? kExitOk : kExitDataError;
}

int Report(const Args& args) {
  if (args.positional.size() != 1) {
    std::cerr << "usage: slotdata report DEFINITION [--key K]\n";
    return kExitUsage;
  }
  const std::string name = LoadDefinition(args.positional[0], args.key);
  game::TMachineState& m = game::MachineState;
  const int reels = ReelsInPlay(m);
  std::int64_t games = 1;
  // The product of the reel sizes: three reels of 10 positions give 1000 games. An empty reel
  // counts as 1, which keeps the product, and the divisions by it further down, from being zero.
  for (int r = 0; r < reels; ++r) games *= std::max<int>(m.PositionsPerReel[static_cast<std::size_t>(r)], 1);

  // Every stop combination once, the first reel turning fastest.
  std::map<int, std::int64_t> counts;  // win -> games; -1 = jackpot
  std::int64_t jackpots = 0;
  double paid = 0;  // lever: bets; disc: 10-cent units
  m.StopPositions.fill(0);
  for (std::int64_t n = 0; n < games; ++n) {
    // n is split like a number whose digits have the reel sizes as bases: with three reels of 10,
    // game 25 stops at 5, 2, 0.
    std::int64_t rest = n;
    for (int r = 0; r < reels; ++r) {
      const int count = std::max<int>(m.PositionsPerReel[static_cast<std::size_t>(r)], 1);
      m.StopPositions[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(rest % count);
      rest /= count;
    }
    // Repeated for every combination so that credit, pending special games and lit lamps from one
    // game cannot colour the next.
    PrepareGame();
    const int win = game::MainGame.EvaluateSpin(false) + m.Credit / 10;
    // A jackpot has no fixed value, so it is entered at the midpoint of JackpotMinimum to
    // JackpotMinimum + JackpotRange - 1: minimum 100 and range 51 give 125. These games skip the
    // counts table and get a row of their own.
    if (m.IsLeverMachine && m.JackpotHit) {
      ++jackpots;
      paid += m.JackpotMinimum + (std::max<int>(m.JackpotRange, 1) - 1) / 2.0;
      continue;
    }
    ++counts[win];
    paid += win;
  }

  const bool lever = m.IsLeverMachine != 0;
  std::cout << name << " (" << FamilyText(m) << "), " << games << " stop combinations\n\n";
  std::cout << (lever ? "      win (bets)" : "  win      money") << "       games       1 in   share of return\n";
  // The stake must be in the same unit as paid: one bet per game on a lever machine, 10-cent units
  // on a disc machine. At a CostPerGame of 30, 1000 games stake 3000 units.
  const double stake = lever ? static_cast<double>(games) : static_cast<double>(games) * m.CostPerGame / 10.0;
  // Value is the total paid by all games of the row, not by one of them. "1 in" is games divided
  // by count, so 40 of 1000 games show 25.0. Lever rows leave the amount empty at width 0, and the
  // wider label takes up the space.
  auto row = [&](const std::string& label, const std::string& amount, std::int64_t count, double value) {
    std::cout << std::setw(lever ? 15 : 5) << label << std::setw(lever ? 0 : 11) << amount << std::setw(12) << count
              << std::setw(11) << std::fixed << std::setprecision(1)
              << (count > 0 ? static_cast<double>(games) / static_cast<double>(count) : 0.0) << std::setw(15)
              << std::setprecision(2) << (stake > 0 ? 100.0 * value / stake : 0.0) << " %\n";
  };
  for (const auto& [win, count] : counts) {
    row(std::to_string(win), lever ? "" : game::SignedMoneyText(win * 10), count,
        static_cast<double>(win) * static_cast<double>(count));
  }
  if (lever && jackpots > 0) {
    const double mean = m.JackpotMinimum + (std::max<int>(m.JackpotRange, 1) - 1) / 2.0;
    row("jackpot", "", jackpots, mean * static_cast<double>(jackpots));
  }
  // Jackpots never enter counts, so they are included among the winning games: 640 losing games
  // out of 1000 give 36.0 %.
  const std::int64_t losing = counts.count(0) ? counts[0] : 0;
  std::cout << '\n'
            << "games with a win: " << std::fixed << std::setprecision(1)
            << 100.0 * static_cast<double>(games - losing) / static_cast<double>(games) << " %\n";
  // A free machine has no stake to divide by, so it gets a text instead of a percentage. The fixed
  // notation set above is still in force here.
  if (stake > 0) {
    std::cout << "base return: " << std::setprecision(1) << 100.0 * paid / stake << " %"
              << (lever ? " of the bets" : " of " + game::SignedMoneyText(m.CostPerGame) + " per game") << '\n';
  } else {
    std::cout << "base return: no cost per game\n";
  }
  return std::cout ? kExitOk : kExitDataError;
}

}  // namespace slotdata
