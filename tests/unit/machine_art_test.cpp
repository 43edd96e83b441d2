// The shipped machines' meshes and atlases in the built data set: every file
// the machine loader can ask for is there and loads, the meshes carry their
// objects and bring the stop's symbols and the counted digit to the front,
// and the atlas regions are laid out without overlaps, lit ones brighter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/u_Encrypt.h"
#include "engine/u_helperfunctions.h"
#include "engine/u_kwmodel.h"
#include "game/u_MachineDef.h"
#include "platform/recording_device.h"
#include "tests/support/data_picture.h"
#include "tests/support/skip_reasons.h"
#include "tools/lib/atlas_regions.h"
#include "tools/lib/machine_art.h"

namespace {

namespace fs = std::filesystem;
using tools::atlas::Region;
using platform::D3DXVECTOR3;

using Picture = testsupport::DataPicture;
std::optional<Picture> Decode(std::string_view gamePath) { return testsupport::DecodeDataPicture(gamePath); }

// Mean brightness of a region (1/512 units), its rim left out.
float Mean(const Picture& p, const Region& r) {
  // Pixels per atlas unit: 2 for a picture 1024 wide, 1 for one 512 wide. The same regions
  // therefore serve both qualities.
  const float k = static_cast<float>(p.w) / 512;
  double sum = 0;
  int n = 0;
  // A fifth is left out on every side, so that glow or a border at the edge does not count. A
  // region 100 units wide at x 0 is read from pixel 40 up to, but not including, 160 in a 1024
  // picture.
  for (int y = static_cast<int>((r.y + r.h * 0.2f) * k); y < static_cast<int>((r.y + r.h * 0.8f) * k); ++y)
    for (int x = static_cast<int>((r.x + r.w * 0.2f) * k); x < static_cast<int>((r.x + r.w * 0.8f) * k); ++x, ++n)
      sum += p.Luma(x, y);
  // A region too small to hold a sample counts as black instead of dividing by zero.
  return n == 0 ? 0 : static_cast<float>(sum / n);
}

class MachineArt : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto dir = fs::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
    ASSERT_TRUE(testsupport::DataSetBuilt(dir / "MESHES" / "WAND.R7M"));
    previous_ = fs::current_path();
    fs::current_path(dir);
    host_.Device = d3d_.CreateWindowedDevice(640, 480);
    ASSERT_TRUE(host_.Device);
  }
  void TearDown() override {
    if (!previous_.empty()) fs::current_path(previous_);
  }
  // The model of a mesh file, loaded as the game loads it.
  std::unique_ptr<engine::TKWModel> Model(const std::string& path) {
    auto m = std::make_unique<engine::TKWModel>(host_);
    EXPECT_EQ(m->LoadFromFile(path, 1, engine::FileKey, false, true, false), platform::S_OK) << path;
    return m;
  }
  tools::art::Machine Load(std::string_view name) {
    tools::BuildContext ctx;
    ctx.source = fs::path(SLOT_SOURCE_DIR) / "data";
    return tools::art::LoadMachine(ctx, name);
  }

  fs::path previous_;
  // Declared before the host values so that it outlives the device they hold.
  platform::RecordingDirect3D d3d_;
  engine::TModelHostValues host_;
};

// The object names are compared as a whole list, so their order counts, as well as any extra or
// absent object. Code that reaches an object by index relies on that order, as the lever test does
// with the knob.
struct MeshCase {
  const char* file;
  std::vector<std::string> objects;
};

