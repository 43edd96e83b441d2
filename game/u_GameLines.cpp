// Help and statistics lines of the lever machine's game screen, the coin
// picture's tile and the scatter of the coins in the money tray.
#include "game/u_GameLines.h"

#include <cstdlib>
#include <numbers>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "game/u_SceneHelpers.h"
#include "platform/cp1252.h"
#include "platform/random.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace game {

using platform::Cp1252;
using screen::MenuLines;

// Works on the absolute amount, so the sign is lost here and SignedMoneyText puts it back: 1205
// and -1205 both give "$12.05".
std::string MoneyText(std::int64_t v) {
  const std::int64_t a = v < 0 ? -v : v;
  // Two zeros go in front and the last two characters are kept: 5 becomes "005" and then "05", 34
  // becomes "0034" and then "34".
  const std::string cents = "00" + std::to_string(a % 100);
  return "$" + std::to_string(a / 100) + "." + cents.substr(cents.size() - 2);
}

// The minus sign stands before the currency sign: -1234 gives "-$12.34".
std::string SignedMoneyText(std::int64_t v) { return v < 0 ? "-" + MoneyText(v) : MoneyText(v); }

// Money mode is tested first and ignores the bet level. Otherwise levels 1 to 4 fill row 0 and 5
// to 8 row 1, so level 6 gives column 1 in row 1.
TCoinTile CoinTileFor(bool moneyMode, int betLevel) {
  TCoinTile t;
  if (moneyMode) {
    t.Column = 2;
    t.Row = 0;
  } else if (betLevel >= 1 && betLevel <= 4) {
    t.Column = betLevel - 1;
    t.Row = 0;
  } else if (betLevel >= 5 && betLevel <= 8) {
    t.Column = betLevel - 5;
    t.Row = 1;
  } else {
    // Valid is still false here, which makes SetCoinTextureTile leave the texture window alone.
    return t;
  }
  constexpr float kStep = 0.22265625f;  // 114/512
  // The window is 0.005 narrower than the tile step and starts 0.0025 inside the tile, so the same
  // margin remains on both sides and filtering does not pick up the neighbouring coin.
  t.ScaleU = t.ScaleV = 0.21765625f;
  t.OffsetU = kStep * static_cast<float>(t.Column) + 0.0025f;
  t.OffsetV = kStep * static_cast<float>(t.Row) + 0.0025f;
  t.Valid = true;
  return t;
}

namespace {

bool German() { return shell::Language == 1; }

// An empty argument skips its parser, so a caller can change one part of the layout and keep the
// others.
void Layout(std::string_view placement, std::string_view rows, std::string_view actions) {
  if (!placement.empty()) screen::ParseLinePlacement(placement);
  if (!rows.empty()) screen::ParseLineRows(rows);
  if (!actions.empty()) screen::ParseLineActions(actions);
}

}  // namespace

void TMainGame::SetHelpLines() {
  const bool money = MachineState.MoneyMode != 0;
  const bool de = German();
  for (int i = 1; i <= 7; ++i) MenuLines[i].XOffset = 0;
  if (money) {
    MenuLines[1].Text = de ? "F1 - F5: GELD EINWERFEN" : "F1 - F5: INSERT MONEY";
  } else {
    MenuLines[1].Text = de ? Cp1252(u8"RETURN ODER AUF MÜNZE KLICKEN: EINSATZ ÄNDERN").Str()
                           : "RETURN OR CLICK ONTO COIN: CHANGE BET";
  }
  MenuLines[2].Text = de ? "SPACE ODER HEBEL ANKLICKEN: SPIEL STARTEN" : "SPACE OR CLICK ONTO ARM: SPIN REELS";
  MenuLines[3].Text = de ? "CURSORTASTEN: KAMERA ROTIEREN" : "CURSORKEYS: ROTATE CAMERA";
  MenuLines[4].Text = de ? "BILD HOCH / RUNTER: KAMERA ZOOMEN" : "PAGE UP / DOWN: ZOOM CAMERA";
  MenuLines[5].Text = de ? Cp1252(u8"F9: KAMERA ZURÜCKSETZEN").Str() : "F9: RESET CAMERA";
  MenuLines[6].Text = de ? Cp1252(u8"ESC: ZURÜCK ZUR AUTOMATENWAHL").Str() : "ESC: RETURN TO SLOTMACHINE CHOICE";
  MenuLines[7].Text = money ? (de ? "GELD EINWERFEN, UM WEITERZUSPIELEN..." : "THROW MONEY IN TO CONTINUE...") : "";
  Layout("1-10,2-10,3-10,4-10,5-10,6-10,7-10,",
         money ? "1135,2170,3205,4240,5275,6310,7550," : "1335,2370,3405,4440,5475,6510,",
         "013-A0000,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,073-K0000,");
}

