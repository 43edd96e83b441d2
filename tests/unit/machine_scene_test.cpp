// The machine scene on the recording device: the draw order of both
// families in play and behind the chooser, the reel and disc windows,
// angles and placements, the stop wobble, and the picks of the likelihood page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_Reels.h"
#include "game/u_SceneHelpers.h"
#include "state/u_Variables.h"
#include "tools/lib/machine_art.h"
#include "tests/support/headless_engine.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/scene_fixtures_engine.h"

namespace {

using namespace game;
using Lines = std::vector<std::string>;

// Wobble swings and nudge offsets are kept in degrees, while the world matrices take radians. A
// nudge of 30, for example, becomes about 0.524.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// Tests load a machine first, then overwrite single fields of the global MachineState, and render
// last. The helpers add a running wobble, a pointer ray and a frame reduced to its reels and
// discs.
class MachineScene : public testsupport::SceneFixture {
 protected:
  // A wobble that runs: a few swings of 10 degrees.
  static void Swinging(TReelSpinAnim& r) {
    // The whole record is reset first, so a field not set below cannot carry over from an earlier
    // swing.
    r = {};
    r.SwingsLeft = 3;
    r.Amplitude = 10;
    r.Frequency = 50;
    r.Damping = 2;
    r.WobbleSign = 1;
    r.Phase = 90;
    r.Sine = 1;
    r.TwoSided = true;
  }
  // The ray runs parallel to the z axis from z = -200, so x and y alone decide which part it
  // meets.
  void Ray(float x, float y) { engine->PickRay = {{x, y, -200}, {0, 0, 1}}; }
  // Draws one frame; its reel and disc draws, in order.
  std::vector<platform::DrawRecord> RenderReels() {
    // The text lines are dropped here; only the frame's draw records are wanted. Callers index the
    // result from 0 after each call, so it has to hold the latest frame alone.
    RenderLines();
    std::vector<platform::DrawRecord> out;
    for (const auto& d : Draws()) {
      // The disc machine's ids are 100 higher than the slot numbers, so both families pass this
      // filter: lever reels show up as 16, discs as 107, and reels standing in for discs as 116.
      const int id = testsupport::DrawMeshId(d);
      if (id == 16 || id == 7 || id == 116 || id == 107) out.push_back(d);
    }
    return out;
  }
};

// ---- Draw order --------------------------------------------------------------

// Consecutive equal lines as one "line xN".
Lines Collapse(const Lines& in) {
  // Runs are counted, not sorted, so the draw order survives: a, a, b, a gives "a x2", "b", "a".
  // An empty list stays empty.
  Lines out;
  for (std::size_t i = 0; i < in.size();) {
    // Starting at i itself means the scan matches at least one line, so j ends past i and the
    // outer loop moves on.
    std::size_t j = i;
    while (j < in.size() && in[j] == in[i]) ++j;
    out.push_back(j - i > 1 ? in[i] + " x" + std::to_string(j - i) : in[i]);
    i = j;
  }
  return out;
}

// The golden list tests/fixtures/scene/NAME.txt; with SLOT_WRITE_GOLDEN set
// the list is written instead (look at it before committing it).
void ExpectGolden(const std::string& name, const Lines& lines) {
  const std::filesystem::path path = std::filesystem::path(SLOT_SOURCE_DIR) / "tests/fixtures/scene" / (name + ".txt");
  // Only the presence of the variable counts, so setting it to 0 also writes. The return below
  // skips the comparison, which means a writing run says nothing about whether the list is right.
  if (std::getenv("SLOT_WRITE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps each line end a single newline byte on Windows too, so a list written on
    // one platform reads back the same on another.
    std::ofstream out(path, std::ios::binary);
    for (const auto& l : lines) out << l << "\n";
    return;
  }
  // Read in binary as well, so a list saved with carriage returns keeps them at the line ends and
  // fails the comparison.
  std::ifstream in(path, std::ios::binary);
  // A fatal assertion leaves only this function. The caller's loop goes on, so one run reports
  // each missing list.
  ASSERT_TRUE(in) << "missing golden list " << path;
  Lines golden;
  for (std::string l; std::getline(in, l);) golden.push_back(l);
  EXPECT_EQ(lines, golden) << name;
}

// Every draw of a frame: slot id (disc machine +100), stage 0 picture and
// stage 1 reflection, window in 1/512 or the model's own coordinates, light
// 0 (F fixed, S the machine's light, with its ambient) and blending.
TEST_F(MachineScene, DrawOrderGoldenListsPerFamilyAndMode) {
  // One golden list: the machine file to load, the game mode, and the changes made to the loaded
  // state before the frame is drawn.
  struct Case {
    const char* golden;
    const char* machine;
    std::uint8_t mode;
    std::function<void()> setup;
  };
  const std::vector<Case> cases = {
      {"crown_play", "CROWN.txt", shell::gmPlay,
       [] {
         MachineState.ReelSpinning[1] = 1;
         MachineState.TrayCoinCount = 2;
       }},
      {"crown_menu", "CROWN.txt", shell::gmMenu, [] {}},
      {"crown_points_plain", "CROWN.txt", shell::gmPlay,
       [] {
         auto& s = MachineState;
         s.MoneyMode = 0;
         s.HoldButtonCount = 0;
         s.BackPanelPresent = 0;
         s.GlassPresent = 0;
         s.Reflections = 0;
         s.HasRiskLadder = 0;
         s.JackpotSignPresent = 0;
         NudgeState.MaxNudges = 0;
       }},
      {"comet_play", "COMET.txt", shell::gmPlay, [] { MachineState.Reflections = 1; }},
      {"comet_chooser", "COMET.txt", shell::gmMenu, [] { shell::CurrentPage = shell::mpMachineChooser; }},
      {"comet_leds_wheel_reels", "COMET.txt", shell::gmPlay,
       [] {
         auto& s = MachineState;
         s.HasLedDisplays = 1;
         s.HasSpecialGamesWheel = 1;
         s.ReelsInsteadOfDiscs = 1;
         s.VisibleReels = 5;
         s.DiscLayout = 2;
         s.HasLightRun = 0;
       }},
      {"comet_drum_wheel_no_ladder", "COMET.txt", shell::gmPlay,
       [] {
         auto& s = MachineState;
         s.HasSpecialGamesWheel = 1;
         s.HasRiskLadder = 0;  // and so no light run
         s.SpecialLampsInUse = 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // The order matters: setup changes fields of the machine just loaded, and it runs after the
    // mode and page are set so that it can replace them, as comet_chooser does with the page.
    LoadMachine(c.machine);
    shell::GameMode = c.mode;
    shell::CurrentPage = shell::mpGameStart;
    c.setup();
    ExpectGolden(c.golden, Collapse(RenderLines()));
  }
}

// The reel and disc draws alone, over the options that change them.
TEST_F(MachineScene, ReelAndDiscWindowsPerOption) {
  // The expected lines are in draw order, which for discs is middle, left, right. That is why the
  // left disc's spinning window stands second.
  struct Case {
    const char* name;
    const char* machine;
    std::uint8_t mode;
    std::function<void()> setup;
    Lines expect;
  };
  // The four numbers are the window's size and then its offset. Lever reels step down the picture
  // by 51 each: 0, 51, 102, 153, 204. A spinning reel takes the window five steps further, so reel
  // 1 goes from 51 to 51 + 5 x 51 = 306.
  const std::vector<Case> cases = {
      {"lever in play, reel 1 spinning", "CROWN.txt", shell::gmPlay, [] { MachineState.ReelSpinning[1] = 1; },
       {"16 SCHEIBEN (504 51 0 0) F(1)", "16 SCHEIBEN (504 51 0 306) F(1)", "16 SCHEIBEN (504 51 0 102) F(1)"}},
      {"lever behind the chooser", "CROWN.txt", shell::gmMenu, [] {},
       {"16 SCHEIBEN (504 51 0 0) F(1)", "16 SCHEIBEN (504 51 0 51) F(1)", "16 SCHEIBEN (504 51 0 102) F(1)"}},
      {"lever of five reels", "CROWN.txt", shell::gmPlay, [] { MachineState.LeverReelCount = 5; },
       {"16 SCHEIBEN (504 51 0 0) F(1)", "16 SCHEIBEN (504 51 0 51) F(1)", "16 SCHEIBEN (504 51 0 102) F(1)",
        "16 SCHEIBEN (504 51 0 153) F(1)", "16 SCHEIBEN (504 51 0 204) F(1)"}},
      {"discs in play, the left one spinning", "COMET.txt", shell::gmPlay, [] { MachineState.ReelSpinning[0] = 1; },
       {"107 SCHEIBEN (256 256 0 256) S(0.5)", "107 SCHEIBEN (127.5 127.5 256.5 256.5) S(0.5)",
        "107 SCHEIBEN (256 256 256 0) S(0.5)"}},
      {"discs behind the chooser", "COMET.txt", shell::gmMenu, [] {},
       {"107 SCHEIBEN (256 256 0 256) F(0.5)", "107 SCHEIBEN (256 256 0 0) F(0.5)",
        "107 SCHEIBEN (256 256 256 0) F(0.5)"}},
      {"one disc: the middle one", "COMET.txt", shell::gmPlay, [] { MachineState.VisibleReels = 1; },
       {"107 SCHEIBEN (256 256 0 256) S(0.5)"}},
      {"reels for discs, five visible, the right one spinning", "COMET.txt", shell::gmPlay,
       [] {
         // With five visible, the last two both follow machine reel 2, so spinning it changes two
         // lines. The fourth reel's offset is 1 + 5 x 85 = 426, where 85 is the step between the
         // resting windows at 1 and 86.
         MachineState.ReelsInsteadOfDiscs = 1;
         MachineState.VisibleReels = 5;
         MachineState.ReelSpinning[2] = 1;
       },
       {"116 SCHEIBEN (504 83 0 1) S(0.5)", "116 SCHEIBEN (500 62 0 62) S(0.5)", "116 SCHEIBEN (504 83 0 86) S(0.5)",
        "116 SCHEIBEN (504 83 0 426) S(0.5)", "116 SCHEIBEN (250 31 0 434) S(0.5)"}},
      {"reels for discs, one visible", "COMET.txt", shell::gmPlay,
       [] {
         MachineState.ReelsInsteadOfDiscs = 1;
         MachineState.VisibleReels = 1;
       },
       {"116 SCHEIBEN (504 83 0 1) S(0.5)"}},
      {"tilted reels for discs, three visible, the middle one spinning", "COMET.txt", shell::gmPlay,
       [] {
         // The tilt changes the outer reels' windows from 504 by 83 to 500 by 62, and the offsets
         // become multiples of 62: 0 and 3 x 62 = 186. The spinning one sits at 6 x 62 = 372 with
         // half the size both ways.
         MachineState.ReelsInsteadOfDiscs = 1;
         MachineState.VisibleReels = 3;
         MachineState.ReelTilt = 0.1f;
         MachineState.ReelSpinning[1] = 1;
       },
       {"116 SCHEIBEN (500 62 0 0) S(0.5)", "116 SCHEIBEN (250 31 0 372) S(0.5)", "116 SCHEIBEN (500 62 0 186) S(0.5)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadMachine(c.machine);
    // All reels start at rest, so only the reel that the setup spins may show a spinning window.
    MachineState.ReelSpinning = {};
    shell::GameMode = c.mode;
    c.setup();
    Lines reels;
    for (const auto& l : RenderLines()) {
      // The space after the number is part of the match; without it "16" would also accept a
      // longer id that begins with those digits.
      if (l.starts_with("16 ") || l.starts_with("107 ") || l.starts_with("116 ")) reels.push_back(l);
    }
    EXPECT_EQ(reels, c.expect);
    // What the pass leaves: windows off, no reflection stage, lighting on.
    using namespace platform;
    DWORD v = 0;
    Device().GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTTFF_DISABLE));
    Device().GetTextureStageState(1, D3DTSS_COLOROP, v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_DISABLE));
    Device().GetRenderState(D3DRS_LIGHTING, v);
    EXPECT_EQ(v, 1u);
  }
}

// ---- Angles, placement and wobble ---------------------------------------------

platform::D3DMATRIX World(float x, float y, float z, float rx, float rz) {
  // The turn about y stays 0: reels turn about x and tilt about z, while discs turn about z alone.
  platform::D3DMATRIX m{};
  engine::MakeWorldMatrix(m, x, y, z, rx, 0, rz);
  return m;
}

// The tolerance absorbs float rounding, since the expected angles are summed separately from those
// of the scene.
void ExpectMatrixNear(const platform::D3DMATRIX& a, const platform::D3DMATRIX& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << r << "," << c;
  }
}

TEST_F(MachineScene, LeverReelsTurnAboutXAtTheirStopSpinOrNudgeAngle) {
  std::vector<platform::DrawRecord> reels;
  LoadMachine("CROWN.txt");
  auto& s = MachineState;
  engine->ElapsedTime = 0.1f;
  s.ReelTilt = 0.05f;
  // The origin is taken off a resting or nudged reel, 1.0 - 0.25 = 0.75 and 3.0 - 0.25 = 2.75, but
  // not off the spin angle, which gives the full 5.0.
  s.AngleOrigin = 0.25f;
  s.ReelAngles = {1.0f, 2.0f, 3.0f, 0, 0};
  s.SpinAngle = 4.0f;
  s.SpinSpeed = 10;
  s.ReelSpinning = {0, 1, 0, 0, 0};
  NudgeState.NudgeDirection = {0, 0, 1, 0, 0};
  NudgeState.NudgeOffset = {0, 0, 30, 0, 0};
  reels = RenderReels();
  ASSERT_EQ(reels.size(), 3u);
  ExpectMatrixNear(reels[0].world, World(s.ReelX[0], s.ReelY[0], s.ReelZ[0], 0.75f, 0.05f));
  ExpectMatrixNear(reels[1].world, World(s.ReelX[1], s.ReelY[1], s.ReelZ[1], 5.0f, 0.05f));  // 4 + 10 x 0.1
  ExpectMatrixNear(reels[2].world, World(s.ReelX[2], s.ReelY[2], s.ReelZ[2], 2.75f + 30 * kDeg, 0.05f));

  // A nudged reel that still wobbles shows the wobble, not the nudge.
  Swinging(ReelSpinAnim[2]);
  // The expected swing is worked out on a copy. Advancing the live record here would move it a
  // step before the frame does.
  TReelSpinAnim reference = ReelSpinAnim[2];
  const float d = AdvanceStopWobble(reference, 0.1f);
  reels = RenderReels();
  ExpectMatrixNear(reels[2].world, World(s.ReelX[2], s.ReelY[2], s.ReelZ[2], 2.75f + d * kDeg, 0.05f));
  // Equal phases show that the frame advanced the wobble by exactly one step of the same length.
  EXPECT_EQ(ReelSpinAnim[2].Phase, reference.Phase);
}

TEST_F(MachineScene, TheSpinAngleMovesOnceAFrameAndWrapsPast25000) {
  LoadMachine("CROWN.txt");
  auto& s = MachineState;
  // One frame adds 20 x 0.5 = 10. From 24990 the first frame lands on 25000 and stays; the second
  // reaches 25010 and restarts at 0, without keeping the extra 10. The negative side mirrors this:
  // -24995 - 10 passes -25000.
  engine->ElapsedTime = 0.5f;
  s.SpinSpeed = 20;
  s.SpinAngle = 24990.0f;
  RenderLines();
  EXPECT_FLOAT_EQ(s.SpinAngle, 25000.0f);  // not beyond yet: three reels, one step
  RenderLines();
  EXPECT_EQ(s.SpinAngle, 0.0f);
  s.SpinSpeed = -20;
  s.SpinAngle = -24995.0f;
  RenderLines();
  EXPECT_EQ(s.SpinAngle, 0.0f);
}

TEST_F(MachineScene, DiscsWobbleOnlyFromPlayState50) {
  std::vector<platform::DrawRecord> reels;
  LoadMachine("COMET.txt");
  auto& s = MachineState;
  engine->ElapsedTime = 0.1f;
  s.ReelAngles = {0.5f, 1.0f, 1.5f, 0, 0};
  s.SpinAngle = 2.0f;
  // With no speed the spin angle stays at 2.0 through both frames. A spinning disc shows it
  // negated, hence -2.0 below, while resting discs show their stop angle unchanged.
  s.SpinSpeed = 0;
  s.ReelSpinning = {0, 0, 1, 0, 0};
  Swinging(ReelSpinAnim[0]);
  s.PlayState = 40;
  reels = RenderReels();
  ASSERT_EQ(reels.size(), 3u);  // middle, left, right
  ExpectMatrixNear(reels[0].world, World(s.ReelX[1], s.ReelY[1], s.ReelZ[1], 0, 1.0f));
  ExpectMatrixNear(reels[1].world, World(s.ReelX[0], s.ReelY[0], s.ReelZ[0], 0, 0.5f));
  ExpectMatrixNear(reels[2].world, World(s.ReelX[2], s.ReelY[2], s.ReelZ[2], 0, -2.0f));
  EXPECT_EQ(ReelSpinAnim[0].Phase, 90.0f);  // not advanced before state 50

  // The record was left untouched by the first frame, so the copy below still starts at phase 90
  // and one step gives the expected swing.
  s.PlayState = 50;
  TReelSpinAnim reference = ReelSpinAnim[0];
  const float d = AdvanceStopWobble(reference, 0.1f);
  reels = RenderReels();
  ExpectMatrixNear(reels[1].world, World(s.ReelX[0], s.ReelY[0], s.ReelZ[0], 0, 0.5f + d * kDeg));
}

// The wobble advances per drawn reel, not per frame. With five visible, the first two both show
// machine reel 0, so the second is drawn one step further along the same swing.
TEST_F(MachineScene, AReelSharedByTwoVisibleReelsWobblesTwiceAFrame) {
  std::vector<platform::DrawRecord> reels;
  LoadMachine("COMET.txt");
  auto& s = MachineState;
  engine->ElapsedTime = 0.05f;
  s.ReelsInsteadOfDiscs = 1;
  s.VisibleReels = 5;
  s.PlayState = 60;
  s.AngleOrigin = 0.2f;
  s.ReelAngles = {1.2f, 0, 0, 0, 0};
  Swinging(ReelSpinAnim[0]);
  TReelSpinAnim reference = ReelSpinAnim[0];
  // Two steps on one copy give the two swings in draw order. Both are added to 1.2 - 0.2 = 1.0,
  // the resting angle less the origin.
  const float first = AdvanceStopWobble(reference, 0.05f);
  const float second = AdvanceStopWobble(reference, 0.05f);
  reels = RenderReels();
  ASSERT_EQ(reels.size(), 5u);
  ExpectMatrixNear(reels[0].world, World(s.ReelX[0], s.ReelY[0], s.ReelZ[0], 1.0f + first * kDeg, 0));
  ExpectMatrixNear(reels[1].world, World(s.ReelX[1], s.ReelY[1], s.ReelZ[1], 1.0f + second * kDeg, 0));
  EXPECT_EQ(ReelSpinAnim[0].Phase, reference.Phase);
}

// ---- Picks -------------------------------------------------------------------

TEST_F(MachineScene, LeverReelsArePickedOnlyOnTheLikelihoodPage) {
  LoadMachine("CROWN.txt");
  auto& s = MachineState;
  s.ReelAngles = {};
  s.AngleOrigin = 0;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    shell::GameMode = shell::gmLikelihood;
    s.PickFlags.fill(0);
    s.PickFlags[29] = 1;  // the last frame's picks are cleared
    Ray(s.ReelX[static_cast<std::size_t>(k)], s.ReelY[static_cast<std::size_t>(k)]);
    RenderLines();
    // Flags 25 to 29 belong to the reels, one each. Checking all five shows that the aimed one is
    // set and that the stale 29 is gone.
    for (std::size_t f = 25; f < 30; ++f) EXPECT_EQ(s.PickFlags[f], f == 25u + static_cast<std::size_t>(k)) << f;
    shell::GameMode = shell::gmPlay;
    // Cleared by hand, so that a flag set afterwards could only come from the frame drawn in play,
    // with the ray still on the reel.
    s.PickFlags.fill(0);
    RenderLines();
    EXPECT_EQ(s.PickFlags[25 + static_cast<std::size_t>(k)], 0);
  }
  shell::GameMode = shell::gmLikelihood;
  Ray(100, 100);  // past the machine
  RenderLines();
  for (std::size_t f = 25; f < 30; ++f) EXPECT_EQ(s.PickFlags[f], 0) << f;
}

TEST_F(MachineScene, DiscMachineReelPicksAndTheFoldOfLayout2) {
  struct Case {
    int visible;
    int layout;
    int reel;  // visible reel under the pointer
    std::array<int, 5> flags;  // 25..29
  };
  // In layout 0 with five visible, each reel has its own flag. Layout 2 folds them onto three:
  // reels 1, 2 and 3 move down by one, and reel 4 shares flag 27 with reel 3. With three visible,
  // reels 2 and 3 land one flag lower than with five, so in layout 2 reel 2 sets 25.
  const std::vector<Case> cases = {
      {5, 0, 0, {1, 0, 0, 0, 0}}, {5, 0, 1, {0, 1, 0, 0, 0}}, {5, 0, 2, {0, 0, 1, 0, 0}},
      {5, 0, 3, {0, 0, 0, 1, 0}}, {5, 0, 4, {0, 0, 0, 0, 1}}, {3, 0, 2, {0, 1, 0, 0, 0}},
      {3, 0, 3, {0, 0, 1, 0, 0}}, {5, 2, 1, {1, 0, 0, 0, 0}}, {5, 2, 2, {0, 1, 0, 0, 0}},
      {5, 2, 3, {0, 0, 1, 0, 0}}, {5, 2, 4, {0, 0, 1, 0, 0}}, {3, 2, 2, {1, 0, 0, 0, 0}},
      {3, 2, 3, {0, 1, 0, 0, 0}}, {1, 2, 0, {1, 0, 0, 0, 0}},
  };
  LoadMachine("COMET.txt");
  auto& s = MachineState;
  s.ReelsInsteadOfDiscs = 1;
  s.ReelAngles = {};
  s.AngleOrigin = 0;
  // The reels are spread 20 apart on the x axis, so the ray's x alone chooses the reel and the
  // flags do not depend on the machine's own placement.
  s.ReelX = {-40, -20, 0, 20, 40};
  s.ReelY = {};
  s.ReelZ = {};
  shell::GameMode = shell::gmLikelihood;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.visible) + " visible, layout " + std::to_string(c.layout) + ", reel " +
                 std::to_string(c.reel));
    s.VisibleReels = static_cast<std::uint8_t>(c.visible);
    s.DiscLayout = static_cast<std::uint8_t>(c.layout);
    Ray(s.ReelX[static_cast<std::size_t>(c.reel)], 0);
    RenderLines();
    // The extra parentheses keep the commas of the array type and its list from being read as
    // separate macro arguments.
    EXPECT_EQ((std::array<int, 5>{s.PickFlags[25], s.PickFlags[26], s.PickFlags[27], s.PickFlags[28], s.PickFlags[29]}),
              c.flags);
  }
}