// The meshes of the CROWN folder. Several names also occur in the COMET list with other objects,
// such as AUTOMAT, so the two lists cannot be merged.
const std::vector<MeshCase> kLeverMeshes = {
    {"ROOM", {"ROOM"}},       {"GLAS", {"GLASS"}},       {"AUTOMAT", {"BODY", "DECK", "TRIM", "TOP", "SIDEART"}},
    {"RISIKO", {"CAP"}},      {"ZRISIKO", {"LAMP"}},     {"JACKPOT", {"SIGN"}},
    {"COIN", {"COIN"}},       {"EINWURF", {"SLOT"}},     {"MUNZAEIN", {"LAMP"}},
    {"CASHOUT", {"BUTTON"}},  {"PLAYCOIN", {"COIN"}},    {"TASTER", {"CAP"}},
    {"RUCKWAND", {"BACK"}},   {"HEBEL", {"ARM", "KNOB"}}, {"SPWALZE", {"REEL"}},
    {"NUDGEUP", {"CAP"}},     {"NUDGEDN", {"CAP"}},      {"NUDGE", {"LAMP"}},
    {"ENDNUDGE", {"CAP"}},    {"ElDM", {"DIGIT"}},       {"ELPF", {"DIGIT"}},
};
// The meshes of the COMET folder.
const std::vector<MeshCase> kDiscMeshes = {
    {"WAND", {"WALL"}},       {"AUTOMAT", {"BODY", "DECK", "TRIM"}}, {"GLAS", {"GLASS"}},
    {"RISKINFO", {"PANEL"}},  {"GELDFACH", {"TRAY"}},    {"RISIKO", {"CAP"}},
    {"TASTER", {"CAP"}},      {"SCHEIBE", {"DISC", "RIM"}}, {"RUCKWAND", {"BACK"}},
    {"CASHOUT", {"BUTTON"}},  {"EINWURF", {"SLOT"}},     {"MUNZAEIN", {"LAMP"}},
    {"WALZE", {"DRUM"}},      {"WALZEBIG", {"DRUM"}},    {"Z100", {"LAMP"}},
    {"Z9", {"LAMP"}},         {"Z2", {"LAMP"}},          {"ZRISIKO", {"LAMP"}},
    {"ZRISKRN", {"LAMP"}},    {"ZGOLD", {"LAMP"}},       {"SPWALZE", {"REEL"}},
    {"ElDM", {"DIGIT"}},      {"ELPF", {"DIGIT"}},
};

TEST_F(MachineArt, EveryMeshOfBothFamiliesLoadsWithItsObjects) {
  const auto check = [&](const std::string& folder, const std::vector<MeshCase>& cases) {
    for (const MeshCase& c : cases) {
      const std::string path = "MESHES\\" + folder + "\\" + c.file + ".R7M";
      SCOPED_TRACE(path);
      const auto model = Model(path);
      ASSERT_TRUE(model->Loaded);
      std::vector<std::string> names;
      for (const auto& o : model->Objects) {
        names.push_back(o->Name);
        // An object may carry the right name and still be empty; without indices it would draw
        // nothing and could not be picked.
        EXPECT_GT(o->IndexCount, 0);
      }
      EXPECT_EQ(names, c.objects);
    }
  };
  check("CROWN", kLeverMeshes);
  check("COMET", kDiscMeshes);
  // The wall lies directly in MESHES, outside both machine folders.
  EXPECT_TRUE(Model("MESHES\\WAND.R7M")->Loaded);
}

