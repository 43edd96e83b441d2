// Tables for the player's controls and the risk ladder: coins and their
// gates, bet stepping, the action button's delay, the cash-out, the start
// inputs, the ladder placement and the risk tick.
#include <gtest/gtest.h>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Risk.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/play_fixtures.h"
#include "tests/support/play_harness.h"

namespace {

using namespace game;
using testsupport::PlayHarness;
using testsupport::ScriptedRandom;

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    CompetitionMode = CompetitionRunning = 0;
    h = std::make_unique<PlayHarness>();
    rnd = std::make_unique<ScriptedRandom>();
    rnd->strict = true;
  }
  void TearDown() override {
    rnd.reset();
    h.reset();
  }
  void Lever() {
    h->Load(testsupport::ShippedMachine("CROWN.txt"), "CROWN.txt");
    MachineState.MoneyMode = 1;
  }
  void Disc() { h->Load(testsupport::ShippedMachine("COMET.txt"), "COMET.txt"); }
  // Polls the input once, as the frame does, without ticking a machine.
  void Poll() { engine::Engine->Input->Update(); }

  std::unique_ptr<PlayHarness> h;
  std::unique_ptr<ScriptedRandom> rnd;
};

struct CoinRow {
  bool lever;
  std::vector<int> keys;  // F-key numbers held (1..5)
  bool slotClick;
  std::int32_t credit, target, expect;
  bool payout = false;
  std::int64_t lockedMs = 0;  // CreditNextStep ahead of the frame tick
  bool refresh = false;       // the statistics lines are built again
};

TEST_F(Controls, CoinAmountsAndGates) {
  const std::vector<CoinRow> rows{
      // Lever, bet 100 cents: key k inserts k bets; the statistics follow
      // when the credit comes to cover a bet.
      {true, {1}, false, 0, 0, 100, false, 0, true},
      {true, {3}, false, 0, 0, 300, false, 0, true},
      {true, {1, 5}, false, 0, 0, 500, false, 0, true},  // the highest held key wins
      {true, {}, true, 0, 0, 400, false, 0, true},       // a click on a coin slot is F4
      {true, {5}, true, 0, 0, 400, false, 0, true},      // ... whatever key is held
      {true, {1}, false, 50, 50, 150, false, 0, true},
      {true, {1}, false, 100, 100, 200},     // a bet was covered already: no refresh
      {true, {1}, false, 4990, 4990, 5090},  // below the limit of $50: taken, and may pass it
      {true, {1}, false, 5000, 5000, 5000},  // at the limit: refused
      {true, {1}, false, 100, 200, 200},     // a count in progress: refused
      {true, {1}, false, 0, 0, 0, true},     // a payout asked for: refused
      {true, {1}, false, 0, 0, 0, false, 50},  // the counter's next step locks the keys
      {true, {}, false, 0, 0, 0},              // no key: nothing
      // Disc: fixed amounts, no coin animation, no statistics.
      {false, {1}, false, 0, 0, 10},
      {false, {2}, false, 0, 0, 50},
      {false, {3}, false, 0, 0, 100},
      {false, {4}, false, 0, 0, 200},
      {false, {5}, false, 0, 0, 500},
      {false, {}, true, 0, 0, 200},
      {false, {5}, false, 8990, 8990, 9490},  // 10 cents below 9000: taken
      {false, {1}, false, 9000, 9000, 9000},  // at 9000: refused
      {false, {1}, false, 100, 200, 200},     // a count in progress: refused
      {false, {1}, false, 0, 0, 0, true},     // a payout asked for: refused
      {false, {1}, false, 0, 0, 0, false, 50},
  };
  for (const auto& row : rows) {
    row.lever ? Lever() : Disc();
    auto& s = MachineState;
    s.Bet = 100;
    s.Credit = row.credit;
    s.CreditTarget = row.target;
    s.PayoutRequested = row.payout ? 1 : 0;
    s.CoinAnimation = 0.0f;
    screen::MenuLines[4].Text = "STALE";
    s.MachineTimers[CreditNextStep] = shell::FrameTick + row.lockedMs;
    for (int k = 1; k <= 5; ++k) h->Release(kKeyF1 + k - 1);
    for (int k : row.keys) h->Hold(kKeyF1 + k - 1);
    s.PointerOverCoinSlot = row.slotClick ? 1 : 0;
    shell::MouseState.LeftClick = row.slotClick ? 1 : 0;
    const int coinSounds = h->SlotPlayCalls(sndCoinIn);
    row.lever ? MainGame.InsertCoinLeverMachine() : MainGame.InsertCoinDiscMachine();
    shell::MouseState.LeftClick = 0;
    const std::string what = std::string(row.lever ? "lever" : "disc") + " credit " + std::to_string(row.credit) +
                             " target " + std::to_string(row.target);
    const bool taken = row.expect != row.target;
    EXPECT_EQ(s.CreditTarget, row.expect) << what;
    EXPECT_EQ(s.Credit, row.credit) << what;
    EXPECT_FLOAT_EQ(s.CoinAnimation, row.lever && taken ? 1.0f : 0.0f) << what;
    EXPECT_EQ(h->SlotPlayCalls(sndCoinIn) - coinSounds, taken ? 1 : 0) << what;
    EXPECT_EQ(screen::MenuLines[4].Text != "STALE", row.refresh) << what;
  }
}

