#include "game/u_Counters.h"

#include "game/u_MainGame.h"
#include "game/u_Play.h"

namespace game {

namespace {

TMachineState& S() { return MachineState; }

// Drum roll offset of a running step: 0 at its start, toward -36 at its end.
float RollOffset(std::int64_t stepEnd) {
  const auto r = static_cast<float>(stepEnd - Now());
  return r * 100.0f / 105.0f * 36.0f / 100.0f - 36.0f;
}

}  // namespace

void StepLeverCreditDisplay() {
  auto& s = S();
  auto& next = s.MachineTimers[CreditNextStep];
  if (s.Credit == s.CreditTarget || next > Now()) return;
  next = Now() + (s.PayoutRequested != 0 ? 150 : 80);
  if (s.PayoutRequested != 0) {
    PlaySlot(sndCoinDrop);
    s.TrayCoinCount = static_cast<std::uint16_t>(s.TrayCoinCount + 1);
  }
  if (s.Credit > s.CreditTarget) {
    const std::int32_t d = s.Credit - s.CreditTarget;
    if (d > 10000) s.Credit -= 10000;
    else if (d >= 1000) s.Credit -= 1000;
    else if (d >= 100) s.Credit -= 100;
    else if (d >= 10) s.Credit -= 10;
    else s.Credit = s.CreditTarget;
  } else {
    const std::int32_t d = s.CreditTarget - s.Credit;
    if (d >= 10000) s.Credit += 10000;
    else if (d >= 1000) s.Credit += 1000;
    else if (d >= 100) s.Credit += 100;
    else if (d >= 10) s.Credit += 10;
    else s.Credit = s.CreditTarget;
  }
}

TDrumRoll StepCreditDrums() {
  auto& s = S();
  TDrumRoll out;
  int d = (s.Credit % 100) / 10, o = (s.Credit / 100) % 10, t = (s.Credit / 100) / 10;
  int dt = (s.CreditTarget % 100) / 10, ot = (s.CreditTarget / 100) % 10, tt = (s.CreditTarget / 100) / 10;
  const bool down = s.Credit > s.CreditTarget;
  const int edge = down ? 0 : 9;
  if (d != edge && d != dt) {
    ot = o;
    tt = t;
  }
  if (o != edge && o != ot) tt = t;
  auto& next = s.MachineTimers[CreditNextStep];
  auto& end = s.MachineTimers[CreditStepEnd];
  if (s.Credit != s.CreditTarget && next <= Now()) {
    next = Now() + 270;
    end = Now() + 105;
    PlaySlot(sndCounterTick);
    if (s.PayoutRequested != 0 && s.CreditTarget == 0) PlaySlot(sndCoinDrop);
    s.CreditStepPending = 1;
  }
  const std::array<int, 3> digit{d, o, t};
  const std::array<int, 3> target{dt, ot, tt};
  if (end > Now()) {
    const float offset = RollOffset(end) * (down ? 1.0f : -1.0f);
    for (std::size_t k = 0; k < 3; ++k) {
      if (digit[k] != target[k]) out.Degrees[k] = offset;
    }
  } else if (s.CreditStepPending != 0) {
    auto step = [&](int& v, int goal) {
      if (v == goal) return;
      v = down ? (v == 0 ? 9 : v - 1) : (v == 9 ? 0 : v + 1);
    };
    step(d, dt);
    step(o, ot);
    step(t, tt);
    s.Credit = t * 1000 + o * 100 + d * 10;
    s.CreditStepPending = 0;
  }
  out.Digit = {d, o, t};
  return out;
}

TSpecialDrumRoll StepSpecialGamesDrums() {
  auto& s = S();
  TSpecialDrumRoll out;
  int u = s.SpecialGamesCurrent % 10, t = s.SpecialGamesCurrent / 10;
  const int ut = s.SpecialGamesTarget % 10;
  int tt = s.SpecialGamesTarget / 10;
  const bool down = s.SpecialGamesCurrent > s.SpecialGamesTarget;
  const int edge = down ? 0 : 9;
  if (u != edge && u != ut) tt = t;
  auto& next = s.MachineTimers[SpecialNextStep];
  auto& end = s.MachineTimers[SpecialStepEnd];
  if (s.SpecialGamesCurrent != s.SpecialGamesTarget && next <= Now()) {
    next = Now() + 270;
    end = Now() + 105;
    s.SpecialStepPending = 1;
    if (s.Credit == s.CreditTarget) PlaySlot(sndCounterTick);
  }
  if (end > Now()) {
    const float offset = RollOffset(end) * (down ? 1.0f : -1.0f);
    if (u != ut) out.Degrees[0] = offset;
    if (t != tt) out.Degrees[1] = offset;
  } else if (s.SpecialStepPending != 0) {
    if (down) {
      if (u != ut) u = u == 0 ? 9 : u - 1;
      if (t != tt) t = t == 0 ? 10 : t - 1;
    } else {
      if (u != ut) u = u == 9 ? 0 : u + 1;
      if (t != tt) t = t == 10 ? 0 : t + 1;
    }
    s.SpecialGamesCurrent = static_cast<std::uint16_t>(t * 10 + u);
    s.SpecialStepPending = 0;
  }
  out.Units = u;
  out.Tens = t;
  return out;
}

void StepSpecialGamesWheel() {
  auto& s = S();
  auto& next = s.MachineTimers[SpecialNextStep];
  if (s.SpecialGamesCurrent == s.SpecialGamesTarget || next > Now()) return;
  next = Now() + 190;
  PlaySlot(sndCounterTick);
  s.SpecialGamesCurrent = static_cast<std::uint16_t>(s.SpecialGamesCurrent +
                                                     (s.SpecialGamesCurrent < s.SpecialGamesTarget ? 1 : -1));
  MainGame.UpdateSpecialGameLamps(false);
}

namespace {
// The direction of a running LED count, kept until it has arrived: counting
// up moves the highest differing digit first without carries, so the shown
// value may pass the target on the way (0.50, 1.50, ..., 1.90, 1.00, 1.20).
int ledDirection = 0;  // 1 up, -1 down, 0 settled
}  // namespace

void StepDiscLedDisplays() {
  auto& s = S();
  if (s.Credit == s.CreditTarget) ledDirection = 0;
  if (ledDirection == 0 && s.Credit != s.CreditTarget) ledDirection = s.Credit > s.CreditTarget ? -1 : 1;
  int c = s.Credit % 10, d = (s.Credit % 100) / 10, o = (s.Credit / 100) % 10, t = (s.Credit / 100) / 10;
  const int ct = s.CreditTarget % 10, dt = (s.CreditTarget % 100) / 10;
  int ot = (s.CreditTarget / 100) % 10, tt = (s.CreditTarget / 100) / 10;
  const std::int64_t interval = s.PayoutRequested != 0 ? 240 : 80;
  const bool down = ledDirection < 0;
  if (down) {
    if (s.PayoutRequested != 0) {
      c = 0;
      if (d != 0 && d != dt) {
        ot = o;
        tt = t;
      }
      if (o != 0 && o != ot) tt = t;
    } else {
      c = ct;
      d = dt;
      o = ot;
      t = tt;
    }
  }
  auto& next = s.MachineTimers[CreditNextStep];
  if (s.Credit != s.CreditTarget) {
    if (next <= Now()) {
      next = Now() + interval;
      if (s.PayoutRequested != 0 && s.CreditTarget == 0) PlaySlot(sndCoinDrop);
      const int delta = down ? -1 : 1;
      auto wrap = [](int v) { return (v + 10) % 10; };
      if (t == tt && o == ot && d != dt) d = wrap(d + delta);
      if (t == tt && o != ot) o = wrap(o + delta);
      if (t != tt) t = wrap(t + delta);
    }
    s.Credit = t * 1000 + o * 100 + d * 10 + c;
    if (s.Credit == s.CreditTarget) {
      PlaySlot(sndCounterTick);
      ledDirection = 0;
    }
  }
  auto& snext = s.MachineTimers[SpecialNextStep];
  if (snext <= Now()) {
    if (s.SpecialGamesCurrent < s.SpecialGamesTarget) {
      s.SpecialGamesCurrent = static_cast<std::uint16_t>(s.SpecialGamesCurrent + 1);
      if (s.SpecialGamesCurrent == s.SpecialGamesTarget) PlaySlot(sndCounterTick);
    } else if (s.SpecialGamesCurrent > s.SpecialGamesTarget) {
      s.SpecialGamesCurrent = static_cast<std::uint16_t>(s.SpecialGamesCurrent - 1);
    }
    if (s.SpecialGamesCurrent != s.SpecialGamesTarget) {
      snext = Now() + 50;
      PlaySlot(sndCounterTick);
    }
  }
}

void StepMachineCounters() {
  const auto& s = S();
  if (s.IsLeverMachine != 0) {
    if (s.MoneyMode != 0) StepLeverCreditDisplay();
    return;
  }
  if (s.HasLedDisplays != 0) {
    StepDiscLedDisplays();
    return;
  }
  StepCreditDrums();
  if (s.HasSpecialGamesWheel != 0) {
    StepSpecialGamesWheel();
  } else {
    StepSpecialGamesDrums();
  }
}

}  // namespace game
