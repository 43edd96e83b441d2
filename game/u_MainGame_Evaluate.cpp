// Spin evaluation: the win rules of both machine families in one place.
//
// EvaluateSpin rates the current stop positions: the line wins of the four
// evaluation types, the special codes and anywhere pays, the special-game
// rules (series lamps and groups, the special-game lamp table, the extra
// table), the jackpot draw and, on a disc machine, the placement of the win
// on the risk ladder with the excess paid at once.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_SpinEvaluation.h"
#include "platform/checked.h"
#include "platform/random.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace game {

namespace {

std::uint8_t SymbolOf(std::uint32_t value, std::string_view what) {
  return platform::CheckedNarrow<std::uint8_t>(value, what);
}

std::uint32_t StripValue(const TMachineState& m, std::size_t strip, std::size_t reel) {
  const std::size_t stop = m.StopPositions[reel];
  if (stop >= m.ReelStrips[strip].size()) {
    throw platform::GameError("stop position " + std::to_string(stop) + " of reel " + std::to_string(reel + 1) +
                              " lies beyond the strip");
  }
  return m.ReelStrips[strip][stop];
}

void RateTwoLines(const TSpinSymbols& s, TLineWins& w) {
  if (s.A == s.C || s.A == s.E) {
    if (s.B == s.A || s.B == kJokerCode) w.W1 = s.A;
    w.J1 = (s.B == kJokerCode);
  }
  if (s.D == s.C || s.D == s.E) {
    if (s.B == s.D || s.B == kJokerCode) w.W2 = s.D;
    w.J2 = (s.B == kJokerCode);
  }
}

void RatePairTriple(const TSpinSymbols& s, TLineWins& w) {
  if (s.A == s.C && s.A != s.B) w.W1 = s.A;
  if (s.A == s.B && s.A != s.C) w.W1 = s.A;
  if (s.B == s.C && s.A != s.C) w.W1 = s.B;
  if (s.A == s.B && s.B == s.C) w.W1 = platform::CheckedNarrow<std::uint8_t>(3 * s.A, "three-of-a-kind win");
  w.W2 = 0;
  w.W3 = 0;
}

// Element i of a fixed table; a definition value that points past it is an error.
template <typename Array>
auto& At(Array& table, int i, std::string_view what) {
  if (i < 0 || static_cast<std::size_t>(i) >= table.size()) {
    throw platform::GameError(std::string(what) + " " + std::to_string(i) + " outside 0.." +
                              std::to_string(table.size() - 1));
  }
  return table[static_cast<std::size_t>(i)];
}

bool DigitMatches(std::int64_t digit, int symbol) { return digit == 0 || digit == symbol; }

void RateComboTable(const TMachineState& m, const TSpinSymbols& s, TLineWins& w) {
  std::int64_t best = 0;
  for (const std::int32_t entry : m.CombinationTable) {
    const std::int64_t r1 = entry / 10000, r2 = (entry / 1000) % 10, r3 = (entry / 100) % 10;
    if (DigitMatches(r1, s.A) && DigitMatches(r2, s.B) && DigitMatches(r3, s.C))
      best = std::max<std::int64_t>(best, entry % 100);
  }
  w.W1 = platform::CheckedNarrow<std::uint8_t>(best, "combination pay");
}

void RateLeverTable(const TMachineState& m, const TSpinSymbols& s, TLineWins& w) {
  // Entry N digits then a three-digit pay: digit 1 is entry div 10^(N+2),
  // digit i is (entry div 10^(N+3-i)) mod 10.
  const int reels = std::min<int>(m.LeverReelCount, 5);
  const int symbols[5] = {s.A, s.B, s.C, s.D, s.E};
  std::int32_t powers[5] = {};
  std::int32_t power = 100;
  for (int i = 0; i < reels; ++i) power *= 10;
  powers[0] = power;
  for (int i = 1; i < reels; ++i) powers[i] = powers[i - 1] / 10;
  std::int32_t best = 0;
  bool jackpot = false;
  for (const std::int32_t entry : m.CombinationTable) {
    bool match = DigitMatches(entry / powers[0], symbols[0]);
    for (int i = 1; i < reels && match; ++i) match = DigitMatches((entry / powers[i]) % 10, symbols[i]);
    if (!match) continue;
    const std::int32_t pay = entry % 1000;
    if (pay == kJackpotCode) jackpot = true;
    best = std::max(best, pay);
  }
  w.W1 = jackpot ? kJackpotCode : platform::CheckedNarrow<std::uint8_t>(best, "lever table pay");
}

}  // namespace