TEST_F(Controls, HoldingACoinKeyInsertsOneCoinUntilTheCountHasFinished) {
  Disc();
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 0;
  s.PlayState = 10;  // dsReady
  s.MachineTimers[StateTimer] = shell::FrameTick + 100000;  // keep it from starting
  h->Hold(kKeyF1 + 2);
  h->RunFor(3000);
  EXPECT_EQ(s.CreditTarget, 100);
  h->Release(kKeyF1 + 2);
  h->Frame();
  h->Hold(kKeyF1 + 2);
  h->Frame();
  EXPECT_EQ(s.CreditTarget, 200);
}

struct BetRow {
  std::vector<int> enabled;
  int level;
  int button;  // 0 left, 1 right, -1 RETURN
  int expect;
  bool points = false;  // points mode instead of money
};

TEST_F(Controls, BetSteppingWrapsOverTheEnabledLevels) {
  Lever();
  const std::vector<BetRow> rows{
      {{2, 5, 7}, 7, 0, 2}, {{2, 5, 7}, 2, 1, 7}, {{2, 5, 7}, 2, 0, 5}, {{2, 5, 7}, 5, -1, 7},
      {{2, 5, 7}, 5, 1, 2}, {{4}, 4, 0, 4},       {{1, 8}, 8, -1, 1},    {{1, 8}, 1, 1, 8},
      {{2, 5, 7}, 7, 0, 2, true}, {{2, 5, 7}, 2, 1, 7, true}, {{2, 5, 7}, 5, -1, 7, true},
  };
  for (const auto& row : rows) {
    auto& s = MachineState;
    s.MoneyMode = row.points ? 0 : 1;
    for (int k = 1; k <= 8; ++k) s.BetLevelEnabled[k] = 0;
    for (int k : row.enabled) s.BetLevelEnabled[k] = 1;
    s.BetLevel = static_cast<std::uint8_t>(row.level);
    h->ReleaseButton(0);
    h->ReleaseButton(1);
    h->Release(kKeyReturn);
    if (row.button >= 0) {
      h->HoldButton(row.button);
    } else {
      h->Hold(kKeyReturn);
    }
    s.PointerOverPlayCoin = 1;
    MouseButtonWasDown = ReturnKeyWasDown = 0;
    Poll();
    const int clicks = h->SlotPlayCalls(sndButton);
    MainGame.ChangeBet();
    EXPECT_EQ(s.BetLevel, row.expect) << "from " << row.level << " by " << row.button;
    EXPECT_EQ(s.Bet, BetOfLevel(row.expect, !row.points));
    // The button sounds for a mouse change in money mode only.
    const int sounds = !row.points && row.button >= 0 ? 1 : 0;
    EXPECT_EQ(h->SlotPlayCalls(sndButton) - clicks, sounds) << "from " << row.level << " by " << row.button;
    // Held on: no further change.
    MainGame.ChangeBet();
    EXPECT_EQ(s.BetLevel, row.expect);
    EXPECT_EQ(h->SlotPlayCalls(sndButton) - clicks, sounds);
  }
}