TEST_F(MachineScene, DiscsArePickedByTheirIndex) {
  LoadMachine("COMET.txt");
  auto& s = MachineState;
  s.ReelAngles = {};
  shell::GameMode = shell::gmLikelihood;
  // The flag follows the disc's index, 25 + i from the left, even though the middle disc is drawn
  // first.
  for (std::size_t i = 0; i < 3; ++i) {
    Ray(s.ReelX[i], s.ReelY[i]);
    RenderLines();
    for (std::size_t f = 25; f < 28; ++f) EXPECT_EQ(s.PickFlags[f], f == 25 + i) << i << " " << f;
  }
}

// The likelihood page with the game camera: a ray through the screen point of
// each reel's or disc's centre picks that one alone; a ray past the machine
// picks none.
TEST_F(MachineScene, WithTheGameCameraARayThroughAReelPicksItAlone) {
  for (const char* machine : {"CROWN.txt", "COMET.txt"}) {
    SCOPED_TRACE(machine);
    LoadMachine(machine);
    auto& s = MachineState;
    s.ReelAngles = {};
    s.AngleOrigin = 0;
    CameraOrbit.SavedDistance = 300000;
    MainGame.ApplyCameraSettings();
    shell::GameMode = shell::gmLikelihood;
    // The matrices are read only after the camera settings have been applied, so the projected
    // points and the rays come from the same view.
    const auto& cam = *engine::Camera;
    const platform::D3DXMATRIX viewProj = cam.View * cam.Projection;
    // The size only has to be the same in the mapping to pixels and in PickRayThrough, because the
    // ray undoes that mapping.
    constexpr int kW = 1024, kH = 768;
    for (std::size_t k = 0; k < 3; ++k) {
      const auto ndc = platform::D3DXVec3TransformCoord({s.ReelX[k], s.ReelY[k], s.ReelZ[k]}, viewProj);
      // Projected coordinates run from -1 to 1 with y upwards, while pixels count down from the
      // top left, hence the flipped y. The centre (0, 0) becomes pixel (512, 384).
      const int x = static_cast<int>((ndc.x + 1) / 2 * kW), y = static_cast<int>((1 - ndc.y) / 2 * kH);
      engine->PickRay = engine::PickRayThrough(x, y, kW, kH, cam.View, cam.Projection);
      RenderLines();
      for (std::size_t f = 25; f < 30; ++f) EXPECT_EQ(s.PickFlags[f], f == 25 + k) << "reel " << k << " flag " << f;
    }
    engine->PickRay = engine::PickRayThrough(2, 2, kW, kH, cam.View, cam.Projection);
    RenderLines();
    for (std::size_t f = 25; f < 30; ++f) EXPECT_EQ(s.PickFlags[f], 0) << f;
  }
}

