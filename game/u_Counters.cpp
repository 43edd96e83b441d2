#include "game/u_Counters.h"

#include <algorithm>

#include "game/u_MainGame.h"
#include "game/u_Play.h"

namespace game {

namespace {

TMachineState& S() { return MachineState; }

// Drum roll offset of a running step: 0 at its start, toward -36 at its end.
float RollOffset(std::int64_t stepEnd) {
  // The 105 is the roll time in ms that the drum steps add to Now(), and 36 degrees is a tenth of
  // a turn. With 35 ms left this gives 12 - 36 = -24. Change the time in one place and the roll no
  // longer starts at 0.
  const auto r = static_cast<float>(stepEnd - Now());
  return r * 100.0f / 105.0f * 36.0f / 100.0f - 36.0f;
}

// The value lies beyond what its display can show.
bool Beyond(std::int64_t v, std::int64_t top) { return v < 0 || v > top; }

}  // namespace

// The clamp is done in 64 bits before narrowing, so a huge value cannot wrap into a valid digit; a
// negative remainder becomes 0.
int StripDigit(std::int64_t digit, int top) { return static_cast<int>(std::clamp<std::int64_t>(digit, 0, top)); }

std::array<int, 5> StepLeverCreditDisplay() {
  auto& s = S();
  auto& next = s.MachineTimers[CreditNextStep];
  if (s.Credit != s.CreditTarget && next <= Now()) {
    next = Now() + (s.PayoutRequested != 0 ? 150 : 80);
    if (s.PayoutRequested != 0) {
      PlaySlot(sndCoinDrop);
      if (s.TrayCoinCount < kTrayCoinMax) s.TrayCoinCount = static_cast<std::uint16_t>(s.TrayCoinCount + 1);
    }
    // Each step takes the largest power of ten that fits the difference, and a rest below 10 cents
    // goes in one step, so the target is never passed. From 0 to 1230 the credit shows 1000, 1100,
    // 1200, 1210, 1220, 1230.
    if (s.Credit > s.CreditTarget) {
      const std::int64_t d = std::int64_t{s.Credit} - s.CreditTarget;
      if (d > 10000) s.Credit -= 10000;
      else if (d >= 1000) s.Credit -= 1000;
      else if (d >= 100) s.Credit -= 100;
      else if (d >= 10) s.Credit -= 10;
      else s.Credit = s.CreditTarget;
    } else {
      const std::int64_t d = std::int64_t{s.CreditTarget} - s.Credit;
      if (d >= 10000) s.Credit += 10000;
      else if (d >= 1000) s.Credit += 1000;
      else if (d >= 100) s.Credit += 100;
      else if (d >= 10) s.Credit += 10;
      else s.Credit = s.CreditTarget;
    }
  }
  const std::int64_t c = s.Credit;
  // The top digit has no remainder taken, so it sticks at 9 when the credit outgrows five digits:
  // 123456 gives 6, 5, 4, 3 and 9.
  return {StripDigit(c % 10), StripDigit(c % 100 / 10), StripDigit(c / 100 % 10), StripDigit(c / 1000 % 10),
          StripDigit(c / 10000)};
}

TDrumRoll StepCreditDrums() {
  auto& s = S();
  TDrumRoll out;
  int d = (s.Credit % 100) / 10, o = (s.Credit / 100) % 10, t = (s.Credit / 100) / 10;
  int dt = (s.CreditTarget % 100) / 10, ot = (s.CreditTarget / 100) % 10, tt = (s.CreditTarget / 100) / 10;
  // The drums cannot show a cents digit nor a value beyond 99.90: such a
  // target is taken over once no drum has anything left to turn.
  if (s.Credit != s.CreditTarget &&
      (Beyond(s.Credit, kDrumCreditMax) || Beyond(s.CreditTarget, kDrumCreditMax) || (d == dt && o == ot && t == tt))) {
    s.Credit = s.CreditTarget;
  }
  if (s.Credit == s.CreditTarget) {
    s.CreditStepPending = 0;
    // The target's digits are used because d, o and t were read before a possible takeover and may
    // be stale.
    out.Digit = {StripDigit(dt), StripDigit(ot), StripDigit(tt)};
    return out;
  }
  const bool down = s.Credit > s.CreditTarget;
  // The edge is the digit from which a drum carries into the next one. Until a lower drum stands
  // on its edge or its target, the higher drums are held by setting their targets to their present
  // digits. From 1.80 to 2.10 the first step turns only the 10 cent drum (1.90), the second turns
  // it and the dollar drum together (2.00), the third gives 2.10.
  const int edge = down ? 0 : 9;
  if (d != edge && d != dt) {
    ot = o;
    tt = t;
  }
  if (o != edge && o != ot) tt = t;
  auto& next = s.MachineTimers[CreditNextStep];
  auto& end = s.MachineTimers[CreditStepEnd];
  if (s.Credit != s.CreditTarget && next <= Now()) {
    // Steps start 270 ms apart and roll for 105 ms, so the drums rest for 165 ms between them. The
    // pending flag marks a roll whose digits have not yet been written to Credit.
    next = Now() + 270;
    end = Now() + 105;
    PlaySlot(sndCounterTick);
    if (s.PayoutRequested != 0 && s.CreditTarget == 0) PlaySlot(sndCoinDrop);
    s.CreditStepPending = 1;
  }
  const std::array<int, 3> digit{d, o, t};
  const std::array<int, 3> target{dt, ot, tt};
  if (end > Now()) {
    // The old digits stay in place during the roll and only the angle changes: from 0 toward 36
    // counting up, toward -36 counting down.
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
    // Rebuilding from three drums drops the cents. If the target has cents, the takeover above
    // adds them on a later call, when all drums agree.
    s.Credit = t * 1000 + o * 100 + d * 10;
    s.CreditStepPending = 0;
  }
  out.Digit = {StripDigit(d), StripDigit(o), StripDigit(t)};
  return out;
}

TSpecialDrumRoll StepSpecialGamesDrums() {
  auto& s = S();
  TSpecialDrumRoll out;
  // Beyond 109 the tens drum (0..10) could never reach its target.
  if (Beyond(s.SpecialGamesCurrent, kSpecialDrumsMax) || Beyond(s.SpecialGamesTarget, kSpecialDrumsMax)) {
    s.SpecialGamesCurrent = s.SpecialGamesTarget;
  }
  if (s.SpecialGamesCurrent == s.SpecialGamesTarget) {
    s.SpecialStepPending = 0;
    out.Units = StripDigit(s.SpecialGamesCurrent % 10);
    out.Tens = StripDigit(s.SpecialGamesCurrent / 10, 10);
    return out;
  }
  int u = s.SpecialGamesCurrent % 10, t = s.SpecialGamesCurrent / 10;
  const int ut = s.SpecialGamesTarget % 10;
  int tt = s.SpecialGamesTarget / 10;
  const bool down = s.SpecialGamesCurrent > s.SpecialGamesTarget;
  const int edge = down ? 0 : 9;
  // The same carry rule with two drums: from 99 to 100 the units stand on their edge, so both turn
  // in one step, 9 to 0 and 9 to 10.
  if (u != edge && u != ut) tt = t;
  auto& next = s.MachineTimers[SpecialNextStep];
  auto& end = s.MachineTimers[SpecialStepEnd];
  if (s.SpecialGamesCurrent != s.SpecialGamesTarget && next <= Now()) {
    next = Now() + 270;
    end = Now() + 105;
    s.SpecialStepPending = 1;
    // The tick is left out while the credit is still counting.
    if (s.Credit == s.CreditTarget) PlaySlot(sndCounterTick);
  }
  if (end > Now()) {
    const float offset = RollOffset(end) * (down ? 1.0f : -1.0f);
    if (u != ut) out.Degrees[0] = offset;
    if (t != tt) out.Degrees[1] = offset;
  } else if (s.SpecialStepPending != 0) {
    if (down) {
      if (u != ut) u = u == 0 ? 9 : u - 1;
      // The tens drum has eleven places, so it wraps between 0 and 10 and not between 0 and 9.
      if (t != tt) t = t == 0 ? 10 : t - 1;
    } else {
      if (u != ut) u = u == 9 ? 0 : u + 1;
      if (t != tt) t = t == 10 ? 0 : t + 1;
    }
    s.SpecialGamesCurrent = static_cast<std::uint16_t>(t * 10 + u);
    s.SpecialStepPending = 0;
  }
  out.Units = StripDigit(u);
  out.Tens = StripDigit(t, 10);
  return out;
}

void StepSpecialGamesWheel() {
  auto& s = S();
  auto& next = s.MachineTimers[SpecialNextStep];
  // The wheel has no takeover for distant values: it walks one position per 190 ms, and the lamps
  // are updated after each step.
  if (s.SpecialGamesCurrent == s.SpecialGamesTarget || next > Now()) return;
  next = Now() + 190;
  PlaySlot(sndCounterTick);
  s.SpecialGamesCurrent = static_cast<std::uint16_t>(s.SpecialGamesCurrent +
                                                     (s.SpecialGamesCurrent < s.SpecialGamesTarget ? 1 : -1));
  MainGame.UpdateSpecialGameLamps(false);
}

TDiscLedDigits StepDiscLedDisplays() {
  auto& s = S();
  if (Beyond(s.Credit, kLedCreditMax) || Beyond(s.CreditTarget, kLedCreditMax)) s.Credit = s.CreditTarget;
  if (Beyond(s.SpecialGamesCurrent, kSpecialLedMax) || Beyond(s.SpecialGamesTarget, kSpecialLedMax)) {
    s.SpecialGamesCurrent = s.SpecialGamesTarget;
  }
  // The direction is kept until the count has arrived: counting up moves the
  // highest differing digit first without carries, so the shown value may
  // pass the target on the way (0.50, 1.50, ..., 1.90, 1.00, 1.20).
  auto& direction = s.LedCountDirection;
  if (s.Credit == s.CreditTarget) direction = 0;
  if (direction == 0 && s.Credit != s.CreditTarget) direction = s.Credit > s.CreditTarget ? -1 : 1;
  int c = s.Credit % 10, d = (s.Credit % 100) / 10, o = (s.Credit / 100) % 10, t = (s.Credit / 100) / 10;
  const int ct = s.CreditTarget % 10, dt = (s.CreditTarget % 100) / 10;
  int ot = (s.CreditTarget / 100) % 10, tt = (s.CreditTarget / 100) / 10;
  const int ot0 = ot, tt0 = tt;
  const std::int64_t interval = s.PayoutRequested != 0 ? 240 : 80;
  const bool down = direction < 0;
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
    // No step moves the cents digit counting up, nor sets it counting down
    // while paying out: once the other digits stand, the count is done.
    if (t == tt0 && o == ot0 && d == dt) s.Credit = s.CreditTarget;
    if (s.Credit == s.CreditTarget) {
      PlaySlot(sndCounterTick);
      direction = 0;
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
  TDiscLedDigits out;
  out.Credit = {StripDigit(c), StripDigit(d), StripDigit(o), StripDigit(t)};
  const int g = s.SpecialGamesCurrent;
  out.Special = {StripDigit(g % 10), StripDigit(g / 10 % 10), StripDigit(g / 100)};
  return out;
}

void StepMachineCounters() {
  const auto& s = S();
  if (s.IsLeverMachine != 0) {
    // The digits returned are dropped here and below; what counts is the change to MachineState. A
    // lever machine outside money mode has nothing to step.
    if (s.MoneyMode != 0) StepLeverCreditDisplay();
    return;
  }
  if (s.HasLedDisplays != 0) {
    StepDiscLedDisplays();
    return;
  }
  // Credit goes first because the special drums compare Credit with CreditTarget to decide on
  // their tick.
  StepCreditDrums();
  if (s.HasSpecialGamesWheel != 0) {
    StepSpecialGamesWheel();
  } else {
    StepSpecialGamesDrums();
  }
}

}  // namespace game