TEST_F(Controls, BetTextAreaAndItsColour) {
  Lever();
  auto& s = MachineState;
  shell::ScaleX = 2.0f;
  screen::MenuLines[1].ColourOverride = 0xAAAAFF;
  struct Row {
    int x, y;
    bool over;
  };
  for (const Row r : {Row{0, 959, true}, Row{261, 1011, true}, Row{262, 1000, false}, Row{10, 958, false},
                      Row{10, 1012, false}, Row{-1, 1000, false}}) {
    shell::MouseState.X = r.x;
    shell::MouseState.Y = r.y;
    MainGame.ChangeBet();
    EXPECT_EQ(s.PointerOverBetText, r.over ? 1 : 0) << r.x << "," << r.y;
    EXPECT_EQ(screen::MenuLines[1].ColourOverride, r.over ? 0xBBBBFFu : 0xAAAAFFu);
  }
}

TEST_F(Controls, ActionButtonDelayActsOnceAfterItRunsOut) {
  Disc();
  auto& s = MachineState;
  s.ReactionMinMs = 200;
  s.ReactionMaxMs = 400;
  s.PlayState = 55;  // dsStopLeft
  struct Row {
    int drawn;  // Random(200)
  };
  for (const Row r : {Row{0}, Row{199}, Row{57}}) {
    s.ReactionSeconds = 0;
    rnd->Expect(200, r.drawn);
    h->Hold(kKeySpace);
    Poll();
    EXPECT_FALSE(MainGame.ActionButtonPressed());
    h->Release(kKeySpace);
    int ms = 0, presses = 0;
    for (int i = 0; i < 60; ++i) {
      ms += h->frameMs;
      engine::Engine->ElapsedTime = 0.01f;
      if (MainGame.ActionButtonPressed()) {
        ++presses;
        EXPECT_NEAR(ms, 200 + r.drawn, 10) << "drawn " << r.drawn;
      }
    }
    EXPECT_EQ(presses, 1);
  }
}

TEST_F(Controls, RiskStateReportsHeldSpaceEveryTickWithoutDelayOrSound) {
  Disc();
  auto& s = MachineState;
  s.ReactionMinMs = 200;
  s.ReactionMaxMs = 400;
  s.PlayState = 105;
  h->Hold(kKeySpace);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(MainGame.ActionButtonPressed());
  EXPECT_EQ(rnd->Requests().size(), 0u);
  h->Frame();  // flush the sound record
  EXPECT_EQ(h->Plays(sndButton), 0);
}

TEST_F(Controls, ClicksReachTheActionButtonOnlyOverItsButtons) {
  Disc();
  auto& s = MachineState;
  s.ReactionMinMs = s.ReactionMaxMs = 0;
  struct Row {
    int state, pick, lamp;
    bool press;
  };
  for (const Row r : {Row{55, 0, 0, true}, Row{55, 0, -1, false}, Row{55, 7, -1, false}, Row{102, 7, -1, true},
                      Row{102, 2, 2, true}, Row{105, 5, -1, true}, Row{105, 6, -1, true}, Row{105, 1, 1, false}}) {
    s.PlayState = static_cast<std::uint8_t>(r.state);
    s.PickFlags.fill(0);
    s.ReelLamps.fill(0);
    s.PickFlags[static_cast<std::size_t>(r.pick)] = 1;
    if (r.lamp >= 0) s.ReelLamps[static_cast<std::size_t>(r.lamp)] = 1;
    shell::MouseState.LeftClick = 1;
    EXPECT_EQ(MainGame.ActionButtonPressed(), r.press) << "state " << r.state << " pick " << r.pick;
    shell::MouseState.LeftClick = 0;
    s.ReactionSeconds = 0;
  }
}