// A reflection picture that never loaded would double the brightness of
// every part drawn over it (a stage without a texture reads white): the
// reflection stage then stays off.
TEST_F(MachineScene, WithoutAReflectionPictureTheReflectionStageStaysOff) {
  LoadMachine("CROWN.txt");
  MachineState.Reflections = 1;
  // Only the picture is emptied. Reflections stays 1, so the missing texture alone has to keep the
  // stage off.
  MachineTextures[mtSphere] = {};
  const Lines lines = RenderLines();
  int sphere2 = 0;
  for (const auto& l : lines) {
    // The space after the name keeps "+SPHERE2", which is expected to appear, from matching here.
    EXPECT_EQ(l.find("+SPHERE "), std::string::npos) << l;
    EXPECT_EQ(l.find("+none"), std::string::npos) << l;
    if (l.find("+SPHERE2") != std::string::npos) ++sphere2;
  }
  EXPECT_GT(sphere2, 0);  // the glass's reflection still shows
}

// The same on the built meshes of the data set: a ray through each reel's
// line (lever) or each disc's window with the game camera picks that one.
class DataSetScene : public testsupport::HeadlessEngine {
 protected:
  void SetUp() override {
    testsupport::ResetGameState();
    StartEngine();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(SLOT_BINARY_DIR) / "bin" / "DATAS");
  }
  void TearDown() override {
    testsupport::ResetGameState();
    std::filesystem::current_path(previous_);
    shell::GameMode = shell::gmPlay;
  }
  std::filesystem::path previous_;
};

