#include "shell/u_MenuHooks.h"

#include <memory>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "shell/variables/u_Variables.h"

namespace shell {

void PlayMenuSound(std::uint8_t number) {
  if (SoundEffectsOn == 0 || number == 0) return;
  const std::int32_t slot = number + 1;
  if (OnMenuSound) OnMenuSound(slot);
  if (engine::MusicEngine != nullptr) engine::MusicEngine->PlaySound(engine::kSoundPlayFlags, slot);
}

namespace {
std::unique_ptr<screen::TEffects>& EffectsSlot() {
  static std::unique_ptr<screen::TEffects> effects;
  return effects;
}
}  // namespace

screen::TEffects& MenuEffects() {
  auto& e = EffectsSlot();
  if (!e) e = std::make_unique<screen::TEffects>();
  return *e;
}

void SetMenuEffectsBackend(screen::IEffectsBackend* backend) {
  EffectsSlot() = backend != nullptr ? std::make_unique<screen::TEffects>(*backend) : nullptr;
}

float MenuElapsedTime() { return engine::Engine != nullptr ? engine::Engine->ElapsedTime : 0.0f; }

}  // namespace shell
