// The lever machine's game screen lines, money texts, coin tiles and tray
// coins; the counters that follow the credit and special-games targets; the
// disc machine's end-of-game lamps and light-run target.
#include <gtest/gtest.h>

#include "game/u_Counters.h"
#include "game/u_GameLines.h"
#include "game/u_MachineDef.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/cp1252.h"
#include "platform/d3dx_math.h"
#include "tests/support/headless_engine.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_fixtures.h"
#include "tests/support/play_harness.h"

namespace {

using namespace game;
using screen::MenuLines;
using testsupport::PlayHarness;
using testsupport::ScriptedRandom;

// Amounts are whole cents. MoneyText drops the sign, while SignedMoneyText puts a minus before the
// dollar sign: -105 gives "$1.05" and "-$1.05". Cents are padded to two digits, so 5 becomes
// "$0.05".
TEST(MoneyText, Amounts) {
  struct Row {
    std::int64_t v;
    const char* m;
    const char* s;
  };
  for (const Row r : {Row{5, "$0.05", "$0.05"}, Row{1234, "$12.34", "$12.34"}, Row{100, "$1.00", "$1.00"},
                      Row{0, "$0.00", "$0.00"}, Row{-105, "$1.05", "-$1.05"}, Row{99999, "$999.99", "$999.99"},
                      Row{-7, "$0.07", "-$0.07"}}) {
    EXPECT_EQ(MoneyText(r.v), r.m);
    EXPECT_EQ(SignedMoneyText(r.v), r.s);
  }
}

class CoinTiles : public testsupport::HeadlessEngine {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    StartEngine();
  }
};

// The coin texture shows one tile of its 4 x 2 atlas: the tile's scale and
// offset reach stage 0's texture matrix, the offset in entries 3,1 and 3,2
// (Direct3D feeds two coordinates as (u, v, 1)).
TEST_F(CoinTiles, ByModeAndBetLevel) {
  struct Row {
    bool money;
    int level, col, row;
    bool valid;
  };
  platform::D3DMATRIX before{};
  before.m[0][0] = before.m[2][0] = before.m[2][1] = 7;
  // Outside money mode the tile is level - 1 split over four columns: level 6 gives 5, so column 1
  // of row 1. Levels 0 and 9 lie outside 1 to 8 and have no tile. Money mode ignores the level and
  // takes column 2 of row 0, even at level 0.
  for (const Row r : {Row{false, 1, 0, 0, true}, Row{false, 4, 3, 0, true}, Row{false, 5, 0, 1, true},
                      Row{false, 6, 1, 1, true}, Row{false, 8, 3, 1, true}, Row{true, 6, 2, 0, true},
                      Row{true, 0, 2, 0, true}, Row{false, 0, 0, 0, false}, Row{false, 9, 0, 0, false}}) {
    const auto t = CoinTileFor(r.money, r.level);
    EXPECT_EQ(t.Valid, r.valid) << r.level;
    // SetCoinTextureTile reads mode and level from MachineState, so they must match the arguments
    // given to CoinTileFor. Matrix and flag are put back for each row, or the tile of the row
    // before would still be in the stage.
    MachineState.MoneyMode = r.money ? 1 : 0;
    MachineState.BetLevel = static_cast<std::uint8_t>(r.level);
    Device().SetTransform(platform::D3DTS_TEXTURE0, before);
    Device().SetTextureStageState(0, platform::D3DTSS_TEXTURETRANSFORMFLAGS, platform::D3DTTFF_DISABLE);
    MainGame.SetCoinTextureTile();
    platform::D3DMATRIX m{};
    Device().GetTransform(platform::D3DTS_TEXTURE0, m);
    platform::DWORD flags = 0;
    Device().GetTextureStageState(0, platform::D3DTSS_TEXTURETRANSFORMFLAGS, flags);
    if (!r.valid) {  // no tile: the stage is left as it was
      EXPECT_EQ(platform::D3DXMATRIX(m), platform::D3DXMATRIX(before)) << r.level;
      EXPECT_EQ(flags, platform::D3DTTFF_DISABLE) << r.level;
      continue;
    }
    EXPECT_EQ(t.Column, r.col) << r.level;
    EXPECT_EQ(t.Row, r.row) << r.level;
    EXPECT_FLOAT_EQ(t.ScaleU, 0.21765625f);
    // Tiles are 0.22265625 apart but 0.21765625 wide, and the offset starts 0.0025 inside the
    // tile, which leaves a rim of 0.0025 on both sides. Column 1 gives 0.22515625.
    EXPECT_FLOAT_EQ(t.OffsetU, 0.22265625f * static_cast<float>(r.col) + 0.0025f);
    EXPECT_FLOAT_EQ(t.OffsetV, 0.22265625f * static_cast<float>(r.row) + 0.0025f);
    EXPECT_EQ(flags, platform::D3DTTFF_DISABLE) << "the scene switches the window on, not the tile " << r.level;
    EXPECT_FLOAT_EQ(m.m[0][0], 0.21765625f) << r.level;
    EXPECT_FLOAT_EQ(m.m[1][1], 0.21765625f) << r.level;
    EXPECT_FLOAT_EQ(m.m[2][0], 0.22265625f * static_cast<float>(r.col) + 0.0025f) << r.level;  // entry 3,1
    EXPECT_FLOAT_EQ(m.m[2][1], 0.22265625f * static_cast<float>(r.row) + 0.0025f) << r.level;  // entry 3,2
    // With (u, v, 1) as input the third row shifts the picture. An offset in the fourth row would
    // have no effect, so it has to stay zero.
    EXPECT_EQ(m.m[3][0], 0) << r.level;
    EXPECT_EQ(m.m[3][1], 0) << r.level;
  }
}

