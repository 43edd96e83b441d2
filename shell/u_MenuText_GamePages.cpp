// The game screens as pages: free play and the competition, the likelihood
// calculation and the simulation.
#include <array>
#include <string>

#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/cp1252.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuHooks.h"
#include "shell/u_MenuText.h"
#include "shell/u_MenuTextParts.h"
#include "state/u_Variables.h"

namespace shell::pages {

namespace {

using platform::Cp1252;

// In these pages the string given to TracePageCall is the name of the MainGame call right after
// it, so the two lines have to be moved or renamed as a pair.
void PlaceCamera() {
  TracePageCall("ApplyCameraSettings");
  game::MainGame.ApplyCameraSettings();
}

void CompetitionRules() {
  PlaceCamera();
  SetText(1, " AT THE BEGINNING OF THIS GAME ", " ZU BEGINN DES SPIELS BEFINDET SICH");
  SetText(2, " YOU WILL HAVE A SPECIAL AMOUNT", " BEREITS EIN BESTIMMTER GELDBETRAG");
  SetText(3, " OF MONEY WHICH IS ALREADY IN", Cp1252(u8" IM SPIELAUTOMATEN. SIE KÖNNEN KEIN"));
  SetText(4, " THE SLOTMACHINE. YOU CANNOT THROW", " WEITERES GELD MEHR EINWERFEN!");
  SetText(5, " IN ANY MONEY! TRY TO WIN AS ", " VERSUCHEN SIE, SOVIEL GELD WIE");
  SetText(6, " MUCH MONEY AS POSSIBLE TO", Cp1252(u8" MÖGLICH ZU GEWINNEN, UM IHRE PUNKE"));
  SetText(7, " INCREASE YOUR SCORE. IF YOU PAY", Cp1252(u8" ZU ERHÖHEN. SOBALD SIE SICH DAS GELD"));
  SetText(8, " OUT THE MONEY THE GAME ENDS.", " AUSBEZAHLEN LASSEN, ENDET DAS SPIEL.");
  SetText(9, " >> PRESS SPACE TO START GAME <<", Cp1252(u8" >> DRÜCKEN SIE NUN DIE LEERTASTE <<"));
  Layout("1A20,2A20,3A20,4A20,5A20,6A20,7A20,8A20,9A20,", "1010,2030,3050,4070,5090,6110,7130,8150,9180,",
         "013-A0000,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,073-A0000,083-A0000,093-A0000,");
}

// The camera is not placed in this branch, unlike for the rules and for free play, so the view
// stays as it was.
void CompetitionRunningLines() {
  // Placeholders that the game frame fills with the game number, the points
  // and the hiscore message.
  const std::string blanks(31, ' ');
  for (int l = 1; l <= 3; ++l) Line(l).Text = blanks;
  Layout("1A20,2A20,3A20,", "1010,2030,3050,", "013-A0000,023-A0000,033-A0000,");
}

void DiscKeyHelp() {
  SetText(1, "F1-F5: THROW MONEY IN", "F1-F5: GELD EINWERFEN");
  SetText(2, "SPACE: PRESS START / STOP BUTTONS", Cp1252(u8"SPACE: START / STOP-TASTEN DRÜCKEN"));
  SetText(3, "F12: PAY OUT MONEY", "F12: GELD AUSBEZAHLEN");
  SetText(4, "CURSORKEYS: ROTATE CAMERA", "CURSORTASTEN: KAMERA ROTIEREN");
  SetText(5, "PAGE UP / DOWN: ZOOM CAMERA", "BILD HOCH / RUNTER: KAMERA ZOOMEN");
  SetText(6, "F9: RESET CAMERA", Cp1252(u8"F9: KAMERA ZURÜCKSETZEN"));
  SetText(7, "ESC: RETURN TO SLOTMACHINE CHOICE", Cp1252(u8"ESC: ZURÜCK ZUR AUTOMATENWAHL"));
  Layout("1-10,2-10,3-10,4-10,5-10,6-10,7-10,", "1360,2390,3420,4450,5480,6510,7540,",
         "013-A0000,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,073-A0000,");
}

// A machine that is not a lever machine only gets the key help. A lever machine gets its bet, its
// statistics lines and, depending on the credit, its help lines.
void FreePlay() {
  PlaceCamera();
  auto& m = game::MachineState;
  if (m.IsLeverMachine == 0) {
    DiscKeyHelp();
    return;
  }
  // A bet level outside 1 to 8 leaves the old bet in place. The bet has to be current before it is
  // compared with the credit below.
  if (m.BetLevel >= 1 && m.BetLevel <= 8) m.Bet = game::BetOfLevel(m.BetLevel, m.MoneyMode != 0);
  TracePageCall("UpdateStatisticsLines");
  game::MainGame.UpdateStatisticsLines();
  // The help lines are left out only in money mode with more credit than the bet. With a bet of 2,
  // a credit of 3 skips them, while a credit of exactly 2 still shows them.
  if (!(m.MoneyMode != 0 && m.Credit > m.Bet)) {
    TracePageCall("SetHelpLines");
    game::MainGame.SetHelpLines();
  }
}

// The intro flag is only read here. As long as it is set, each build of this page during a
// competition shows the rules; the running lines need it cleared and the page built again.
void GameStart() {
  GameMode = gmPlay;
  if (game::CompetitionMode != 0 && game::CompetitionIntro != 0) {
    CompetitionRules();
  } else if (game::CompetitionMode != 0) {
    CompetitionRunningLines();
  } else {
    FreePlay();
  }
}

void LikelihoodSetup() {
  // The old mode has to be tested before it is overwritten. LikelihoodRun leaves the mode alone,
  // so coming back from a run keeps the camera where the player left it.
  if (GameMode != gmLikelihood) PlaceCamera();
  GameMode = gmLikelihood;
  game::LikelihoodState.RunPassed = 0;
  SetText(1, "START CALCULATIONS", "BERECHNUNGEN STARTEN");
  SetText(2, "CLICK ONTO THE DISKS / CYLINDERS", "KLICKEN SIE MIT DER MAUSTASTE AUF DIE");
  SetText(3, "TO CHANGE THEIR POSITIONS.", "SCHEIBEN / WALZEN, UM DEREN STELLUNG");
  SetText(4, "", Cp1252(u8"ZU VERÄNDERN."));
  SetText(5, "MOMENTARY PROFIT:", "MOMENTANER GEWINN:");
  SetText(6, "XXXXXX-XX-XXX", "XXXXXX-XX-XXX");
  SetText(7, "BACK", Cp1252(u8"ZURÜCK"));
  Layout("1-10,2-20,3-20,4-20,5-20,6-20,7-10,", "1460,2300,3325,4350,5375,6400,7500,",
         "011-A0152,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,071-A0149,");
  TracePageCall("EvaluateSpin");
  // This comes last so that nothing it writes to the lines is overwritten by the texts above.
  game::MainGame.EvaluateSpin(false);
}

// Each build of this page starts from zero: the counters and sums are cleared along with the
// result lines, so no figures of an earlier run carry over.
void LikelihoodRun() {
  auto& s = game::LikelihoodState;
  s.RunPassed = 1;
  s.SpinsPerRun.fill(0);
  s.SampledWin = 0;
  s.SampledResult = 0;
  s.RunNumber = 0;
  const std::string pad(14, ' ');
  SetText(1, "STOP CALCULATIONS", "BERECHNUNGEN BEENDEN");
  SetText(2, "CALCULATIONS IN PROGRESS...", "BERECHNUNGEN IM GANGE...");
  for (int r = 1; r <= 10; ++r) {
    const std::string n = std::to_string(r);
    SetText(r + 2, "RESULT " + n + ":" + pad, "ERGEBNIS " + n + ":" + pad);
  }
  SetText(13, "RESULT ALL IN ONE:" + pad, "ERGEBNIS GESAMT:" + pad);
  SetText(14, "RESTART CALCULATIONS", "BERECHNUNGEN NEU STARTEN");
  Layout("1-10,2-11,3-21,4-21,5-21,6-21,7-21,8-21,9-21,10-21,11-21,12-21,13-11,14-10,",
         "1550,2080,3140,4160,5180,6200,7220,8240,9260,10280,11300,12320,13360,14510,",
         "011-A0151,023-A0000,033-A0000,043-A0000,053-A0000,063-A0000,073-A0000,083-A0000,093-A0000,103-A0000,"
         "113-A0000,123-A0000,133-A0000,141-A0152,");
}

void Simulation() {
  GameMode = gmSimulation;
  PlaceCamera();
  game::SimulationMoney = 0;
  game::SimulationGames = 0;
  SetText(1, "BACK", Cp1252(u8"ZURÜCK"));
  SetText(3, "GAME NO: 0" + std::string(5, ' '), "SPIEL NR: 0" + std::string(5, ' '));
  SetText(4, "WON MONEY: 0" + std::string(12, ' '), "GEWONNENES GELD: 0" + std::string(12, ' '));
  Layout("1-01,2-10,3-11,4-11,", "1520,2020,3200,4240,", "011-A0149,021-A0000,033-A0000,043-A0000,");
}

}  // namespace

// BuildPageLines hands over exactly these four pages, so a new game page needs a case in both
// switches.
void BuildGamePage() {
  switch (CurrentPage) {
    case mpGameStart: GameStart(); break;
    case mpLikelihoodSetup: LikelihoodSetup(); break;
    case mpLikelihoodRun: LikelihoodRun(); break;
    case mpSimulation: Simulation(); break;
    default: break;
  }
}

}  // namespace shell::pages