TEST_F(DataSetScene, ARayThroughAReelOrDiscOfTheBuiltMeshesPicksItAlone) {
  for (const char* machine : {"CROWN.txt", "COMET.txt"}) {
    SCOPED_TRACE(machine);
    testsupport::LoadShippedMachine(machine);
    auto& s = MachineState;
    for (std::size_t k = 0; k < 3; ++k) SetReelAngleFromStop(static_cast<int>(k));
    shell::GameMode = shell::gmLikelihood;
    const auto& cam = *engine::Camera;
    const platform::D3DXMATRIX viewProj = cam.View * cam.Projection;
    constexpr int kW = 1024, kH = 768;
    auto rayAt = [&](float x, float y, float z) {
      const auto ndc = platform::D3DXVec3TransformCoord({x, y, z}, viewProj);
      engine->PickRay = engine::PickRayThrough(static_cast<int>((ndc.x + 1) / 2 * kW),
                                               static_cast<int>((1 - ndc.y) / 2 * kH), kW, kH, cam.View,
                                               cam.Projection);
    };
    // Above the middle of the outer discs, below the middle disc's centre.
    const float window = (tools::art::kDiscInner + tools::art::kDiscOuter) / 2;
    const float dy[3] = {s.IsLeverMachine != 0 ? 0 : window, s.IsLeverMachine != 0 ? 0 : -window,
                         s.IsLeverMachine != 0 ? 0 : window};
    for (std::size_t k = 0; k < 3; ++k) {
      rayAt(s.ReelX[k], s.ReelY[k] + dy[k], s.ReelZ[k]);
      MainGame.RenderMachine();
      for (std::size_t f = 25; f < 30; ++f) EXPECT_EQ(s.PickFlags[f], f == 25 + k) << "reel " << k << " flag " << f;
    }
    rayAt(s.ReelX[0] - 300, s.ReelY[0], s.ReelZ[0]);
    MainGame.RenderMachine();
    for (std::size_t f = 25; f < 30; ++f) EXPECT_EQ(s.PickFlags[f], 0) << f;
  }
}