TEST_F(Controls, CashOut) {
  struct Row {
    bool f12, click, overCashOut, emptyNow, competition, already;
    std::uint8_t payout;
    std::int32_t target;
    bool running;
  };
  // Credit target 300 before each call.
  const std::vector<Row> rows{
      {true, false, false, true, false, false, 1, 0, false},
      {true, false, false, false, false, false, 1, 300, false},
      {false, true, true, true, false, false, 1, 0, false},
      {false, true, false, true, false, false, 0, 300, false},
      {false, false, false, false, false, true, 1, 300, false},
      {true, false, false, false, true, false, 1, 300, false},  // F12 ends a competition
      {false, true, true, false, true, false, 1, 300, true},    // a click without EmptyNow leaves it running
      {false, true, true, true, true, false, 1, 0, false},
  };
  Disc();
  auto& s = MachineState;
  for (const auto& r : rows) {
    s.CreditTarget = 300;
    s.PayoutRequested = r.already ? 1 : 0;
    CompetitionMode = CompetitionRunning = r.competition ? 1 : 0;
    CompetitionFinalMoney = -1;
    r.f12 ? h->Hold(kKeyF12) : h->Release(kKeyF12);
    Poll();
    s.PointerOverCashOut = r.overCashOut ? 1 : 0;
    shell::MouseState.LeftClick = r.click ? 1 : 0;
    MainGame.CheckPayoutDiscMachine(r.emptyNow);
    shell::MouseState.LeftClick = 0;
    EXPECT_EQ(s.PayoutRequested, r.payout);
    EXPECT_EQ(s.CreditTarget, r.target);
    if (r.competition) {
      EXPECT_EQ(CompetitionRunning, r.running ? 1 : 0);
      if (!r.running) {
        EXPECT_EQ(CompetitionFinalMoney, 300);
      }
    }
  }
  h->Release(kKeyF12);
  Poll();
  Lever();
  s.PayoutRequested = 0;
  MainGame.CheckPayoutLeverMachine();
  EXPECT_EQ(s.PayoutRequested, 0);
  s.PointerOverCashOut = 1;
  shell::MouseState.RightClick = 1;
  MainGame.CheckPayoutLeverMachine();
  EXPECT_EQ(s.PayoutRequested, 1);
  shell::MouseState.RightClick = 0;
}

TEST_F(Controls, StartInputs) {
  struct Row {
    bool space, left, right, overLever, overStart, overCoinSlot;
    bool start, quick;
  };
  const std::vector<Row> rows{
      {true, false, false, false, false, false, true, true},
      {false, true, false, true, false, false, true, false},
      {false, true, false, false, true, false, true, false},
      {false, false, true, true, false, false, false, false},
      {false, false, true, false, false, true, true, true},
      {false, true, false, false, false, true, false, true},
      {false, true, false, false, false, false, false, false},
  };
  Lever();
  auto& s = MachineState;
  for (const auto& r : rows) {
    for (const bool quick : {false, true}) {
      s.Credit = s.CreditTarget = 1000;
      s.Bet = 100;
      s.PlayState = quick ? 70 : 5;  // lsIdle or lsReady
      s.IdleFade = 0;
      s.MachineTimers[StateTimer] = shell::FrameTick + 10000;
      r.space ? h->Hold(kKeySpace) : h->Release(kKeySpace);
      r.left ? h->HoldButton(0) : h->ReleaseButton(0);
      r.right ? h->HoldButton(1) : h->ReleaseButton(1);
      MouseButtonWasDown = 1;  // no bet change, no hold toggle
      Poll();
      s.PointerOverLever = r.overLever ? 1 : 0;
      s.PickFlags[7] = r.overStart ? 1 : 0;
      s.PointerOverCoinSlot = r.overCoinSlot ? 1 : 0;
      CoinKeyWasDown = 1;
      MainGame.UpdateLeverMachine();
      const bool started = s.PlayState == 6;
      EXPECT_EQ(started, quick ? r.quick : r.start)
          << (quick ? "quick " : "") << r.space << r.left << r.right << r.overLever << r.overStart << r.overCoinSlot;
    }
  }
}

// ---------------------------------------------------------------- risk ladder