class GameLines : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    h = std::make_unique<PlayHarness>();
    for (int i = 1; i <= 25; ++i) MenuLines[i] = {};
    shell::Language = 0;
  }
  void TearDown() override {
    shell::Language = 0;
    h.reset();
  }
  std::unique_ptr<PlayHarness> h;
};

TEST_F(GameLines, PointsStatisticsOfTheFirstBet) {
  auto& s = MachineState;
  s.MoneyMode = 0;
  s.Bet = 5;
  s.TotalBet = 5;
  // One bet of 5 cents without a win: the net result is 0 - 5 = -5. The balance line shows it with
  // its sign, the LOST line as a plain amount.
  s.NetResult = -5;
  MainGame.UpdateStatisticsLines();
  EXPECT_EQ(MenuLines[1].Text, "BET: $0.05");
  EXPECT_EQ(MenuLines[2].Text, "LOST: $0.05");
  EXPECT_EQ(MenuLines[3].Text, "WON: $0.00");
  EXPECT_EQ(MenuLines[4].Text, "BALANCE: -$0.05");
  EXPECT_EQ(MenuLines[5].Text, "");
  EXPECT_EQ(MenuLines[6].Text, "");
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(MenuLines[i].ColourOverride, 0x00AAAAFFu);
  EXPECT_EQ(MenuLines[1].XOffset, -20);
  EXPECT_EQ(MenuLines[1].LetterSpacing, -1);
  h->Frame();
  EXPECT_EQ(h->Plays(1), 0);
}

TEST_F(GameLines, ANewBestBalanceIsAnnouncedOnce) {
  auto& s = MachineState;
  s.MoneyMode = 0;
  BestBalance = 0;
  s.NetResult = 0;
  MainGame.UpdateStatisticsLines();  // equal: no new best
  EXPECT_EQ(MenuLines[6].Text, "");
  s.NetResult = 10;
  MainGame.UpdateStatisticsLines();
  EXPECT_EQ(BestBalance, 10);
  EXPECT_EQ(NewBestBalance, 1);
  EXPECT_EQ(MenuLines[5].Text, "HISCORE: $0.10");
  EXPECT_EQ(MenuLines[6].Text, "NEW HISCORE!");
  h->Frame();
  EXPECT_EQ(h->Plays(1), 1);
  MainGame.UpdateStatisticsLines();
  EXPECT_EQ(MenuLines[6].Text, "");
  EXPECT_EQ(MenuLines[5].Text, "HISCORE: $0.10");
  EXPECT_EQ(NewBestBalance, 1);
}