// ---- Empty slots -------------------------------------------------------------

TEST_F(MachineScene, AnEmptySlotDrawsNothingAndClearsItsPickRecord) {
  LoadMachine("CROWN.txt");
  // Lever reels are all drawn from slot 16, so emptying it removes every one of them, including
  // the reel the ray points at.
  MachineModels[16].reset();
  Ray(MachineState.ReelX[0], MachineState.ReelY[0]);
  shell::GameMode = shell::gmLikelihood;
  EXPECT_TRUE(RenderReels().empty());
  EXPECT_EQ(MachineState.PickFlags[25], 0);

  // The record starts at 1, so a 0 afterwards proves that the empty slot wrote it and did not just
  // leave it alone.
  std::uint8_t record = 1;
  // Drops the draws of the frame above, so the counts below cover only the direct calls.
  Device().ClearLog();
  DrawPickSlot(16, platform::D3DXMatrixIdentity(), false, record);
  EXPECT_EQ(record, 0);
  EXPECT_TRUE(Draws().empty());
  record = 0;
  Ray(0, 0);
  // The filled slot is the counterpart: the record goes from 0 to 1 under the ray, and the third
  // argument, true here, shows up as alpha blending on its single draw.
  DrawPickSlot(5, platform::D3DXMatrixIdentity(), true, record);
  EXPECT_EQ(record, 1);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].RenderState(platform::D3DRS_ALPHABLENDENABLE), 1u);
}

}  // namespace