TEST_F(MachineArt, EveryTextureOfBothQualitiesAndTheFallbacksDecodes) {
  struct Case {
    std::string folder;
    std::vector<std::string> files;
  };
  const std::vector<std::string> common = {"SCHEIBEN.R7G", "GLAS.R7P", "LICHTER.R7G", "RLICHTER.R7G", "BACK.R7G", "SPHERE.R7G"};
  std::vector<Case> cases = {{"CROWN", common}, {"COMET", common}};
  // Each machine has extra pictures beside the common six: two for CROWN, one for COMET.
  cases[0].files.insert(cases[0].files.end(), {"ROOM.R7G", "SPHERE2.R7G"});
  cases[1].files.push_back("RLichtRn.R7G");
  for (const Case& c : cases)
    for (const bool low : {false, true})
      for (const std::string& f : c.files) {
        // The low quality set lives in a sister folder, so CROWN's pictures are in TEXTURES\CROWN
        // and TEXTURES\CROWN.LOW under the same file names.
        const std::string path = "TEXTURES\\" + c.folder + (low ? ".LOW\\" : "\\") + f;
        SCOPED_TRACE(path);
        const auto p = Decode(path);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->w, low ? 512 : 1024);
        EXPECT_EQ(p->h, p->w);
        // A page picture has no opaque twin, which the loader would take first.
        if (f.ends_with(".R7P")) {
          // Swaps the last letter of the name: for GLAS.R7P it looks for GLAS.R7G in the same
          // folder. If that existed, the glass would load without its transparency.
          EXPECT_FALSE(fs::exists(fs::path("TEXTURES") / (c.folder + (low ? ".LOW" : "")) / (f.substr(0, f.size() - 1) + "G")));
        }
      }
  // The fallbacks lie directly in TEXTURES. They have no low quality version and need only be at
  // least 1024 wide.
  for (const char* f : {"SPHERE.R7G", "SPHERE2.R7G", "RLICHTER.R7G", "BACK.R7G", "ROOM.R7G"}) {
    const auto p = Decode(std::string("TEXTURES\\") + f);
    ASSERT_TRUE(p.has_value()) << f;
    EXPECT_GE(p->w, 1024) << f;
  }
}

// Regions lie inside the picture and overlap none of the others.
void ExpectApart(const std::vector<Region>& regions, const std::string& atlas) {
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const Region& a = regions[i];
    EXPECT_GE(a.x, 0) << atlas << " " << a.name;
    EXPECT_GE(a.y, 0) << atlas << " " << a.name;
    EXPECT_LE(a.x + a.w, 512) << atlas << " " << a.name;
    EXPECT_LE(a.y + a.h, 512) << atlas << " " << a.name;
    // Starting behind i tests each pair once and never a region against itself.
    for (std::size_t j = i + 1; j < regions.size(); ++j) {
      const Region& b = regions[j];
      // The comparisons are strict, so regions may share an edge: one from 0 to 10 and one from 10
      // to 20 do not overlap.
      const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << atlas << ": " << a.name << " and " << b.name;
    }
  }
}

std::vector<Region> LadderRegions(const tools::art::Machine& m) {
  std::vector<Region> out;
  const int count = m.def.LadderStepCount;
  for (int i = 0; i < count; ++i)
    for (const bool lit : {false, true}) {
      out.push_back(tools::atlas::LampColumnRegion(lit ? "ladder lit" : "ladder unlit", m.def.LadderLampWindow, i, count / 2, lit));
    }
  return out;
}

TEST_F(MachineArt, RegionsLieInsideTheirPictureWithoutOverlaps) {
  namespace a = tools::atlas;
  ExpectApart({a::kLeverLights.begin(), a::kLeverLights.end()}, "lever LICHTER");
  // The last two entries are left out because they would count as overlapping. The row for the
  // cents is added again on its own below, and a separate check keeps it clear of the drum row.
  std::vector<Region> disc(a::kDiscLights.begin(), a::kDiscLights.end() - 2);  // the drum rows share their row
  const auto comet = Load("COMET");
  // Only the special lamps this machine uses have to find room; the series lamps further down are
  // checked up to the maximum.
  for (int i = 0; i < comet.def.SpecialLampsInUse; ++i)
    for (const bool lit : {false, true}) disc.push_back(a::SpecialLamp(i, lit));
  disc.push_back(a::kDrumCentsRow);
  ExpectApart(disc, "disc LICHTER");
  EXPECT_LE(a::kDrumCentsRow.y + a::kDrumCentsRow.h, a::kDrumRow.y);

  const auto crown = Load("CROWN");
  ExpectApart(LadderRegions(crown), "lever RLICHTER");
  std::vector<Region> risk = LadderRegions(comet);
  for (int k = 0; k < game::kSeriesLampMax; ++k)
    for (const bool lit : {false, true}) risk.push_back(a::SeriesLamp(k, lit));
  ExpectApart(risk, "disc RLICHTER");

  std::vector<Region> glass = {a::kLeverGlassFront, a::kLeverLacquer, a::kLeverDeck, a::kLeverChrome, a::kLeverKnob,
                               a::kLeverSlot, a::kLeverCashOut, a::kLeverTop, a::kLeverSide};
  // Both machines keep the coin lamps in their glass picture, so these must stay clear of the
  // glass and the body parts there.
  glass.insert(glass.end(), a::kCoinLamps.begin(), a::kCoinLamps.end());
  ExpectApart(glass, "lever GLAS");
  std::vector<Region> discGlass = {a::kDiscGlassFront, a::kRiskInfoLeft, a::kRiskInfoRight, a::kDiscLacquer, a::kDiscChrome,
                                   a::kDiscDeck, a::kDiscSlot, a::kDiscCashOut, a::kDiscTray};
  discGlass.insert(discGlass.end(), a::kCoinLamps.begin(), a::kCoinLamps.end());
  ExpectApart(discGlass, "disc GLAS");
}

