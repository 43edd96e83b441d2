#include "tools/lib/machine_art.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "game/u_MachineDef.h"
#include "game/u_SpinEvaluation.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "tools/lib/atlas_regions.h"

namespace tools::art {

Machine LoadMachine(const BuildContext& ctx, std::string_view folder) {
  const auto path = ctx.source / "Machines" / (std::string(folder) + ".txt");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw platform::FileError("cannot open the file", path.string());
  const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The reader fills the game's globals; keep a copy and leave them as they were.
  const game::TMachineState savedState = game::MachineState;
  const game::TNudgeState savedNudge = game::NudgeState;
  const game::TSceneLight savedLight = game::SceneLight;
  const auto savedMips = game::MachineTextureMipLevels;
  game::ReadMachineDefinition(platform::SplitLines(bytes), path.string());
  Machine m{std::string(folder), game::MachineState, game::NudgeState, game::SceneLight,
            std::max(1, static_cast<int>(game::MachineTextureMipLevels[0]))};
  game::MachineState = savedState;
  game::NudgeState = savedNudge;
  game::SceneLight = savedLight;
  game::MachineTextureMipLevels = savedMips;
  return m;
}

namespace {

// Sets every stop to the same position, so a single evaluation yields the symbols of all reels
// there. The definition is copied first and m stays unchanged.
game::TSpinSymbols SymbolsAt(const Machine& m, int position) {
  game::TMachineState s = m.def;
  s.StopPositions.fill(static_cast<std::uint8_t>(position));
  return game::ReadSpinSymbols(s);
}

}  // namespace

// Only reels 0 and 2 look at top: reel 0 gives A or D, reel 2 gives C or E. Reels 3 and 4 give D
// and E directly, and any other number also falls through to E.
int SymbolAt(const Machine& m, int reel, int position, bool top) {
  const game::TSpinSymbols s = SymbolsAt(m, position);
  switch (reel) {
    case 0: return top ? s.A : s.D;
    case 1: return s.B;
    case 2: return top ? s.C : s.E;
    case 3: return s.D;
    default: return s.E;
  }
}

bool MarkedAt(const Machine& m, int position) { return SymbolsAt(m, position).F; }

std::string Dollars(std::int32_t cents) {
  const std::string c = "00" + std::to_string(cents % 100);
  return std::to_string(cents / 100) + "." + c.substr(c.size() - 2);
}

namespace {

// A lever table entry: one digit per reel (0: any symbol), then a three-digit pay.
struct LeverEntry {
  std::array<int, 5> digits{};
  int pay = 0;
};

std::vector<LeverEntry> LeverEntries(const game::TMachineState& d) {
  const int reels = std::clamp<int>(d.LeverReelCount, 3, 5);
  std::vector<LeverEntry> out;
  for (const std::int32_t entry : d.CombinationTable) {
    if (entry <= 0) continue;
    LeverEntry e;
    std::int32_t rest = entry / 1000;
    for (int i = reels - 1; i >= 0; --i, rest /= 10) e.digits[static_cast<std::size_t>(i)] = i == 0 ? rest : rest % 10;
    e.pay = entry % 1000;
    out.push_back(e);
  }
  return out;
}

std::vector<GlassPay> LeverPays(const game::TMachineState& d) {
  const int reels = std::clamp<int>(d.LeverReelCount, 3, 5);
  const auto entries = LeverEntries(d);
  auto find = [&](int symbol, bool alone) -> const LeverEntry* {
    for (const LeverEntry& e : entries) {
      bool match = e.digits[0] == symbol;
      for (int i = 1; i < reels; ++i) match = match && e.digits[static_cast<std::size_t>(i)] == (alone ? 0 : symbol);
      if (match) return &e;
    }
    return nullptr;
  };
  std::vector<GlassPay> out;
  for (int symbol = 1; symbol <= 9; ++symbol) {
    const LeverEntry* e = find(symbol, true);
    if (e == nullptr) e = find(symbol, false);
    if (e == nullptr) continue;
    out.push_back({symbol, e->pay == game::kJackpotCode ? "JACKPOT" : std::to_string(e->pay)});
  }
  return out;
}

std::vector<GlassPay> DiscPays(const game::TMachineState& d) {
  // Cherry, lemon, plum, bell, bar, seven and the crown.
  constexpr int kShown[] = {2, 4, 8, 15, 30, 50, 99};
  std::vector<GlassPay> out;
  for (const int code : kShown) {
    const int units = code <= 90 ? code : d.SpecialCodePays[code];
    out.push_back({code, Dollars(10 * units)});
  }
  return out;
}

}  // namespace

std::vector<GlassPay> GlassPays(const Machine& m) { return m.lever() ? LeverPays(m.def) : DiscPays(m.def); }

namespace {

Rect Around(float x, float y, Size s, float k) { return {x - s.w * k / 2, y - s.h * k / 2, x + s.w * k / 2, y + s.h * k / 2}; }
Rect Grown(const Rect& r, Size by) { return {r.x0 - by.w, r.y0 - by.h, r.x1 + by.w, r.y1 + by.h}; }
Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
bool Near(const Rect& a, const Rect& b, float gap) {
  return a.x0 < b.x1 + gap && b.x0 < a.x1 + gap && a.y0 < b.y1 + gap && b.y0 < a.y1 + gap;
}

// Touching edges count as inside.
bool Inside(const Rect& glass, const Rect& r) {
  return r.x0 >= glass.x0 && r.x1 <= glass.x1 && r.y0 >= glass.y0 && r.y1 <= glass.y1;
}

// A display's window over its digits; the plate behind, clear of the
// digits' leaning tops, fills the gaps.
void Display(std::vector<GlassWindow>& out, const std::vector<Rect>& digits, float z, float alpha) {
  if (digits.empty()) return;
  Rect g = digits.front();
  for (const Rect& r : digits) g = Union(g, r);
  out.push_back({Grown(g, {0.6f, 0.6f}), alpha, false, true, z + kLedDigit.h / 2 * std::sin(kLedLean) + 0.3f});
}

// The clear windows of a lamp field drawn after the glass: each lamp's face
// and the mip margin, lamps whose windows come within a unit of each other
// under one window.
void LampField(std::vector<GlassWindow>& out, const std::vector<Rect>& lamps, float z, bool round, Size margin) {
  std::vector<GlassWindow> field;
  for (const Rect& r : lamps) field.push_back({Grown(r, margin), 0, round, true, z + 0.3f});
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < field.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < field.size() && !merged; ++j)
        if (Near(field[i].r, field[j].r, 1.0f)) {
          field[i].r = Union(field[i].r, field[j].r);
          field[i].round = false;
          field.erase(field.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
  }
  out.insert(out.end(), field.begin(), field.end());
}

std::vector<GlassWindow> LeverWindows(const Machine& m) {
  const game::TMachineState& d = m.def;
  const Size margin = MipMargin(m);
  std::vector<GlassWindow> w;
  w.push_back({kLeverReelWindow, 0.07f, false});
  std::vector<Rect> left, right;
  for (int i = 0; i < d.LadderStepCount; ++i)
    (i < d.LadderStepCount / 2 ? left : right).push_back(Around(d.LadderLampX[i], d.LadderLampY[i], kLeverLadderLamp, 1));
  LampField(w, left, d.LadderLampZ[0], false, margin);
  LampField(w, right, d.LadderLampZ[d.LadderStepCount - 1], false, margin);
  // LED displays: credit, bet, jackpot.
  std::vector<Rect> credit, bet, jackpot;
  for (int k = 0; k < 5; ++k) credit.push_back(Around(d.DisplayX[k], d.DisplayY[k], k < 2 ? kLedCentDigit : kLedDigit, 1));
  for (int k = 0; k < 3; ++k)
    bet.push_back(Around(d.DisplayX[k] + d.DisplayX[5], d.DisplayY[k] + d.DisplayY[5], k < 2 ? kLedCentDigit : kLedDigit, 1));
  for (int i = 1; i <= d.JackpotDigits; ++i) {
    const float x = i <= 2 ? d.DisplayX[i - 1] : d.DisplayX[2] + static_cast<float>(i - 3) * (d.DisplayX[2] - d.DisplayX[1]);
    const float y = i <= 2 ? d.DisplayY[i - 1] : d.DisplayY[2];
    jackpot.push_back(Around(x + d.DisplayX[6], y + d.DisplayY[6], i <= 2 ? kLedCentDigit : kLedDigit, 1));
  }
  Display(w, credit, d.DisplayZ[0], 0.22f);
  Display(w, bet, d.DisplayZ[1], 0.22f);
  Display(w, jackpot, d.DisplayZ[2], 0.22f);
  for (int k = 0; k < 2; ++k) {
    const Rect r = Around(d.CoinLampX[k], d.CoinLampY[k], kCoinLamp, 1);
    if (std::abs(d.CoinLampZ[k]) > 1 && d.CoinLampZ[k] > d.GlassZ && Inside(kLeverGlass, r)) LampField(w, {r}, d.CoinLampZ[k], true, margin);
  }
  return w;
}

std::vector<GlassWindow> DiscWindows(const Machine& m) {
  const game::TMachineState& d = m.def;
  const Size margin = MipMargin(m);
  std::vector<GlassWindow> w;
  // The outer discs' windows show their neighbours' halves, the middle one less.
  for (int i = 0; i < 3; ++i) {
    const float cx = d.ReelX[i], cy = d.ReelY[i], half = i == 1 ? 5.0f : 8.0f;
    const Rect r = i == 1 ? Rect{cx - half, cy - kDiscOuter + 0.5f, cx + half, cy - kDiscInner - 0.5f}
                          : Rect{cx - half, cy + kDiscInner + 0.5f, cx + half, cy + kDiscOuter - 0.5f};
    w.push_back({r, 0.06f, false});
  }
  w.push_back({Around(-56, 22, kRiskInfo, 1), 0.12f, false});
  w.push_back({Around(56, 22, kRiskInfo, 1), 0.12f, false});
  for (int k = 0; k < 3; ++k) w.push_back({Around(d.DisplayX[k], d.DisplayY[k], kDrumWindow, 1), 0.1f, false});
  w.push_back({Around(d.DisplayX[3], d.DisplayY[3], kDrumWindow, 1), 0.1f, false});
  w.push_back({Around(d.DisplayX[4], d.DisplayY[4], kBigDrumWindow, 1), 0.1f, false});
  for (int i = 0; i < d.SpecialLampsInUse && i < game::kSpecialLampMax; ++i) {
    const Size s = d.SpecialLampMesh[i] == 2 ? kSpecialLampWide : kSpecialLamp;
    w.push_back({Around(d.SpecialLampX[i], d.SpecialLampY[i], s, 0.92f), 0.1f, d.SpecialLampMesh[i] == 0});
  }
  std::vector<Rect> series, left, right, run;
  for (int k = 0; k < std::max<int>(1, d.SeriesLampCount) && k < game::kSeriesLampMax; ++k)
    series.push_back(Around(d.SeriesLampX[k], d.SeriesLampY[k], kSeriesLamp, 1));
  LampField(w, series, d.SeriesLampZ, true, margin);
  for (int i = 0; i < d.LadderStepCount; ++i)
    (i < d.LadderStepCount / 2 ? left : right).push_back(Around(d.LadderLampX[i], d.LadderLampY[i], kDiscLadderLamp, 1));
  if (!left.empty()) LampField(w, left, d.LadderLampZ[0], false, margin);
  if (!right.empty()) LampField(w, right, d.LadderLampZ[d.LadderStepCount - 1], false, margin);
  for (int i = 0; i < d.LightTargetCount; ++i) run.push_back(Around(d.LightTargetX[i], d.LightTargetY[i], kLightRunLamp, 1));
  LampField(w, run, d.LightRunZ, true, margin);
  for (int k = 0; k < 2; ++k) {
    const Rect r = Around(d.CoinLampX[k], d.CoinLampY[k], kCoinLamp, 1);
    if (std::abs(d.CoinLampZ[k]) > 1 && d.CoinLampZ[k] > d.GlassZ && Inside(kDiscGlass, r)) LampField(w, {r}, d.CoinLampZ[k], true, margin);
  }
  return w;
}

}  // namespace

Size MipMargin(const Machine& m) {
  // Texels of the full picture per model unit, along x and y.
  const Rect& world = m.lever() ? kLeverGlass : kDiscGlass;
  const atlas::Region& front = m.lever() ? atlas::kLeverGlassFront : atlas::kDiscGlassFront;
  const float tx = front.w * atlas::kFullPixelsPerUnit / (world.x1 - world.x0);
  const float ty = front.h * atlas::kFullPixelsPerUnit / (world.y1 - world.y0);
  const float texels = static_cast<float>(1 << (std::clamp(m.mipLevels, 1, 12) - 1));
  return {texels / tx, texels / ty};
}

Rect LeverReelBox(const Machine& m) {
  const game::TMachineState& d = m.def;
  Rect box = kLeverReelWindow;
  for (int k = 0; k < std::clamp<int>(d.LeverReelCount, 3, 5); ++k) {
    box.x0 = std::min(box.x0, d.ReelX[k] - kReelWidth / 2);
    box.x1 = std::max(box.x1, d.ReelX[k] + kReelWidth / 2);
    box.y0 = std::min(box.y0, d.ReelY[k] - kReelRadius);
    box.y1 = std::max(box.y1, d.ReelY[k] + kReelRadius);
  }
  // A unit of room round the reels, inside the cabinet's glass opening.
  return {std::max(kLeverGlass.x0, box.x0 - 1), std::max(kLeverGlass.y0, box.y0 - 1), std::min(kLeverGlass.x1, box.x1 + 1),
          std::min(kLeverGlass.y1, box.y1 + 1)};
}

std::vector<GlassWindow> GlassWindows(const Machine& m) { return m.lever() ? LeverWindows(m) : DiscWindows(m); }

}  // namespace tools::art
