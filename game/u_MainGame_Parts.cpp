// The machine's body: room or wall, cabinet, glass, back panel, money tray,
// risk-info panels, lever, coin slots, cash-out buttons, jackpot sign, the
// play coin and the coins in the tray. The clickable parts write their
// pointer records here.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/kw_engine.h"
#include "engine/u_helperfunctions.h"
#include "game/u_Counters.h"
#include "game/u_MachineAssets.h"
#include "game/u_MainGame.h"
#include "game/u_PartDraw.h"
#include "game/u_Play.h"
#include "platform/checked.h"
#include "screen/u_Effects.h"

namespace game {

namespace {

enum TPartSlot : std::size_t {
  kCabinet = 0,    // AUTOMAT
  kRoom = 1,       // ROOM / WAND
  kCashOut = 2,    // CASHOUT
  kGlass = 3,      // GLAS
  kRiskInfo = 4,   // RISKINFO (disc machine)
  kLever = 8,      // HEBEL (lever machine)
  kTray = 8,       // GELDFACH (disc machine)
  kCoinSlot = 9,   // EINWURF
  kBackPanel = 10, // RUCKWAND
  kJackpot = 12,   // JACKPOT (lever machine)
  kPlayCoin = 14,  // PLAYCOIN (lever machine)
  kTrayCoin = 15,  // COIN (lever machine)
};

constexpr float kPx = 1.0f / 512.0f;

bool Blink150() { return (Now() / 150) % 2 == 0; }

// A material alpha from a fade value.
std::uint8_t FadeAlpha(float fade) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(platform::Round(fade), 0, 255));
}

// The cash-out yaw rule: a cash-out button counts only from this camera yaw on.
bool CashOutYawAllows() {
  return std::fabs(CameraOrbit.OrbitYaw) >= static_cast<float>(MachineState.CashOutMinYaw);
}

// Both coin slots; the record is 1 when the pointer is over either.
void DrawCoinSlots() {
  auto& s = MachineState;
  s.PointerOverCoinSlot = 0;
  if (DrawPickSlotAt(kCoinSlot, s.CoinSlotX[0], s.CoinSlotY[0], s.CoinSlotZ[0]) != 0) s.PointerOverCoinSlot = 1;
  if (std::fabs(s.CoinSlotZ[1]) > 1 &&
      DrawPickSlotAt(kCoinSlot, s.CoinSlotX[1], s.CoinSlotY[1], s.CoinSlotZ[1]) != 0) {
    s.PointerOverCoinSlot = 1;
  }
}

// Both cash-out buttons; the first one counts only with credit when asked.
void DrawCashOutButtons(bool firstNeedsCredit) {
  auto& s = MachineState;
  s.PointerOverCashOut = 0;
  const bool first = DrawPickSlotAt(kCashOut, s.CashOutX[0], s.CashOutY[0], s.CashOutZ[0]) != 0;
  if (first && (!firstNeedsCredit || s.Credit > 0) && CashOutYawAllows()) s.PointerOverCashOut = 1;
  if (s.CashOutZ[1] > 0 && DrawPickSlotAt(kCashOut, s.CashOutX[1], s.CashOutY[1], s.CashOutZ[1]) != 0 &&
      CashOutYawAllows()) {
    s.PointerOverCashOut = 1;
  }
}

void PoseSlot(std::size_t slot, float frame) {
  if (ModelSlotFilled(slot)) MachineModels[slot]->SetFrame(frame);
}

}  // namespace

void TMainGame::DrawLeverRoom() { DrawSlotAtIdentity(kRoom); }

void TMainGame::DrawDiscWall() {
  if (engine::Engine != nullptr) engine::Engine->SetTexture(0, screen::BackgroundPicture);
  DrawSlotAtIdentity(kRoom);
}

void TMainGame::DrawBackPanel() {
  const auto& s = MachineState;
  DrawSlotAt(kBackPanel, 0, 0, s.BackPanelZ, s.BackTextureIsPage != 0);
}

