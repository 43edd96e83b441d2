#include "game/u_MachineDef.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "engine/u_Encrypt.h"
#include "state/u_MachineState.h"
#include "game/u_TextValues.h"
#include "platform/checked.h"
#include "platform/line_numbers.h"
#include "platform/program_end.h"
#include "state/u_Variables.h"

namespace game {

namespace {

constexpr float kQuarterTurnsThree = 4.712389f;  // 3 pi / 2, the tilt of upright reels
constexpr int kMaxPositions = 24;
constexpr int kMaxNudges = 15;

// Everything a definition writes, read into copies and stored only when the
// whole file has been read.
struct TDefinitionTarget {
  // These members start as copies of the live globals, so whatever the definition does not set,
  // such as the credit, keeps its value when the copies are stored back.
  TMachineState Machine;
  TNudgeState Nudge;
  std::array<TReelSpinAnim, 5> Spin;
  TCameraOrbit Camera;
  TSceneLight Light;
  std::array<std::uint8_t, 2> MipLevels;
};

// The lines of one definition with the conversions of its values. Every error
// names the file, the line (from 1) and the value.
class TDefinitionLines {
 public:
  // Keeps a reference to the lines, which must outlive this object; the file name is copied.
  TDefinitionLines(const platform::TStringList& lines, std::string_view fileName)
      : lines_(lines), file_(fileName) {}

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw platform::GameError(what, file_, line + 1);
  }
  [[noreturn]] void FailValue(int line, const std::string& what) const {
    Fail(line, what + ": " + QuoteValue(Text(line)));
  }

  const std::string& Text(int line) const {
    return platform::RequiredLine(lines_, static_cast<std::size_t>(line), file_);
  }

  // Character c of the line, counted from 1; 0 when the line is shorter.
  char Char(int line, std::size_t c) const {
    const std::string& s = Text(line);
    return c >= 1 && c <= s.size() ? s[c - 1] : '\0';
  }

  // Anything other than x gives 0, also a character missing from a short line. Digit is stricter
  // and refuses both.
  std::uint8_t Flag(int line, std::size_t c, char x) const { return Char(line, c) == x ? 1 : 0; }

  std::uint8_t Digit(int line, std::size_t c) const {
    const char ch = Char(line, c);
    if (ch < '0' || ch > '9') {
      FailValue(line, "character " + std::to_string(c) + " is not a digit");
    }
    return static_cast<std::uint8_t>(ch - '0');
  }

  // The whole line as a 32-bit signed number, then within lo..hi.
  std::int64_t Integer(int line, std::int64_t lo, std::int64_t hi) const {
    return platform::IntegerOnLine(lines_, static_cast<std::size_t>(line), file_, lo, hi);
  }

  std::int64_t IntegerOf(int line, std::string_view text, std::int64_t lo, std::int64_t hi) const {
    return platform::IntegerIn(text, static_cast<std::size_t>(line), file_, lo, hi);
  }

  // The range of T sets the limits, so the cast loses nothing. The argument lo can raise the lower
  // limit but not reduce it: Int<std::int32_t>(line, 0) accepts 0..2147483647,
  // Int<std::uint8_t>(line) accepts 0..255.
  template <std::integral T>
  T Int(int line, std::int64_t lo = std::numeric_limits<T>::min()) const {
    return static_cast<T>(Integer(line, std::max<std::int64_t>(lo, std::numeric_limits<T>::min()),
                                  std::numeric_limits<T>::max()));
  }

  double Real(int line) const {
    const auto value = ParseDecimal(Text(line));
    if (!value) FailValue(line, "not a decimal number (the separator is \".\")");
    return *value;
  }

  // A number that fits a double may still be too large for a float, which ends near 3.4e38, so the
  // result is tested again after the conversion.
  float Decimal(int line) const {
    const double value = Real(line);
    const auto f = static_cast<float>(value);
    if (!std::isfinite(f)) FailValue(line, "decimal number out of range");
    return f;
  }

  // Blanks at the ends and the case of the letters do not matter. A number counts as true unless
  // it is zero, so "-1" is true and "0" is false.
  bool Boolean(int line) const {
    const std::string upper = platform::UpperAscii(Text(line));
    const std::string_view s = TrimBlanks(upper);
    if (s == "TRUE") return true;
    if (s == "FALSE") return false;
    const auto value = ParseDecimal(s);
    if (!value) FailValue(line, "not a boolean (a number, True or False)");
    return *value != 0;
  }

