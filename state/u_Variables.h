// The state that the menus, the game and the main program share: plain
// program-wide variables, all zero (empty, false) when the process starts.
// The start-up sequence and the load steps give them their first values.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "engine/u_Encrypt.h"
#include "engine/u_texture.h"
#include "state/u_MachineState.h"
#include "platform/files.h"

namespace shell {

// Frame procedure that the render callback runs.
enum TGameMode : std::uint8_t {
  gmStartup = 0,      // loading screen not set up
  gmLoading = 1,      // one load step per frame
  gmMenu = 10,        // menu pages
  gmPlay = 20,        // a machine is played
  gmLikelihood = 30,  // calculation of likelihood
  gmSimulation = 40,  // simulation of 1000 games
  gmExitSlides = 250, // exit slides
};

// Ids of the menu pages (the game screens are pages too).
enum TMenuPage : std::uint8_t {
  mpMainMenu = 1,
  mpSetup = 2,
  mpInfoMenu = 3,
  mpGraphics = 6,
  mpSound = 7,
  mpSystem = 8,
  mpProgramInfo = 10,
  mpManual = 11,
  mpCredits = 12,
  mpMachineChooser = 49,
  mpGameStart = 50,
  mpLikelihoodSetup = 51,
  mpLikelihoodRun = 52,
  mpSimulation = 55,
  mpLanguageChoice = 98,
  mpExitConfirm = 99,
};

struct TMouseState {
  std::int32_t X = 0;  // client pixels
  std::int32_t Y = 0;
  std::int8_t HotSpotX = 0;  // offsets of the drawn cursor
  std::int8_t HotSpotY = 0;
  std::uint8_t LeftClick = 0;  // click events, cleared by the frame that consumes them
  std::uint8_t MiddleClick = 0;
  std::uint8_t RightClick = 0;
  std::uint8_t LeftDown = 0;  // held flags
  std::uint8_t MiddleDown = 0;
  std::uint8_t RightDown = 0;
  std::uint32_t CursorColour = 0;  // ARGB of the menu cursor