TEST_F(GameLines, GermanMoneyModeShowsOnlyTheBalance) {
  auto& s = MachineState;
  shell::Language = 1;
  s.MoneyMode = 1;
  s.NetResult = -250;
  BestBalance = 500;
  MainGame.UpdateStatisticsLines();
  EXPECT_EQ(MenuLines[1].Text, "");
  EXPECT_EQ(MenuLines[3].Text, "");
  EXPECT_EQ(MenuLines[4].Text, "INSGESAMT: -$2.50");
  EXPECT_EQ(MenuLines[5].Text, "HISCORE: $5.00");
  EXPECT_EQ(MenuLines[4].XOffset, 24);
  EXPECT_EQ(MenuLines[5].XOffset, -20);
}

TEST_F(GameLines, HelpLinesAndTheirPulsingMoneyMessage) {
  auto& s = MachineState;
  s.MoneyMode = 1;
  MainGame.SetHelpLines();
  EXPECT_EQ(MenuLines[1].Text, "F1 - F5: INSERT MONEY");
  EXPECT_EQ(MenuLines[2].Text, "SPACE OR CLICK ONTO ARM: SPIN REELS");
  EXPECT_EQ(MenuLines[6].Text, "ESC: RETURN TO SLOTMACHINE CHOICE");
  EXPECT_EQ(MenuLines[7].Text, "THROW MONEY IN TO CONTINUE...");
  EXPECT_GT(MenuLines[7].GlowSpeed, 0.0f);  // pulses
  EXPECT_GT(MenuLines[7].DrawLength, 0);
  MainGame.UpdateStatisticsLines();
  EXPECT_EQ(MenuLines[7].Text, "");
  EXPECT_EQ(MenuLines[7].DrawLength, 0);
  EXPECT_EQ(MenuLines[7].GlowSpeed, 0.0f);

  s.MoneyMode = 0;
  shell::Language = 1;
  MainGame.SetHelpLines();
  EXPECT_EQ(MenuLines[1].Text, platform::Cp1252(u8"RETURN ODER AUF MÜNZE KLICKEN: EINSATZ ÄNDERN").Str());
  EXPECT_EQ(MenuLines[6].Text, platform::Cp1252(u8"ESC: ZURÜCK ZUR AUTOMATENWAHL").Str());
  EXPECT_EQ(MenuLines[7].Text, "");
}

TEST_F(GameLines, TrayScatterMovesTheFirstFiftyCoinsOrAll) {
  ScriptedRandom rnd;
  auto& s = MachineState;
  // The first four limits are used in tenths: x starts at -200 and spans 400, z starts at -80 and
  // spans 120. A draw of 100 gives x = (100 - 200) / 10 = -10, a draw of 20 gives z = (20 - 80) /
  // 10 = -6.
  s.TrayLimits = {-200, 400, -80, 120, 30, 2};
  // Each coin draws x, z and rotation in this order, 765 draws for 255 coins. Left() must be 0
  // afterwards, so a skipped coin is noticed.
  for (int k = 1; k <= 255; ++k) rnd.Expect(400, 100).Expect(120, 20).Expect(360, 90);
  MainGame.ScatterTrayCoins(true);
  EXPECT_EQ(rnd.Left(), 0u);
  EXPECT_FLOAT_EQ(s.TrayCoinX[255], (100 - 200) / 10.0f);
  EXPECT_FLOAT_EQ(s.TrayCoinZ[255], (20 - 80) / 10.0f);
  EXPECT_FLOAT_EQ(s.TrayCoinRotation[255], 90.0f * 3.14159265f / 180.0f);
  // Without the flag 50 coins are drawn anew. Draws of 0 put them at x = -20, so coin 51, still at
  // -10 from the first round, shows where the move ended.
  for (int k = 1; k <= 50; ++k) rnd.Expect(400, 0).Expect(120, 0).Expect(360, 0);
  MainGame.ScatterTrayCoins(false);
  EXPECT_EQ(rnd.Left(), 0u);
  EXPECT_FLOAT_EQ(s.TrayCoinX[50], -20.0f);
  EXPECT_FLOAT_EQ(s.TrayCoinX[51], -10.0f);  // coins above 50 keep their places
}