 private:
  const platform::TStringList& lines_;
  std::string file_;
};

// The definition has no separate mark for an absent part: coordinates near 0, 0 mean that it is
// not there. One axis beyond the limit is enough to count as placed.
bool Placed(float x, float y, float limit) { return std::abs(x) > limit || std::abs(y) > limit; }

class TDefinitionReader {
 public:
  TDefinitionReader(const TDefinitionLines& in, TDefinitionTarget& out) : in_(in), t_(out), m_(out.Machine) {}

  // ReadHeader must run first because it sets IsLeverMachine, which decides how several later
  // blocks are understood. ReadNudges must precede ReadLightAndCamera, whose lines move with the
  // number of nudges.
  std::string Read() {
    std::string name = platform::UpperAscii(in_.Text(2));
    ReadHeader();
    ReadLimits();
    ReadWindowsAndTimings();
    ReadSpinAnimation();
    ReadBetLevelsAndHolds();
    ReadSeriesLamps();
    ReadLadderLamps();
    ReadSpecialLamps();
    ReadButtons();
    ReadDisplaysAndReels();
    ReadParts();
    ReadTables();
    ReadNudges();
    ReadLightAndCamera();
    // Replaces the count from the header by the highest placed button plus one. Buttons 0, 1 and 3
    // give 4, so a gap is counted too and UpdateLeverHoldButtons has to skip it; no placed button
    // gives 0.
    if (m_.IsLeverMachine) {
      int highest = -1;
      for (int k = 0; k < 5; ++k) {
        if (Placed(m_.ButtonX[k], m_.ButtonY[k], 0.01f)) highest = k;
      }
      m_.HoldButtonCount = static_cast<std::uint8_t>(highest + 1);
    }
    CheckSeriesGroups();
    return name;
  }

 private:
  void ReadHeader() {
    m_.HasRiskLadder = in_.Flag(3, 1, '1');
    m_.DiscLayout = in_.Digit(3, 2);

    switch (in_.Char(4, 1)) {
      case '0': SetReelView(0, 3, 0.0f); break;
      case '1': SetReelView(1, 3, 0.0f); break;
      case '2': SetReelView(1, 5, kQuarterTurnsThree); break;
      case '3': SetReelView(1, 1, kQuarterTurnsThree); break;
      case '4': SetReelView(0, 1, 0.0f); break;
      case '5': SetReelView(1, 5, kQuarterTurnsThree); break;
      default: break;  // the three fields stay as they are
    }
    // Only '0' switches this off; a missing second character counts as on.
    m_.LeftDiscRestart = in_.Char(4, 2) == '0' ? 0 : 1;

    m_.HasLedDisplays = in_.Flag(5, 1, '1');
    m_.EvalType = in_.Digit(5, 2);
    // The evaluation type also decides the machine family: types from etLeverTable upwards are
    // lever machines, the lower ones disc machines.
    m_.IsLeverMachine = m_.EvalType >= etLeverTable ? 1 : 0;
    m_.HasSpecialGamesWheel = 0;

    if (in_.Char(6, 1) == '0') {
      m_.HasSpecialGames = 0;
    } else {
      // '2' adds the wheel. Any other character except '0', and also an empty line, gives special
      // games without it.
      m_.HasSpecialGames = 1;
      if (in_.Char(6, 1) == '2') m_.HasSpecialGamesWheel = 1;
    }
    m_.LastSpecialNeedsWin = 0;
    m_.LastSpecialNeedsHighSymbol = 0;
    if (in_.Char(6, 2) == '1') m_.LastSpecialNeedsWin = 1;
    if (in_.Char(6, 2) == '2') m_.LastSpecialNeedsHighSymbol = 1;

    m_.SpecialGamesLadderLimit = in_.Int<std::uint16_t>(7);

    m_.HoldButtonCount = in_.Digit(8, 1);
    const std::string& line8 = in_.Text(8);
    const std::string_view interval = std::string_view(line8).substr(std::min<std::size_t>(1, line8.size()), 2);
    // The upper limit 65535 / 20 = 3276 keeps the product within 16 bits.
    m_.ReelStartIntervalMs = static_cast<std::uint16_t>(20 * in_.IntegerOf(8, interval, 0, 65535 / 20));
    m_.DiscStartOrder = in_.Digit(8, 4);
    m_.RiskButtonAfterStepOnly = in_.Flag(8, 5, '1');

    const auto positions = Positions(9);
    // Reel 1 has a position count of its own on the next line; the other four share this one.
    for (const int reel : {0, 2, 3, 4}) SetPositions(reel, positions);
    SetPositions(1, Positions(10));

    m_.SpinSpeed = in_.Int<std::int8_t>(11);
    m_.EvaluationDelayMs = in_.Int<std::uint16_t>(12);
    m_.MenuLookAtHeight = in_.Int<std::int8_t>(13);
  }