void TMainGame::UpdateStatisticsLines() {
  auto& s = MachineState;
  const bool money = s.MoneyMode != 0;
  const bool de = German();
  if (MenuLines[7].DrawLength > 0) {
    MenuLines[7].Text.clear();
    Layout("7-30,", "7007,", "073-A0000,");
  }
  if (money) {
    MenuLines[1].Text.clear();
    MenuLines[2].Text.clear();
    MenuLines[3].Text.clear();
  } else {
    MenuLines[1].Text = (de ? "EINSATZ: " : "BET: ") + MoneyText(s.Bet);
    MenuLines[2].Text = (de ? "VERSPIELT: " : "LOST: ") + MoneyText(s.TotalBet);
    MenuLines[3].Text = (de ? "GEWONNEN: " : "WON: ") + MoneyText(s.TotalWon);
  }
  MenuLines[4].Text = (de ? "INSGESAMT: " : "BALANCE: ") + SignedMoneyText(s.NetResult);
  // A best balance of 0 counts as no record yet and leaves the line empty.
  MenuLines[5].Text = BestBalance != 0 ? "HISCORE: " + MoneyText(BestBalance) : "";
  if (money) {
    MenuLines[4].LetterSpacing = -1;
    MenuLines[4].XOffset = 24;
    MenuLines[5].XOffset = -20;
    MenuLines[5].LetterSpacing = -1;
    MenuLines[6].XOffset = 0;
    MenuLines[6].LetterSpacing = -1;
    Layout("1B30,2B30,3B30,4b30,", "1480,2510,3540,4005,", "013-A0000,023-A0000,033-A0000,043-A0000,");
  } else {
    for (int i = 1; i <= 6; ++i) {
      MenuLines[i].XOffset = -20;
      MenuLines[i].LetterSpacing = -1;
    }
    Layout("1B30,2B30,3B30,4B30,", "1480,2510,3540,4570,", "013-A0000,023-A0000,033-A0000,043-A0000,");
  }
  if (s.NetResult > BestBalance) {
    BestBalance = s.NetResult;
    if (shell::SoundEffectsOn != 0 && engine::MusicEngine != nullptr) {
      engine::MusicEngine->PlaySound(engine::kSoundPlayFlags, 1);
    }
    MenuLines[5].Text = "HISCORE: " + MoneyText(BestBalance);
    MenuLines[6].Text = de ? "NEUE HISCORE!" : "NEW HISCORE!";
    Layout(money ? "5B30,6-30," : "5B30,6B30,", money ? "5005,6005," : "5005,6035,", "053-A0000,63-A0000,");
    NewBestBalance = 1;
  } else {
    MenuLines[6].Text.clear();
    Layout("5B30,6B30,", "5005,6035,", "053-A0000,63-A0000,");
  }
  for (int i = 1; i <= 6; ++i) MenuLines[i].ColourOverride = 0x00AAAAFF;
}

void TMainGame::SetCoinTextureTile() {
  const TCoinTile t = CoinTileFor(MachineState.MoneyMode != 0, MachineState.BetLevel);
  if (!t.Valid) return;
  // The scene has already switched the window flags on (two coordinates).
  SetTextureWindow({t.ScaleU, t.ScaleV, t.OffsetU, t.OffsetV});
}

// The coins count from 1. Without All, coins 1 to 50 get new places and the others stay where they
// are.
void TMainGame::ScatterTrayCoins(bool All) {
  auto& s = MachineState;
  const int n = All ? 255 : 50;
  for (int k = 1; k <= n; ++k) {
    // TrayLimits holds a start and a width in tenths. With start -30 and width 80, a random 45
    // gives (45 - 30) / 10 = 1.5.
    s.TrayCoinX[k] = static_cast<float>(platform::Random(s.TrayLimits[1]) + s.TrayLimits[0]) / 10.0f;
    s.TrayCoinZ[k] = static_cast<float>(platform::Random(s.TrayLimits[3]) + s.TrayLimits[2]) / 10.0f;
    s.TrayCoinRotation[k] = static_cast<float>(platform::Random(360)) * std::numbers::pi_v<float> / 180.0f;
  }
}

}  // namespace game
