#include "shell/u_Leave.h"

#include "engine/u_music.h"
#include "game/u_MainGame.h"
#include "shell/u_MenuText.h"
#include "shell/variables/u_Variables.h"

namespace shell {

void StartLeavingProgram() {
  if (ExitSlideCount == 0) {
    QuitRequested = 1;
  } else {
    SlideDueTick = FrameTick;
    GameMode = gmExitSlides;
  }
  if (engine::MusicEngine) engine::MusicEngine->StopMusic(1);
  MusicTrack = 0;
}

void LeaveFromWindow() {
  if (GameMode >= gmPlay) {
    if (GameMode == gmPlay || GameMode == gmLikelihood) game::MainGame.LoadSaveMachineState(game::CompetitionMode != 0);
    GameMode = gmMenu;
    PreviousPage = CurrentPage;
    ClickedLineFont = 0;
    CurrentPage = mpMachineChooser;
    HoveredLine = 0;
  }
  StartLeavingProgram();
  if (GameMode == gmExitSlides) MenuText.BuildPage(true);
  ClosedFromWindow = 1;
  if (engine::MusicEngine && SoundEffectsOn != 0)
    for (int i = 0; i <= LastMachineSound + 8; ++i) engine::MusicEngine->StopSound(i);
}

}  // namespace shell
