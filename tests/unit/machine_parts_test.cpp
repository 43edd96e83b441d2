// The draw passes of the machine's counters, parts, buttons and lamps, run on
// the recording device with small square models in every slot: which slot is
// drawn where, with which atlas window and blending, and what the pick
// records say.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "engine/u_kwmodel.h"
#include "game/u_Counters.h"
#include "game/u_MachineDef.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "game/u_PartDraw.h"
#include "game/u_Play.h"
#include "platform/files.h"
#include "state/u_Variables.h"
#include "tests/support/headless_engine.h"
#include "tests/support/machine_fixtures.h"

namespace {

using namespace game;
// Atlas windows are written in units of 1/512, so 100 * kPx = 0.1953125 is an offset of 100 units
// across the page.
constexpr float kPx = 1.0f / 512.0f;

// A square facing the viewer at -z, centred on its origin, half as wide as
// 1 + slot / 100: the drawn vertices tell the slot.
engine::T3DModel SlotSquare(std::size_t slot) {
  // Slot 5 gives h = 1.05 and slot 22 gives 1.22. Run turns this back into the slot number, so the
  // step of 1/100 here and the factor 100 there must change together.
  const float h = 1.0f + static_cast<float>(slot) / 100.0f;
  engine::T3DObject o;
  o.Name = "S" + std::to_string(slot);
  o.Parent = -1;
  // Run reads the X of vertex 2, the corner (h, h, 0). Reordering these corners would make the
  // decoded slot negative or wrong.
  o.Vertices = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
  o.VertexCount = 4;
  o.Faces = {{0, 1, 2}, {0, 2, 3}};
  o.FaceCount = 2;
  o.MapCoords = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  o.MapCount = 4;
  o.PositionKeys = {{0, {0, 0, 0}}};
  o.ScaleKeys = {{0, {1, 1, 1}}};
  o.RotationKeys = {{0, {}, {}}};
  engine::T3DModel m;
  m.Objects = {o};
  m.ObjectCount = 1;
  return m;
}

// One recorded draw in the terms the tests compare. Position and angle come from the world matrix,
// the window from the texture matrix and the slot from the size of the square.
struct Drawn {
  int slot = -1;
  float x = 0, y = 0, z = 0;
  std::array<float, 4> window{};  // su, sv, ou, ov
  bool alpha = false;
  float xAngle = 0;  // degrees about X, 0..360
};

// Fixture for the pass tests. SetUp brings up the engine and a known state, a test then changes
// the global game state, calls a pass through Run and compares the decoded draws and the pick
// records. Tests that loop over cases call Reset themselves when a case could leave something
// behind for the next one.
class MachinePasses : public testsupport::HeadlessEngine {
 protected:
  void SetUp() override {
    StartEngine();
    Reset();
  }
  // The zero-filled game state with a square in every model slot.
  void Reset() {
    // The state is cleared first because the settings below, such as the play mode and the tick,
    // have to survive it.
    testsupport::ResetGameState();
    shell::GameMode = shell::gmPlay;
    shell::FrameTick = 400;  // both blinks lit
    shell::SoundEffectsOn = 0;
    for (std::size_t k = 0; k < kMachineModelCount; ++k) Fill(k);
    // Building the squares may leave entries in the device log, so it is emptied last and a test
    // starts with no recorded draws.
    Device().ClearLog();
  }
  // MachineModels is global and outlives the fixture. The models are released here because this
  // body runs before the base class destructor, while the engine fixture still exists.
  ~MachinePasses() override {
    for (auto& m : MachineModels) m.reset();
  }

  // The ASSERT in here returns from Fill alone. A failed build marks the test as failed, but Reset
  // goes on with the next slot.
  static void Fill(std::size_t slot) {
    MachineModels[slot] = std::make_unique<engine::TKWModel>();
    ASSERT_EQ(MachineModels[slot]->BuildFromScene(SlotSquare(slot), false), platform::S_OK);
  }

  // The draws of one pass.
  std::vector<Drawn> Run(const std::function<void()>& pass) {
    // Emptying the log first limits the result to what this pass draws. State the pass changes,
    // such as pick records or counters, stays changed for the caller to check.
    Device().ClearLog();
    pass();
    std::vector<Drawn> out;
    for (const auto& d : Device().Draws()) {
      Drawn r;
      // Rounding is needed because 1.05f - 1 times 100 comes out just below 5, and truncation
      // would report slot 4.
      r.slot = static_cast<int>(std::lround((d.Vertex<engine::TModelVertex>(2).X - 1.0f) * 100.0f));
      // Direct3D matrices work on row vectors, so the translation stands in row 3.
      r.x = d.world.m[3][0];
      r.y = d.world.m[3][1];
      r.z = d.world.m[3][2];
      // The texture matrix transforms two coordinates, so the scales are on the diagonal and the
      // offsets in row 2, not in row 3 as for the world matrix.
      r.window = {d.texture0.m[0][0], d.texture0.m[1][1], d.texture0.m[2][0], d.texture0.m[2][1]};
      r.alpha = d.RenderState(platform::D3DRS_ALPHABLENDENABLE) != 0;
      // For a turn about X, m[1][1] holds the cosine and m[1][2] the sine, and atan2 recovers the
      // full circle from the two.
      const float a = std::atan2(d.world.m[1][2], d.world.m[1][1]) / kRadiansPerDegree;
      // An angle of -90 becomes 270. The small tolerance keeps rounding noise around zero from
      // turning into nearly 360.
      r.xAngle = a < -0.001f ? a + 360.0f : a;
      out.push_back(r);
    }
    return out;
  }
  // Keeps the draw order, so index i in the result is the i-th part drawn with that model.
  std::vector<Drawn> Slot(const std::vector<Drawn>& all, int slot) {
    std::vector<Drawn> out;
    for (const auto& d : all) {
      if (d.slot == slot) out.push_back(d);
    }
    return out;
  }