class Ladder : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    Disc();
    auto& s = MachineState;
    s.LadderStepCount = 16;
    for (int i = 0; i < 16; ++i) s.RiskLadder[static_cast<std::size_t>(i)] = (i + 1) * 10;
    for (int i = 16; i < 24; ++i) s.RiskLadder[static_cast<std::size_t>(i)] = 999;
    s.RiskMaxBlinks = 20;
    s.RiskBlinkMs = 200;
    s.WinDelay = 5;
    s.PlayState = 105;
  }
};

TEST_F(Ladder, TopPositionsAndTheLastStepWithAValue) {
  EXPECT_TRUE(IsTopRiskPosition(9));
  EXPECT_TRUE(IsTopRiskPosition(-17));
  EXPECT_TRUE(IsTopRiskPosition(25));
  EXPECT_FALSE(IsTopRiskPosition(8));
  EXPECT_FALSE(IsTopRiskPosition(10));
  auto& s = MachineState;
  s.RiskLadder[3] = 30;  // steps 2 and 3 both hold 30
  EXPECT_EQ(LastStepWithValue(30, false), 3);
  EXPECT_EQ(LastStepWithValue(999, false), -1);  // steps beyond the count are never read
  s.RiskLadder[5] = 2003;
  EXPECT_EQ(LastStepWithValue(2, true), 5);
}

TEST_F(Ladder, LeverPlacementOffersTheLastStepOrPaysAtATop) {
  Lever();
  auto& s = MachineState;
  struct Row {
    int win;
    int position;  // 0: no step
    int next;
  };
  // CROWN: 2 4 8 16 | 30 60 120 250
  for (const Row r : {Row{2, 2, 103}, Row{8, 4, 103}, Row{16, 5, 48}, Row{250, 9, 48}, Row{30, 6, 103},
                      Row{6, 0, 48}}) {
    s.PlayState = 42;
    s.MachineTimers[StateTimer] = 0;
    s.CurrentWin = r.win;
    MainGame.UpdateLeverMachine();
    EXPECT_EQ(s.RiskPosition, r.position) << "win " << r.win;
    EXPECT_EQ(s.PlayState, r.next) << "win " << r.win;
    EXPECT_EQ(s.CurrentWin, r.win);
  }
}

TEST_F(Ladder, RiskTick) {
  auto& s = MachineState;
  struct Row {
    int position, blinks;
    bool press;
    int draw;  // -1: no draw
    int expectPosition, expectBlinks, expectState;
    std::int32_t expectValue;
    float pitch;  // of the blink sound after the tick (1: its natural rate)
    bool blinkDue = false;  // the blink deadline has passed although blinks were counted
  };
  // The blink's tone is the entry of position + 1, or entry 1 while the
  // position is not above 0; 0 is the natural rate, a negative tone is ignored.
  s.RiskToneTable = {};
  s.RiskToneTable[4] = 11025;
  s.RiskToneTable[5] = 44100;
  s.RiskToneTable[6] = -5;
  const std::vector<Row> rows{
      // A blink at position 4 sounds entry 5.
      {4, 0, false, -1, -4, 1, 105, 20, 2.0f},
      {5, 0, false, -1, -5, 1, 105, 20, 2.0f},
      // Before the first blink a press does nothing; the blink then flips the
      // sign, at entry 1's tone of 0.
      {-3, 0, true, -1, 3, 1, 105, 20, 1.0f},
      {3, 0, false, -1, -3, 1, 105, 20, 0.5f},
      // Won: one step up, the blinks start again.
      {3, 2, true, 10, 4, 0, 105, 30, 0.5f},
      // Lost: nothing collected.
      {3, 2, true, 50, -3, 2, 125, 0, 0.5f},
      // Won onto the top of the first column: collected in the same tick (9 -> 8).
      {8, 2, true, 0, 8, 255, 125, 80, 0.5f},
      // The blinks ran out: collected at |position| - 1.
      {-5, 20, false, -1, 4, 20, 125, 20, 0.5f},
      // Position 10 (second column, first step) collects as 0.
      {-10, 20, false, -1, 0, 20, 125, 20, 0.5f},
      // An offer marked for collecting at the top of the second column is not
      // risked by a held SPACE: collected as it stands.
      {17, 255, true, -1, 16, 255, 125, 20, 0.5f},
      // ... and a blink in the same tick (the simulation sets no deadline)
      // keeps the mark instead of counting past it.
      {-6, 255, false, -1, 5, 255, 125, 20, 1.0f, true},
  };
  for (const auto& r : rows) {
    s.PlayState = 105;
    s.RiskPosition = static_cast<std::int8_t>(r.position);
    s.RiskBlinkCount = static_cast<std::uint8_t>(r.blinks);
    s.RiskValue = 20;
    s.Credit = s.CreditTarget = 0;
    s.SpecialGamesCurrent = s.SpecialGamesTarget = 0;
    s.SpecialGamesCap = 100;
    s.MachineTimers[StateTimer] = r.blinks != 0 && !r.blinkDue ? shell::FrameTick + 100 : shell::FrameTick - 1;
    r.press ? h->Hold(kKeySpace) : h->Release(kKeySpace);
    if (r.draw >= 0) rnd->Expect(100, r.draw);
    MainGame.UpdateRisk();
    EXPECT_EQ(s.RiskPosition, r.expectPosition) << "row from " << r.position;
    EXPECT_EQ(s.RiskBlinkCount, r.expectBlinks) << "row from " << r.position;
    EXPECT_EQ(s.PlayState, r.expectState) << "row from " << r.position;
    if (r.expectState == 125 && r.draw < 50) {
      EXPECT_EQ(s.CreditTarget, r.expectValue % 1000);
    }
    if (r.draw >= 50) {
      EXPECT_EQ(s.RiskValue, 0);
    }
    EXPECT_EQ(rnd->Left(), 0u);
    EXPECT_FLOAT_EQ(h->SlotPitch(sndRiskBlink), r.pitch) << "row from " << r.position;
  }
  h->Release(kKeySpace);
}