// ---------------------------------------------------------------- counters

class Counters : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    h = std::make_unique<PlayHarness>();
  }
  // Runs the counters frame by frame until credit and target meet; the
  // distinct credits shown on the way.
  std::vector<std::int32_t> Count(std::int64_t limitMs = 60000) {
    std::vector<std::int32_t> seen;
    const auto end = h->Now() + limitMs;
    auto& s = MachineState;
    std::int32_t last = s.Credit;
    while (s.Credit != s.CreditTarget && h->Now() < end) {
      h->Frame();
      if (s.Credit != last) seen.push_back(last = s.Credit);
    }
    return seen;
  }
  std::unique_ptr<PlayHarness> h;
};

TEST_F(Counters, LeverPayoutStepsDownAndDropsACoinPerStep) {
  auto& s = MachineState;
  s.IsLeverMachine = 1;
  s.MoneyMode = 1;
  s.PlayState = 255;  // no play state ticks
  // A step takes off the largest power of ten that still fits: 10000 once, 1000 twice, 100 three
  // times, 10 four times, then the last 5 at once. That makes 11 steps, hence 11 tray coins and 11
  // sounds.
  s.Credit = 12345;
  s.CreditTarget = 0;
  s.PayoutRequested = 1;
  const auto seen = Count();
  EXPECT_EQ(seen, (std::vector<std::int32_t>{2345, 1345, 345, 245, 145, 45, 35, 25, 15, 5, 0}));
  EXPECT_EQ(s.TrayCoinCount, 11);
  EXPECT_EQ(h->Plays(sndCoinDrop), 11);
}

TEST_F(Counters, DiscDrumsCountOneDigitAtATime) {
  auto& s = MachineState;
  s.PlayState = 254;
  // The 10-cent digit runs first and carries: 50 climbs in tens through 90 to 100 and on to 120.
  // From 20 to 520 that digit already matches, so the dollar digit moves alone in steps of 100.
  s.Credit = 50;
  s.CreditTarget = 120;
  const auto start = h->Now();
  EXPECT_EQ(Count(), (std::vector<std::int32_t>{60, 70, 80, 90, 100, 110, 120}));
  // Seven steps start 270 ms apart and the credit changes at the end of a 105 ms roll, so the last
  // one lands at 6 x 270 + 105 = 1725 ms.
  EXPECT_NEAR(static_cast<double>(h->Now() - start), 6 * 270 + 105, 20);
  s.Credit = 20;
  s.CreditTarget = 520;
  EXPECT_EQ(Count(), (std::vector<std::int32_t>{120, 220, 320, 420, 520}));
}

TEST_F(Counters, ADrumStepRollsThirtySixDegreesOverItsHundredAndFiveMs) {
  auto& s = MachineState;
  s.Credit = 50;
  s.CreditTarget = 120;  // counting up: the drums roll the other way
  // StepCreditDrums is called directly with FrameTick set by hand, which allows checks at single
  // milliseconds. The call at offset 0 starts the step, so the table has to stay in ascending
  // order.
  const std::int64_t t = shell::FrameTick;
  // Remaining time r of the step: the roll is r x 100 / 105 x 36 / 100 - 36 degrees.
  const std::pair<std::int64_t, double> table[] = {{0, 0.0}, {1, 36 - 104 * 36 / 105.0}, {53, 36 - 52 * 36 / 105.0},
                                                   {104, 36 - 1 * 36 / 105.0}};
  for (const auto& [after, degrees] : table) {
    shell::FrameTick = t + after;
    const auto roll = StepCreditDrums();
    EXPECT_NEAR(roll.Degrees[0], degrees, 1e-4) << after;
    EXPECT_EQ(roll.Degrees[1], 0.0f) << after;  // the dollar drum holds until the 10-cent drum wraps
  }
  shell::FrameTick = t + 105;
  EXPECT_EQ(StepCreditDrums().Digit[0], 6);
}