  void SetReelView(std::uint8_t reels, std::uint8_t visible, float tilt) {
    m_.ReelsInsteadOfDiscs = reels;
    m_.VisibleReels = visible;
    m_.ReelTilt = tilt;
  }

  std::uint8_t Positions(int line) const {
    // The strips hold 24 positions; 0 would divide by zero.
    return static_cast<std::uint8_t>(in_.Integer(line, 1, kMaxPositions));
  }

  // The count and the angle must change together: 24 positions are 15 degrees apart, 20 positions
  // 18 degrees.
  void SetPositions(int reel, std::uint8_t positions) {
    m_.PositionsPerReel[reel] = positions;
    m_.DegreesPerPosition[reel] = 360.0f / static_cast<float>(positions);
  }

  void ReadLimits() {
    m_.CoinLimit = in_.Int<std::uint16_t>(15);
    m_.MaxBalance = in_.Int<std::uint16_t>(16);
    m_.KeepAmount = in_.Int<std::uint16_t>(17);
    if (m_.KeepAmount > m_.MaxBalance) {
      in_.FailValue(17, "the amount kept at a payout exceeds the highest balance (" + std::to_string(m_.MaxBalance) +
                            ", line 17)");
    }
    m_.JackpotMinimum = in_.Int<std::uint16_t>(18);
    m_.JackpotRange = in_.Int<std::uint16_t>(19);
    // The jackpot is added to the credit: both stay within the money limit.
    m_.JackpotMax = static_cast<std::int32_t>(in_.Integer(20, 0, kMoneyLimit));
    m_.JackpotDigits = m_.JackpotMax == 0 ? 0 : static_cast<std::uint8_t>(std::to_string(m_.JackpotMax).size());
    m_.JackpotStart = static_cast<std::int32_t>(in_.Integer(21, 0, kMoneyLimit));

    for (int i = 0; i < 6; ++i) m_.TrayLimits[i] = in_.Int<std::int16_t>(23 + i);
    m_.TrayLimits[0] = TrayValue(23, 10 * m_.TrayLimits[0]);
    m_.TrayLimits[1] = TrayValue(24, 10 * m_.TrayLimits[1] - m_.TrayLimits[0]);
    m_.TrayLimits[2] = TrayValue(25, 10 * m_.TrayLimits[2]);
    m_.TrayLimits[3] = TrayValue(26, 10 * m_.TrayLimits[3] - m_.TrayLimits[2]);
  }

  // The value arrives in 64 bits because scaling can leave the 16-bit range: 4000 is a valid limit
  // in the file, but 40000 tenths cannot be stored.
  std::int16_t TrayValue(int line, std::int64_t value) const {
    if (!std::in_range<std::int16_t>(value)) {
      in_.FailValue(line, "tray limit out of range in tenths (" + std::to_string(value) + ")");
    }
    return static_cast<std::int16_t>(value);
  }

  void ReadWindowsAndTimings() {
    for (int i = 0; i < 7; ++i) m_.LadderLampWindow[i] = in_.Decimal(30 + i);
    m_.RiskBlinkMs = in_.Int<std::uint8_t>(38);
    m_.RiskMaxBlinks = in_.Int<std::uint8_t>(39);
    m_.LightStepMs = in_.Int<std::uint8_t>(40);
    m_.LightSteps = in_.Int<std::uint8_t>(41);
    m_.WinDelay = in_.Int<std::uint8_t>(42);
    m_.LightFirstColumn = in_.Int<std::uint8_t>(44);
    for (int i = 0; i < 7; ++i) m_.LightRunLampWindow[i] = in_.Decimal(45 + i);
    t_.MipLevels[0] = in_.Int<std::uint8_t>(53);
    t_.MipLevels[1] = in_.Int<std::uint8_t>(54);
  }