void TMainGame::DrawGlass() {
  const auto& s = MachineState;
  DrawSlotAt(kGlass, 0, 0, s.GlassZ, s.GlassTextureIsPage != 0);
}

void TMainGame::DrawRiskInfoPanels() {
  const auto& s = MachineState;
  SetTextureWindow({86 * kPx, 1, 265 * kPx, 0});
  DrawSlotAt(kRiskInfo, -56, 22, s.RiskInfoLeftZ);
  SetTextureWindow({86 * kPx, 1, 351 * kPx, 0});
  DrawSlotAt(kRiskInfo, 56, 22, s.RiskInfoRightZ);
}

void TMainGame::DrawMoneyTray() {
  const auto& s = MachineState;
  DrawSlotAt(kTray, s.MoneyTrayX, s.MoneyTrayY, s.MoneyTrayZ);
  if (std::fabs(s.MoneyTrayX) > 1) DrawSlotAt(kTray, -s.MoneyTrayX, s.MoneyTrayY, s.MoneyTrayZ);
}

void TMainGame::DrawLeverCabinet() {
  auto& s = MachineState;
  s.PointerOverLever = 0;
  if (DrawSlotAtIdentity(kLever) && PickSlot(kLever)) s.PointerOverLever = 1;
  DrawSlotAtIdentity(kCabinet);
  if (s.MoneyMode == 0) return;
  DrawCoinSlots();
  DrawCashOutButtons(true);
}

void TMainGame::DrawDiscCabinet() {
  DrawCoinSlots();
  DrawCashOutButtons(false);
  DrawSlotAtIdentity(kCabinet);
}

void TMainGame::DrawJackpotSign() {
  const auto& s = MachineState;
  float row = 0.2446875f;
  if (s.JackpotHit != 0 && Blink150()) {
    row = 0.3775f;
  } else if (NewBestBalance != 0 && s.NetResult >= BestBalance && Blink150()) {
    row = 0.31109375f;
  }
  SetTextureWindow({0.08289062f, 0.06140625f, 0.89507812f, row});
  DrawSlotAtIdentity(kJackpot);
}

void TMainGame::DrawPlayCoin() {
  auto& s = MachineState;
  if (s.MoneyMode != 0) {
    if (s.CoinAnimation > 0.5f) {
      s.CoinAnimation += 250.0f * Elapsed();
      if (s.CoinAnimation > 100) s.CoinAnimation = 0;
    } else {
      s.CoinAnimation = 0;
    }
    PoseSlot(kPlayCoin, s.CoinAnimation);
    DrawSlotAtIdentity(kPlayCoin);
    return;
  }
  if (s.PlayState < lsReelStart) {
    PoseSlot(kPlayCoin, s.LeverAngle);
    DrawSlotAtIdentity(kPlayCoin);
  } else if (s.PlayState == lsIdle) {
    PoseSlot(kPlayCoin, 0);
    engine::SetMaterialColor(255, 255, 255, FadeAlpha(s.IdleFade));
    DrawSlotAtIdentity(kPlayCoin, true);
  }
  s.PointerOverPlayCoin = s.PlayState == lsReady && PickSlot(kPlayCoin) ? 1 : 0;
}

void TMainGame::DrawTrayCoins() {
  const auto& s = MachineState;
  if (s.TrayCoinCount == 0) return;
  engine::SetMaterialColor(255, 255, 255, FadeAlpha(s.WinFade));
  if (s.MoneyMode != 0) SetTextureWindow({0.21765625f, 0.21765625f, 0.67046875f, 0.0025f});
  const int count = std::min<int>(s.TrayCoinCount, kTrayCoinMax);
  for (int k = 1; k <= count; ++k) {
    const float y = 0.5f * static_cast<float>(k) + static_cast<float>(s.TrayLimits[5]);
    if (!(static_cast<float>(s.TrayLimits[4]) > y)) continue;
    platform::D3DMATRIX m;
    engine::MakeWorldMatrix(m, s.TrayCoinX[k], y, s.TrayCoinZ[k], 0, s.TrayCoinRotation[k], 0);
    DrawSlot(kTrayCoin, m, true);
  }
}

}  // namespace game
