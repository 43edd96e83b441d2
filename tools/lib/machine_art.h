// What the meshes and the atlas painters of the shipped machines share: the
// machines' definitions as the game reads them, and the sizes of the parts
// (the glass leaves its windows where the parts stand).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "state/u_MachineState.h"
#include "tools/lib/datagen.h"

namespace tools::art {

// The machines that come with their own meshes and pictures.
inline constexpr std::array<std::string_view, 2> kArtMachines = {"CROWN", "COMET"};

struct Machine {
  std::string folder;  // "CROWN"
  game::TMachineState def;
  game::TNudgeState nudge;
  game::TSceneLight light;
  int mipLevels = 1;  // of the machine pictures (the glass among them)
  bool lever() const { return def.IsLeverMachine != 0; }
};

// Reads data/Machines/{folder}.txt with the game's own reader.
Machine LoadMachine(const BuildContext& ctx, std::string_view folder);

// The symbol a reel or disc shows at position p of its strip, as the spin
// evaluation reads it: reel (or disc) 0..4; for the outer discs of a disc
// machine, top says which of the two.
int SymbolAt(const Machine& m, int reel, int position, bool top = true);
// A disc machine's middle disc: the position carries the special mark (100 added).
bool MarkedAt(const Machine& m, int position);

// One pay printed on a machine's glass: the symbol's win code and the
// figure beside it, as the definition's win tables give it.
struct GlassPay {
  int symbol;
  std::string figure;
  bool operator==(const GlassPay&) const = default;
};
// A lever machine: each symbol of its combination table, in code order, with
// the pay of that symbol alone on the first reel where the table has one,
// else of a full line of it ("JACKPOT" for the jackpot). A disc machine: the
// line pays of the symbols its glass shows, in dollars.
std::vector<GlassPay> GlassPays(const Machine& m);
// The dollar figure of an amount in cents ("0.20").
std::string Dollars(std::int32_t cents);

// ---------------------------------------------------------------- part sizes (model units)

struct Size {
  float w, h;
};
inline constexpr float kReelRadius = 32;
inline constexpr float kReelWidth = 20;
inline constexpr float kDiscRadius = 34;
// Disc rings: the outer discs carry the top symbol on the outer ring and the
// bottom one on the inner ring; the middle disc one symbol over both.
inline constexpr float kDiscInner = 15, kDiscMiddle = 24.5f, kDiscOuter = 34;
inline constexpr float kDrumRadius = 6.4f, kDrumWidth = 5.6f;
inline constexpr float kBigDrumRadius = 7.4f, kBigDrumWidth = 6.2f;
inline constexpr Size kLeverHold{11, 11};
inline constexpr Size kDiscStop{12.6f, 8.4f};
inline constexpr Size kRiskButton{11, 11};
inline constexpr Size kNudgeButton{8, 8};
inline constexpr Size kNudgeLamp{5, 5};
inline constexpr Size kLeverLadderLamp{13, 6.5f};
inline constexpr Size kDiscLadderLamp{11.2f, 7.5f};  // its window with the mip margin fits the risk panel
inline constexpr Size kLightRunLamp{7.5f, 7.5f};
inline constexpr Size kSeriesLamp{6.8f, 6.8f};
inline constexpr Size kSpecialLamp{5.8f, 5.8f};
inline constexpr Size kSpecialLampWide{9.5f, 5.8f};
inline constexpr Size kCoinLamp{3.2f, 3.2f};
inline constexpr Size kDrumWindow{kDrumWidth - 0.8f, 5.0f};  // what the glass shows of a drum
inline constexpr Size kBigDrumWindow{kBigDrumWidth - 0.8f, 5.6f};
// An LED digit's face leans back by this angle (radians) about its middle,
// its top away from the player: so it catches the half light the displays
// are drawn in (the light comes from above) instead of standing edge-on to it.
inline constexpr float kLedLean = 0.26f;
inline constexpr Size kLedDigit{4.9f, 7};
inline constexpr Size kLedCentDigit{3.9f, 5.6f};
inline constexpr Size kRiskInfo{16, 72};      // its window in the glass
inline constexpr Size kRiskInfoPanel{20, 76};  // the panel, reaching under the glass around it
inline constexpr float kCoinRadius = 2.7f;
inline constexpr float kPlayCoinRadius = 3.0f;

// The glass fronts (machine space) and the windows of the parts behind them.
struct Rect {
  float x0, y0, x1, y1;
};
inline constexpr Rect kLeverGlass{-54, -26, 54, 64};
inline constexpr Rect kDiscGlass{-72, -30, 72, 86};
inline constexpr Rect kLeverReelWindow{-33, -15, 33, 15};
// Where the glass is clear (alpha 0) or tinted over a part behind it.
//
// The glass writes depth wherever its alpha passes the alpha test (1/255
// and up), and its mip levels spread the alpha of the print into every
// window by up to 2^(levels - 1) texels; a part drawn after the glass would
// fail the depth test there. So the clear windows reach that margin beyond
// the parts they show, and behind each one the back panel holds a dark
// plate just behind the parts: whatever was drawn before (reels, discs,
// the risk panels) never shows around them. Lamps of one field that come
// that close share one window.
struct GlassWindow {
  Rect r;
  float alpha;       // 0: clear, for parts drawn after the glass
  bool round;        // a round window (lamps), else a rounded rectangle
  bool plate = false;
  float plateZ = 0;  // machine-space depth of the plate
};
// The box behind the lever machine's reel window, from the glass to the back
// panel: it holds the whole reels, so that through the window they curve
// away behind its edges at every camera angle instead of meeting its walls.
Rect LeverReelBox(const Machine& m);
// The margin in model units (x and y) that the glass's mip levels spread
// its print into a window.
Size MipMargin(const Machine& m);
std::vector<GlassWindow> GlassWindows(const Machine& m);

}  // namespace tools::art