  // The file describes three reels in blocks of 12 lines, starting at 56, 68 and 80. Reels 3 and 4
  // have no lines and take over the values of reels 0 and 1.
  void ReadSpinAnimation() {
    for (int r = 0; r < 3; ++r) {
      const int base = 56 + 12 * r;
      TReelSpinAnim& a = t_.Spin[r];
      a.SwingsMin = in_.Int<std::int8_t>(base + 0);
      a.SwingsMax = in_.Int<std::int8_t>(base + 1);
      a.SignSetting = in_.Int<std::int8_t>(base + 2);
      a.WobbleSign = a.SignSetting;
      a.AmplitudeMin = in_.Int<std::int32_t>(base + 3);
      a.AmplitudeMax = in_.Int<std::int32_t>(base + 4);
      a.FrequencyMin = in_.Int<std::int32_t>(base + 5);
      a.FrequencyMax = in_.Int<std::int32_t>(base + 6);
      // A damping of 0 or less never lets the wobble die down.
      a.DampingMin = static_cast<std::int32_t>(in_.Integer(base + 7, 1, std::numeric_limits<std::int32_t>::max()));
      a.DampingMax = static_cast<std::int32_t>(in_.Integer(base + 8, 1, std::numeric_limits<std::int32_t>::max()));
      a.MinAmplitude = in_.Decimal(base + 9);
      a.WobbleDirection = in_.Int<std::int8_t>(base + 10);
      a.TwoSided = in_.Boolean(base + 11);
      a.SwingsLeft = 0;
    }
    for (int from = 0; from < 2; ++from) {
      const TReelSpinAnim& s = t_.Spin[from];
      TReelSpinAnim& d = t_.Spin[from + 3];
      d.SwingsMin = s.SwingsMin;
      d.SwingsMax = s.SwingsMax;
      d.SignSetting = s.SignSetting;
      d.WobbleSign = s.WobbleSign;
      d.AmplitudeMin = s.AmplitudeMin;
      d.AmplitudeMax = s.AmplitudeMax;
      d.FrequencyMin = s.FrequencyMin;
      d.FrequencyMax = s.FrequencyMax;
      d.DampingMin = s.DampingMin;
      d.DampingMax = s.DampingMax;
      d.MinAmplitude = s.MinAmplitude;
      d.WobbleDirection = s.WobbleDirection;
      d.TwoSided = s.TwoSided;
      d.SwingsLeft = 0;
    }
  }

  void ReadBetLevelsAndHolds() {
    if (m_.IsLeverMachine) {
      const std::string& levels = in_.Text(93);
      if (levels.size() > 8) in_.FailValue(93, "more than 8 bet levels");
      // Levels count from 1, so the first character belongs to level 1 and index 0 is not written.
      for (std::size_t k = 1; k <= levels.size(); ++k) m_.BetLevelEnabled[k] = levels[k - 1] == '1' ? 1 : 0;
      m_.LowBetLevelsOffered = AnyLevel(1, 3);
      m_.HighBetLevelsOffered = AnyLevel(4, 8);
      // The bet level carried over from the previous machine stays if this one offers it.
      // Otherwise the lowest offered level is taken: with "00110000" a level of 1 becomes 3.
      // PreviousBetLevel then follows, so that the two agree.
      const bool offered = m_.BetLevel >= 1 && m_.BetLevel <= 8 && m_.BetLevelEnabled[m_.BetLevel] != 0;
      if (!offered) {
        for (int k = 1; k <= 8; ++k) {
          if (m_.BetLevelEnabled[k]) {
            m_.BetLevel = static_cast<std::uint8_t>(k);
            break;
          }
        }
        m_.PreviousBetLevel = m_.BetLevel;
      }

      if (in_.Text(94).size() < 5) in_.FailValue(94, "fewer than 5 hold options");
      m_.OneReelStaysUnheld = in_.Flag(94, 1, '1');
      m_.NoHoldsAfterWin = in_.Flag(94, 2, '1');
      m_.HoldsAfterUnheldGameOnly = in_.Flag(94, 3, '1');
      m_.HoldsSurviveBetChange = in_.Flag(94, 4, '1');
      m_.NeutralPreview = in_.Flag(94, 5, '1');
      m_.ReactionMinMs = 0;
      m_.ReactionMaxMs = 0;
    } else {
      m_.ReactionMinMs = in_.Int<std::uint16_t>(93);
      m_.ReactionMaxMs = in_.Int<std::uint16_t>(94);
      m_.NeutralPreview = 0;
    }
  }

