#include "shell/u_Leave.h"

#include "engine/u_music.h"
#include "game/u_LeaveGame.h"
#include "game/u_MainGame.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"

namespace shell {

namespace {

void ClearClicks() { MouseState.LeftClick = MouseState.RightClick = MouseState.MiddleClick = 0; }

bool GameIsRunning() { return GameMode == gmPlay || GameMode == gmLikelihood || GameMode == gmSimulation; }

void LeaveRunningGame() {
  if (GameIsRunning()) game::SettleRunningGame();
  if (GameMode == gmPlay || GameMode == gmLikelihood) game::MainGame.LoadSaveMachineState(CompetitionMode != 0);
  GameMode = gmMenu;
  PreviousPage = CurrentPage;
  ClickedLineFont = 0;
  CurrentPage = mpMachineChooser;
  HoveredLine = 0;
}

}  // namespace

void StartExitSlidesOrQuit(bool RebuildPage) {
  if (ExitSlideCount == 0) {
    QuitRequested = 1;
  } else {
    SlideDueTick = FrameTick;
    GameMode = gmExitSlides;
    if (RebuildPage) MenuText.BuildPage(true);
    ClearClicks();
  }
  if (engine::MusicEngine) engine::MusicEngine->StopMusic(1);
  MusicTrack = 0;
}

void CloseFromWindow() {
  if (GameMode >= gmPlay) LeaveRunningGame();
  StartExitSlidesOrQuit(true);
  ClosedFromWindow = 1;
  if (SoundEffectsOn != 0 && engine::MusicEngine) {
    for (int i = 0; i <= LastMachineSound + 8; ++i) engine::MusicEngine->StopSound(i);
  }
}

}  // namespace shell