TSpinSymbols ReadSpinSymbols(const TMachineState& m) {
  TSpinSymbols s;
  if (m.IsLeverMachine) {
    s.A = SymbolOf(StripValue(m, 0, 0) / 100, "reel 1 symbol");
    s.D = SymbolOf(StripValue(m, 0, 3) % 100, "reel 4 symbol");
    s.C = SymbolOf(StripValue(m, 2, 2) / 100, "reel 3 symbol");
    s.E = SymbolOf(StripValue(m, 2, 4) % 100, "reel 5 symbol");
  } else {
    const std::uint32_t left = StripValue(m, 0, 0), right = StripValue(m, 2, 2);
    s.A = SymbolOf(left / 100, "left disc symbol");
    s.D = SymbolOf(left % 100, "left disc symbol");
    s.C = SymbolOf(right / 100, "right disc symbol");
    s.E = SymbolOf(right % 100, "right disc symbol");
  }
  const std::uint32_t middle = StripValue(m, 1, 1);
  s.F = middle >= 100;
  s.B = SymbolOf(s.F ? middle % 100 : middle, "middle symbol");
  return s;
}

TLineWins RateLines(const TMachineState& m, const TSpinSymbols& s) {
  TLineWins w;
  if (s.B == kJokerCode) w.W3 = kJokerCode;
  switch (m.EvalType) {
    case etTwoLines:
      RateTwoLines(s, w);
      break;
    case etPairTriple:
      RatePairTriple(s, w);
      break;
    case etComboTable:
      RateComboTable(m, s, w);
      break;
    case etLeverTable:
      RateLeverTable(m, s, w);
      break;
    default:
      break;
  }
  return w;
}

namespace {

bool StartsLightRun(const TMachineState& m) { return m.HasLightRun && m.PlayState == dsEvaluate; }

// Step 5.1: the series symbol V of this game; lights the lamps it names.
int LightSeriesLamps(TMachineState& m, const TLineWins& w) {
  int s1 = 0, s2 = 0, s3 = 0;
  for (int i = 0; i < m.SeriesLampCount; ++i) {
    const int s = At(m.SeriesLampSymbol, i, "series lamp");
    const int a = s < 0 ? -s : s;
    if (a == w.W1 && w.W1 > 0 && (s > 0 || !w.J1)) s1 = w.W1;
    if (a == w.W2 && w.W2 > 0 && (s > 0 || !w.J2)) s2 = w.W2;
    if (a == w.W3 && w.W3 > 0) s3 = w.W3;
  }
  int v = 0;
  if (s1 != kJokerCode) v = s1;
  if (s2 != kJokerCode) v = std::max(v, s2);
  if (v == 0 && (s1 == kJokerCode || s2 == kJokerCode || s3 == kJokerCode)) v = kJokerCode;
  for (int i = 0; i < m.SeriesLampCount; ++i) {
    const int s = At(m.SeriesLampSymbol, i, "series lamp");
    if ((s < 0 ? -s : s) == v) At(m.SeriesLampLit, i, "series lamp") = 1;
  }
  return v;
}

// Step 5.2: a completed series group awards its special games.
void AwardSeriesGroups(TMachineState& m, int v) {
  if (m.SeriesLampCount == 0) return;
  int first = 0;
  for (std::size_t g = 0; g < 4; ++g) {
    const int end = m.SeriesGroupEnd[g];
    if (g > 0) first = m.SeriesGroupEnd[g - 1] + 1;
    // A group that spans no lamp (it starts behind its end) is never complete.
    if (end == 99 || first > end) continue;
    bool complete = true;
    for (int i = first; i <= end && complete; ++i) complete = At(m.SeriesLampLit, i, "series lamp") != 0;
    if (!complete) continue;
    const std::int32_t award = m.SeriesGroupAward[g];
    const std::int32_t games = award % 100 == v ? (award % 100000) / 100 : award / 100000;
    m.SpecialGamesPending = platform::CheckedNarrow<std::uint16_t>(games, "series group award");
  }
}

// Step 5.3: the special-game lamp table, read while special games are counted.
void ApplySpecialLampTable(TMachineState& m, const TSpinSymbols& s, int v) {
  if (m.SpecialGamesCurrent == 0) return;
  for (std::size_t i = 0; i < m.SpecialLampTable.size(); ++i) {
    const std::int32_t entry = m.SpecialLampTable[i];
    if (entry / 100000 != m.SpecialGamesCurrent) continue;
    const int code = entry % 100;
    if (code != v && !(code == kJokerCode && s.B == kJokerCode)) continue;
    m.SpecialLampLit[i] = 1;
    const std::uint8_t games = platform::CheckedNarrow<std::uint8_t>((entry % 100000) / 100, "special lamp award");
    m.SpecialGamesPending = games;
    if (games == 0 && StartsLightRun(m)) m.PlayState = dsLightRunStart;
  }
}

void AddPending(TMachineState& m, std::int64_t games) {
  m.SpecialGamesPending = platform::CheckedNarrow<std::uint16_t>(m.SpecialGamesPending + games, "special games won");
}

// Step 5.4: the extra table.
void ApplyExtraTable(TMachineState& m, const TSpinSymbols& s, const TLineWins& w) {
  for (const std::int32_t entry : m.ExtraPayTable) {
    const std::int64_t v = entry;
    if (m.EvalType == etComboTable) {
      const std::int64_t r1 = v / 100000, r2 = (v / 10000) % 10, r3 = (v / 1000) % 10;
      if (DigitMatches(r1, s.A) && DigitMatches(r2, s.B) && DigitMatches(r3, s.C)) AddPending(m, v % 1000);
      continue;
    }
    if (v == 0) continue;
    const std::int64_t a = v < 0 ? -v : v;
    const std::int64_t code = a / 100;
    if (code != w.W1 && code != w.W2 && code != w.W3) continue;
    if (v < 0 && s.B == kJokerCode) continue;
    const std::int64_t games = a % 100;
    AddPending(m, games);
    if (games == 0 && StartsLightRun(m)) m.PlayState = dsLightRunStart;
  }
}

// Step 6: the win of the lines, special codes and anywhere pays.
int BaseWin(const TMachineState& m, const TSpinSymbols& s, TLineWins& w) {
  if (m.IsLeverMachine) {
    if (m.JackpotHit) {
      w.W1 = platform::CheckedNarrow<std::uint8_t>(platform::Random(m.JackpotRange) + std::int64_t{m.JackpotMinimum},
                                                   "jackpot win");
    }
    return w.W1;
  }
  int win = 0;
  for (const int code : {w.W1, w.W2, w.W3}) {
    win = std::max<int>(win, code >= 91 && code <= 99 ? m.SpecialCodePays[code] : code);
  }
  int anywhere = 0;
  for (const int symbol : {s.A, s.D, s.C, s.E, s.B}) {
    if (symbol >= 92 && symbol <= 99) anywhere = std::max<int>(anywhere, m.AnywherePays[symbol]);
  }
  return std::max(win, anywhere);
}

void PayAtOnce(TMachineState& m, std::int64_t cents) {
  m.Credit = platform::CheckedNarrow<std::int32_t>(m.Credit + cents, "credit");
  m.CreditTarget = m.Credit;
}

// Step 9, disc machines: the win goes onto the risk ladder; the part above the
// step it lands on is paid at once. Returns the reduced win.
int PlaceOnLadder(TMachineState& m, int win) {
  const int steps = m.LadderStepCount;
  // Without a step in use there is nothing to climb: a won risk would pay 0.
  if (steps == 0) return win;
  const std::int64_t cents = std::int64_t{win} * 10;
  bool found = false;
  std::int64_t step = 0;
  for (int i = 0; i < steps; ++i) {
    const std::int64_t value = At(m.RiskLadder, i, "ladder step");
    if (value <= cents && (!found || value > step)) {
      step = value;
      found = true;
    }
  }
  if (found) {
    win = platform::CheckedNarrow<std::uint8_t>(win - (cents - step) / 10, "win after the ladder");
    PayAtOnce(m, cents - step);
  }
  const auto& ladder = m.RiskLadder;
  int position = 0;
  if (ladder[0] / 20 == win) {
    position = -1;
  } else if (At(ladder, steps / 2, "ladder step") / 20 == win) {
    position = -(steps / 2) - 1;
  } else {
    for (int j = 0; j < steps; ++j) {
      if (At(ladder, j, "ladder step") / 10 == win) position = -(j + 2);
    }
  }
  if (position != 0) {
    m.RiskPosition = static_cast<std::int8_t>(position);
    m.RiskValue = win * 10;
  }
  return win;
}

// The stops of reels 0 to 2, two digits each.
std::string ProtocolLine(const TMachineState& m) {
  std::string line;
  for (std::size_t reel = 0; reel < 3; ++reel) {
    const int stop = m.StopPositions[reel];
    line += static_cast<char>('0' + stop / 10 % 10);
    line += static_cast<char>('0' + stop % 10);
  }
  return line;
}

}  // namespace