  std::uint8_t AnyLevel(int from, int to) const {
    for (int k = from; k <= to; ++k) {
      if (m_.BetLevelEnabled[k]) return 1;
    }
    return 0;
  }

  void ReadSeriesLamps() {
    // The file gives degrees. The conversion to radians is done in double, and the float result is
    // tested afterwards because Real does not check the float range.
    m_.AngleOrigin = static_cast<float>(in_.Real(96) * std::numbers::pi / 180.0);
    if (!std::isfinite(m_.AngleOrigin)) in_.FailValue(96, "decimal number out of range");
    m_.SeriesLampZ = in_.Decimal(98);
    for (int k = 0; k < kSeriesLampMax; ++k) {
      m_.SeriesLampX[k] = in_.Decimal(99 + 2 * k);
      m_.SeriesLampY[k] = in_.Decimal(100 + 2 * k);
    }
    for (int g = 0; g < kSeriesGroupCount; ++g) m_.SeriesGroupEnd[g] = in_.Int<std::uint8_t>(124 + g);
    // The lower limit 0 refuses negative awards.
    for (int g = 0; g < kSeriesGroupCount; ++g) m_.SeriesGroupAward[g] = in_.Int<std::int32_t>(128 + g, 0);
    m_.SpecialGamesCap = in_.Int<std::uint16_t>(132);
    // The special games counter of a disc machine stops at what its display
    // can show: LED digits 999, the wheel 99, the two drums 109.
    if (!m_.IsLeverMachine && m_.HasSpecialGames) {
      const int shown = m_.HasLedDisplays ? 999 : (m_.HasSpecialGamesWheel ? 99 : 109);
      if (m_.SpecialGamesCap > shown) {
        in_.FailValue(132, "special games cap beyond the " + std::to_string(shown) + " the display shows");
      }
    }
  }

  void ReadLadderLamps() {
    m_.LadderStepCount = 0;
    if (in_.Text(134) == "0") {
      for (int k = 0; k < 16; ++k) {
        m_.LadderLampX[k] = in_.Decimal(135 + 3 * k);
        m_.LadderLampY[k] = in_.Decimal(136 + 3 * k);
        m_.LadderLampZ[k] = in_.Decimal(137 + 3 * k);
        if (m_.LadderLampX[k] != 0 || m_.LadderLampY[k] != 0 || m_.LadderLampZ[k] != 0) ++m_.LadderStepCount;
      }
    } else {
      const float depth = in_.Decimal(134);
      for (int k = 0; k < kLadderLampMax; ++k) {
        m_.LadderLampX[k] = in_.Decimal(135 + 2 * k);
        m_.LadderLampY[k] = in_.Decimal(136 + 2 * k);
        m_.LadderLampZ[k] = depth;
        // A lamp at 0, 0 is unused and adds no ladder step. The shared depth is left out of this
        // test, as it would make unused lamps count.
        if (m_.LadderLampX[k] != 0 || m_.LadderLampY[k] != 0) ++m_.LadderStepCount;
      }
    }
  }

  void ReadSpecialLamps() {
    // Lamps beyond the 40 of the table cannot be drawn.
    m_.SpecialLampsInUse = static_cast<std::uint16_t>(in_.Integer(184, 0, kSpecialLampMax));
    m_.SpecialLampZ = in_.Decimal(185);
    for (int k = 0; k < kSpecialLampMax; ++k) {
      m_.SpecialLampX[k] = in_.Decimal(186 + 3 * k);
      m_.SpecialLampY[k] = in_.Decimal(187 + 3 * k);
      m_.SpecialLampMesh[k] = in_.Int<std::uint8_t>(188 + 3 * k);
      // Three lamp meshes (Z9, Z2, Z100) follow the nudge slots.
      if (k < m_.SpecialLampsInUse && m_.SpecialLampMesh[k] > 2) {
        in_.FailValue(188 + 3 * k, "special game lamp mesh beyond 0..2");
      }
    }
  }

  void ReadButtons() {
    m_.ButtonZ = in_.Decimal(307);
    for (int k = 0; k < 9; ++k) {
      m_.ButtonX[k] = in_.Decimal(308 + 2 * k);
      m_.ButtonY[k] = in_.Decimal(309 + 2 * k);
    }
    m_.TwoRiskButtons = Placed(m_.ButtonX[6], m_.ButtonY[6], 0.1f) ? 1 : 0;
    // Button 7, counted from 0, has two roles: the start button on a lever machine, the light run
    // on a disc machine.
    const std::uint8_t seventh = Placed(m_.ButtonX[7], m_.ButtonY[7], 0.1f) ? 1 : 0;
    if (m_.IsLeverMachine) {
      m_.HasStartButton = seventh;
    } else {
      m_.HasLightRun = seventh;
    }
  }

