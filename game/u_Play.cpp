#include "game/u_Play.h"

#include <cmath>
#include <numbers>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "platform/random.h"
#include "state/u_Variables.h"

namespace game {

std::function<void(float frame)> PoseLever;

std::int32_t BetOfLevel(int level, bool moneyMode) {
  // Levels count from 1 and the table from 0: level 3 in money mode reads index 2, which is 50
  // cents.
  if (level < 1 || level > 8) return 0;
  const auto& table = moneyMode ? kMoneyBets : kPointsBets;
  return table[static_cast<std::size_t>(level - 1)];
}

std::int64_t Now() { return shell::FrameTick; }
bool DeadlinePassed(std::int64_t deadline) { return shell::FrameTick > deadline; }

float Elapsed() { return engine::Engine != nullptr ? engine::Engine->ElapsedTime : 0.0f; }

namespace {
engine::TKWInputEngine* Poller() {
  if (engine::Engine == nullptr) return nullptr;
  return engine::Engine->Input.get();
}
// Simulation mode is silent even with sound effects switched on.
bool SoundsOn() {
  return shell::SoundEffectsOn != 0 && engine::MusicEngine != nullptr && shell::GameMode != shell::gmSimulation;
}
}  // namespace

void RepollInput() {
  if (auto* in = Poller()) in->Update();
}
bool KeyDown(int key) {
  auto* in = Poller();
  return in != nullptr && in->IsKeyDown(key);
}
bool MouseDown(int button) {
  auto* in = Poller();
  return in != nullptr && in->IsMouseButtonDown(button);
}
bool LeftOrRightDown() { return MouseDown(0) || MouseDown(1); }
bool ClickEvent() { return shell::MouseState.LeftClick != 0 || shell::MouseState.RightClick != 0; }

void PlaySlot(std::int32_t slot) {
  if (SoundsOn()) engine::MusicEngine->PlaySound(engine::kSoundPlayFlags, slot);
}
void PlayLooping(std::int32_t slot) {
  if (!SoundsOn()) return;
  engine::MusicEngine->SetSoundRepeats(engine::kSoundLoopForever, slot);
  engine::MusicEngine->PlaySound(engine::kSoundPlayFlags, slot);
}
void StopSlot(std::int32_t slot) {
  // Does not ask SoundsOn, so a loop that is already running can still be stopped after the
  // effects are switched off.
  if (engine::MusicEngine != nullptr) engine::MusicEngine->StopSound(slot);
}
bool SlotPlaying(std::int32_t slot) {
  return engine::MusicEngine != nullptr && engine::MusicEngine->IsSoundPlaying(slot);
}
void SetSlotFrequency(std::int32_t slot, std::int32_t hz) {
  if (SoundsOn() && hz >= 0) engine::MusicEngine->SetSoundFrequency(static_cast<std::uint32_t>(hz), slot);
}

void SetReelAngleFromStop(int reel) {
  auto& s = MachineState;
  const auto i = static_cast<std::size_t>(reel);
  // Stop 5 at 15 degrees per position gives 75 degrees, about 1.309 radians. An index outside the
  // arrays throws through at().
  s.ReelAngles.at(i) = static_cast<float>(s.StopPositions.at(i) * s.DegreesPerPosition.at(i) *
                                          std::numbers::pi_v<float> / 180.0f);
}

void PrepareStopWobble(TReelSpinAnim& r) {
  using platform::Random;
  r.SwingsLeft = static_cast<std::int8_t>(Random(r.SwingsMax - r.SwingsMin) + r.SwingsMin);
  r.Amplitude = static_cast<float>(Random(r.AmplitudeMax - r.AmplitudeMin) + r.AmplitudeMin);
  if (r.Amplitude == 0.0f) r.SwingsLeft = 0;
  r.Frequency = static_cast<float>(Random(r.FrequencyMax - r.FrequencyMin) + r.FrequencyMin);
  // The range is in percent: a draw of 150 becomes the divisor 1.5, which cuts an amplitude of 12
  // to 8 at the next counted crossing.
  r.Damping = static_cast<float>(Random(r.DampingMax - r.DampingMin) + r.DampingMin) / 100.0f;
  if (r.SignSetting == 0) r.WobbleSign = Random(50) >= 25 ? 1 : -1;
  // For a direction of 1 or -1 this equals the sine of the starting phase, so the first advance
  // compares against a matching previous value.
  r.Sine = r.WobbleDirection < 0 ? -1.0f : 1.0f;
  r.Phase = static_cast<float>(r.WobbleDirection) * 90.0f;
}

float AdvanceStopWobble(TReelSpinAnim& r, float elapsed) {
  // Dividing by the amplitude makes small swings faster. Frequency 20, amplitude 10 and 0.02
  // seconds move the phase by 4 degrees.
  if (r.Amplitude != 0.0f) r.Phase += r.Frequency / r.Amplitude * elapsed * 100.0f;
  if (r.Phase > 360.0f) r.Phase -= 360.0f;
  if (r.Phase < -360.0f) r.Phase += 360.0f;
  const float previous = r.Sine;
  r.Sine = std::sin(r.Phase * std::numbers::pi_v<float> / 180.0f);
  // Each pass through zero counts as one swing. Damping is applied there because the deflection is
  // near zero, so the smaller amplitude causes no visible jump.
  const bool crossed = (previous <= 0.0f && r.Sine > 0.0f) || (previous >= 0.0f && r.Sine < 0.0f);
  if (r.SwingsLeft > 0 && crossed) {
    if (r.Damping != 0.0f) r.Amplitude /= r.Damping;
    r.SwingsLeft = static_cast<std::int8_t>(r.SwingsLeft - 1);
    if (r.MinAmplitude >= r.Amplitude) r.SwingsLeft = 0;
  }
  // A spent count holds the reel at its stop angle. A negative count is neither reduced nor
  // stopped here, and is not damped.
  if (r.SwingsLeft == 0) r.Sine = 0.0f;
  float d = r.Sine * r.Amplitude * static_cast<float>(r.WobbleSign);
  if (!r.TwoSided) {
    // fabs discards the sign already applied above, so WobbleSign is multiplied in again; the
    // deflection then stays on one side of the stop.
    d = r.WobbleDirection < 0 ? -std::fabs(d) * r.WobbleSign : std::fabs(d) * r.WobbleSign;
  }
  return d;
}

}  // namespace game
