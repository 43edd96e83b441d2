// What the shipped machines print on their lamps, buttons and glass, in the
// built data set: a label stands on plain glass, lit and unlit (no
// highlight blot over it); both machines speak the same language; the pays
// on the glass are the definitions' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/u_SpinEvaluation.h"
#include "tests/support/data_picture.h"
#include "tools/lib/atlas_regions.h"
#include "tools/lib/machine_art.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DataPicture;
using tools::atlas::Region;

// A region in pixels; twice its centre, so that pixels i and 2cx - 1 - i
// mirror each other about it.
struct Tile {
  int x0, y0, x1, y1;
  int twiceCx;
  int cx() const { return twiceCx / 2; }
  int cy() const { return (y0 + y1) / 2; }
  int Mirror(int x) const { return twiceCx - 1 - x; }
};
Tile Px(const DataPicture& p, const Region& r) {
  const float k = static_cast<float>(p.w) / 512;
  return {static_cast<int>(std::ceil(r.x * k)), static_cast<int>(std::ceil(r.y * k)), static_cast<int>((r.x + r.w) * k),
          static_cast<int>((r.y + r.h) * k), static_cast<int>(std::lround((2 * r.x + r.w) * k))};
}

// A lamp or button with a label, lit and unlit.
struct Labelled {
  std::string name;
  std::string picture;
  Region lit, unlit;
};

class MachineFaceLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto dir = fs::path(SLOT_BINARY_DIR) / "bin" / "DATAS";
    if (!fs::exists(dir / "TEXTURES" / "CROWN" / "LICHTER.R7G")) GTEST_SKIP() << "the data set is not built";
    previous_ = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    if (!previous_.empty()) fs::current_path(previous_);
  }
  static DataPicture Picture(const std::string& path) {
    auto p = testsupport::DecodeDataPicture(path);
    EXPECT_TRUE(p) << path;
    return p ? std::move(*p) : DataPicture{};
  }
  fs::path previous_;
};

tools::art::Machine Load(std::string_view name) {
  tools::BuildContext ctx;
  ctx.source = fs::path(SLOT_SOURCE_DIR) / "data";
  return tools::art::LoadMachine(ctx, name);
}

std::vector<Labelled> LabelledTiles() {
  std::vector<Labelled> out;
  auto pairs = [&](const std::string& picture, const auto& regions) {
    for (const Region& lit : regions) {
      if (!lit.lit || lit.pair.empty()) continue;
      for (const Region& unlit : regions)
        if (unlit.name == lit.pair) out.push_back({std::string(unlit.name), picture, lit, unlit});
    }
  };
  pairs("TEXTURES\\CROWN\\LICHTER.R7G", tools::atlas::kLeverLights);
  pairs("TEXTURES\\COMET\\LICHTER.R7G", tools::atlas::kDiscLights);
  for (const char* name : {"CROWN", "COMET"}) {
    const auto m = Load(name);
    const int count = m.def.LadderStepCount, half = count / 2;
    for (int i = 0; i < count; ++i)
      out.push_back({std::string(name) + " ladder lamp " + std::to_string(i), "TEXTURES\\" + std::string(name) + "\\RLICHTER.R7G",
                     tools::atlas::LampColumnRegion("ladder", m.def.LadderLampWindow, i, half, true),
                     tools::atlas::LampColumnRegion("ladder", m.def.LadderLampWindow, i, half, false)});
    if (!m.lever()) {
      for (int i = 0; i < std::min<int>(m.def.SpecialLampsInUse, 21); ++i)
        out.push_back({"special lamp " + std::to_string(i), "TEXTURES\\COMET\\LICHTER.R7G", tools::atlas::SpecialLamp(i, true),
                       tools::atlas::SpecialLamp(i, false)});
    }
  }
  return out;
}

// The glass round a label is lit and shaded evenly from its middle: in the
// label's rows, the glass left of the middle is as bright as its mirror
// image on the right. The label's ink (dark on the lit picture) is left out.
TEST_F(MachineFaceLabels, LabelsStandOnEvenGlassLitAndUnlit) {
  const auto tiles = LabelledTiles();
  ASSERT_GE(tiles.size(), 20u);
  for (const Labelled& t : tiles) {
    SCOPED_TRACE(t.name);
    const DataPicture pic = Picture(t.picture);
    if (pic.w == 0) continue;
    const Tile a = Px(pic, t.lit), b = Px(pic, t.unlit);
    const int hw = (a.x1 - a.x0) * 42 / 100, hh = (a.y1 - a.y0) * 22 / 100;
    // The ink at an offset from the tile's left edge: dark on the lit
    // picture, a pixel of room round it.
    auto ink = [&](int dx, int dy) {
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
          if (pic.Luma(a.x0 + dx + ox, a.cy() + dy + oy) < 90) return true;
      return false;
    };
    for (const bool unlitTile : {true, false}) {
      const Tile& c = unlitTile ? b : a;
      // Upper and lower halves of the label's rows, each side against its mirror.
      for (const int half : {-1, 1}) {
        double left = 0, right = 0;
        int n = 0;
        for (int dy = half < 0 ? -hh : 0; dy < (half < 0 ? 0 : hh); ++dy)
          for (int x = c.cx() - hw; x < c.cx() - 1; ++x) {
            const int m = c.Mirror(x);
            if (ink(x - c.x0, dy) || ink(m - c.x0, dy)) continue;
            left += pic.Luma(x, c.cy() + dy);
            right += pic.Luma(m, c.cy() + dy);
            ++n;
          }
        if (n < 20) continue;
        EXPECT_LT(std::abs(left - right) / n, 4.0)
            << (unlitTile ? "unlit" : "lit") << (half < 0 ? ", upper" : ", lower") << " half of the label's rows: glass left "
            << left / n << ", right " << right / n << " (" << n << " pixel pairs)";
      }
    }
  }
}