TEST_F(MachineArt, LitPicturesOutshineTheirUnlitOnes) {
  const auto check = [](const Picture& p, const std::vector<Region>& regions, const std::string& atlas) {
    for (const Region& lit : regions) {
      // Unlit regions are skipped here and reached through the lit one, which names its partner in
      // pair.
      if (!lit.lit) continue;
      const auto unlit = std::find_if(regions.begin(), regions.end(), [&](const Region& r) { return r.name == lit.pair; });
      // Must stop before the partner is used, since the search gives the end iterator for a wrong
      // name. Inside a lambda the assertion leaves only the lambda, so the other atlases are still
      // checked.
      ASSERT_NE(unlit, regions.end()) << lit.name;
      // Being just brighter is not enough: with an unlit mean of 50, the lit picture must exceed
      // 80 for the lamp to read as on.
      EXPECT_GT(Mean(p, lit), 1.6f * Mean(p, *unlit)) << atlas << " " << lit.name;
    }
  };
  namespace a = tools::atlas;
  for (const bool low : {false, true}) {
    const std::string q = low ? ".LOW\\" : "\\";
    check(*Decode("TEXTURES\\CROWN" + q + "LICHTER.R7G"), {a::kLeverLights.begin(), a::kLeverLights.end()}, "CROWN");
    check(*Decode("TEXTURES\\COMET" + q + "LICHTER.R7G"), {a::kDiscLights.begin(), a::kDiscLights.end()}, "COMET");
    std::vector<Region> coin(a::kCoinLamps.begin(), a::kCoinLamps.end());
    check(*Decode("TEXTURES\\COMET" + q + "GLAS.R7P"), coin, "COMET GLAS");
    const auto comet = Load("COMET");
    const auto risk = Decode("TEXTURES\\COMET" + q + "RLICHTER.R7G");
    for (const auto* m : {&comet}) {
      const auto ladder = LadderRegions(*m);
      // Steps over pairs, unlit at i and lit at i + 1, as LadderRegions lays them out.
      for (std::size_t i = 0; i + 1 < ladder.size(); i += 2) EXPECT_GT(Mean(*risk, ladder[i + 1]), 1.6f * Mean(*risk, ladder[i]));
      for (int k = 0; k < m->def.SeriesLampCount; ++k)
        EXPECT_GT(Mean(*risk, a::SeriesLamp(k, true)), 1.6f * Mean(*risk, a::SeriesLamp(k, false))) << k;
    }
  }
}

// The vertex of the rolling surface nearest the viewer (smallest z) after
// the turn; the ends (normals along x) do not count.
const engine::TModelVertex& Front(const engine::TKWModel& model, const platform::D3DXMATRIX& turn) {
  // Looks only at the model's first object, which must have at least one vertex on the rolling
  // surface, as the result is used without a check.
  const auto& o = *model.Objects[0];
  const engine::TModelVertex* best = nullptr;
  float bestZ = 1e9f;
  for (const auto& v : o.Vertices) {
    // The end caps have normals along x. Their vertices reach as far forward as the surface but
    // carry other texture coordinates.
    if (std::abs(v.NX) > 0.5f) continue;
    const auto p = platform::D3DXVec3TransformCoord({v.X, v.Y, v.Z}, turn);
    // The small margin makes the first of several equally near vertices win, so rounding in the
    // turn cannot switch between the ends of one row.
    if (p.z < bestZ - 1e-4f) {
      bestZ = p.z;
      best = &v;
    }
  }
  return *best;
}