  // The pick ray runs along +z through (x, y).
  void PointAt(float x, float y) {
    // The squares face -z, so the ray starts in front of them. It hits a square when x and y lie
    // within the half width h of its centre; with buttons 10 apart it can meet just one of them.
    engine->PickRay.Origin = {x, y, -100};
    engine->PickRay.Direction = {0, 0, 1};
  }
  void PointNowhere() { PointAt(1000, 1000); }
  void MouseButton(bool down) {
    // 0x80 is the high bit DirectInput sets for a pressed button.
    input.mouse.rgbButtons[0] = down ? 0x80 : 0;
    RepollInput();
  }
};

// ---------------------------------------------------------------- lever buttons

void PlaceHoldButtons() {
  // The common start of the lever button tests: a lever machine ready to play, with holds offered
  // and no bet change. A test or case then alters the one condition it is about, after this call,
  // since the call overwrites these fields.
  auto& s = MachineState;
  s.IsLeverMachine = 1;
  s.HoldButtonCount = 3;
  // Entries 0 to 2 are the hold buttons, 5 and 6 the risk buttons, 7 the start button and 8 the
  // bet button; ClickableParts uses the same positions. Entries 3 and 4 are not used here.
  s.ButtonX = {10, 20, 30, 0, 0, 40, 50, 60, 70};
  s.ButtonY = {5, 5, 5, 0, 0, 5, 5, 5, 5};
  s.ButtonZ = -3;
  s.HoldsAllowed = 1;
  s.PlayState = lsReady;
  // Equal levels mean that the bet was not changed. Cases that set BetLevel to 2 create the
  // change.
  s.BetLevel = s.PreviousBetLevel = 1;
}

// A hold button is lit either by the blinking offer or by its reel being held. The cases vary the
// tick, the play state and the hold flags to separate the two. PickFlags 19 to 21 are the hold
// flags of reels 0 to 2, while 0 to 2 are the pointer records of the same buttons.
TEST_F(MachinePasses, HoldButtonsLightByTheirRules) {
  struct Case {
    const char* what;
    std::function<void(TMachineState&)> set;
    std::array<bool, 3> lit;
  };
  auto& s = MachineState;
  const Case cases[] = {
      {"the offer blinks on", [](TMachineState&) {}, {true, true, true}},
      {"and off, a held reel stays lit", [](TMachineState& m) {
         // Tick 600 falls in the dark half of the blink and 400 in the lit half. With the offer
         // dark, the held middle reel is the one button left lit.
         shell::FrameTick = 600;
         m.PickFlags[20] = 1;
       }, {false, true, false}},
      {"the risk offer lights all, even after a bet change", [](TMachineState& m) {
         m.PlayState = lsRisk;
         m.BetLevel = 2;
         shell::FrameTick = 600;
       }, {true, true, true}},
      {"a bet change darkens held reels", [](TMachineState& m) {
         // The tick is still 400 here, so the dark result also shows that a changed bet stops the
         // offer from blinking, not just that the hold is dropped.
         m.BetLevel = 2;
         m.PickFlags[19] = 1;
       }, {false, false, false}},
      {"unless holds survive it", [](TMachineState& m) {
         // The dark half of the blink is chosen on purpose: a light at tick 600 can come from the
         // surviving hold alone.
         m.BetLevel = 2;
         m.HoldsSurviveBetChange = 1;
         m.PickFlags[19] = 1;
         shell::FrameTick = 600;
       }, {true, false, false}},
      {"no offer from the reel stops on", [](TMachineState& m) { m.PlayState = lsReelStop; }, {false, false, false}},
      {"still offered just before", [](TMachineState& m) { m.PlayState = lsReelStop - 1; }, {true, true, true}},
      {"no offer without holds allowed", [](TMachineState& m) {
         m.HoldsAllowed = 0;
         m.PickFlags[21] = 1;
       }, {false, false, true}},
      {"one reel stays unheld: the free button does not blink", [](TMachineState& m) {
         // With reels 0 and 1 held, holding reel 2 would leave none free, so its button stays dark
         // although tick 400 is in the lit half.
         m.OneReelStaysUnheld = 1;
         m.PickFlags[19] = m.PickFlags[20] = 1;
       }, {true, true, false}},
      {"one reel stays unheld: two free buttons blink", [](TMachineState& m) {
         m.OneReelStaysUnheld = 1;
         m.PickFlags[19] = 1;
       }, {true, true, true}},
  };
  for (const Case& c : cases) {
    // A case changes flags, the tick and the play state, so each one starts from a fresh state.
    // The reference s stays valid because it names the global itself.
    Reset();
    PlaceHoldButtons();
    shell::FrameTick = 400;
    c.set(s);
    // Slot 5 is the hold button model. Dark buttons are drawn too, with another window, which is
    // why three draws are expected in every case.
    const auto holds = Slot(Run([] { MainGame.DrawLeverButtons(); }), 5);
    ASSERT_EQ(holds.size(), 3u) << c.what;
    for (std::size_t i = 0; i < 3; ++i) {
      // Lit and dark pictures differ in the u offset, 100 against 1, and share the v offset 415.
      EXPECT_FLOAT_EQ(holds[i].window[2], c.lit[i] ? 100 * kPx : 1 * kPx) << c.what << ", button " << i;
      EXPECT_FLOAT_EQ(holds[i].window[3], 415 * kPx) << c.what;
      EXPECT_FLOAT_EQ(holds[i].x, s.ButtonX[i]) << c.what;
      EXPECT_FLOAT_EQ(holds[i].z, -3) << c.what;
    }
  }
}

TEST_F(MachinePasses, AHoldClickTogglesOnceAndOnlyInPlay) {
  auto& s = MachineState;
  PlaceHoldButtons();
  s.OneReelStaysUnheld = 1;
  // Two of three reels are held, so a toggle of reel 2 would break the rule that one reel stays
  // unheld. The ray at x = 30 points at that third button.
  s.PickFlags[19] = s.PickFlags[20] = 1;
  PointAt(30, 5);
  MouseButton(true);

  // Behind the machine chooser the ray is stale: no toggle, but the record.
  shell::GameMode = shell::gmMenu;
  MainGame.DrawLeverButtons();
  EXPECT_EQ(s.PickFlags[2], 1);
  EXPECT_EQ((std::array{s.PickFlags[19], s.PickFlags[20], s.PickFlags[21]}), (std::array<std::uint8_t, 3>{1, 1, 0}));

  // A button kept down from the previous poll toggles nothing.
  shell::GameMode = shell::gmPlay;
  MouseButtonWasDown = 1;
  MainGame.DrawLeverButtons();
  EXPECT_EQ(s.PickFlags[21], 0);

  // A fresh click holds the last free reel, and the rule then frees all three.
  MouseButtonWasDown = 0;
  MainGame.DrawLeverButtons();
  EXPECT_EQ((std::array{s.PickFlags[19], s.PickFlags[20], s.PickFlags[21]}), (std::array<std::uint8_t, 3>{0, 0, 0}));
  // The pointer records show where the ray is, apart from the hold flags: button 2 still reports
  // the pointer after the rule has cleared all three holds.
  EXPECT_EQ((std::array{s.PickFlags[0], s.PickFlags[1], s.PickFlags[2]}), (std::array<std::uint8_t, 3>{0, 0, 1}));

  // Not before the lever is pulled: no toggle once it swings.
  s.OneReelStaysUnheld = 0;
  // The pointer and the pressed button stay as they were, so the play state is what keeps the flag
  // at 0.
  s.PlayState = lsLeverPull;
  MainGame.DrawLeverButtons();
  EXPECT_EQ(s.PickFlags[21], 0);
}

TEST_F(MachinePasses, AnUnplacedHoldButtonIsNotDrawnAndKeepsItsRecord) {
  auto& s = MachineState;
  PlaceHoldButtons();
  // A button counts as placed when x or y is more than 0.01 away from zero. 0.005 and 0 are both
  // below that, so the middle button is treated as absent.
  s.ButtonX[1] = 0.005f;
  s.ButtonY[1] = 0;
  s.PickFlags[1] = 1;
  PointNowhere();
  const auto holds = Slot(Run([] { MainGame.DrawLeverButtons(); }), 5);
  ASSERT_EQ(holds.size(), 2u);
  EXPECT_FLOAT_EQ(holds[1].x, 30);
  // The record was set to 1 beforehand and stays 1, because a button that is not drawn is not
  // picked either. Button 2 is drawn and missed by the ray, so its record is 0.
  EXPECT_EQ(s.PickFlags[1], 1);
  EXPECT_EQ(s.PickFlags[2], 0);
}

// Risk, start and bet buttons share model slot 6. The number of draws therefore tells which of
// them exist, and the u offset tells which are lit. In RiskPosition a negative value is an offer
// and a positive one a step already reached.
TEST_F(MachinePasses, RiskStartAndBetButtons) {
  struct Case {
    const char* what;
    std::function<void(TMachineState&)> set;
    std::vector<float> u;  // the RISIKO draws' u offsets in order
  };
  // The risk buttons use the first pair of offsets, the start and bet buttons the second.
  const float lit = 298 * kPx, dark = 199 * kPx, on = 0.19585937f, off = 0.0025f;
  const Case cases[] = {
      {"one risk button, any offer", [](TMachineState& m) { m.RiskPosition = -2; }, {lit}},
      {"one risk button, after a step only", [](TMachineState& m) {
         m.RiskButtonAfterStepOnly = 1;
         m.RiskPosition = -2;
       }, {dark}},
      {"one risk button, after a step", [](TMachineState& m) {
         m.RiskButtonAfterStepOnly = 1;
         m.RiskPosition = 2;
       }, {lit}},
      {"two risk buttons, offer in the first column", [](TMachineState& m) {
         m.TwoRiskButtons = 1;
         m.LadderStepCount = 10;
         m.RiskPosition = -5;
       }, {lit, dark}},
      {"two risk buttons, offer in the second column", [](TMachineState& m) {
         m.TwoRiskButtons = 1;
         m.LadderStepCount = 10;
         m.RiskPosition = -6;
       }, {dark, lit}},
      {"two risk buttons, a step reached", [](TMachineState& m) {
         m.TwoRiskButtons = 1;
         m.LadderStepCount = 10;
         m.RiskPosition = 3;
       }, {dark, dark}},
      {"start button with enough credit", [](TMachineState& m) {
         m.HasRiskLadder = 0;
         m.HasStartButton = 1;
         m.Credit = m.Bet = 50;
       }, {on}},
      {"start button short of the bet", [](TMachineState& m) {
         m.HasRiskLadder = 0;
         m.HasStartButton = 1;
         m.Credit = 40;
         m.Bet = 50;
       }, {off}},
      {"bet button in money mode", [](TMachineState& m) {
         m.HasRiskLadder = 0;
         m.MoneyMode = 1;
         m.Credit = 1;
       }, {on}},
      {"bet button without credit", [](TMachineState& m) {
         m.HasRiskLadder = 0;
         m.MoneyMode = 1;
       }, {off}},
      {"bet button while playing", [](TMachineState& m) {
         m.HasRiskLadder = 0;
         m.MoneyMode = 1;
         m.Credit = 100;
         m.PlayState = lsReelStart;
       }, {off}},
  };
  for (const Case& c : cases) {
    Reset();
    PlaceHoldButtons();
    // Set before the case runs, so that the start and bet button cases can take the ladder away
    // again.
    MachineState.HasRiskLadder = 1;
    c.set(MachineState);
    const auto risiko = Slot(Run([] { MainGame.DrawLeverButtons(); }), 6);
    ASSERT_EQ(risiko.size(), c.u.size()) << c.what;
    for (std::size_t i = 0; i < c.u.size(); ++i) EXPECT_FLOAT_EQ(risiko[i].window[2], c.u[i]) << c.what << " " << i;
  }
  // Picks: the bet button is the money mode's play coin.
  Reset();
  PlaceHoldButtons();
  MachineState.MoneyMode = 1;
  MachineState.HasStartButton = 1;
  // x = 70 is entry 8, the bet button, and x = 60 further down is entry 7, the start button. Each
  // call has to set one record and clear the other.
  PointAt(70, 5);
  MainGame.DrawLeverButtons();
  EXPECT_EQ(MachineState.PointerOverPlayCoin, 1);
  EXPECT_EQ(MachineState.PickFlags[7], 0);
  PointAt(60, 5);
  MainGame.DrawLeverButtons();
  EXPECT_EQ(MachineState.PointerOverPlayCoin, 0);
  EXPECT_EQ(MachineState.PickFlags[7], 1);
}

// ---------------------------------------------------------------- disc buttons

TEST_F(MachinePasses, DiscStopButtonsByTheirCount) {
  struct Case {
    int count;
    std::array<std::uint8_t, 4> lamps;
    float pointX;  // over this button's x
    std::vector<float> v;
    std::array<std::uint8_t, 3> picks;
  };
  // The first button takes rows 81 lit and 1 dark. The later buttons share rows 241 and 161, so
  // three buttons with the middle one dark give 81, 161, 241.
  const float l0 = 81 * kPx, d0 = 1 * kPx, l1 = 241 * kPx, d1 = 161 * kPx;
  const Case cases[] = {
      {1, {0, 1, 1, 0}, 10, {l0}, {0, 1, 1}},
      {1, {0, 0, 0, 0}, 10, {d0}, {0, 0, 0}},
      {2, {0, 0, 1, 0}, 20, {d0, l1}, {0, 1, 1}},
      {2, {1, 0, 0, 0}, 10, {l0, d1}, {1, 0, 0}},
      {3, {1, 0, 1, 0}, 30, {l0, d1, l1}, {0, 0, 1}},
      {4, {1, 1, 1, 0}, 10, {}, {7, 7, 7}},
  };
  for (const Case& c : cases) {
    Reset();
    auto& s = MachineState;
    s.ButtonX = {10, 20, 30};
    s.ButtonY = {5, 5, 5};
    s.HoldButtonCount = static_cast<std::uint8_t>(c.count);
    s.ReelLamps = c.lamps;
    // 7 is neither of the values a pick writes, so a record that still holds 7 was not written by
    // the pass.
    s.PickFlags[0] = s.PickFlags[1] = s.PickFlags[2] = 7;
    PointAt(c.pointX, 5);
    const auto stops = Slot(Run([] { MainGame.DrawDiscButtons(); }), 5);
    ASSERT_EQ(stops.size(), c.v.size()) << c.count;
    for (std::size_t i = 0; i < c.v.size(); ++i) {
      EXPECT_FLOAT_EQ(stops[i].window[3], c.v[i]) << c.count << " " << i;
      EXPECT_FLOAT_EQ(stops[i].window[0], 118 * kPx);
    }
    EXPECT_EQ((std::array{s.PickFlags[0], s.PickFlags[1], s.PickFlags[2]}), c.picks) << c.count;
  }
}

// Both buttons use model slot 6 and come in a fixed order, the risk button from entry 5 first and
// the light run button from entry 7 second. The two halves of the test flip both conditions at
// once.
TEST_F(MachinePasses, DiscRiskAndLightRunButtons) {
  auto& s = MachineState;
  s.HasRiskLadder = 1;
  s.HasLightRun = 1;
  s.ButtonX[5] = 40;
  s.ButtonX[7] = 60;
  s.RiskButtonAfterStepOnly = 1;
  s.RiskPosition = -1;  // a disc machine's after-step rule looks at the offer's sign
  // The lamp brightness switches the picture at 128: 128 shows the lit offset 298 and 127 the dark
  // offset 199.
  s.LightLamp = 128;
  const auto risiko = Slot(Run([] { MainGame.DrawDiscButtons(); }), 6);
  ASSERT_EQ(risiko.size(), 2u);
  EXPECT_FLOAT_EQ(risiko[0].window[2], 100 * kPx);
  EXPECT_FLOAT_EQ(risiko[1].window[2], 298 * kPx);
  s.RiskPosition = 1;
  s.LightLamp = 127;
  const auto dark = Slot(Run([] { MainGame.DrawDiscButtons(); }), 6);
  EXPECT_FLOAT_EQ(dark[0].window[2], 1 * kPx);
  EXPECT_FLOAT_EQ(dark[1].window[2], 199 * kPx);
}

// ---------------------------------------------------------------- nudges, lamps, ladder

TEST_F(MachinePasses, NudgeLampsFollowTheNudgesLeftOrShown) {
  auto& s = MachineState;
  auto& n = NudgeState;
  s.IsLeverMachine = 1;
  s.LeverReelCount = 3;
  n.MaxNudges = 5;
  n.NudgesLeft = 2;
  n.NudgesShown = 4;
  n.NudgeActive = 1;
  // Entry 0 is the place of the end-nudge button and entries 1 to 5 are the lamps, hence six
  // positions for five nudges.
  for (std::size_t i = 0; i <= 5; ++i) n.NudgeLampX[i] = static_cast<float>(10 * i);
  // A nudge button exists when its x is more than 0.1 away from zero. 0.05 is below that, so this
  // row yields two buttons and the next one a single button.
  n.NudgeButtonX = {5, 0.05f, 7, 0, 0};
  n.NudgeButton2X = {0, 6, 0, 0, 0};
  // Runs the pass again at each call, so it sees the play state set just before. Lit and dark
  // lamps are told apart by the v offset.
  const auto lit = [&] {
    std::vector<bool> out;
    for (const auto& d : Slot(Run([] { MainGame.DrawNudgePanel(); }), 22)) out.push_back(d.window[3] > 0.05f);
    return out;
  };
  EXPECT_EQ(lit(), (std::vector<bool>{true, true, false, false, false}));
  s.PlayState = lsNudgeCount;
  EXPECT_EQ(lit(), (std::vector<bool>{true, true, true, true, false}));

  // The end-nudge button blinks with nudges left; only the X position decides
  // whether a nudge button exists.
  const auto all = Run([] { MainGame.DrawNudgePanel(); });
  ASSERT_EQ(Slot(all, 4).size(), 1u);
  EXPECT_FLOAT_EQ(Slot(all, 4)[0].window[2], 100 * kPx);
  EXPECT_EQ(Slot(all, 20).size(), 2u);
  EXPECT_EQ(Slot(all, 21).size(), 1u);
  EXPECT_FLOAT_EQ(Slot(all, 20)[0].window[2], 0.81109375f);
  // With automatic ending there is no end-nudge button to press, so slot 4 is gone. With no nudges
  // left the nudge buttons change from u offset 0.811 to 0.620.
  n.NudgeAutoEnd = true;
  n.NudgesLeft = 0;
  const auto autoEnd = Run([] { MainGame.DrawNudgePanel(); });
  EXPECT_TRUE(Slot(autoEnd, 4).empty());
  EXPECT_FLOAT_EQ(Slot(autoEnd, 20)[0].window[2], 0.6196875f);
}

// The number of lamps in use picks the picture set: 21 is the last count with the large pictures
// and 22 the first with the small ones. Lamp 8 is lit and checked in both sets.
TEST_F(MachinePasses, SpecialGameLampsUseTheSmallPicturesFrom22On) {
  auto& s = MachineState;
  // The mesh number counts from model slot 20, so the lamps cycle through slots 20, 21 and 22.
  for (std::size_t i = 0; i < 40; ++i) s.SpecialLampMesh[i] = static_cast<std::uint8_t>(i % 3);
  s.SpecialLampLit[8] = 1;  // column 1, row 1
  s.LightsTextureIsPage = 1;
  s.SpecialLampsInUse = 21;
  const auto large = Run([] { MainGame.DrawSpecialGameLamps(); });
  ASSERT_EQ(large.size(), 21u);
  EXPECT_EQ(large[1].slot, 21);
  EXPECT_EQ(large[2].slot, 22);
  EXPECT_TRUE(large[0].alpha);
  // Seven lamps stand in a row, so lamp 8 is in column 1 and row 1. Its u offset is 122 + 54 = 176
  // and its lit v offset 54 + 164 = 218. Lamp 7 below is dark, in the same row, at 54 + 1 = 55.
  EXPECT_EQ(large[8].window, (std::array<float, 4>{54 * kPx, 54 * kPx, 122 * kPx + 54 * kPx, 54 * kPx + 164 * kPx}));
  EXPECT_FLOAT_EQ(large[7].window[3], 54 * kPx + 1 * kPx);
  s.SpecialLampsInUse = 22;
  const auto small = Run([] { MainGame.DrawSpecialGameLamps(); });
  ASSERT_EQ(small.size(), 22u);
  // The column step shrinks to 27, giving u = 122 + 27 = 149, while the row step stays 54, giving
  // v = 54 + 165 = 219.
  EXPECT_EQ(small[8].window, (std::array<float, 4>{27 * kPx, 52 * kPx, 122 * kPx + 27 * kPx, 54 * kPx + 165 * kPx}));
  EXPECT_FLOAT_EQ(small[0].window[3], 2 * kPx);
}

TEST_F(MachinePasses, SeriesLampsByTheirTable) {
  auto& s = MachineState;
  s.HasSpecialGames = 1;
  s.SeriesLampCount = 0;
  EXPECT_EQ(Run([] { MainGame.DrawSeriesLamps(); }).size(), 1u);  // lamp 0 always
  s.SeriesLampCount = 12;
  // Lamps 1, 9 and 11 are lit, one from the first nine and two from the rest, because the two
  // groups find their pictures in different ways.
  s.SeriesLampLit = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
  const auto lamps = Run([] { MainGame.DrawSeriesLamps(); });
  ASSERT_EQ(lamps.size(), 12u);
  // Expected offsets in atlas units. For lamps 0 to 8 the row is 1 + 56 * k and lighting changes
  // the column from 417 to 305. From lamp 9 on the column stays 361 and the row changes instead.
  const std::array<std::array<float, 2>, 12> uv{{{417, 1},
                                                 {305, 57},
                                                 {417, 113},
                                                 {417, 169},
                                                 {417, 225},
                                                 {417, 281},
                                                 {417, 337},
                                                 {417, 393},
                                                 {417, 449},
                                                 {361, 1},
                                                 {361, 169},
                                                 {361, 225}}};
  for (std::size_t k = 0; k < 12; ++k) {
    EXPECT_FLOAT_EQ(lamps[k].window[2], uv[k][0] * kPx) << k;
    EXPECT_FLOAT_EQ(lamps[k].window[3], uv[k][1] * kPx) << k;
    EXPECT_EQ(lamps[k].slot, 15);
  }
  s.HasSpecialGames = 0;
  EXPECT_TRUE(Run([] { MainGame.DrawSeriesLamps(); }).empty());
}

// Which lamps are lit, by the u offset of their window (lit u in lit[0 or 1]).
std::vector<int> LitLamps(const std::vector<Drawn>& lamps, const std::array<float, 7>& w) {
  std::vector<int> out;
  for (std::size_t i = 0; i < lamps.size(); ++i) {
    // The table holds the lit u offset of the first column in w[2] and of the second in w[5]. The
    // exact comparison works as long as the pass hands on the table value without calculating with
    // it.
    if (lamps[i].window[2] == w[2] || lamps[i].window[2] == w[5]) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Three rules light the ladder. A lights the reached step, lamp position - 1. B lights the first
// lamp of the offer's column, 0 or 5, for a negative position. C lights lamp |position| - 2, in
// the risk state alone. So -3 gives 0 and 1, -8 gives 5 and 6, and a reached 4 gives lamp 3.
TEST_F(MachinePasses, RiskLadderRules) {
  struct Case {
    const char* what;
    int position;
    int state;
    int value;
    int blinks;
    std::vector<int> lit;
  };
  const Case cases[] = {
      {"B1 and C in the first column", -3, lsRisk, 0, 0, {0, 1}},
      {"B2 and C in the second column", -8, lsRisk, 0, 0, {5, 6}},
      {"no C outside the risk state", -3, lsRiskOffer, 0, 0, {0}},
      {"A: the step reached, once blinked", 4, lsRiskOffer, 100, 1, {3}},
      {"not before the offer blinked", 4, lsRiskOffer, 100, 0, {}},
      {"no B on a positive position", 3, lsRisk, 0, 0, {1}},
  };
  auto& s = MachineState;
  s.HasRiskLadder = 1;
  s.LadderStepCount = 10;
  // Seven different values, so that a wrong table entry shows up as a wrong offset. Entries 2 and
  // 3 are the lit and dark u of column 1, entries 5 and 6 those of column 2.
  s.LadderLampWindow = {0.1f, 0.05f, 0.2f, 0.3f, 0.06f, 0.5f, 0.6f};
  s.RiskLightsTextureIsPage = 1;
  for (std::size_t i = 0; i < 10; ++i) s.LadderLampX[i] = static_cast<float>(i);
  for (const Case& c : cases) {
    // The cases run without Reset. That works because each writes all four inputs of the rules; a
    // new input has to be added here as well.
    s.RiskPosition = static_cast<std::int8_t>(c.position);
    s.PlayState = static_cast<std::uint8_t>(c.state);
    s.RiskValue = c.value;
    s.RiskBlinkCount = static_cast<std::uint8_t>(c.blinks);
    const auto lamps = Run([] { MainGame.DrawRiskLadder(); });
    ASSERT_EQ(lamps.size(), 10u);
    EXPECT_EQ(LitLamps(lamps, s.LadderLampWindow), c.lit) << c.what;
    // Column 1 holds lamps 0..4, column 2 lamps 5..9, rows from W[2] by W[4].
    EXPECT_FLOAT_EQ(lamps[2].window[3], 0.2f + 2 * 0.06f);
    // Lamp 7 is the third lamp of the second column, so it shares the row of lamp 2: 0.2 + 2 *
    // 0.06 = 0.32.
    EXPECT_FLOAT_EQ(lamps[7].window[3], 0.2f + 2 * 0.06f);
    EXPECT_TRUE(lamps[7].window[2] == 0.5f || lamps[7].window[2] == 0.6f);
    EXPECT_TRUE(lamps[0].alpha);
  }
  s.RiskLadder[0] = 100;  // a first step with a value: no B rule
  s.RiskPosition = -3;
  s.PlayState = lsRisk;
  EXPECT_EQ(LitLamps(Run([] { MainGame.DrawRiskLadder(); }), s.LadderLampWindow), (std::vector<int>{1}));
}

TEST_F(MachinePasses, LightRunLampsLightTheSelectedTarget) {
  auto& s = MachineState;
  s.LightTargetCount = 5;
  // The first column takes three lamps, 0 to 2, so lamp 4 is the second of column 2. That gives u
  // = 0.5 when lit and v = 0.2 + 0.06 = 0.26.
  s.LightFirstColumn = 3;
  s.LightRunLampWindow = {0.1f, 0.05f, 0.2f, 0.3f, 0.06f, 0.5f, 0.6f};
  s.LightSelected = 4;
  const auto lamps = Run([] { MainGame.DrawLightRunLamps(); });
  ASSERT_EQ(lamps.size(), 5u);
  EXPECT_EQ(LitLamps(lamps, s.LightRunLampWindow), (std::vector<int>{4}));
  EXPECT_FLOAT_EQ(lamps[4].window[2], 0.5f);
  EXPECT_FLOAT_EQ(lamps[4].window[3], 0.2f + 0.06f);
  EXPECT_FLOAT_EQ(lamps[1].window[2], 0.3f);
  EXPECT_EQ(lamps[0].slot, 14);
  // 255 lies beyond the five targets and stands for no selection, so no lamp may light.
  s.LightSelected = 255;
  EXPECT_TRUE(LitLamps(Run([] { MainGame.DrawLightRunLamps(); }), s.LightRunLampWindow).empty());
}

TEST_F(MachinePasses, CoinAcceptorLampPictures) {
  auto& s = MachineState;
  s.CoinLampZ = {-5, 0.5f};
  // at(0) throws when nothing was drawn, so a missing lamp fails the test instead of reading past
  // the end of the vector.
  EXPECT_FLOAT_EQ(Run([] { MainGame.DrawCoinAcceptorLamps(); }).at(0).window[2], 473 * kPx);
  s.ReadyLamp = 1;
  EXPECT_FLOAT_EQ(Run([] { MainGame.DrawCoinAcceptorLamps(); }).at(0).window[2], 462.5f * kPx);
  s.PayoutRequested = 1;
  // At -2 the second lamp counts as placed and gives the second draw, whose picture at 494 belongs
  // to the payout request.
  s.CoinLampZ[1] = -2;
  const auto both = Run([] { MainGame.DrawCoinAcceptorLamps(); });
  ASSERT_EQ(both.size(), 2u);
  EXPECT_FLOAT_EQ(both[1].window[2], 494 * kPx);
  EXPECT_TRUE(both[1].alpha);
}

// ---------------------------------------------------------------- parts

TEST_F(MachinePasses, JackpotSignRows) {
  struct Case {
    std::int64_t tick;
    bool jackpot, best;
    float row;
  };
  const Case cases[] = {
      {300, true, false, 0.3775f},       {450, true, false, 0.2446875f}, {300, false, true, 0.31109375f},
      {450, false, true, 0.2446875f},    {300, true, true, 0.3775f},     {300, false, false, 0.2446875f},
  };
  auto& s = MachineState;
  // The net result equals the best balance, which is the lowest value that still shows the record
  // row. One less, 499 further down, does not, although the flag is set.
  BestBalance = 500;
  s.NetResult = 500;
  for (const Case& c : cases) {
    shell::FrameTick = c.tick;
    s.JackpotHit = c.jackpot ? 1 : 0;
    NewBestBalance = c.best ? 1 : 0;
    const auto sign = Run([] { MainGame.DrawJackpotSign(); });
    ASSERT_EQ(sign.size(), 1u);
    EXPECT_FLOAT_EQ(sign[0].window[3], c.row) << c.tick << c.jackpot << c.best;
    EXPECT_FLOAT_EQ(sign[0].window[2], 0.89507812f);
  }
  s.NetResult = 499;  // below the best balance: no record row
  NewBestBalance = 1;
  s.JackpotHit = 0;
  shell::FrameTick = 300;
  EXPECT_FLOAT_EQ(Run([] { MainGame.DrawJackpotSign(); }).at(0).window[3], 0.2446875f);
}

// Two limits end the pile: the height in TrayLimits[4] and the 255 places of the tray. The first
// half of the test reaches the height, the second the places.
TEST_F(MachinePasses, TrayCoinsStackUpToThePileTop) {
  auto& s = MachineState;
  s.TrayLimits[4] = 10;
  s.TrayLimits[5] = 0;
  s.TrayCoinCount = 30;
  s.WinFade = 127.5f;
  for (int k = 1; k <= 255; ++k) s.TrayCoinX[k] = static_cast<float>(k);
  const auto coins = Run([] { MainGame.DrawTrayCoins(); });
  // Coin k lies at height 0.5 * k and is drawn while that stays below 10. Coin 19 at 9.5 is the
  // last, since coin 20 would lie at 10, so 19 of the 30 coins appear.
  ASSERT_EQ(coins.size(), 19u);
  EXPECT_FLOAT_EQ(coins.front().y, 0.5f);
  EXPECT_FLOAT_EQ(coins.back().y, 9.5f);
  EXPECT_FLOAT_EQ(coins.back().x, 19);
  EXPECT_TRUE(coins[0].alpha);
  EXPECT_FLOAT_EQ(engine->Material.Diffuse.a, 128 / 255.0f);  // Round(127.5) = 128
  // Points mode keeps the coin tile's window; money mode shows column 3 of the coin atlas.
  SetTextureWindow({0.5f, 0.5f, 0.25f, 0.25f});
  EXPECT_FLOAT_EQ(Run([] { MainGame.DrawTrayCoins(); }).at(0).window[2], 0.25f);
  s.MoneyMode = 1;
  EXPECT_FLOAT_EQ(Run([] { MainGame.DrawTrayCoins(); }).at(0).window[2], 0.67046875f);
  // With the top at 200 the height no longer matters: coin 255 lies at 127.5. The cut at 255 can
  // then come from the number of places alone.
  s.TrayLimits[4] = 200;
  s.TrayCoinCount = 300;  // more than the tray's places: the first 255
  EXPECT_EQ(Run([] { MainGame.DrawTrayCoins(); }).size(), 255u);
  s.TrayCoinCount = 0;
  EXPECT_TRUE(Run([] { MainGame.DrawTrayCoins(); }).empty());
}

// The camera has to be turned by at least the minimum yaw, to either side. The first button then
// also needs credit on a lever machine. The second needs none, but exists just with a z well above
// zero: 5 counts, 0 and -5 do not.
TEST_F(MachinePasses, CashOutCountsFromTheYawOnAndTheFirstOnlyWithCredit) {
  struct Case {
    float yaw;
    std::int32_t credit;
    float secondZ;
    float pointX;
    std::uint8_t over;
  };
  const Case cases[] = {
      {20, 100, 0, 10, 1},  {-20, 100, 0, 10, 1}, {19.5f, 100, 0, 10, 0}, {-19.5f, 100, 0, 10, 0},
      {20, 0, 0, 10, 0},    {20, 0, 5, 20, 1},    {19.5f, 0, 5, 20, 0},   {20, 0, -5, 20, 0},
  };
  auto& s = MachineState;
  s.IsLeverMachine = 1;
  s.MoneyMode = 1;
  s.CashOutMinYaw = 20;
  s.CashOutX = {10, 20};
  s.CashOutY = {3, 3};
  s.CashOutZ = {-1, 0};
  for (const Case& c : cases) {
    // Each case writes all the inputs it depends on, so no Reset is needed between them.
    CameraOrbit.OrbitYaw = c.yaw;
    s.Credit = c.credit;
    s.CashOutZ[1] = c.secondZ;
    PointAt(c.pointX, 3);
    MainGame.DrawLeverCabinet();
    EXPECT_EQ(s.PointerOverCashOut, c.over) << c.yaw << " " << c.credit << " " << c.secondZ;
  }
  // A disc machine's first button needs no credit.
  s.IsLeverMachine = 0;
  s.Credit = 0;
  CameraOrbit.OrbitYaw = 20;
  PointAt(10, 3);
  MainGame.DrawDiscCabinet();
  EXPECT_EQ(s.PointerOverCashOut, 1);
}

TEST_F(MachinePasses, LeverCabinetRecordsLeverAndCoinSlotsOnlyInMoneyMode) {
  auto& s = MachineState;
  s.IsLeverMachine = 1;
  s.CoinSlotX = {30, 40};
  s.CoinSlotZ = {0, 0.5f};
  // Set beforehand to show that points mode leaves the record alone, because the coin slots are
  // not drawn there.
  s.PointerOverCoinSlot = 1;
  PointAt(0, 0);
  const auto points = Run([] { MainGame.DrawLeverCabinet(); });
  ASSERT_EQ(points.size(), 2u);  // the lever, then the cabinet
  EXPECT_EQ(points[0].slot, 8);
  EXPECT_EQ(points[1].slot, 0);
  EXPECT_EQ(s.PointerOverLever, 1);
  EXPECT_EQ(s.PointerOverCoinSlot, 1);  // not drawn: kept
  s.MoneyMode = 1;
  PointAt(40, 0);
  EXPECT_EQ(Slot(Run([] { MainGame.DrawLeverCabinet(); }), 9).size(), 1u);  // the second slot lies at |z| <= 1
  EXPECT_EQ(s.PointerOverCoinSlot, 0);
  EXPECT_EQ(s.PointerOverLever, 0);
  // With z beyond 1 the second slot is drawn, and the ray, still at x = 40, now finds it.
  s.CoinSlotZ[1] = 2;
  MainGame.DrawLeverCabinet();
  EXPECT_EQ(s.PointerOverCoinSlot, 1);
}

// In points mode the coin is a button the player clicks when the machine is ready, and it writes
// PointerOverPlayCoin. In money mode the pass plays the insert animation and leaves that record
// alone.
TEST_F(MachinePasses, PlayCoinInPointsModeAndInMoneyMode) {
  auto& s = MachineState;
  s.IsLeverMachine = 1;
  s.IdleFade = 40.4f;
  PointAt(0, 0);
  struct Case {
    int state;
    std::size_t draws;
    bool alpha;
    std::uint8_t over;
  };
  // The idle case has to stay last: the alpha check after the loop reads the material left by the
  // final draw, 40.4 rounded to 40.
  const Case cases[] = {{lsReady, 1, false, 1}, {lsLeverPull, 1, false, 0}, {lsReelStart, 0, false, 0},
                        {lsWinShow, 0, false, 0}, {lsIdle, 1, true, 0}};
  for (const Case& c : cases) {
    s.PlayState = static_cast<std::uint8_t>(c.state);
    const auto coin = Run([] { MainGame.DrawPlayCoin(); });
    ASSERT_EQ(coin.size(), c.draws) << c.state;
    if (c.draws == 1) {
      EXPECT_EQ(coin[0].alpha, c.alpha) << c.state;
    }
    EXPECT_EQ(s.PointerOverPlayCoin, c.over) << c.state;
  }
  EXPECT_FLOAT_EQ(engine->Material.Diffuse.a, 40 / 255.0f);

  // Money mode: the insert animation runs at 250 frames a second from 1 and
  // ends after 100; the bet button owns the pointer record.
  s.MoneyMode = 1;
  s.PointerOverPlayCoin = 1;
  // 0.1 seconds at 250 frames a second advance the animation by 25. From 1 it reaches 26, and from
  // 80 it would reach 105, beyond 100, so it ends at 0.
  engine->ElapsedTime = 0.1f;
  s.CoinAnimation = 1;
  MainGame.DrawPlayCoin();
  EXPECT_FLOAT_EQ(s.CoinAnimation, 26);
  s.CoinAnimation = 80;
  MainGame.DrawPlayCoin();
  EXPECT_EQ(s.CoinAnimation, 0);
  // A value between 0 and 1 is drawn one last time and then cleared, instead of running on.
  s.CoinAnimation = 0.5f;
  EXPECT_EQ(Run([] { MainGame.DrawPlayCoin(); }).size(), 1u);
  EXPECT_EQ(s.CoinAnimation, 0);
  EXPECT_EQ(s.PointerOverPlayCoin, 1);
}

TEST_F(MachinePasses, PanelsTrayAndWall) {
  auto& s = MachineState;
  s.RiskInfoLeftZ = -4;
  s.RiskInfoRightZ = -6;
  const auto panels = Run([] { MainGame.DrawRiskInfoPanels(); });
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0].window, (std::array<float, 4>{86 * kPx, 1, 265 * kPx, 0}));
  EXPECT_EQ(panels[1].window, (std::array<float, 4>{86 * kPx, 1, 351 * kPx, 0}));
  EXPECT_FLOAT_EQ(panels[1].x, 56);
  EXPECT_FLOAT_EQ(panels[1].z, -6);
  s.MoneyTrayX = 1;
  EXPECT_EQ(Run([] { MainGame.DrawMoneyTray(); }).size(), 1u);
  // A tray far enough from the middle gets a mirrored twin: x = 12 adds a second draw at -12,
  // while x = 1 gives one tray.
  s.MoneyTrayX = 12;
  const auto trays = Run([] { MainGame.DrawMoneyTray(); });
  ASSERT_EQ(trays.size(), 2u);
  EXPECT_FLOAT_EQ(trays[1].x, -12);
  s.GlassZ = -9;
  s.GlassTextureIsPage = 1;
  const auto glass = Run([] { MainGame.DrawGlass(); });
  EXPECT_TRUE(glass.at(0).alpha);
  EXPECT_FLOAT_EQ(glass.at(0).z, -9);
  EXPECT_EQ(glass.at(0).slot, 3);
}

// A part without a model must clear its record, unlike an unplaced button, which keeps it. The
// records start at 1 and the ray points straight at hold button 0, so a 0 can come from the
// missing model alone.
TEST_F(MachinePasses, EmptySlotsAreSkippedAndTheirPartsReportNothing) {
  auto& s = MachineState;
  PlaceHoldButtons();
  s.HasRiskLadder = 1;
  s.PickFlags[0] = s.PickFlags[5] = 1;
  s.PointerOverLever = 1;
  for (const std::size_t k : {5u, 6u, 8u}) MachineModels[k].reset();
  // Destroy leaves the object in the slot but takes its contents, whereas reset above empties the
  // slot itself. Both kinds have to be skipped.
  MachineModels[0]->Destroy();  // a model that failed to load
  PointAt(10, 5);
  const auto draws = Run([] {
    MainGame.DrawLeverButtons();
    MainGame.DrawLeverCabinet();
    MainGame.DrawPlayCoin();
  });
  for (const auto& d : draws) EXPECT_TRUE(d.slot != 5 && d.slot != 6 && d.slot != 8 && d.slot != 0) << d.slot;
  EXPECT_EQ(s.PickFlags[0], 0);
  EXPECT_EQ(s.PickFlags[5], 0);
  EXPECT_EQ(s.PointerOverLever, 0);
  EXPECT_FALSE(ModelSlotFilled(0));
  // Reset fills every slot below kMachineModelCount and 23 was not emptied here, so this asks for
  // an index past the end, which must answer false.
  EXPECT_FALSE(ModelSlotFilled(23));
}

// ---------------------------------------------------------------- picks through the game camera

// Every record a pass writes about the pointer: PickFlags 0..18, then the
// lever, coin slot, cash-out and play-coin flags.
std::vector<int> PointerRecords() {
  const auto& s = MachineState;
  // The copy stops before entry 19 because the hold flags begin there, and those are no pointer
  // records.
  std::vector<int> out(s.PickFlags.begin(), s.PickFlags.begin() + 19);
  // This order has to match the four record constants below. With the 19 flags in front the list
  // has 23 entries, the length the tests expect.
  for (const std::uint8_t f : {s.PointerOverLever, s.PointerOverCoinSlot, s.PointerOverCashOut, s.PointerOverPlayCoin}) {
    out.push_back(f);
  }
  return out;
}
constexpr int kLeverRecord = 19, kCoinSlotRecord = 20, kCashOutRecord = 21, kPlayCoinRecord = 22;

struct Clickable {
  int record;
  std::size_t slot;
  platform::D3DXVECTOR3 at;
};

// The clickable parts the scene draws for the loaded definition: record,
// model slot and where the part stands.
std::vector<Clickable> ClickableParts() {
  // Repeats the conditions under which the passes draw and pick their parts, so a change to those
  // conditions has to be made here too. It reads the loaded definition and must be called after
  // the machine is set up. Of the coin slots and cash-out buttons just the first is listed.
  const auto& s = MachineState;
  const auto& n = NudgeState;
  std::vector<Clickable> out;
  auto button = [&](int record, std::size_t slot, std::size_t b) {
    out.push_back({record, slot, {s.ButtonX[b], s.ButtonY[b], s.ButtonZ}});
  };
  out.push_back({kCoinSlotRecord, 9, {s.CoinSlotX[0], s.CoinSlotY[0], s.CoinSlotZ[0]}});
  out.push_back({kCashOutRecord, 2, {s.CashOutX[0], s.CashOutY[0], s.CashOutZ[0]}});
  if (s.HasRiskLadder != 0) {
    button(5, 6, 5);
    if (s.TwoRiskButtons != 0) button(6, 6, 6);
  }
  if (s.IsLeverMachine != 0) {
    out.push_back({kLeverRecord, 8, {0, 0, 0}});
    for (std::size_t i = 0; i < s.HoldButtonCount; ++i) {
      if (std::fabs(s.ButtonX[i]) > 0.01f || std::fabs(s.ButtonY[i]) > 0.01f) button(static_cast<int>(i), 5, i);
    }
    if (s.HasStartButton != 0) button(7, 6, 7);
    // The bet button writes the play-coin record. It is drawn in money mode, so the caller has to
    // have that mode on for a lever machine.
    button(kPlayCoinRecord, 6, 8);
    if (n.MaxNudges > 0 && !n.NudgeAutoEnd) out.push_back({8, 4, {n.NudgeLampX[0], n.NudgeLampY[0], n.NudgeLampZ[0]}});
    for (std::size_t i = 0; i < s.LeverReelCount && n.MaxNudges > 0; ++i) {
      if (std::fabs(n.NudgeButtonX[i]) > 0.1f) {
        // The first row of nudge buttons takes records from 9 and the second from 14, so five
        // reels fill 9 to 18 without overlap.
        out.push_back({static_cast<int>(9 + i), 20, {n.NudgeButtonX[i], n.NudgeButtonY[i], n.NudgeButtonZ[i]}});
      }
      if (std::fabs(n.NudgeButton2X[i]) > 0.1f) {
        out.push_back({static_cast<int>(14 + i), 21, {n.NudgeButton2X[i], n.NudgeButton2Y[i], n.NudgeButton2Z[i]}});
      }
    }
  } else {
    // One record per button holds for a machine with three stop buttons. With fewer, the last
    // button would set records 1 and 2 together.
    for (std::size_t i = 0; i < std::min<std::size_t>(s.HoldButtonCount, 3); ++i) button(static_cast<int>(i), 5, i);
    if (s.HasRiskLadder != 0 && s.HasLightRun != 0) button(7, 6, 7);
  }
  return out;
}

TEST_F(MachinePasses, ARayThroughAPartsCentreOnTheScreenSetsItsRecordAndNoOther) {
  // The shipped machines: the fixtures stack their nudge buttons on the lever.
  for (const char* name : {"data/Machines/CROWN.txt", "data/Machines/COMET.txt"}) {
    SCOPED_TRACE(name);
    Reset();
    std::ifstream in(std::string(SLOT_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ReadMachineDefinition(platform::SplitLines(text.str()), name);
    auto& s = MachineState;
    // A lever machine is tested in money mode, where the coin slot and the bet button can be
    // picked.
    s.MoneyMode = s.IsLeverMachine;
    s.Credit = s.CreditTarget = 100;  // the counters stand still
    // A dark stop button reports no pick, so the lamps of the three reels are lit.
    s.ReelLamps = {1, 1, 1, 0};
    s.PlayState = 250;  // no state that hides a part
    CameraOrbit.OrbitDistance = CameraOrbit.DistanceMax;
    // The cash-out button counts from this yaw on. All orbit values have to be in place before
    // PlaceOrbitCamera builds the view from them.
    CameraOrbit.OrbitYaw = static_cast<float>(s.CashOutMinYaw);
    engine::Camera->LookAt = {0, s.LookAtHeight, 0};
    MainGame.PlaceOrbitCamera();
    // Copies, so that projecting a part and casting the ray back use the same matrices even after
    // RenderMachine has run.
    const auto view = engine::Camera->View;
    const auto projection = engine::Camera->Projection;
    const auto parts = ClickableParts();
    ASSERT_GE(parts.size(), 4u);
    for (const Clickable& c : parts) {
      const auto ndc = platform::D3DXVec3TransformCoord(c.at, view * projection);
      // Maps -1..1 to the 1024 x 768 screen with y turned over, since pixels count downwards. The
      // point (0, 0) becomes pixel 512, 384.
      const int x = static_cast<int>(std::lround((ndc.x + 1) / 2 * 1024));
      const int y = static_cast<int>(std::lround((1 - ndc.y) / 2 * 768));
      engine->PickRay = engine::PickRayThrough(x, y, 1024, 768, view, projection);
      MainGame.RenderMachine();
      // Comparing the whole list catches a second part that reacts to the same ray, not just a
      // missing record.
      std::vector<int> expected(23, 0);
      expected[static_cast<std::size_t>(c.record)] = 1;
      EXPECT_EQ(PointerRecords(), expected) << "record " << c.record << " at pixel " << x << ", " << y;
    }
    engine->PickRay = engine::PickRayThrough(0, 0, 1024, 768, view, projection);
    engine->PickRay.Direction = -1.0f * engine->PickRay.Direction;  // away from the machine
    MainGame.RenderMachine();
    EXPECT_EQ(PointerRecords(), std::vector<int>(23, 0));
  }
}

// ---------------------------------------------------------------- counters

// The LED digit a window shows.
int LedDigit(const Drawn& d) { return static_cast<int>(std::lround((d.window[2] - 5 * kPx) * 16)); }
std::vector<int> LedDigits(const std::vector<Drawn>& draws) {
  std::vector<int> out;
  for (const auto& d : draws) out.push_back(LedDigit(d));
  return out;
}
// The drum digit a rotation shows (d x 36 - 72 degrees).
int DrumDigit(const Drawn& d) {
  // Undoes the drum formula: digit 7 stands at 7 * 36 - 72 = 180 degrees, and (180 + 72) / 36 = 7.
  // The final % 10 turns a value rounded up to a full circle back into digit 0.
  return static_cast<int>(std::lround(std::fmod(d.xAngle + 72.0f + 360.0f, 360.0f) / 36.0f)) % 10;
}

// Adds a simulated clock to the pass tests. Until moves FrameTick forward itself, so the times
// measured are game time and do not depend on the speed of the computer.
class Counting : public MachinePasses {
 protected:
  // Runs a pass every 10 ms until done() holds; the ms it took, or -1.
  std::int64_t Until(const std::function<void()>& pass, const std::function<bool()>& done,
                     std::int64_t limit = 20000) {
    const std::int64_t start = shell::FrameTick;
    // The condition is checked before the first pass, so a counter already at its target takes 0
    // ms. The limit ends the loop for a counter that never arrives.
    while (!done()) {
      if (shell::FrameTick - start > limit) return -1;
      shell::FrameTick += 10;
      pass();
    }
    return shell::FrameTick - start;
  }
  static bool CreditArrived() { return MachineState.Credit == MachineState.CreditTarget; }
};

// The drums turn in steps of 10, so a target such as 55 or 125 cannot be reached by turning alone.
// The count must still end exactly on the target, within the time given, instead of circling
// around it.
TEST_F(Counting, DrumsArriveAtTargetsTheyCannotShow) {
  auto& s = MachineState;
  struct Case {
    std::int32_t from, to;
    std::int64_t withinMs;
  };
  const Case cases[] = {
      {50, 55, 10},      // only the cents differ: no drum turns
      {50, 125, 7 * 270},  // 0.60 .. 1.20, then the cents
      {100, 95, 2 * 270},  // 0.90, then up by the cents
      {9990, 10050, 10},   // beyond 99.90: at once
      {12000, 300, 10},    // from beyond
  };
  for (const Case& c : cases) {
    s.Credit = c.from;
    s.CreditTarget = c.to;
    // The timers and the pending step belong to the previous case's count and would shift the
    // times of this one.
    s.MachineTimers = {};
    s.CreditStepPending = 0;
    const auto ms = Until([] { MainGame.DrawCreditDrums(); }, CreditArrived);
    EXPECT_GE(ms, 0) << c.from << " to " << c.to;
    EXPECT_LE(ms, c.withinMs) << c.from << " to " << c.to;
    // A step still pending when the count arrived changes nothing later.
    shell::FrameTick += 1000;
    MainGame.DrawCreditDrums();
    EXPECT_EQ(s.Credit, c.to);
  }
  // The drums show the digits, clamped to the strip beyond 99.90.
  s.DisplayX = {1, 2, 3};
  s.Credit = s.CreditTarget = 4270;
  auto drums = Run([] { MainGame.DrawCreditDrums(); });
  ASSERT_EQ(drums.size(), 3u);
  // The drums come lowest first. 4270 is 42.70, so they show 7 tenths, 2 units and 4 tens.
  EXPECT_EQ((std::array{DrumDigit(drums[0]), DrumDigit(drums[1]), DrumDigit(drums[2])}), (std::array{7, 2, 4}));
  EXPECT_FLOAT_EQ(drums[0].window[1], 49 * kPx);
  EXPECT_FLOAT_EQ(drums[2].window[3], 379 * kPx);
  // 255.90 would need a tens digit of 25, and the drum stops at its last one, 9.
  s.Credit = s.CreditTarget = 25590;
  drums = Run([] { MainGame.DrawCreditDrums(); });
  EXPECT_EQ(DrumDigit(drums[2]), 9);
}

TEST_F(Counting, SpecialGamesDrumsArriveBeyondTheTensDrum) {
  auto& s = MachineState;
  s.SpecialGamesCurrent = 100;
  // The tens drum has eleven faces, 0 to 10. A target of 11 has no face, so the counter jumps
  // there in the first pass, after 10 ms.
  s.SpecialGamesTarget = 112;  // a tens target of 11
  EXPECT_EQ(Until([] { MainGame.DrawSpecialGamesDrums(); },
                  [] { return MachineState.SpecialGamesCurrent == MachineState.SpecialGamesTarget; }),
            10);
  s.SpecialGamesCurrent = 98;
  s.SpecialGamesTarget = 103;
  EXPECT_GT(Until([] { MainGame.DrawSpecialGamesDrums(); },
                  [] { return MachineState.SpecialGamesCurrent == MachineState.SpecialGamesTarget; }),
            0);
  // Tens face 10 of eleven, and the big tens drum deeper when present.
  s.SpecialGamesCurrent = s.SpecialGamesTarget = 104;
  s.DisplayZ[1] = 5;
  BigTensDrumPresent = 1;
  const auto drums = Run([] { MainGame.DrawSpecialGamesDrums(); });
  ASSERT_EQ(drums.size(), 2u);
  EXPECT_EQ(DrumDigit(drums[0]), 4);
  EXPECT_EQ(drums[1].slot, 12);
  EXPECT_FLOAT_EQ(drums[1].z, 7);
  // Eleven faces are 360 / 11 degrees apart, so DrumDigit with its 36 degrees does not fit. For
  // face 10 the sum is 327.27 - 74 + 3.33, about 256.6 degrees.
  EXPECT_NEAR(drums[1].xAngle, 10 * 360.0f / 11 - 74 + 10 / 3.0f, 1e-3);
  EXPECT_FLOAT_EQ(drums[1].window[0], 502 * kPx);
}

TEST_F(Counting, LedsArriveAndShowTheirDigits) {
  auto& s = MachineState;
  s.HasLedDisplays = 1;
  struct Case {
    std::int32_t from, to;
    std::uint8_t payout;
    std::int64_t withinMs;
  };
  const Case cases[] = {
      {50, 125, 0, 10 * 80},   // counting up never moves the cents digit
      {500, 5, 1, 20 * 240},   // paying out sets the cents to 0
      {9990, 10050, 0, 10},    // beyond 99.99
  };
  for (const Case& c : cases) {
    s.Credit = c.from;
    s.CreditTarget = c.to;
    s.PayoutRequested = c.payout;
    // Cleared so that a case does not inherit a step time from the one before.
    s.MachineTimers = {};
    const auto ms = Until([] { MainGame.DrawDiscDisplays(); }, CreditArrived);
    EXPECT_GE(ms, 0) << c.from << " to " << c.to;
    EXPECT_LE(ms, c.withinMs) << c.from << " to " << c.to;
  }
  s.PayoutRequested = 0;
  s.SpecialGamesCurrent = 990;
  s.SpecialGamesTarget = 1005;  // beyond the three digits
  MainGame.DrawDiscDisplays();
  EXPECT_EQ(s.SpecialGamesCurrent, 1005);
  s.Credit = s.CreditTarget = 4321;
  const auto leds = Run([] { MainGame.DrawDiscDisplays(); });
  ASSERT_EQ(leds.size(), 7u);
  // Digits come lowest first, four for the credit 43.21 and then three for the special games. The
  // hundreds of 1005 would be 10, which is held at 9.
  EXPECT_EQ(LedDigits(leds), (std::vector<int>{1, 2, 3, 4, 5, 0, 9}));  // 1005 shows 9 in its hundreds
  EXPECT_EQ(leds[0].slot, 18);
  EXPECT_EQ(leds[2].slot, 17);
}

TEST_F(Counting, LeverLedsClampTheHundredsAndTheTrayStopsAt255) {
  auto& s = MachineState;
  s.IsLeverMachine = 1;
  s.MoneyMode = 1;
  s.Credit = s.CreditTarget = 123456;  // $1234.56
  const auto leds = Run([] { MainGame.DrawCreditDisplay(); });
  // The cents 56 and the units and tens 34 come out as 6, 5, 4, 3. The hundreds would be 12 and
  // are held at 9.
  EXPECT_EQ(LedDigits(leds), (std::vector<int>{6, 5, 4, 3, 9}));
  for (const auto& d : leds) {
    // Keeps the window on the ten digits of the strip, from offset 5 for a 0 up to 9/16 further
    // for a 9.
    EXPECT_GE(d.window[2], 5 * kPx);
    EXPECT_LE(d.window[2], 5 * kPx + 9 / 16.0f + 1e-6f);
  }
  s.PayoutRequested = 1;
  s.TrayCoinCount = 250;
  s.CreditTarget = 0;
  // Paying out such a large credit takes longer than the default 20 seconds of game time, hence
  // the higher limit. The result is not checked; what counts is the tray, which starts at 250 and
  // must stop at 255.
  Until([] { MainGame.DrawCreditDisplay(); }, CreditArrived, 600000);
  EXPECT_EQ(s.TrayCoinCount, 255);

  // Bet and jackpot digits.
  s.Bet = 250;
  s.LowBetLevelsOffered = s.HighBetLevelsOffered = 1;
  EXPECT_EQ(LedDigits(Run([] { MainGame.DrawBetDisplay(); })), (std::vector<int>{0, 5, 2}));
  s.JackpotDigits = 4;
  s.JackpotCurrent = 705;
  // Entry 6 places the jackpot display at x = 10. The digits follow one apart, so digit 1 stands
  // at 11 and digit 3 at 13.
  s.DisplayX = {0, 1, 2, 0, 0, 0, 10, 0};
  const auto jackpot = Run([] { MainGame.DrawJackpotDisplay(); });
  // Lowest first, 705 gives 5, 0, 7, and the fourth digit is drawn as a leading 0.
  EXPECT_EQ(LedDigits(jackpot), (std::vector<int>{5, 0, 7, 0}));
  ASSERT_EQ(jackpot.size(), 4u);
  EXPECT_FLOAT_EQ(jackpot[1].x, 11);
  EXPECT_FLOAT_EQ(jackpot[3].x, 13);
  EXPECT_EQ(jackpot[3].slot, 17);
}

}  // namespace

// ---------------------------------------------------------------- picks on the built meshes

// The shipped machines from the built data set on the recording device, the
// game camera at the cash-out yaw.
class BuiltMachinePicks : public testsupport::HeadlessEngine, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    StartEngine();
    // The data files are opened by relative paths, so the test moves into the data folder. The old
    // folder is stored before the change, because the working folder belongs to the whole process
    // and later tests need it back.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS");
    testsupport::ResetGameState();
  }
  ~BuiltMachinePicks() override {
    testsupport::ResetGameState();
    // The path is still empty if SetUp failed before storing it, and then there is nothing to go
    // back to.
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    shell::GameMode = shell::gmPlay;
  }