TEST_F(Counters, DiscLedDigitsMoveTheHighestDigitFirst) {
  auto& s = MachineState;
  s.PlayState = 254;
  s.HasLedDisplays = 1;
  s.Credit = 50;
  s.CreditTarget = 120;
  // LED digits move without carry. The dollar digit goes first, 50 to 150, then the 10-cent digit
  // runs from 5 to 9 and on through 0 to 2 with the dollar left at 1. So the credit passes from
  // 190 to 100 on its way up.
  EXPECT_EQ(Count(), (std::vector<std::int32_t>{150, 160, 170, 180, 190, 100, 110, 120}));
  s.Credit = 500;
  s.CreditTarget = 480;  // a debit shows at once
  h->Frame();
  EXPECT_EQ(s.Credit, 480);
}

// A count under way when the machine changes belongs to the machine left:
// the next one shows a debit at once instead of counting on.
TEST_F(Counters, ANewMachineStartsWithoutTheLedCountOfTheOneBefore) {
  auto& s = MachineState;
  const auto discInPlay = [&s] {
    s.PlayState = 254;
    s.HasLedDisplays = 1;
  };
  discInPlay();
  s.Credit = 50;
  s.CreditTarget = 120;
  h->Frame();
  ASSERT_NE(s.Credit, s.CreditTarget) << "the count up should still be running";
  ReadMachineDefinition(testsupport::MachineFixture("DISCTEST.txt"), "DISCTEST.txt");
  discInPlay();
  s.Credit = 500;
  s.CreditTarget = 480;
  h->Frame();
  EXPECT_EQ(s.Credit, 480);
}

TEST_F(Counters, SpecialGamesDrumsWaitForTheCreditAndTheTensDrumHasElevenFaces) {
  auto& s = MachineState;
  s.PlayState = 254;
  s.SpecialGamesCurrent = 0;
  s.SpecialGamesTarget = 2;
  h->RunFor(1000);
  EXPECT_EQ(s.SpecialGamesCurrent, 2);
  s.SpecialGamesCurrent = 0;
  s.SpecialGamesTarget = 109;  // tens drum counts up 0, 10, then 0 (wraps at 10)
  h->RunFor(270 * 12);
  EXPECT_EQ(s.SpecialGamesCurrent % 10, 9);
  s.SpecialGamesCurrent = 100;
  s.SpecialGamesTarget = 99;  // counting down: 0 becomes 9, 10 becomes 9
  // 300 ms is little more than one 270 ms step, so both drums have to roll in the same step to get
  // from 100 to 99.
  h->RunFor(300);
  EXPECT_EQ(s.SpecialGamesCurrent, 99);
}

// The special-games drums step on while the credit counter runs, but their
// tick (slot 11) waits until the credit stands still; the wheel ticks always.
TEST_F(Counters, SpecialGamesDrumsTickOnlyWhileTheCreditStandsStill) {
  auto& s = MachineState;
  struct Case {
    bool wheel;
    std::int32_t credit, creditTarget;
    int ticks;  // for three special games
  };
  const Case cases[] = {{false, 50, 120, 0}, {false, 120, 120, 3}, {true, 50, 120, 3}, {true, 120, 120, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.wheel ? "wheel" : "drums") << ", credit " << c.credit << " to "
                                    << c.creditTarget);
    s.HasSpecialGamesWheel = c.wheel ? 1 : 0;
    s.Credit = c.credit;  // only the special games are stepped here: the credit keeps its distance
    s.CreditTarget = c.creditTarget;
    s.SpecialGamesCurrent = 4;
    s.SpecialGamesTarget = 7;
    s.MachineTimers[SpecialNextStep] = s.MachineTimers[SpecialStepEnd] = 0;
    const int before = h->Plays(sndCounterTick);
    for (int ms = 0; ms < 2000 && s.SpecialGamesCurrent != s.SpecialGamesTarget; ms += 5) {
      shell::FrameTick += 5;
      if (c.wheel) {
        StepSpecialGamesWheel();
      } else {
        StepSpecialGamesDrums();
      }
    }
    h->CatchUp();
    EXPECT_EQ(s.SpecialGamesCurrent, 7) << "the count does not wait";
    EXPECT_EQ(h->Plays(sndCounterTick) - before, c.ticks);
    EXPECT_EQ(s.Credit, c.credit);
  }
}