TEST_F(MachineArt, ReelsAndDrumsBringTheStopsCellToTheFront) {
  const auto crown = Load("CROWN");
  const auto reel = Model("MESHES\\CROWN\\SPWALZE.R7M");
  const int n = crown.def.PositionsPerReel[0];
  for (int p = 0; p < n; ++p) {
    platform::D3DXMATRIX turn;
    // The stop's angle is turned from degrees into radians before AngleOrigin is taken off, so
    // that value is already in radians.
    engine::MakeWorldMatrix(turn, 0, 0, 0, static_cast<float>(p) * crown.def.DegreesPerPosition[0] * 3.14159265f / 180 - crown.def.AngleOrigin, 0, 0);
    const float u = Front(*reel, turn).U;
    // The front must show the middle of cell p, give or take half a cell. With 20 positions, stop
    // 3 would be expected at 3.5 / 20 = 0.175, within 0.025.
    EXPECT_NEAR(u, (static_cast<float>(p) + 0.5f) / static_cast<float>(n), 0.5f / static_cast<float>(n)) << p;
  }
  const auto drum = Model("MESHES\\COMET\\WALZE.R7M");
  for (int d = 0; d <= 10; ++d) {
    platform::D3DXMATRIX turn;
    // The units turn by 36 degrees a digit, so digit 2 stands at 0 degrees.
    const float units = (36.0f * static_cast<float>(d) - 72) * 3.14159265f / 180;
    // The tens use eleven faces, with a third of a degree added for each one: face 0 stands at -74
    // degrees and face 3 at about 25.2. Face 10 exists only here, so the units checks stop at 9.
    const float tens = (static_cast<float>(d) * 360.0f / 11 - 74 + static_cast<float>(d) / 3) * 3.14159265f / 180;
    if (d < 10) {
      engine::MakeWorldMatrix(turn, 0, 0, 0, units, 0, 0);
      // Turns the mesh's U into atlas units. The two rows begin at 47 and 5 and both end at 507,
      // and six units are allowed because the nearest vertex is seldom exactly at the digit's
      // centre.
      EXPECT_NEAR(47 + 460 * Front(*drum, turn).U, tools::atlas::UnitsDrumDigitU(d), 6) << d;
    }
    engine::MakeWorldMatrix(turn, 0, 0, 0, tens, 0, 0);
    EXPECT_NEAR(5 + 502 * Front(*drum, turn).U, tools::atlas::TensDrumFaceU(d), 6) << d;
    if (d < 10) {
      // Both formulas must put the same digit at nearly the same place in the picture, or one drum
      // could not serve both turns.
      EXPECT_NEAR(tools::atlas::UnitsDrumDigitU(d), tools::atlas::TensDrumFaceU(d), 1.0f) << d;
    }
  }
}

