#include "shell/u_MenuHooks.h"

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "state/u_Variables.h"

namespace shell {

void PlayMenuSound(std::uint8_t number) {
  if (SoundEffectsOn == 0 || number == 0) return;
  const std::int32_t slot = number + 1;
  // The observer is told even without a music engine: sound 3 reports slot 4.
  if (OnMenuSound) OnMenuSound(slot);
  if (engine::MusicEngine != nullptr) engine::MusicEngine->PlaySound(engine::kSoundPlayFlags, slot);
}

screen::TEffects& MenuEffects() {
  if (screen::Effects) return *screen::Effects;
  static screen::TEffects onTheEngine;
  return onTheEngine;
}

float MenuElapsedTime() { return engine::Engine != nullptr ? engine::Engine->ElapsedTime : 0.0f; }

}  // namespace shell