  void Load(const std::string& file) {
    testsupport::LoadShippedMachine(file);
    // The yaw limit comes from the definition, so the machine has to be loaded first and the
    // camera placed last.
    CameraOrbit.OrbitYaw = static_cast<float>(MachineState.CashOutMinYaw);
    MainGame.PlaceOrbitCamera();
  }

  // A ray through a screen pixel of the game camera (back buffer 1024 x 768).
  static engine::TPickRay RayAt(int x, int y) {
    return engine::PickRayThrough(x, y, 1024, 768, engine::Camera->View, engine::Camera->Projection);
  }
  static bool Pixel(const platform::D3DXVECTOR3& p, int& x, int& y) {
    const auto ndc = platform::D3DXVec3TransformCoord(p, engine::Camera->View * engine::Camera->Projection);
    // Both results are written even when the point is off the screen; the return value tells
    // whether they can be used.
    x = static_cast<int>(std::lround((ndc.x + 1) / 2 * 1024));
    y = static_cast<int>(std::lround((1 - ndc.y) / 2 * 768));
    return x >= 0 && x < 1024 && y >= 0 && y < 768;
  }

  // A pixel inside the part as placed: the projected centre of its largest
  // triangle on the screen that the part's own pick confirms.
  static bool PartPixel(const Clickable& c, int& px, int& py) {
    engine::TKWModel* model = SlotModel(c.slot);
    if (model == nullptr) return false;
    platform::D3DMATRIX m;
    // Places the model as the scene does, at the part's position and without rotation. This has to
    // come before the loop, which reads the world matrices of its objects.
    engine::MakeWorldMatrix(m, c.at.x, c.at.y, c.at.z, 0, 0, 0);
    model->SetMatrix(m);
    struct Candidate {
      float area;
      platform::D3DXVECTOR3 centre;
    };
    std::vector<Candidate> candidates;
    const auto vp = engine::Camera->View * engine::Camera->Projection;
    for (const auto& o : model->Objects) {
      // Written as t + 2 < size, the test cannot underflow on an empty index list, and an
      // incomplete last triangle is skipped.
      for (std::size_t t = 0; t + 2 < o->Indices.size(); t += 3) {
        std::array<platform::D3DXVECTOR3, 3> w;
        std::array<platform::D3DXVECTOR3, 3> sc;
        for (std::size_t k = 0; k < 3; ++k) {
          const auto& v = o->Vertices.at(o->Indices[t + k]);
          w[k] = platform::D3DXVec3TransformCoord({v.X, v.Y, v.Z}, o->WorldMatrix);
          sc[k] = platform::D3DXVec3TransformCoord(w[k], vp);
        }
        // The cross product of two edges is twice the area on the screen. The factor does not
        // matter because the values are just compared, and fabs removes the sign that depends on
        // the winding.
        const float area = std::fabs((sc[1].x - sc[0].x) * (sc[2].y - sc[0].y) - (sc[2].x - sc[0].x) * (sc[1].y - sc[0].y));
        // The centre is kept in world space, as Pixel does the projection itself.
        candidates.push_back({area, (w[0] + w[1] + w[2]) * (1.0f / 3.0f)});
      }
    }
    // Largest first, because rounding to a whole pixel is least likely to miss a large triangle.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.area > b.area; });
    for (const Candidate& cand : candidates) {
      if (!Pixel(cand.centre, px, py)) continue;
      engine::TPickHit hit;
      // A centre may still be missed after rounding, so the model's own pick decides, and the next
      // smaller triangle is tried when it fails.
      if (model->Pick(true, RayAt(px, py), -1, &hit)) return true;
    }
    return false;
  }