TEST_F(MachineArt, DiscsBringTheStopsSectorToTheirWindow) {
  const auto comet = Load("COMET");
  const auto disc = Model("MESHES\\COMET\\SCHEIBE.R7M");
  const auto& face = *disc->Objects[0];
  for (int i = 0; i < 3; ++i) {
    // The middle disc is read at 270 degrees and the outer two at 90. It also has its own number
    // of positions, at index 1, while the outer ones share index 0.
    const float window = i == 1 ? 270.0f : 90.0f;
    const int n = comet.def.PositionsPerReel[i == 1 ? 1 : 0];
    for (int p = 0; p < n; ++p) {
      // The window's point turned back by the stop's angle, read as (u, v).
      const float a = (window - static_cast<float>(p) * comet.def.DegreesPerPosition[i]) * 3.14159265f / 180;
      // Any radius on the face would do, since only the angle is used in the end.
      const float r = 26;
      const float x = r * std::cos(a), y = r * std::sin(a);
      // The face's texture coordinates are linear in x and y: read them from two rim vertices.
      const auto& v0 = face.Vertices[0];
      float su = 0, sv = 0;
      for (const auto& v : face.Vertices)
        if (std::abs(v.X - v0.X) > 1) {
          su = (v.U - v0.U) / (v.X - v0.X);
          break;
        }
      for (const auto& v : face.Vertices)
        if (std::abs(v.Y - v0.Y) > 1) {
          sv = (v.V - v0.V) / (v.Y - v0.Y);
          break;
        }
      const float u = v0.U + (x - v0.X) * su, v = v0.V + (y - v0.Y) * sv;
      // Back in the painter's frame: the sector whose centre is the stop.
      const float px = (u - 0.5f) * 2 * tools::art::kDiscRadius, py = (0.5f - v) * 2 * tools::art::kDiscRadius;
      // The angle at which the painter drew the point that now stands in the window.
      const float back = std::atan2(py, px) * 180 / 3.14159265f;
      // The double fmod brings negative differences into 0 to 360: -30 becomes 330. Divided by the
      // degrees per position this gives the sector number.
      const float sector = std::fmod(std::fmod(window - back, 360.0f) + 360.0f, 360.0f) / comet.def.DegreesPerPosition[i];
      // Rounding can turn stop 0 into a value just below n. Adding a half before the wrap and
      // taking it off again makes that a tiny negative number, which passes as 0.
      EXPECT_NEAR(std::fmod(sector + 0.5f, static_cast<float>(n)) - 0.5f, static_cast<float>(p), 0.01f) << i << " " << p;
    }
  }
}

}  // namespace

namespace {

// The game camera's eye (yaw in degrees, distance 300) for a machine.
D3DXVECTOR3 Eye(const tools::art::Machine& m, float yaw) {
  // Yaw 0 puts the eye at z -300, straight in front of the machine, and yaw 90 at x 300, to its
  // side. It always stays at the height it looks at.
  const float k = 3.14159265f / 180;
  return {std::sin(yaw * k) * 300, m.def.LookAtHeight, m.def.LookAtHeight * 0 - std::cos(yaw * k) * 300};
}

// One part to aim at: the mesh, the point the ray goes through and the yaw it is seen from. The
// point is also where the mesh is placed, unless identity says that the mesh already carries its
// own position.
struct Clickable {
  std::string mesh;
  D3DXVECTOR3 at;     // placement (identity parts: a point on them)
  bool identity = false;
  float yaw = 0;
};

}  // namespace