  void ReadDisplaysAndReels() {
    for (int i = 0; i < 3; ++i) m_.DisplayZ[i] = in_.Decimal(355 + i);
    for (int k = 0; k < 7; ++k) {
      m_.DisplayX[k] = in_.Decimal(358 + 2 * k);
      m_.DisplayY[k] = in_.Decimal(359 + 2 * k);
    }
    m_.LeverReelCount = 0;
    for (int k = 0; k < 5; ++k) {
      m_.ReelX[k] = in_.Decimal(373 + 3 * k);
      m_.ReelY[k] = in_.Decimal(374 + 3 * k);
      m_.ReelZ[k] = in_.Decimal(375 + 3 * k);
      // A lever machine has as many reels as have at least one coordinate beyond 0.1; for a disc
      // machine the count stays 0.
      if (m_.IsLeverMachine &&
          (std::abs(m_.ReelX[k]) > 0.1f || std::abs(m_.ReelY[k]) > 0.1f || std::abs(m_.ReelZ[k]) > 0.1f)) {
        ++m_.LeverReelCount;
      }
    }
  }

  void ReadParts() {
    m_.RiskInfoLeftZ = in_.Decimal(389);
    m_.GlassZ = in_.Decimal(390);
    m_.RiskInfoRightZ = in_.Decimal(391);
    m_.CostPerGame = in_.Int<std::uint8_t>(392);
    // The series lamps are twelve at most.
    m_.SeriesLampCount = static_cast<std::uint8_t>(in_.Integer(393, 0, kSeriesLampMax));
    for (int k = 0; k < 2; ++k) {
      m_.CoinLampX[k] = in_.Decimal(395 + 3 * k);
      m_.CoinLampY[k] = in_.Decimal(396 + 3 * k);
      m_.CoinLampZ[k] = in_.Decimal(397 + 3 * k);
    }
    for (int k = 0; k < 2; ++k) {
      m_.CoinSlotX[k] = in_.Decimal(401 + 3 * k);
      m_.CoinSlotY[k] = in_.Decimal(402 + 3 * k);
      m_.CoinSlotZ[k] = in_.Decimal(403 + 3 * k);
    }
    m_.MoneyTrayX = in_.Decimal(407);
    m_.MoneyTrayY = in_.Decimal(408);
    m_.MoneyTrayZ = in_.Decimal(409);
    m_.LookAtHeight = in_.Decimal(410);
    for (int k = 0; k < 2; ++k) {
      m_.CashOutX[k] = in_.Decimal(412 + 3 * k);
      m_.CashOutY[k] = in_.Decimal(413 + 3 * k);
      m_.CashOutZ[k] = in_.Decimal(414 + 3 * k);
    }
    m_.CashOutMinYaw = in_.Int<std::uint8_t>(418);
    for (int k = 0; k < kSeriesLampMax; ++k) m_.SeriesLampSymbol[k] = in_.Int<std::int8_t>(420 + k);
    m_.FixedSpecialWin = 0;
  }