std::string LikelihoodResultText(int win) {
  std::string text = std::string(9, ' ') + std::to_string(win * 10) + std::string(5, ' ');
  return text.substr(0, 13);
}

std::uint8_t TMainGame::EvaluateSpin(bool apply) {
  TMachineState& m = MachineState;
  // 1-2: symbols and line wins.
  m.JackpotHit = 0;
  const TSpinSymbols s = ReadSpinSymbols(m);
  TLineWins w = RateLines(m, s);
  if (m.EvalType == etLeverTable && w.W1 == kJackpotCode) m.JackpotHit = 1;
  const bool likelihood = shell::GameMode == shell::gmLikelihood;
  // 3: the win class the likelihood calculation compares.
  if (likelihood) {
    std::uint8_t lineWin = std::max(w.W1, w.W2);
    if (lineWin == 0 && w.W3 == kJokerCode) lineWin = kJokerCode;
    (LikelihoodState.RunPassed ? LikelihoodState.SampledWin : LikelihoodState.ChosenWin) = lineWin;
  }
  // 4: protocol line.
  if (!apply && ProtocolsOn) m.ProtocolFile.WriteLine(ProtocolLine(m));
  // 5: special-game rules.
  const bool lightRunBefore = m.PlayState == dsLightRunStart;
  if (apply && m.HasSpecialGames) {
    const int v = LightSeriesLamps(m, w);
    AwardSeriesGroups(m, v);
    ApplySpecialLampTable(m, s, v);
    ApplyExtraTable(m, s, w);
  }
  const bool lightRunStarted = !lightRunBefore && m.PlayState == dsLightRunStart;
  // 6-7: the win.
  int win = BaseWin(m, s, w);
  if (m.SpecialGamesCurrent > 0 && (win > 0 || s.F)) win = m.FixedSpecialWin;
  // 8.
  m.LastGameWon = win > 0;
  m.RiskPosition = 0;
  m.RiskValue = 0;
  m.RiskBlinkCount = 0;
  // 9: payment or ladder placement; the likelihood calculation only samples.
  if (!likelihood) {
    if (lightRunStarted && win > 0) {
      if (shell::GameMode == shell::gmSimulation) {
        SimulationMoney = platform::CheckedAdd<std::int32_t>(SimulationMoney, win * 10);
      } else {
        PayAtOnce(m, std::int64_t{win} * 10);
      }
    } else if (!m.IsLeverMachine && m.HasRiskLadder && win > 0 && m.SpecialGamesCurrent <= m.SpecialGamesLadderLimit &&
               shell::GameMode != shell::gmSimulation) {
      win = PlaceOnLadder(m, win);
    }
  }
  // 10: the likelihood result.
  if (likelihood) {
    if (LikelihoodState.RunPassed) {
      LikelihoodState.SampledResult = static_cast<std::uint8_t>(win);
    } else {
      LikelihoodState.ChosenResult = static_cast<std::uint8_t>(win);
      screen::MenuLines[6].Text = LikelihoodResultText(win);
    }
  }
  // 11: competition points.
  if (apply && CompetitionMode) {
    CompetitionPoints = platform::CheckedNarrow<std::uint16_t>(CompetitionPoints + win, "competition points");
  }
  return static_cast<std::uint8_t>(win);
}

}  // namespace game
