// Where everything lies in the machines' atlas pictures. One table per atlas,
// in units of 1/512 of the picture (a 1024-pixel picture has two pixels per
// unit, its .LOW copy one). The painters fill exactly these regions and the
// data tests check them; the draw passes select them through their texture
// windows (su, sv, ou, ov), which sample the model's (u, v) at
// (su u + ou, sv v + ov).
//
// What each mesh holds (all faces toward -z, the player, unless told; the
// texture coordinates run u to the right and v down the picture):
//
// Placed parts lie about their origin, their face covering u, v 0..1 of the
// window their pass sets:
//   TASTER    hold buttons (lever, 96 x 96 window) and stop buttons (disc,
//             118 x 78 window): one object "CAP", a raised cap.
//   RISIKO    risk, start, bet and light-run buttons: "CAP".
//   ENDNUDGE  end-nudge button: "CAP". NUDGEUP, NUDGEDN nudge buttons: "CAP";
//             NUDGEDN samples its tile upside down (the tile shows an arrow up).
//   NUDGE     nudge-count lamp, ZRISIKO risk-ladder lamp, ZRISKRN light-run
//             lamp, ZGOLD series lamp, Z9 / Z2 / Z100 special-game lamps,
//             MUNZAEIN coin-acceptor lamp: one object "LAMP", a flat face.
//   ElDM, ELPF LED digit of whole units and of cents: "DIGIT", a flat face.
//   WALZE     counter drum, turning about x: "DRUM", u around it, v across
//             (v 0 at -x); it shows the digit printed at picture
//             u = ou + su (kDrumU0 - angle / 360) in front, angle the drum's
//             turn in degrees (the digits lie with their tops toward +u).
//   WALZEBIG  the special-games tens drum, the same drum a little larger.
//   SPWALZE   reel, turning about x: "REEL", u around it (symbol p centred at
//             u = (p + 0.5) / positions, turning by p steps brings it to the
//             front), v across (v 0 at -x).
//   SCHEIBE   disc, turning about z: "DISC", u, v 0..1 over the square around
//             the disc face (v down), and "RIM", its edge.
//   COIN      tray coin lying flat: "COIN", its top face u, v 0..1.
//   RISKINFO  risk-info panel: "PANEL", u, v 0..1 over its face (20 x 76;
//             the glass shows its middle 16 x 72).
//   CASHOUT   cash-out button (own coordinates in GLAS): "BUTTON", a box that
//             shows its red face to the player and to either side.
//   EINWURF   coin slot (own coordinates in GLAS): "SLOT".
//   GELDFACH  money tray (own coordinates in GLAS): "TRAY".
//
// Parts at identity lie in machine space:
//   AUTOMAT   cabinet: "BODY", "DECK", "TRIM" and on the lever machine "TOP"
//             and "SIDEART" (own coordinates in GLAS).
//   GLAS      the printed glass front, at (0, 0, GlassZ): "GLASS" (own
//             coordinates in GLAS, region kGlassFront).
//   RUCKWAND  back panel at (0, 0, BackPanelZ): "BACK" (own coordinates over
//             all of BACK).
//   HEBEL     lever: "ARM" (hinge at its origin) and its child "KNOB";
//             frames 0 to 100, pulled at 50 (own coordinates in GLAS).
//   PLAYCOIN  the coin going into the slot, frames 0 to 100 (frame 0 hidden
//             inside the slot): "COIN", face u, v 0..1 (coin tile window).
//   JACKPOT   jackpot sign: "SIGN", face u, v 0..1 (jackpot-row window).
//   ROOM, WAND room and wall: "ROOM" / "WALL", own coordinates over their picture.
#pragma once

#include <array>
#include <string_view>

#include "game/u_SceneHelpers.h"