  void ReadTables() {
    for (int s = 0; s < 3; ++s) {
      for (int p = 0; p < kStripPositions; ++p) {
        m_.ReelStrips[s][p] = static_cast<std::uint32_t>(in_.Int<std::int32_t>(433 + 24 * s + p, 0));
      }
    }
    for (int i = 0; i < 30; ++i) m_.CombinationTable[i] = in_.Int<std::int32_t>(506 + i);
    m_.LightRunZ = in_.Decimal(537);
    m_.LightTargetCount = 0;
    for (int k = 0; k < 14; ++k) {
      m_.LightTargetX[k] = in_.Decimal(538 + 4 * k);
      m_.LightTargetY[k] = in_.Decimal(539 + 4 * k);
      m_.LightTargetAward[k] = in_.Int<std::uint8_t>(540 + 4 * k);
      m_.LightTargetWeight[k] = in_.Int<std::uint8_t>(541 + 4 * k);
      // A target without an award does not count.
      if (m_.LightTargetAward[k] > 0) ++m_.LightTargetCount;
    }
    for (int k = 0; k < kSpecialLampMax; ++k) {
      m_.SpecialLampThreshold[k] = in_.Int<std::uint8_t>(595 + 2 * k);
      m_.SpecialLampTable[k] = in_.Int<std::int32_t>(596 + 2 * k, 0);
    }
    for (int code = 91; code <= 99; ++code) m_.SpecialCodePays[code] = in_.Int<std::uint8_t>(676 + code - 91);
    for (int code = 92; code <= 99; ++code) m_.AnywherePays[code] = in_.Int<std::uint8_t>(686 + code - 92);
    for (int i = 0; i < 15; ++i) m_.ExtraPayTable[i] = in_.Int<std::int32_t>(695 + i);
    m_.FixedSpecialWin = in_.Int<std::uint8_t>(710);
    m_.BackPanelZ = static_cast<float>(in_.Int<std::int32_t>(712));
    for (int i = 0; i < kLadderLampMax; ++i) {
      const int line = 713 + i;
      m_.RiskLadder[i] = in_.Int<std::int32_t>(line);
      // The disc counters move in steps of 10 cents and could never settle
      // on other amounts.
      if (!m_.IsLeverMachine && m_.RiskLadder[i] % 1000 % 10 != 0) {
        in_.FailValue(line, "risk step whose cents are not a multiple of 10");
      }
    }
  }

  void ReadNudges() {
    TNudgeState& n = t_.Nudge;
    for (int k = 0; k < 5; ++k) {
      n.NudgeButtonX[k] = in_.Decimal(738 + 3 * k);
      n.NudgeButtonY[k] = in_.Decimal(739 + 3 * k);
      n.NudgeButtonZ[k] = in_.Decimal(740 + 3 * k);
      n.NudgeButton2X[k] = in_.Decimal(753 + 3 * k);
      n.NudgeButton2Y[k] = in_.Decimal(754 + 3 * k);
      n.NudgeButton2Z[k] = in_.Decimal(755 + 3 * k);
    }
    const int m = static_cast<int>(in_.Integer(769, 0, kMaxNudges));
    n.MaxNudges = static_cast<std::uint8_t>(m);
    // Without nudges the lamp, threshold and timing lines are not read, and the light block has a
    // fixed place.
    if (m == 0) {
      lightBlock_ = 775;
      return;
    }
    for (int k = 0; k <= m; ++k) {
      n.NudgeLampX[k] = in_.Decimal(770 + 3 * k);
      n.NudgeLampY[k] = in_.Decimal(771 + 3 * k);
      n.NudgeLampZ[k] = in_.Decimal(772 + 3 * k);
    }
    n.NudgeAutoEnd = in_.Boolean(774 + 3 * m);
    for (int k = 0; k <= m; ++k) {
      const int line = 775 + 3 * m + k;
      // The file gives the distance to the threshold before, the table holds running sums: 50, 30,
      // 20 become 50, 80, 100. Adding in 64 bits lets the range test see an overflow before the
      // value is narrowed.
      std::int64_t sum = in_.Int<std::int32_t>(line);
      if (k > 0) sum += n.NudgeThreshold[k - 1];
      if (!std::in_range<std::int32_t>(sum)) in_.FailValue(line, "running nudge threshold out of range");
      n.NudgeThreshold[k] = static_cast<std::int32_t>(sum);
    }
    n.NudgeCountStepMs = in_.Int<std::int8_t>(776 + 4 * m);
    lightBlock_ = 778 + 4 * m;
  }

  void ReadLightAndCamera() {
    const int j = lightBlock_;
    for (int i = 0; i < 3; ++i) t_.Light.LightDirection[i] = in_.Decimal(j + i);
    // One brightness serves all three colour channels, so the light is a neutral grey; the ambient
    // light is read the same way.
    const float diffuse = in_.Decimal(j + 3);
    for (int i = 0; i < 3; ++i) t_.Light.DiffuseColour[i] = diffuse;
    const float ambient = in_.Decimal(j + 4);
    for (int i = 0; i < 3; ++i) t_.Light.AmbientColour[i] = ambient;
    m_.Reflections = in_.Boolean(j + 5) ? 1 : 0;
    TCameraOrbit& c = t_.Camera;
    c.DistanceMin = in_.Decimal(j + 6);
    c.DistanceMax = in_.Decimal(j + 7);
    // The camera distance comes from the previous machine and is brought into the new range: 55
    // becomes 40 in a range of 20 to 40. A distance already inside stays, so the view does not
    // jump.
    if (c.OrbitDistance > c.DistanceMax) c.OrbitDistance = c.DistanceMax;
    if (c.OrbitDistance < c.DistanceMin) c.OrbitDistance = c.DistanceMin;
    for (int i = 0; i < 26; ++i) m_.RiskToneTable[i] = in_.Int<std::int32_t>(j + 9 + i);
  }