TEST_F(MachineArt, ClickablePartsFaceTheGameCamera) {
  const auto crown = Load("CROWN");
  const auto comet = Load("COMET");
  const auto& c = crown.def;
  const auto& d = comet.def;
  const auto& n = crown.nudge;
  const float away = static_cast<float>(c.CashOutMinYaw) + 5;
  std::vector<std::pair<std::string, std::vector<Clickable>>> machines = {
      {"CROWN",
       {{"TASTER", {c.ButtonX[0], c.ButtonY[0], c.ButtonZ}}, {"TASTER", {c.ButtonX[2], c.ButtonY[2], c.ButtonZ}},
        {"RISIKO", {c.ButtonX[5], c.ButtonY[5], c.ButtonZ}}, {"RISIKO", {c.ButtonX[7], c.ButtonY[7], c.ButtonZ}},
        {"RISIKO", {c.ButtonX[8], c.ButtonY[8], c.ButtonZ}},
        {"NUDGEUP", {n.NudgeButtonX[1], n.NudgeButtonY[1], n.NudgeButtonZ[1]}},
        {"NUDGEDN", {n.NudgeButton2X[1], n.NudgeButton2Y[1], n.NudgeButton2Z[1]}},
        {"ENDNUDGE", {n.NudgeLampX[0], n.NudgeLampY[0], n.NudgeLampZ[0]}},
        {"EINWURF", {c.CoinSlotX[0], c.CoinSlotY[0], c.CoinSlotZ[0]}},
        {"CASHOUT", {c.CashOutX[0], c.CashOutY[0], c.CashOutZ[0]}, false, away},
        {"CASHOUT", {c.CashOutX[0], c.CashOutY[0], c.CashOutZ[0]}, false, -away},
        {"HEBEL", {71.5f, 35, 8}, true},  // the knob, leaning out from the hub
        {"SPWALZE", {c.ReelX[1], c.ReelY[1], c.ReelZ[1]}}}},
      {"COMET",
       {{"TASTER", {d.ButtonX[0], d.ButtonY[0], d.ButtonZ}}, {"TASTER", {d.ButtonX[2], d.ButtonY[2], d.ButtonZ}},
        {"RISIKO", {d.ButtonX[5], d.ButtonY[5], d.ButtonZ}}, {"RISIKO", {d.ButtonX[6], d.ButtonY[6], d.ButtonZ}},
        {"RISIKO", {d.ButtonX[7], d.ButtonY[7], d.ButtonZ}},
        {"EINWURF", {d.CoinSlotX[0], d.CoinSlotY[0], d.CoinSlotZ[0]}},
        {"CASHOUT", {d.CashOutX[0], d.CashOutY[0], d.CashOutZ[0]}, false, static_cast<float>(d.CashOutMinYaw) + 5},
        {"CASHOUT", {d.CashOutX[1], d.CashOutY[1], d.CashOutZ[1]}, false, -static_cast<float>(d.CashOutMinYaw) - 5},
        {"SCHEIBE", {d.ReelX[1], d.ReelY[1], d.ReelZ[1]}}}}};
  for (const auto& [folder, parts] : machines) {
    const auto& m = folder == "CROWN" ? crown : comet;
    for (const Clickable& p : parts) {
      SCOPED_TRACE(folder + " " + p.mesh + " at yaw " + std::to_string(p.yaw));
      auto model = Model("MESHES\\" + folder + "\\" + p.mesh + ".R7M");
      platform::D3DXMATRIX w = platform::D3DXMatrixIdentity();
      if (!p.identity) engine::MakeWorldMatrix(w, p.at.x, p.at.y, p.at.z, 0, 0, 0);
      model->SetMatrix(w);
      const D3DXVECTOR3 eye = Eye(m, p.yaw);
      engine::TPickHit hit;
      EXPECT_TRUE(model->Pick(true, {eye, p.at - eye}, -1, &hit));
      // A ray past the part misses it.
      EXPECT_FALSE(model->Pick(true, {eye, p.at + D3DXVECTOR3(0, 90, 0) - eye}, -1, &hit));
    }
  }
}

