#include "shell/u_Leave.h"

#include "engine/u_music.h"
#include "game/u_LeaveGame.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"

namespace shell {

void StartExitSlidesOrQuit(bool RebuildPage) {
  if (ExitSlideCount == 0) {
    QuitRequested = 1;
  } else {
    SlideDueTick = FrameTick;
    GameMode = gmExitSlides;
    if (RebuildPage) MenuText.BuildPage(true);
    MouseState.ClearClicks();
  }
  if (engine::MusicEngine) engine::MusicEngine->StopMusic(1);
  MusicTrack = 0;
  // The slides change no setting: written now, a kill during them loses none.
  if (GameMode == gmExitSlides) Menu.WriteSettings();
}

void CloseFromWindow() {
  if (GameMode >= gmPlay) game::LeaveGame(game::TWayOut::Close);
  StartExitSlidesOrQuit(true);
  ClosedFromWindow = 1;
  if (SoundEffectsOn != 0 && engine::MusicEngine) {
    for (int i = 0; i <= LastMachineSound + 8; ++i) engine::MusicEngine->StopSound(i);
  }
}

}  // namespace shell
