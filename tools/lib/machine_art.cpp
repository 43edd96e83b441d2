/*
 * Loads machine definitions into self-contained copies and works out from them which symbols the
 * reels show and where the glass needs openings. LoadMachine goes through the game's global state,
 * so it swaps that state out and back; the other functions work only on the Machine it returns.
 * Symbol lookups run the spin evaluation on a scratch copy of the definition. The window list is
 * built from part positions in the definition and part sizes in the header, with one builder for
 * lever machines and one for disc machines.
 */
#include "tools/lib/machine_art.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "game/u_MachineDef.h"
#include "game/u_SpinEvaluation.h"
#include "platform/checked.h"
#include "platform/files.h"

namespace tools::art {

Machine LoadMachine(const BuildContext& ctx, std::string_view folder) {
  const auto path = ctx.source / "Machines" / (std::string(folder) + ".txt");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw platform::FileError("cannot open the file", path.string());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The reader fills the game's globals; keep a copy and leave them as they were.
  const game::TMachineState savedState = game::MachineState;
  const game::TNudgeState savedNudge = game::NudgeState;
  const game::TSceneLight savedLight = game::SceneLight;
  game::ReadMachineDefinition(platform::SplitLines(bytes), path.string());
  // The copy has to be taken before the restore below, which overwrites what the reader has just
  // filled in.
  Machine m{std::string(folder), game::MachineState, game::NudgeState, game::SceneLight};
  game::MachineState = savedState;
  game::NudgeState = savedNudge;
  game::SceneLight = savedLight;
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

namespace {

// A rectangle centred on x, y with the size scaled by k: a coin lamp 3.2 wide at k 0.9 reaches
// 1.44 to each side.
Rect Around(float x, float y, Size s, float k) { return {x - s.w * k / 2, y - s.h * k / 2, x + s.w * k / 2, y + s.h * k / 2}; }

// Touching edges count as inside.
bool Inside(const Rect& glass, const Rect& r) {
  return r.x0 >= glass.x0 && r.x1 <= glass.x1 && r.y0 >= glass.y0 && r.y1 <= glass.y1;
}

// Merges the parts into one window, their bounding box widened by margin on all sides. An empty
// list adds no window, as with a jackpot of no digits.
void Group(std::vector<GlassWindow>& out, const std::vector<Rect>& parts, float margin, float alpha) {
  if (parts.empty()) return;
  Rect g = parts.front();
  for (const Rect& r : parts) g = {std::min(g.x0, r.x0), std::min(g.y0, r.y0), std::max(g.x1, r.x1), std::max(g.y1, r.y1)};
  out.push_back({{g.x0 - margin, g.y0 - margin, g.x1 + margin, g.y1 + margin}, alpha, false});
}

std::vector<GlassWindow> LeverWindows(const Machine& m) {
  const game::TMachineState& d = m.def;
  std::vector<GlassWindow> w;
  w.push_back({kLeverReelWindow, 0.07f, false});
  for (int i = 0; i < d.LadderStepCount; ++i)
    w.push_back({Around(d.LadderLampX[i], d.LadderLampY[i], kLeverLadderLamp, 0.86f), 0, false});
  // LED displays: credit, bet, jackpot.
  std::vector<Rect> credit, bet, jackpot;
  for (int k = 0; k < 5; ++k) credit.push_back(Around(d.DisplayX[k], d.DisplayY[k], k < 2 ? kLedCentDigit : kLedDigit, 1));
  // The bet digits reuse the first three credit positions, shifted by entry 5; the jackpot below
  // is shifted by entry 6.
  for (int k = 0; k < 3; ++k)
    bet.push_back(Around(d.DisplayX[k] + d.DisplayX[5], d.DisplayY[k] + d.DisplayY[5], k < 2 ? kLedCentDigit : kLedDigit, 1));
  for (int i = 1; i <= d.JackpotDigits; ++i) {
    // Digits 1 and 2 have their own positions. From the third on they continue at the spacing
    // between entries 1 and 2: digit 3 sits on entry 2, digit 5 two spacings further.
    const float x = i <= 2 ? d.DisplayX[i - 1] : d.DisplayX[2] + static_cast<float>(i - 3) * (d.DisplayX[2] - d.DisplayX[1]);
    const float y = i <= 2 ? d.DisplayY[i - 1] : d.DisplayY[2];
    jackpot.push_back(Around(x + d.DisplayX[6], y + d.DisplayY[6], i <= 2 ? kLedCentDigit : kLedDigit, 1));
  }
  Group(w, credit, 1.2f, 0.22f);
  Group(w, bet, 1.2f, 0.22f);
  Group(w, jackpot, 1.2f, 0.22f);
  for (int k = 0; k < 2; ++k) {
    const Rect r = Around(d.CoinLampX[k], d.CoinLampY[k], kCoinLamp, 0.9f);
    // A coin lamp gets a window only if its Z is more than 1 away from zero and above GlassZ, and
    // the window fits wholly within the glass.
    if (std::abs(d.CoinLampZ[k]) > 1 && d.CoinLampZ[k] > d.GlassZ && Inside(kLeverGlass, r)) w.push_back({r, 0, true});
  }
  return w;
}

std::vector<GlassWindow> DiscWindows(const Machine& m) {
  const game::TMachineState& d = m.def;
  std::vector<GlassWindow> w;
  // The outer discs' windows show their neighbours' halves, the middle one less.
  for (int i = 0; i < 3; ++i) {
    // With radii 15 and 34 and a half-unit inset, the middle window spans cy - 33.5 to cy - 15.5
    // and the outer ones cy + 15.5 to cy + 33.5.
    const float cx = d.ReelX[i], cy = d.ReelY[i], half = i == 1 ? 5.0f : 8.0f;
    const Rect r = i == 1 ? Rect{cx - half, cy - kDiscOuter + 0.5f, cx + half, cy - kDiscInner - 0.5f}
                          : Rect{cx - half, cy + kDiscInner + 0.5f, cx + half, cy + kDiscOuter - 0.5f};
    w.push_back({r, 0.06f, false});
  }
  w.push_back({Around(-56, 22, kRiskInfo, 1), 0.12f, false});
  w.push_back({Around(56, 22, kRiskInfo, 1), 0.12f, false});
  for (int k = 0; k < 3; ++k) w.push_back({Around(d.DisplayX[k], d.DisplayY[k], {kDrumWidth - 0.8f, 5.0f}, 1), 0.1f, false});
  w.push_back({Around(d.DisplayX[3], d.DisplayY[3], {kDrumWidth - 0.8f, 5.0f}, 1), 0.1f, false});
  w.push_back({Around(d.DisplayX[4], d.DisplayY[4], {kBigDrumWidth - 0.8f, 5.6f}, 1), 0.1f, false});
  // Bounded by the array size as well as the count, so a larger count can't read past the lamp
  // arrays.
  for (int i = 0; i < d.SpecialLampsInUse && i < game::kSpecialLampMax; ++i) {
    const Size s = d.SpecialLampMesh[i] == 2 ? kSpecialLampWide : kSpecialLamp;
    w.push_back({Around(d.SpecialLampX[i], d.SpecialLampY[i], s, 0.92f), 0.1f, d.SpecialLampMesh[i] == 0});
  }
  // The first series lamp gets its window even when the count is 0.
  for (int k = 0; k < std::max<int>(1, d.SeriesLampCount) && k < game::kSeriesLampMax; ++k)
    w.push_back({Around(d.SeriesLampX[k], d.SeriesLampY[k], kSeriesLamp, 0.84f), 0, true});
  for (int i = 0; i < d.LadderStepCount; ++i)
    w.push_back({Around(d.LadderLampX[i], d.LadderLampY[i], kDiscLadderLamp, 0.86f), 0, false});
  for (int i = 0; i < d.LightTargetCount; ++i)
    w.push_back({Around(d.LightTargetX[i], d.LightTargetY[i], kLightRunLamp, 0.84f), 0, true});
  for (int k = 0; k < 2; ++k) {
    const Rect r = Around(d.CoinLampX[k], d.CoinLampY[k], kCoinLamp, 0.9f);
    if (std::abs(d.CoinLampZ[k]) > 1 && d.CoinLampZ[k] > d.GlassZ && Inside(kDiscGlass, r)) w.push_back({r, 0, true});
  }
  return w;
}

}  // namespace

std::vector<GlassWindow> GlassWindows(const Machine& m) { return m.lever() ? LeverWindows(m) : DiscWindows(m); }

}  // namespace tools::art