TEST_F(MachineArt, GlassIsClearWhereLaterPartsStandAndPrintedElsewhere) {
  namespace a = tools::atlas;
  struct Case {
    std::string folder;
    tools::art::Rect glass;
    Region region;
  };
  for (const Case& c : {Case{"CROWN", tools::art::kLeverGlass, a::kLeverGlassFront},
                        Case{"COMET", tools::art::kDiscGlass, a::kDiscGlassFront}}) {
    const auto m = Load(c.folder);
    const auto& d = m.def;
    for (const bool low : {false, true}) {
      const auto p = Decode("TEXTURES\\" + c.folder + (low ? ".LOW" : "") + "\\GLAS.R7P");
      ASSERT_TRUE(p.has_value());
      const float k = static_cast<float>(p->w) / 512;
      // Turns a point on the machine's front into a pixel of the glass picture. The height is
      // flipped because y grows upward on the machine and downward in the picture: the top edge of
      // the glass gives v = 0.
      auto alpha = [&](float x, float y) {
        const float u = (x - c.glass.x0) / (c.glass.x1 - c.glass.x0), v = (c.glass.y1 - y) / (c.glass.y1 - c.glass.y0);
        return p->Alpha(static_cast<int>((c.region.x + u * c.region.w) * k), static_cast<int>((c.region.y + v * c.region.h) * k));
      };
      // Drawn after the glass: the risk ladder, the series, light-run and coin lamps.
      std::vector<std::pair<float, float>> later;
      for (int i = 0; i < d.LadderStepCount; ++i) later.emplace_back(d.LadderLampX[i], d.LadderLampY[i]);
      if (!m.lever()) {
        for (int i = 0; i < std::max<int>(1, d.SeriesLampCount); ++i) later.emplace_back(d.SeriesLampX[i], d.SeriesLampY[i]);
        for (int i = 0; i < d.LightTargetCount; ++i) later.emplace_back(d.LightTargetX[i], d.LightTargetY[i]);
      }
      // Must be exactly 0: a faint tint would already count as printed and write depth, and the
      // lamp drawn later behind it would be lost.
      for (const auto& [x, y] : later) EXPECT_EQ(alpha(x, y), 0) << c.folder << " " << x << ", " << y << (low ? " LOW" : "");
      // Printed, and so writing depth, beside them (the disc machine's lamps
      // stand on the risk panels, which the glass only tints).
      const int beside = alpha(d.LadderLampX[0], d.LadderLampY[0] - 4.9f);
      EXPECT_GT(beside, 0) << c.folder;
      if (m.lever()) {
        EXPECT_EQ(beside, 255);
      }
      // Two units in from the left edge, at half height, both glasses must be fully opaque.
      EXPECT_EQ(alpha(c.glass.x0 + 2, (c.glass.y0 + c.glass.y1) / 2), 255) << c.folder;
    }
  }
}

TEST_F(MachineArt, LeverAndPlayCoinAnimateOverFrames0To100) {
  const auto crown = Load("CROWN");
  const auto& d = crown.def;
  // Sets the frame before the matrix, so that the world matrix read afterwards holds the pose of
  // that frame. With an identity placement its fourth row is the object's position in the
  // machine's own space.
  auto at = [](engine::TKWModel& model, float frame, int object) {
    model.SetFrame(frame);
    model.SetMatrix(platform::D3DXMatrixIdentity());
    const auto& w = model.Objects[static_cast<std::size_t>(object)]->WorldMatrix;
    return D3DXVECTOR3(w.m[3][0], w.m[3][1], w.m[3][2]);
  };
  auto lever = Model("MESHES\\CROWN\\HEBEL.R7M");
  // Object 1 is the knob, the second name in the mesh list. Frame 50 is the full pull, and frame
  // 100 must end where frame 0 began so that the next pull starts without a jump.
  const D3DXVECTOR3 rest = at(*lever, 0, 1), pulled = at(*lever, 50, 1), back = at(*lever, 100, 1);
  EXPECT_LT(pulled.z, rest.z - 20);  // the knob comes toward the player
  EXPECT_LT(pulled.y, rest.y - 10);
  EXPECT_NEAR(back.z, rest.z, 1e-3f);
  // The play coin hides in the slot at frames 0 and 100 (behind the deck's
  // face, where the slot sits) and shows in front of it between.
  auto coin = Model("MESHES\\CROWN\\PLAYCOIN.R7M");
  // Smaller z is nearer the player, so a larger value than the slot's means hidden behind it. One
  // frame later the coin is already more than 10 units in front.
  EXPECT_GT(at(*coin, 0, 0).z, d.CoinSlotZ[0]);
  EXPECT_LT(at(*coin, 1, 0).z, d.CoinSlotZ[0] - 10);
  EXPECT_LT(at(*coin, 50, 0).z, d.CoinSlotZ[0]);
  EXPECT_GT(at(*coin, 100, 0).z, d.CoinSlotZ[0]);
  // Halfway through, the coin must be level with the slot sideways, or it would seem to miss it.
  EXPECT_NEAR(at(*coin, 50, 0).x, d.CoinSlotX[0], 1e-3f);
}