  void ClearClicks() { LeftClick = MiddleClick = RightClick = 0; }
};

struct TDisplaySetup {
  std::uint16_t ReferenceWidth = 0;  // layout reference size, default 800 x 600
  std::uint16_t ReferenceHeight = 0;
  std::uint16_t StartupWidth = 0;
  std::uint16_t StartupHeight = 0;
  std::uint8_t StartupDepth = 0;  // bits
  std::uint8_t StartupFullscreen = 0;
};

struct TAntiAliasCaps {
  std::array<bool, 17> FullscreenLevels{};  // entry 1: some level; entry n: n samples
  std::array<bool, 17> WindowedLevels{};
  std::uint8_t ActiveLevel = 0;  // 0..16, applied to the device
  std::uint8_t ChosenLevel = 0;  // edited on the graphics page
};

// The class the main program makes one instance of; nothing uses it.
class TVariables {
 public:
  TVariables() = default;
};
extern TVariables Variables;

// Top-level state.
extern std::uint8_t GameMode;  // TGameMode
extern std::uint8_t LoadProgress;  // 0..101; settings are written only above 99
extern std::uint8_t QuitRequested;
extern std::uint8_t ClosedFromWindow;
// Ms at the start of each frame. Ticks are signed 64-bit, not 32-bit
// unsigned, so that differences and deadlines never wrap (also SlideDueTick).
extern std::int64_t FrameTick;
extern std::string ProductTitle;
using engine::FileKey;  // base key of the scrambled files

// Menu navigation.
extern std::uint8_t CurrentPage;  // TMenuPage
extern std::uint8_t PreviousPage;
extern std::uint8_t ClickedLineFont;
extern std::uint8_t HoveredLine;  // 0 = none
extern std::uint8_t InfoKind;     // 10..13
extern std::uint8_t InfoSubPage;
extern std::uint8_t ShowHints;
// PageEffect, MenuLines, MenuLineCount, HintPanel, LineStyles and the font-set
// variables are kept with the screen text.

// Input.
extern TMouseState MouseState;
extern std::array<std::uint8_t, 256> KeyHit;  // by scan code; 1 (Escape) and 57 (Space) are filled
extern std::uint8_t ShowFps;
using game::CoinKeyWasDown;
using game::MouseButtonWasDown;
using game::ReturnKeyWasDown;

// Display.
extern TDisplaySetup DisplaySetup;
extern std::uint16_t DesktopWidth;
extern std::uint16_t DesktopHeight;
extern std::uint16_t DesktopDepth;  // bits
extern platform::TStringList ResolutionList;
extern std::uint16_t ResolutionIndex;  // 0-based into ResolutionList
extern TAntiAliasCaps AntiAliasCaps;
extern float ScaleX;  // screen width / ReferenceWidth
extern float ScaleY;  // screen height / ReferenceHeight
extern float FontScaleX;  // FontPercent x ScaleX / 100
extern float FontScaleY;
extern std::uint16_t MaxTextureWidth;
extern std::uint16_t MaxTextureHeight;
extern std::uint8_t WidescreenFix;

// Settings (saved in the settings file).
extern std::uint8_t Language;  // 0 English, 1 German
extern std::uint8_t ObjectDetail;
extern std::uint8_t TextureQuality;
extern std::uint8_t PreviousTextureQuality;
extern std::uint8_t MusicMode;  // 0 off, 1 random, n >= 2 track n - 1
extern std::uint8_t MusicTrack;  // 1-based, 0 = none
// The player's music mode while the music is off for this session only (its
// track could not be played): the settings file keeps it. 0 when MusicMode
// is the player's.
extern std::uint8_t SavedMusicMode;
extern std::uint8_t MusicVolume;  // volume 2 x value + 2 percent
extern std::uint8_t SoundEffectsOn;
extern std::uint8_t FontIndex;
extern std::int8_t Brightness;  // -10..10
extern std::uint8_t MachineIndex;

// Lists and counts.
extern platform::TStringList MachineList;  // sorted names of Machines\*.txt
// Entries of MachineList whose definitions could not be read this session.
// They stay in the list, so that MachineIndex names the same file from one
// start to the next; the chooser passes over them.
extern std::set<std::string> LeftOutMachines;
// The entry of MachineList whose definition was read last: a selection one
// step away from it is a step of the chooser, in that direction.
extern std::string MachineReadLast;
extern std::uint8_t LanguageCount;
extern std::uint8_t MusicTrackCount;
extern std::uint8_t DetailLevelCount;
extern std::uint8_t TextureQualityCount;
extern std::uint8_t FontCount;
extern std::uint8_t SoundCount;
extern std::uint8_t LastMachineSound;
extern std::uint8_t SoundDeviceOk;  // a sound output device exists

// Exit slides.
extern std::uint8_t ExitSlideCount;
extern std::uint8_t SlideSeconds;
extern std::uint8_t LastSlideSeconds;
extern std::uint8_t HoldLastSlide;
extern std::int64_t SlideDueTick;  // FrameTick of the next slide, signed 64-bit like it

// Pictures: BackgroundName, BackgroundPicture and TransitionPicture are kept
// with the picture transitions; MachineTextures and MachineModels with the machine assets; MusicEngine with
// the sound engine.

// Cursor: the drawn mouse pointer (GRAPHICS\CURSOR.R7P, empty when missing).
inline engine::TKWTexture CursorPicture;

// Game: the machine state and the game globals are program-wide too.
using game::BestBalance;
using game::CameraOrbit;
using game::CompetitionFinalMoney;
using game::CompetitionGameNo;
using game::CompetitionIntro;
using game::CompetitionMode;
using game::CompetitionNewHiscore;
using game::CompetitionPoints;
using game::CompetitionRunning;
using game::GameCursorAltColour;
using game::GameCursorColour;
using game::HiscorePoints;
using game::LikelihoodState;
using game::MachineState;
using game::NewBestBalance;
using game::NudgeState;
using game::ProtocolsOn;
using game::ReelSpinAnim;
using game::SceneLight;
using game::SimulationGames;
using game::SimulationMoney;

}  // namespace shell