  // Read after the lamp count (line 393): a group must end on a lamp in use.
  void CheckSeriesGroups() const {
    for (int g = 0; g < kSeriesGroupCount; ++g) {
      const std::uint8_t end = m_.SeriesGroupEnd[g];
      // Lamps count from 0, so with 6 lamps in use a group may end on 0..5. kNoSeriesGroup marks a
      // group that is not there and passes whatever the lamp count is.
      if (end != kNoSeriesGroup && end >= m_.SeriesLampCount) {
        in_.FailValue(124 + g, "series group ends beyond the " + std::to_string(m_.SeriesLampCount) +
                                   " series lamps in use (line 394)");
      }
    }
  }

  // Both are references, so the lines and the target must outlive the reader.
  const TDefinitionLines& in_;
  TDefinitionTarget& t_;
  TMachineState& m_;
  int lightBlock_ = 775;
};

// Marks the entry at index as left out for the session, naming why.
void LeaveOut(std::size_t index, const platform::GameError& e) {
  platform::NoteOnStderr(std::string(e.what()) + "; the machine is left out");
  shell::LeftOutMachines.insert(shell::MachineList[index]);
}

// -1 when the selection is one step left of the machine read last (and not
// also one step right of it, as in a list of two), else +1.
int SelectionStep() {
  const auto& list = shell::MachineList;
  const std::size_t n = list.size();
  const auto last = std::find(list.begin(), list.end(), shell::MachineReadLast);
  if (last == list.end()) return 1;
  const auto from = static_cast<std::size_t>(last - list.begin());
  const std::size_t to = shell::MachineIndex;
  return to == (from + n - 1) % n && to != (from + 1) % n ? -1 : 1;
}

}  // namespace

std::string ReadMachineDefinition(const platform::TStringList& lines, std::string_view fileName) {
  TDefinitionTarget target{MachineState, NudgeState, ReelSpinAnim, CameraOrbit, SceneLight, MachineTextureMipLevels};
  target.Machine.LedCountDirection = 0;  // a count under way belonged to the machine before
  const TDefinitionLines in(lines, fileName);
  std::string name = TDefinitionReader(in, target).Read();
  MachineState = std::move(target.Machine);
  NudgeState = target.Nudge;
  ReelSpinAnim = target.Spin;
  CameraOrbit = target.Camera;
  SceneLight = target.Light;
  MachineTextureMipLevels = target.MipLevels;
  return name;
}

// The full path, not the bare name, goes on to the reader and so appears in its errors.
std::string LoadMachineDefinition(std::string_view fileName) {
  const std::string path = std::string(kMachineFolder) + std::string(fileName);
  platform::TStringList lines;
  engine::Encryptor.LoadList(path, engine::kModeUnscramble, lines, engine::FileKey, false, true);
  return ReadMachineDefinition(lines, path);
}

std::string ReadSelectedMachineDefinition() {
  const auto& list = shell::MachineList;
  if (shell::MachineIndex >= list.size() && !list.empty()) {
    throw platform::GameError("no machine " + std::to_string(shell::MachineIndex) + " in the machine list of " +
                              std::to_string(list.size()));
  }
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  const std::ptrdiff_t step = SelectionStep();
  for (std::ptrdiff_t tried = 0; tried < n; ++tried) {
    const auto index = static_cast<std::size_t>(((shell::MachineIndex + step * tried) % n + n) % n);
    if (shell::LeftOutMachines.count(list[index]) != 0) continue;
    try {
      std::string name = LoadMachineDefinition(list[index]);
      shell::MachineIndex = static_cast<std::uint8_t>(index);
      shell::MachineReadLast = list[index];
      return name;
    } catch (const platform::GameError& e) {
      LeaveOut(index, e);
    }
  }
  const std::string reason = "no machine definition in Machines can be read";
  platform::NoteOnStderr(reason);
  throw NoMachineLeft(platform::kExitFatalStart, reason);
}

}  // namespace game