TEST_F(Counters, WheelMovesOneGameEvery190MsAndRelightsTheLamps) {
  auto& s = MachineState;
  s.PlayState = 254;
  s.HasSpecialGamesWheel = 1;
  s.SpecialLampThreshold[0] = 3;
  s.SpecialGamesCurrent = 0;
  s.SpecialGamesTarget = 3;
  h->RunFor(3 * 190 + 10);
  EXPECT_EQ(s.SpecialGamesCurrent, 3);
  EXPECT_EQ(s.SpecialLampLit[0], 1);
}

// ---------------------------------------------------------------- lamps and the light run

TEST(DiscLamps, SeriesGroupsAreSwitchedOffWhenComplete) {
  testsupport::ResetGameState();
  auto& s = MachineState;
  // An entry is the index of a group's last lamp, and a group starts after the end of the one
  // before: lamps 0 to 2, then 3 to 5. The first group is fully lit and goes dark. Lamp 5 is off,
  // so the second keeps its lights, and lamp 6 belongs to no group.
  s.SeriesGroupEnd = {2, 5, kNoSeriesGroup, kNoSeriesGroup};
  s.SeriesLampLit = {1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0};
  MainGame.ClearCompletedSeriesGroups();
  EXPECT_EQ(s.SeriesLampLit, (std::array<std::uint8_t, 12>{0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0}));
  // Damaged ends (past the lamps, or a group starting after its end) switch
  // nothing off and touch nothing beside the lamps.
  s.SeriesGroupEnd = {99, 200, 11, 99};
  // With all lamps lit, a group wrongly accepted would go dark. End 11 is a real lamp, but its
  // group would start at 201. The other fields get known values so that a stray write shows.
  s.SeriesLampLit.fill(1);
  s.SeriesLampSymbol.fill(5);
  s.SeriesLampZ = 1.5f;
  s.SeriesGroupAward = {1, 2, 3, 4};
  const auto ends = s.SeriesGroupEnd;
  MainGame.ClearCompletedSeriesGroups();
  EXPECT_EQ(s.SeriesLampLit, (std::array<std::uint8_t, 12>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(s.SeriesLampSymbol, (std::array<std::int8_t, 12>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(s.SeriesLampZ, 1.5f);
  EXPECT_EQ(s.SeriesGroupEnd, ends);
  EXPECT_EQ(s.SeriesGroupAward, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
}

TEST(DiscLamps, SpecialGameLampsFollowTheCount) {
  testsupport::ResetGameState();
  auto& s = MachineState;
  s.SpecialLampThreshold[0] = 5;  // threshold lamp
  s.SpecialLampTable[1] = 500010;  // table lamp without threshold
  s.SpecialLampLit[1] = 1;
  s.SpecialLampLit[2] = 1;  // neither: lit never
  s.SpecialGamesTarget = 5;
  // With true the count comes from SpecialGamesTarget, with false from SpecialGamesCurrent. Target
  // 5 reaches the threshold of lamp 0 and keeps lamp 1 on; the current count of 0 then switches
  // both off although the target is still 5.
  MainGame.UpdateSpecialGameLamps(true);
  EXPECT_EQ(s.SpecialLampLit[0], 1);
  EXPECT_EQ(s.SpecialLampLit[1], 1);
  EXPECT_EQ(s.SpecialLampLit[2], 0);
  s.SpecialGamesCurrent = 0;
  MainGame.UpdateSpecialGameLamps(false);
  EXPECT_EQ(s.SpecialLampLit[0], 0);
  EXPECT_EQ(s.SpecialLampLit[1], 0);
}

TEST(LightRun, FinalPickByCumulativeWeights) {
  testsupport::ResetGameState();
  ScriptedRandom rnd;
  auto& s = MachineState;
  s.LightTargetCount = 3;
  // The weights are running totals, and the last one, 10, is the bound of the draw. The first
  // target whose total is not below the draw wins: 5 still goes to target 0, 6 to target 1.
  s.LightTargetWeight = {5, 8, 10};
  for (const auto& [r, target] : std::vector<std::pair<int, int>>{{0, 0}, {5, 0}, {6, 1}, {8, 1}, {9, 2}}) {
    rnd.Expect(10, r);
    MainGame.PickLightTarget(true);
    EXPECT_EQ(s.LightSelected, target) << r;
  }
}

TEST(LightRun, StepsNeverStayOnTheSameTarget) {
  testsupport::ResetGameState();
  ScriptedRandom rnd;
  auto& s = MachineState;
  s.LightTargetCount = 4;
  s.LightSelected = 2;
  // A draw that hits the selected target is repeated once. If the second hits it too, no third
  // draw follows: from 1 the light goes to 0, and from 0 to 1.
  rnd.Expect(4, 3);
  MainGame.PickLightTarget(false);
  EXPECT_EQ(s.LightSelected, 3);
  rnd.Expect(4, 3).Expect(4, 1);
  MainGame.PickLightTarget(false);
  EXPECT_EQ(s.LightSelected, 1);
  rnd.Expect(4, 1).Expect(4, 1);
  MainGame.PickLightTarget(false);
  EXPECT_EQ(s.LightSelected, 0);
  rnd.Expect(4, 0).Expect(4, 0);
  MainGame.PickLightTarget(false);
  EXPECT_EQ(s.LightSelected, 1);
}

TEST(LightRun, WithoutTargetsNothingIsPickedOrAwarded) {
  testsupport::ResetGameState();
  ScriptedRandom rnd;
  rnd.strict = true;
  auto& s = MachineState;
  s.LightTargetCount = 0;
  // The leftover 7 must give way to 255, which stands for no target. The empty request list shows
  // that the count is tested before a draw is made.
  s.LightSelected = 7;
  MainGame.PickLightTarget(true);
  EXPECT_EQ(s.LightSelected, 255);
  MainGame.PickLightTarget(false);
  EXPECT_EQ(s.LightSelected, 255);
  EXPECT_TRUE(rnd.Requests().empty());
}

TEST(Wobble, SwingsOutOverItsHalfSwings) {
  TReelSpinAnim r;
  r.SwingsMin = 3;
  // Minimum equals maximum in the four ranges, so the draws are Random(0) and the outcome is
  // fixed. Damping is stored divided by 100, which turns 200 into 2.0.
  r.SwingsMax = 3;
  r.AmplitudeMin = r.AmplitudeMax = 8;
  r.FrequencyMin = r.FrequencyMax = 40;
  r.DampingMin = r.DampingMax = 200;
  r.SignSetting = 1;
  r.WobbleSign = 1;
  r.TwoSided = true;
  testsupport::ResetGameState();
  ScriptedRandom rnd;
  MainGame.ScatterTrayCoins(false);  // any draws: the wobble's own are Random(0)
  rnd.ClearRequests();
  PrepareStopWobble(r);
  EXPECT_EQ(rnd.Requests(), (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(r.SwingsLeft, 3);
  EXPECT_FLOAT_EQ(r.Damping, 2.0f);
  int frames = 0;
  // The frame cap ends the loop if the swings never run out. Each half-swing halves the amplitude:
  // 8, 4, 2, 1.
  while (r.SwingsLeft > 0 && frames < 10000) {
    AdvanceStopWobble(r, 0.01f);
    ++frames;
  }
  EXPECT_LT(frames, 10000);
  EXPECT_FLOAT_EQ(r.Amplitude, 1.0f);  // halved three times
  EXPECT_FLOAT_EQ(AdvanceStopWobble(r, 0.01f), 0.0f);
}

}  // namespace