// The ink of a label on a lit tile: width over height.
double InkAspect(const DataPicture& p, const Tile& t) {
  int x0 = t.x1, y0 = t.y1, x1 = -1, y1 = -1;
  const int mx = (t.x1 - t.x0) * 15 / 100, my = (t.y1 - t.y0) * 25 / 100;
  for (int y = t.y0 + my; y < t.y1 - my; ++y)
    for (int x = t.x0 + mx; x < t.x1 - mx; ++x)
      if (p.Luma(x, y) < 70) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? 0 : static_cast<double>(x1 - x0 + 1) / (y1 - y0 + 1);
}

// Both machines' risk buttons carry the same word: the same shape of ink.
TEST_F(MachineFaceLabels, BothMachinesLabelTheirRiskButtonsAlike) {
  const DataPicture lever = Picture("TEXTURES\\CROWN\\LICHTER.R7G"), disc = Picture("TEXTURES\\COMET\\LICHTER.R7G");
  ASSERT_GT(lever.w, 0);
  ASSERT_GT(disc.w, 0);
  auto risk = [](const auto& regions) {
    for (const Region& r : regions)
      if (r.name == "risk lit") return r;
    return Region{};
  };
  const double a = InkAspect(lever, Px(lever, risk(tools::atlas::kLeverLights)));
  const double b = InkAspect(disc, Px(disc, risk(tools::atlas::kDiscLights)));
  ASSERT_GT(a, 1.0);
  EXPECT_NEAR(b / a, 1.0, 0.08) << "ink width over height: lever " << a << ", disc " << b;
}

// What the game pays a lever machine's symbol, by its own evaluation: the
// least a single one on the first reel wins when that always pays, else a
// full line of it ("" for nothing).
std::string LeverFigure(const game::TMachineState& d, int s) {
  auto pay = [&](int b, int c) {
    game::TSpinSymbols y;
    y.A = static_cast<std::uint8_t>(s);
    y.B = static_cast<std::uint8_t>(b);
    y.C = static_cast<std::uint8_t>(c);
    return static_cast<int>(game::RateLines(d, y).W1);
  };
  int least = 1000;
  for (int b = 1; b <= 9; ++b)
    for (int c = 1; c <= 9; ++c) least = std::min(least, pay(b, c));
  const int figure = least > 0 ? least : pay(s, s);
  return figure == game::kJackpotCode ? "JACKPOT" : figure == 0 ? "" : std::to_string(figure);
}

void ExpectTheGamesPays(const tools::art::Machine& m) {
  const auto pays = tools::art::GlassPays(m);
  for (int s = 1; s <= 9; ++s) {
    std::string shown;
    for (const auto& p : pays)
      if (p.symbol == s) shown = p.figure;
    EXPECT_EQ(shown, LeverFigure(m.def, s)) << "symbol " << s;
  }
}

// The pays on the glass: the shipped definitions' figures, what the game's
// evaluation pays, and a changed win table changes them.
TEST_F(MachineFaceLabels, GlassPaysComeFromTheDefinition) {
  using Pays = std::vector<tools::art::GlassPay>;
  auto lever = Load("CROWN");
  ExpectTheGamesPays(lever);
  EXPECT_EQ(tools::art::GlassPays(lever), (Pays{{1, "2"}, {2, "8"}, {3, "12"}, {4, "16"}, {5, "20"}, {6, "30"}, {7, "60"},
                                               {8, "120"}, {9, "JACKPOT"}}));
  auto disc = Load("COMET");
  EXPECT_EQ(tools::art::GlassPays(disc),
            (Pays{{2, "0.20"}, {4, "0.40"}, {8, "0.80"}, {15, "1.50"}, {30, "3.00"}, {50, "5.00"}, {99, "9.00"}}));

  // Three bells pay 25, a lone cherry 3, three stars the jackpot; the
  // oranges leave the table.
  for (std::int32_t& e : lever.def.CombinationTable) {
    if (e == 555020) e = 555025;
    else if (e == 100002) e = 100003;
    else if (e == 888120) e = 888000 + game::kJackpotCode;
    else if (e == 333012) e = 0;
  }
  EXPECT_EQ(tools::art::GlassPays(lever), (Pays{{1, "3"}, {2, "8"}, {4, "16"}, {5, "25"}, {6, "30"}, {7, "60"},
                                               {8, "JACKPOT"}, {9, "JACKPOT"}}));
  ExpectTheGamesPays(lever);
  disc.def.SpecialCodePays[99] = 95;
  EXPECT_EQ(tools::art::GlassPays(disc).back(), (tools::art::GlassPay{99, "9.50"}));
}

}  // namespace
