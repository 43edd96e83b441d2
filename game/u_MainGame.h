// The game's operations on the selected machine. TMainGame has no fields: all
// state lives in MachineState and the game globals beside it.
#pragma once

#include <cstdint>
#include <string>

#include "state/u_MachineState.h"

namespace game {

class TMainGame {
 public:
  // Machine files
  // Reads (Load) or writes the machine state file MACHINES\{machine}.CFG.
  void LoadSaveMachineState(bool Load);
  // Reads (Load) or writes the family's hiscore file and gives the hiscore
  // text for the menus ("$123.05 / 21.12.2026", "1234 / --.--.--").
  void LoadSaveHiscore(bool Load, std::string& Text);
  // Reads the machine's cheat list when there is one; otherwise cheats are off.
  void LoadCheatList();

  // Spin evaluation
  // Rates the current stops and returns the win (disc: 10-cent units; lever:
  // bet multiples or the drawn jackpot win).
  std::uint8_t EvaluateSpin(bool Apply);

  // Play
  // Coins, bets, the action button and the cash-out.
  void InsertCoinLeverMachine();
  void InsertCoinDiscMachine();
  void ChangeBet();
  bool ActionButtonPressed();
  void CheckPayoutLeverMachine();
  void CheckPayoutDiscMachine(bool EmptyNow);
  // One tick of the lever machine's and of the disc machine's play states.
  void UpdateLeverMachine();
  void UpdateDiscMachine();
  // End-of-game lamp rules and the light run's target of a disc machine.
  void ClearCompletedSeriesGroups();
  void UpdateSpecialGameLamps(bool UseTarget);
  void PickLightTarget(bool Final);
  // The risk ladder: one tick of a running offer, and whether a won step
  // would take the special games past their cap.
  void UpdateRisk();
  bool RiskStepExceedsCap();
  // The game screen's lines, the coin picture and the coins in the tray.
  void SetHelpLines();
  void UpdateStatisticsLines();
  void SetCoinTextureTile();
  void ScatterTrayCoins(bool All);
  // Steps that several lever states share: rating the stops and choosing
  // risk, nudges or pay; the nudging itself; the booking of the win.
  void RateLeverStops(bool AfterSpin);
  void UpdateNudging();
  void PayLeverWin();

  // Machine selection and game preparation (game/u_MainGame_Prepare.cpp).
  void InitDefaults();
  void LoadSelectedMachine();
  void ShowMachinePreview();
  void ApplyCameraSettings();
  void PlaceOrbitCamera();
  void StartNewGame();

  // Machine assets and sound set (game/u_MachineAssets.cpp).
  void Create();
  void Shutdown();
  void LoadMachineAssets(bool Textures, bool Meshes);
  void LoadMachineSounds();

  // Scene: draw order, reels and discs (game/u_MainGame_Scene.cpp and the
  // reel passes).
  void RenderMachine();
  void DrawLeverReels();
  void DrawDiscs();
  void DrawDiscMachineReels();

  // Scene: counter drums and LED displays (game/u_MainGame_Counters.cpp).
  void DrawCreditDrums();
  void DrawSpecialGamesDrums();
  void DrawSpecialGamesWheel();
  void DrawCreditDisplay();
  void DrawBetDisplay();
  void DrawJackpotDisplay();
  void DrawDiscDisplays();

  // Scene: machine parts (game/u_MainGame_Parts.cpp).
  void DrawLeverRoom();
  void DrawDiscWall();
  void DrawLeverCabinet();
  void DrawDiscCabinet();
  void DrawBackPanel();
  void DrawGlass();
  void DrawMoneyTray();
  void DrawJackpotSign();
  void DrawPlayCoin();
  void DrawTrayCoins();
  void DrawRiskInfoPanels();

  // Scene: machine buttons and lamps (game/u_MainGame_Buttons.cpp).
  void DrawLeverButtons();
  void DrawDiscButtons();
  void DrawNudgePanel();
  void DrawCoinAcceptorLamps();
  void DrawSpecialGameLamps();
  void DrawSeriesLamps();
  void DrawLightRunLamps();
  void DrawRiskLadder();

  // Game frames: free play, likelihood calculation, simulation
  // (game/u_MainGame_Frame.cpp, u_MainGame_Likelihood.cpp,
  // u_MainGame_Simulation.cpp).
  void RunGameFrame();
  void HandleGameInput();
  void RunCalculationFrame();
  void RunSimulationFrame();
  // The likelihood calculation: this frame's clicks step the reel under the
  // pointer; one random spin of the running calculation.
  void AdjustReelsByClick();
  void SampleLikelihood();
};

extern TMainGame MainGame;

}  // namespace game