TEST_F(Ladder, DiscCollectSplitsSpecialGamesAndCents) {
  auto& s = MachineState;
  s.RiskPosition = -4;
  s.RiskBlinkCount = 20;
  s.RiskValue = 2003;
  s.Credit = s.CreditTarget = 500;
  s.SpecialGamesCurrent = s.SpecialGamesTarget = 1;
  s.MachineTimers[StateTimer] = shell::FrameTick + 100;
  CompetitionMode = 1;
  CompetitionPoints = 7;
  MainGame.UpdateRisk();
  EXPECT_EQ(s.CreditTarget, 503);
  EXPECT_EQ(s.SpecialGamesTarget, 3);
  EXPECT_EQ(CompetitionPoints, 7);  // 3 cents: 0 points
  CompetitionMode = 0;
}

TEST_F(Ladder, AStepAboveTheCapEndsTheOfferSilently) {
  auto& s = MachineState;
  s.RiskLadder[3] = 5000;
  s.SpecialGamesTarget = s.SpecialGamesCurrent = 2;
  s.SpecialGamesCap = 6;
  s.RiskPosition = 4;  // a won risk would reach step 3: 5 games, 2 + 5 > 6
  EXPECT_TRUE(MainGame.RiskStepExceedsCap());
  s.SpecialGamesCap = 7;
  EXPECT_FALSE(MainGame.RiskStepExceedsCap());
  s.RiskPosition = 17;  // top of the second column: no step
  s.SpecialGamesCap = 0;
  EXPECT_FALSE(MainGame.RiskStepExceedsCap());
  s.RiskPosition = 0;
  EXPECT_FALSE(MainGame.RiskStepExceedsCap());

  s.SpecialGamesCap = 6;
  s.RiskPosition = 4;
  s.RiskBlinkCount = 1;
  s.RiskValue = 30;
  s.MachineTimers[StateTimer] = shell::FrameTick + 100;
  MainGame.UpdateRisk();
  EXPECT_EQ(s.PlayState, 125);
  EXPECT_EQ(s.CreditTarget, s.Credit + 30);
  h->Frame();
  EXPECT_EQ(h->Plays(sndCollect), 0);
}

}  // namespace