  std::filesystem::path previous_;
};

TEST_P(BuiltMachinePicks, ARayThroughEachClickablePartSetsItsRecordAndNoOther) {
  const std::string file = GetParam();
  const std::string name = file.substr(0, file.size() - 4);
  Load(file);
  auto& s = MachineState;
  s.Credit = s.CreditTarget = 100;  // the first cash-out button counts with credit
  s.ReelLamps = {1, 1, 1, 0};
  const auto parts = ClickableParts();
  ASSERT_GE(parts.size(), 4u);
  for (const Clickable& c : parts) {
    int x = 0, y = 0;
    ASSERT_TRUE(PartPixel(c, x, y)) << "record " << c.record << ": slot " << c.slot << " shows nowhere";
    engine->PickRay = RayAt(x, y);
    MainGame.RenderMachine();
    std::vector<int> expected(23, 0);
    expected[static_cast<std::size_t>(c.record)] = 1;
    EXPECT_EQ(PointerRecords(), expected) << "record " << c.record << " at pixel " << x << ", " << y;
  }
  // A ray past the machine, through the top corner of the screen.
  engine->PickRay = RayAt(2, 2);
  MainGame.RenderMachine();
  EXPECT_EQ(PointerRecords(), std::vector<int>(23, 0));
}

// GoogleTest allows no dot in a test name, so the first five characters, CROWN and COMET, name the
// two runs. A further machine needs a name that stays unique after this cut.
INSTANTIATE_TEST_SUITE_P(Shipped, BuiltMachinePicks, ::testing::Values("CROWN.txt", "COMET.txt"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });
