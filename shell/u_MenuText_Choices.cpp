// What a click on a value line does: the settings it writes, those applied at
// once or when their page is left, the game preparations and the way out.
#include <algorithm>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "game/u_LeaveGame.h"
#include "game/u_MainGame.h"
#include "platform/program_end.h"
#include "screen/u_FontSet.h"
#include "screen/u_MenuLines.h"
#include "shell/u_Leave.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuHooks.h"
#include "shell/u_MenuText.h"
#include "shell/u_MenuTextParts.h"
#include "state/u_Variables.h"

namespace shell {
namespace {

using game::MachineState;
using game::MainGame;

std::uint8_t OptionValue(std::uint8_t line) {
  const std::uint8_t index = screen::MenuLines[line].OptionIndex;
  return index > 0 ? static_cast<std::uint8_t>(index - 1) : 0;
}

void ResetCompetition() {
  CompetitionMode = 0;
  CompetitionIntro = 0;
  CompetitionGameNo = 0;
  CompetitionFinalMoney = 0;
}

// Main menu, START and CHOOSE SLOTMACHINE.
void PrepareGameA() {
  ResetCompetition();
  TracePageCall("LoadSaveMachineState");
  MainGame.LoadSaveMachineState(true);
  TracePageCall("StartNewGame");
  MainGame.StartNewGame();
  TracePageCall("LoadCheatList");
  MainGame.LoadCheatList();
  TracePageCall("ClearCompletedSeriesGroups");
  MainGame.ClearCompletedSeriesGroups();
  TracePageCall("UpdateSpecialGameLamps");
  MainGame.UpdateSpecialGameLamps(true);
}

// Machine chooser: START GAME, the calculation, the simulation and, with
// competition set, the competition.
void PrepareGameB(bool competition) {
  MainGame.StartNewGame();
  ResetCompetition();
  CompetitionPoints = 0;
  CompetitionNewHiscore = 0;
  if (!competition) return;
  MachineState.SeriesLampLit.fill(0);
  MachineState.SpecialLampLit.fill(0);
  MachineState.SpecialGamesCurrent = 0;
  MachineState.SpecialGamesTarget = 0;
  CompetitionMode = 1;
  CompetitionRunning = 1;
  CompetitionIntro = 1;
  MachineState.Credit = 25 * MachineState.CostPerGame;
  MachineState.CreditTarget = MachineState.Credit;
  std::string text;
  MainGame.LoadSaveHiscore(true, text);
}

// Left walks up through the supported levels and then to off, right down
// through them and then to off. Both buttons at once count as left.
void StepAntiAlias(bool left) {
  const auto& row = pages::AntiAliasRow();
  int level = AntiAliasCaps.ChosenLevel;
  if (left) {
    level = level + 1 > 16 ? 0 : level + 1;
    if (level == 1) level = 2;
    while (!row[static_cast<std::size_t>(level)] && level < 16) ++level;
    if (!row[static_cast<std::size_t>(level)]) level = 0;
  } else {
    level = level > 1 ? level - 1 : 16;
    if (level == 1) {
      level = 0;
    } else {
      while (!row[static_cast<std::size_t>(level)] && level > 2) --level;
      if (!row[static_cast<std::size_t>(level)]) level = 0;
    }
  }
  AntiAliasCaps.ChosenLevel = static_cast<std::uint8_t>(level);
}

void StopBackgroundMusic() {
  if (engine::MusicEngine) engine::MusicEngine->StopMusic(1);
}

// Leaving the sound page: the music follows the chosen mode. Without any
// track the music stays off.
void ApplyMusicChoice() {
  if (MusicTrackCount == 0) return;
  const int m = MusicMode;
  const int t = MusicTrack;
  if (m == 0 && t != 0) {
    StopBackgroundMusic();
    MusicTrack = 0;
  } else if (m == 1 && t == 0) {
    MusicTrack = 1;
  } else if (m >= 2 && m != t + 1) {
    if (t > 0) StopBackgroundMusic();
    Menu.PlayMusicTrack(static_cast<std::uint8_t>(m));
  }
}

void ApplyGraphicsChoice(std::uint8_t line) {
  switch (line) {
    case 1:
    case 2:
      Menu.ApplyVideoMode(ResolutionIndex < ResolutionList.size() ? ResolutionList[ResolutionIndex] : std::string(),
                          false);
      if (TextureQuality != PreviousTextureQuality) {
        TracePageCall("LoadMachineAssets");
        MainGame.LoadMachineAssets(true, false);
      }
      break;
    case 3: ResolutionIndex = OptionValue(line); break;
    case 4:
      Brightness = static_cast<std::int8_t>(static_cast<int>(OptionValue(line)) - 10);
      if (engine::Engine != nullptr) engine::Engine->SetBrightness(Brightness * 18);
      break;
    case 6: {
      // A set that does not load leaves the one on screen named on the page
      // and in the settings.
      const std::uint8_t previous = FontIndex;
      FontIndex = OptionValue(line);
      std::string problem;
      if (!screen::LoadFontSet(FontIndex, &problem)) {
        platform::NoteOnStderr("font set " + std::to_string(FontIndex + 1) + " not loaded, the set on screen kept: " +
                               problem);
        FontIndex = previous;
        screen::MenuLines[line].OptionIndex = static_cast<std::uint8_t>(previous + 1);
      }
      break;
    }
    case 7: ObjectDetail = OptionValue(line); break;
    case 8: TextureQuality = OptionValue(line); break;
    case 10: StepAntiAlias(MouseState.LeftClick != 0 || MouseState.RightClick == 0); break;
    default: break;
  }
}

void ApplySoundChoice(std::uint8_t line) {
  switch (line) {
    case 1:
    case 2: ApplyMusicChoice(); break;
    case 3: SoundEffectsOn = screen::MenuLines[line].OptionIndex == 1 ? 1 : 0; break;
    case 4:
      MusicMode = MusicMode == 0 ? 2 : 0;
      SavedMusicMode = 0;  // the player's own choice from now on
      break;
    case 5:
      MusicVolume = OptionValue(line);
      if (engine::MusicEngine) engine::MusicEngine->SetMusicVolume(2 * MusicVolume + 2, 1);
      break;
    default: break;
  }
}

}  // namespace

void TMenuText::ApplyLineChoice(std::uint8_t Line) {
  switch (CurrentPage) {
    case mpMainMenu:
      if (Line == 1 || Line == 2) PrepareGameA();
      break;
    case mpSetup:
      AntiAliasCaps.ChosenLevel = AntiAliasCaps.ActiveLevel;
      PreviousTextureQuality = TextureQuality;
      break;
    case mpInfoMenu:
      InfoSubPage = 0;
      InfoKind = screen::MenuLines[Line].TargetPage;
      break;
    case mpGraphics: ApplyGraphicsChoice(Line); break;
    case mpSound: ApplySoundChoice(Line); break;
    case mpSystem:
      if (Line == 3) Language = OptionValue(Line);
      if (Line == 4) ShowHints = ShowHints != 0 ? 0 : 1;
      break;
    case mpProgramInfo:
    case mpManual:
    case mpCredits:
      if (Line == 3 && InfoSubPage > 0) --InfoSubPage;
      if (Line == 4) ++InfoSubPage;
      break;
    case mpMachineChooser:
      if (Line == 2 || Line == 17 || Line == 18 || Line == 19) PrepareGameB(Line == 19);
      if (Line == 3) MachineIndex = OptionValue(Line);
      break;
    case mpLikelihoodSetup:
      if (Line == 7) game::LeaveGame(game::TWayOut::BackLine);
      break;
    case mpSimulation:
      if (Line == 1) game::LeaveGame(game::TWayOut::BackLine);
      break;
    case mpLanguageChoice:
      if (Line >= 1 && Line <= pages::OfferedLanguages()) Language = static_cast<std::uint8_t>(Line - 1);
      break;
    case mpExitConfirm:
      if (Line == 2) StartExitSlidesOrQuit(false);
      break;
    default: break;
  }
}

}  // namespace shell