namespace tools::atlas {

struct Region {
  std::string_view name;
  float x = 0, y = 0, w = 0, h = 0;  // 1/512 units
  bool lit = false;                  // a lit lamp or button picture
  std::string_view pair = {};        // the unlit picture of the same part
};

// A window (su, sv, ou, ov) as a region.
constexpr Region FromWindow(std::string_view name, float su, float sv, float ou, float ov, bool lit = false,
                            std::string_view pair = {}) {
  return {name, ou * 512, ov * 512, su * 512, sv * 512, lit, pair};
}

inline constexpr float kFullPixelsPerUnit = 2;  // the 1024-pixel pictures
inline constexpr float kTile = 96;        // 0.1875: square buttons
inline constexpr float kTile2 = 95.44f;   // 0.18640625: start, bet and nudge buttons
inline constexpr float kSmall = 42.44f;   // 0.08289062: nudge lamps, jackpot rows
inline constexpr float kCoinStep = 114;   // 0.22265625: coin tiles
inline constexpr float kCoinSize = 111.44f;

// ---------------------------------------------------------------- SCHEIBEN

// Reel strips: reel k sharp at row k, blurred at row 5 + k, each 504 x 51;
// u 504..512 repeats the strip's ends so the seam filters cleanly.
inline constexpr float kStripWidth = 504;
inline constexpr float kStripHeight = 51;
constexpr Region ReelStrip(int k, bool blurred) {
  return {blurred ? "blurred strip" : "strip", 0, kStripHeight * static_cast<float>(k + (blurred ? 5 : 0)), 512,
          kStripHeight};
}

// Discs: sharp discs in three quadrants, the blurred ones at quarter size in
// the fourth.
constexpr Region DiscFace(int disc, bool blurred) {
  const float qx[3] = {0, 0, 256}, qy[3] = {0, 256, 0};
  const float bx[3] = {256, 256, 384}, by[3] = {256, 384, 256};
  return blurred ? Region{"blurred disc", bx[disc], by[disc], 128, 128} : Region{"disc", qx[disc], qy[disc], 256, 256};
}

// ---------------------------------------------------------------- LICHTER

// Lever machine (money mode). Coin tiles of columns 0 and 1 (points mode)
// would lie under the start and bet buttons and are not painted.
inline constexpr std::array kLeverLights = {
    Region{"hold unlit", 1, 415, kTile, kTile},
    Region{"hold lit", 100, 415, kTile, kTile, true, "hold unlit"},
    Region{"risk unlit", 199, 415, kTile, kTile},
    Region{"risk lit", 298, 415, kTile, kTile, true, "risk unlit"},
    Region{"start unlit", 1.28f, 32.28f, kTile2, kTile2},
    Region{"start lit", 100.28f, 32.28f, kTile2, kTile2, true, "start unlit"},
    Region{"bet unlit", 1.28f, 131.28f, kTile2, kTile2},
    Region{"bet lit", 100.28f, 131.28f, kTile2, kTile2, true, "bet unlit"},
    Region{"end nudge unlit", 1, 230, kTile, kTile},
    Region{"end nudge lit", 100, 230, kTile, kTile, true, "end nudge unlit"},
    Region{"nudge button unlit", 317.28f, 230.28f, kTile2, kTile2},
    Region{"nudge button lit", 415.28f, 230.28f, kTile2, kTile2, true, "nudge button unlit"},
    Region{"nudge lamp unlit", 458.28f, 1.28f, kSmall, kSmall},
    Region{"nudge lamp lit", 458.28f, 46.28f, kSmall, kSmall, true, "nudge lamp unlit"},
    Region{"jackpot normal", 458.28f, 125.28f, kSmall, 31.44f},
    Region{"jackpot record", 458.28f, 159.28f, kSmall, 31.44f},
    Region{"jackpot hit", 458.28f, 193.28f, kSmall, 31.44f},
    Region{"play coin", 2 * kCoinStep + 1.28f, 1.28f, kCoinSize, kCoinSize},
    Region{"tray coin", 3 * kCoinStep + 1.28f, 1.28f, kCoinSize, kCoinSize},
    Region{"led digits", 5, 329, 321, 47},
};

// LED digit d: (33/512, 47/512, 5/512 + d/16, 329/512); neighbours share a unit.
inline constexpr float kLedStep = 32;
inline constexpr float kLedWidth = 33;

// Counter drums (disc machine): the 10-cent drum's row and the shared row of
// the dollar, ten-dollar and special-games drums.
inline constexpr Region kDrumCentsRow{"10-cent drum", 47, 328, 460, 49};
inline constexpr Region kDrumRow{"drum row", 5, 379, 502, 34};

// The digit d of a units drum (window u 47..507) is in front when the drum is
// turned by d x 36 - 72 degrees, face t of the tens drum (u 5..507) at
// t x 360/11 - 74 + t/3 degrees. The drum's u in front is kDrumU0 - angle/360;
// this kDrumU0 puts both onto one printed order (at most a unit apart).
inline constexpr float kDrumU0 = 0.7444f;
constexpr float UnitsDrumDigitU(int d) { return 47 + 460 * (kDrumU0 - (36.0f * static_cast<float>(d) - 72) / 360); }
constexpr float TensDrumFaceU(int t) {
  const float tf = static_cast<float>(t);
  return 5 + 502 * (kDrumU0 - (tf * 360.0f / 11 - 74 + tf / 3) / 360);
}
inline constexpr float kDrumCell = 46;  // printed cell of one digit along u

// Disc machine.
inline constexpr std::array kDiscLights = {
    Region{"stop 0 unlit", 1, 1, 118, 78},
    Region{"stop 0 lit", 1, 81, 118, 78, true, "stop 0 unlit"},
    Region{"stop 1 unlit", 1, 161, 118, 78},
    Region{"stop 1 lit", 1, 241, 118, 78, true, "stop 1 unlit"},
    Region{"risk unlit", 1, 415, kTile, kTile},
    Region{"risk lit", 100, 415, kTile, kTile, true, "risk unlit"},
    Region{"light run unlit", 199, 415, kTile, kTile},
    Region{"light run lit", 298, 415, kTile, kTile, true, "light run unlit"},
    kDrumCentsRow,
    kDrumRow,
};

// Special-game lamp i (up to 21 lamps): the large pictures.
inline constexpr int kSpecialColumns = 7;
constexpr Region SpecialLamp(int i, bool lit) {
  const float col = static_cast<float>(i % kSpecialColumns), row = static_cast<float>(i / kSpecialColumns);
  return {lit ? "special lamp lit" : "special lamp unlit", 122 + col * 54, row * 54 + (lit ? 164 : 1), 54, 54, lit};
}

// ---------------------------------------------------------------- RLICHTER

// Lamp i of a two-column lamp field (risk ladder, light run) whose first
// column holds the lamps below firstCount: the game's own window rule.
inline Region LampColumnRegion(std::string_view name, const std::array<float, 7>& w, int i, int firstCount, bool lit) {
  const bool first = i < firstCount;
  const game::TTextureWindow t = game::LampColumnWindow(w, first, lit, first ? i : i - firstCount);
  return FromWindow(name, t.su, t.sv, t.ou, t.ov, lit);
}

// Series lamp k (disc machine).
constexpr Region SeriesLamp(int k, bool lit) {
  if (k <= 8) return {lit ? "series lit" : "series unlit", lit ? 305.0f : 417.0f, 56.0f * k + 1, 54, 54, lit};
  const float litV[3] = {1, 113, 225}, unlitV[3] = {57, 169, 281};
  return {lit ? "series lit" : "series unlit", 361, lit ? litV[k - 9] : unlitV[k - 9], 54, 54, lit};
}

// ---------------------------------------------------------------- BACK

// A plain dark patch between the grid lines: the plates behind the windows.
inline constexpr Region kBackPlate{"plate", 4, 4, 24, 24};

// ---------------------------------------------------------------- GLAS

// Coin-acceptor lamp: (9.5/512, 9.5/512, u, 0.5/512).
inline constexpr std::array kCoinLamps = {
    Region{"coin lamp ready", 462.5f, 0.5f, 9.5f, 9.5f, true, "coin lamp idle"},
    Region{"coin lamp idle", 473, 0.5f, 9.5f, 9.5f},
    Region{"coin lamp payout", 494, 0.5f, 9.5f, 9.5f, true, "coin lamp idle"},
};
// Risk-info panels (disc machine): (86/512, 1, 265/512 or 351/512, 0).
inline constexpr Region kRiskInfoLeft{"risk info left", 265, 0, 86, 512};
inline constexpr Region kRiskInfoRight{"risk info right", 351, 0, 86, 512};

// Lever machine GLAS: the glass front and the cabinet's own pictures.
inline constexpr Region kLeverGlassFront{"glass", 0, 0, 448, 372};
inline constexpr Region kLeverLacquer{"lacquer", 0, 380, 200, 132};
inline constexpr Region kLeverDeck{"deck", 204, 380, 120, 132};
inline constexpr Region kLeverChrome{"chrome", 328, 380, 56, 132};
inline constexpr Region kLeverKnob{"knob", 388, 380, 60, 60};
inline constexpr Region kLeverSlot{"coin slot", 388, 446, 60, 66};
inline constexpr Region kLeverCashOut{"cash-out", 452, 380, 60, 60};
inline constexpr Region kLeverTop{"top", 452, 446, 60, 66};
inline constexpr Region kLeverSide{"side", 452, 16, 60, 360};

// Disc machine GLAS: the glass front left of the risk-info columns, the
// cabinet's pictures right of them.
inline constexpr Region kDiscGlassFront{"glass", 0, 0, 264, 512};
inline constexpr Region kDiscLacquer{"lacquer", 438, 12, 74, 200};
inline constexpr Region kDiscChrome{"chrome", 438, 216, 36, 150};
inline constexpr Region kDiscDeck{"deck", 476, 216, 36, 150};
inline constexpr Region kDiscSlot{"coin slot", 438, 370, 36, 66};
inline constexpr Region kDiscCashOut{"cash-out", 476, 370, 36, 66};
inline constexpr Region kDiscTray{"tray", 438, 440, 74, 72};

}  // namespace tools::atlas
