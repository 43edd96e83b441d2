// The hint panel's texts per page and line, and the page backgrounds.
#include <string>
#include <string_view>

#include "game/u_MainGame.h"
#include "platform/cp1252.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuHooks.h"
#include "shell/u_MenuText.h"
#include "shell/u_MenuTextParts.h"
#include "state/u_Variables.h"

namespace shell {

namespace {

using pages::Tr;
using platform::Cp1252;
using screen::HintPanel;

// A hint of one line sits in the bottom slot, of two in the lower two.
void Hint(std::string_view en, std::string_view de) { HintPanel.Text[3] = Tr(en, de); }
// The English lines come first, then the German ones, and both languages need the same number of
// lines. Slots that are not written keep their text: a one-line hint after a three-line one
// replaces Text[3] only, so the panel has to be reset in between.
void Hint(std::string_view en1, std::string_view en2, std::string_view de1, std::string_view de2) {
  HintPanel.Text[2] = Tr(en1, de1);
  HintPanel.Text[3] = Tr(en2, de2);
}
void Hint(std::string_view en1, std::string_view en2, std::string_view en3, std::string_view de1,
          std::string_view de2, std::string_view de3) {
  HintPanel.Text[1] = Tr(en1, de1);
  HintPanel.Text[2] = Tr(en2, de2);
  HintPanel.Text[3] = Tr(en3, de3);
}

void BackToMain() { Hint("BACK TO MAIN MENU", Cp1252(u8"ZURÜCK ZUM HAUPTMENÜ")); }
void BackToSetup() { Hint("BACK TO SETUP MENU", Cp1252(u8"ZURÜCK ZUM MENÜ EINSTELLUNGEN")); }

void MainMenuHint(int line) {
  const std::string& t = ProductTitle;
  switch (line) {
    case 1: Hint("START " + t + " WITH THE LAST SETUP", t + " MIT DER LETZTEN EINSTELLUNG STARTEN"); break;
    case 2:
      Hint("CHOOSE SLOTMACHINE AND GAMEMODE, START GAME", Cp1252(u8"AUTOMAT UND SPIELMODUS WÄHLEN, SPIEL STARTEN"));
      break;
    case 3:
      Hint("SETUP LANGUAGE, GRAPHICS, SYSTEM- AND GAME-PARAMETERS", "SPRACHE-, GRAFIK-, SYSTEM- UND SPIELEINSTELLUNGEN");
      break;
    case 4: Hint("INFOS, HISCORE, MANUAL", "PROGRAMMINFOS, HISCORE, ANLEITUNG"); break;
    case 5:
      Hint("QUIT " + t + " AND EXIT TO DESKTOP", t + std::string(Cp1252(u8" VERLASSEN UND ZURÜCK ZUM DESKTOP")));
      break;
    default: break;
  }
}

void SetupHint(int line) {
  switch (line) {
    case 1: BackToMain(); break;
    case 3:
      Hint("MODIFY GRAPHIC OPTIONS (E.G. RESOLUTION)", "EINSTELLUNGEN AN DER GRAFIKDARSTELLUNG VORNEHMEN");
      break;
    case 4: Hint("MODIFY SOUND OPTIONS (SOUND ON OR OFF)", "EINSTELLUNGEN AN DER SOUNDWIEDERGABE VORNEHMEN"); break;
    case 5:
      Hint("MODIFY SYSTEM PARAMETERS (E.G. LANGUAGE)", "EINSTELLUNGEN AM SYSTEM (SPRACHWAHL ETC.) VORNEHMEN");
      break;
    default: break;
  }
}

void InfoMenuHint(int line) {
  switch (line) {
    case 1: BackToMain(); break;
    case 2: Hint("INFOS ABOUT THE PROGRAM (E.G. VERSION)", Cp1252(u8"INFOS ÜBER PROGRAMMVERSION ETC.")); break;
    case 3:
      Hint("A SHORT EXPLANATION OF THE RULES AND GAME MODES", Cp1252(u8"EINE KURZE ERKLÄRUNG DER REGELN UND SPIELMODI"));
      break;
    case 4: Hint("THE TEAM WHICH HAS CREATED THIS GAME", "DAS TEAM, DAS DIESES SPIEL GESCHAFFEN HAT"); break;
    default: break;
  }
}

void GraphicsHint(int line) {
  switch (line) {
    case 1: BackToMain(); break;
    case 2: BackToSetup(); break;
    case 3: Hint("CHANGE SCREEN RESOLUTION", Cp1252(u8"BILDSCHIRMAUFLÖSUNG ÄNDERN")); break;
    case 4:
      Hint("CHANGE GAMMA VALUE (BRIGHTNESS)", "LEFT MOUSEBUTTON DARKER - RIGHT MOUSEBUTTON BRIGHTER",
           Cp1252(u8"GAMMAWERT (HELLIGKEIT) ÄNDERN"), "LINKE MAUSTASTE DUNKLER - RECHTE MAUSTASTE HELLER");
      break;
    case 7:
      Hint("DETAIL-WELTH OF THE OBJECTS.", "BE CAREFUL: THE MORE ELABORATE, THE SLOWER",
           "THE PC WILL BECOME. CHOOSE LOW ON SLOW PCS!", Cp1252(u8"DETAILSTÄRKE DER OBJEKTE."),
           "HINWEIS: JE DETAILLIERTER DIE OBJEKTE, DESTO LANGSAMER",
           Cp1252(u8"WIRD DER PC. WÄHLEN SIE NIEDRIG AUF LANGSAMEN SYSTEMEN!"));
      break;
    case 8:
      Hint("QUALITY OF THE TEXTURES.", "IF YOU HAVE PROBLEM WITH THE HIGH-QUALITY",
           "TEXTURES YOU SHOULD CHOOSE THE LOW ONES!", Cp1252(u8"AUFLÖSUNG DER TEXTUREN."),
           Cp1252(u8"SOLLTEN SIE PROBLEME MIT DEN HOCHAUFLÖSENDEN TEXTUREN"),
           Cp1252(u8"HABEN, WÄHLEN SIE BITTE DIE NIEDRIGE AUFLÖSUNG!"));
      break;
    case 10:
      Hint("CHANGE THE ANTI ALIASING QUALITY", "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING WILL BECOME,",
           "BUT THE THE PC BECOMES SLOWER. DEACTIVATE ON OLDER SYSTEMS!",
           Cp1252(u8"ANTI-ALIASING QUALITÄT EINSTELLEN."),
           Cp1252(u8"JE HÖHER DER WERT, DESTO BESSER WERDEN DIE KANTEN GEGLÄTTET,"),
           Cp1252(u8"ABER DESTO LANGSAMER WIRD DER PC. AUF ÄLTEREN SYSTEMEN DEAKTIVIEREN!"));
      break;
    default: break;  // the font-set line has no hint text
  }
}

void SoundHint(int line) {
  switch (line) {
    case 1: BackToMain(); break;
    case 2: BackToSetup(); break;
    case 3: Hint("TURN SOUNDEFFECTS ON / OFF", "SOUNDEFFEKTE EIN- / AUSSCHALTEN"); break;
    case 4: Hint("TURN BACKGROUND SOUNDS ON / OFF", Cp1252(u8"HINTERGRUNDGERÄUSCHE EIN- / AUSSCHALTEN")); break;
    case 5:
      Hint("SET VOLUME OF BACKGROUND SOUNDS", Cp1252(u8"LAUTSTÄRKE DER HINTERGRUNDGERÄUSCHE EINSTELLEN"));
      break;
    default: break;
  }
}

void SystemHint(int line) {
  switch (line) {
    case 1: BackToMain(); break;
    case 2: BackToSetup(); break;
    case 3: Hint("CHANGE LANGUAGE", Cp1252(u8"SPRACHE ÄNDERN")); break;
    case 4: Hint("ENABLE / DISABLE THIS HINT TEXTS", "DIESE HILFETEXTE EIN- / AUSSCHALTEN"); break;
    default: break;
  }
}

// The program info, manual and credits pages share these hints because InfoTextPage builds the
// same four lines for all three.
void InfoTextHint(int line) {
  switch (line) {
    case 1: BackToMain(); break;
    case 2: Hint("BACK TO INFO MENU", Cp1252(u8"ZURÜCK ZUM MENÜ INFOS")); break;
    case 3: Hint("PREVIOUS PAGE", "VORHERIGE SEITE"); break;
    case 4: Hint("NEXT PAGE", Cp1252(u8"NÄCHSTE SEITE")); break;
    default: break;
  }
}

void ChooserHint(int line) {
  switch (line) {
    case 1: BackToMain(); break;
    case 2: Hint("START PLAYING ACTUAL SLOTMACHINE", Cp1252(u8"SPIEL MIT AUSGEWÄHLTEM AUTOMATEN STARTEN")); break;
    case 3: Hint("CHANGE SLOTMACHINE", "AUTOMAT WECHSELN"); break;
    case 17: Hint("CALCULATE CHANCE OF WINNING", "BERECHNUNG DER GEWINNCHANCEN"); break;
    case 18: Hint("FAST SIMULATION OF 1000 GAMES", "SCHNELLE SIMULATION VON 1000 SPIELEN"); break;
    case 19: Hint("START COMPETITION", "TURNIER STARTEN"); break;
    case 20:
      if (pages::LeverMachineChosen()) {
        Hint("HISCORE (MONEY / DATE)", "HISCORE (GELD / DATUM)");
      } else {
        Hint("HISCORE OF COMPETITION (POINTS / DATE)", "HISCORE DES TURNIERS (PUNKTE / DATUM)");
      }
      break;
    default: break;
  }
}

// The line whose Hovered flag is set, the highest one, 0 for none.
int HoveredNow() {
  // Lines count from 1 and index 0 is not looked at, which leaves 0 free to mean that no line is
  // hovered.
  for (int b = screen::kLineCount; b >= 1; --b) {
    if (screen::MenuLines[b].Hovered != 0) return b;
  }
  return 0;
}

// The returned views point at string literals, so they stay valid for the whole run. Setup and its
// three sub-pages share one picture, and pages without a case fall back to the default picture.
std::string_view BackgroundOf(std::uint8_t page) {
  switch (page) {
    case mpMainMenu: return "G-1.R7G";
    case mpSetup:
    case mpGraphics:
    case mpSound:
    case mpSystem: return "G-2.R7G";
    case mpMachineChooser: return "G-49.R7G";
    case mpExitConfirm: return "G-99.R7G";
    default: return "DEFAULT.R7G";
  }
}

// This indexes KeyHit and has to equal the escape key number that ReadKeyEdges uses when it fills
// that array.
constexpr std::uint8_t kEscapeKey = 1;
// Both ends belong to the range: pages 50 and 70 themselves still show the machine instead of a
// background picture.
constexpr std::uint8_t kFirstGamePage = 50;
constexpr std::uint8_t kLastGamePage = 70;

}  // namespace

// The hovered line is read afresh on each call and picks the text for the current page. When no
// hint matches, the panel's texts stay as they are, so BuildPage resets the panel before it calls
// this for a new page. The placement of the three slots is set on every call, with or without a
// new text.
void TMenuText::UpdateHints() {
  const int line = HoveredNow();
  switch (CurrentPage) {
    case mpMainMenu: MainMenuHint(line); break;
    case mpSetup: SetupHint(line); break;
    case mpInfoMenu: InfoMenuHint(line); break;
    case mpGraphics: GraphicsHint(line); break;
    case mpSound: SoundHint(line); break;
    case mpSystem: SystemHint(line); break;
    case mpProgramInfo:
    case mpManual:
    case mpCredits: InfoTextHint(line); break;
    case mpMachineChooser: ChooserHint(line); break;
    default: break;
  }
  Menu.ParseHintPlacement("1-2,2-2,3-2,");
}

void TMenuText::ShowPageBackground() {
  // The background stays untouched only if all three hold: escape was not just pressed, the
  // previous page was not a game page, and no line is hovered. Coming back from page 50 or above
  // therefore always goes on, even with the mouse off the lines.
  if (KeyHit[kEscapeKey] == 0 && PreviousPage < kFirstGamePage && HoveredLine == 0) return;
  // A rebuild of the same page, as after changing a setting, gives false; a real change of page
  // gives true.
  const bool force = PreviousPage != CurrentPage;
  // This is a copy, so the follow-up below uses the values from before the first effect was
  // started.
  const screen::TPageEffect effect = screen::PageEffect;
  screen::TEffects& effects = MenuEffects();
  // Nothing is started while a transition is running. HandleHotkeys sets the kind to 0 before it
  // builds a page for this reason.
  if (screen::TransitionKind == 0) {
    if (CurrentPage >= kFirstGamePage && CurrentPage <= kLastGamePage) {
      TracePageCall("ShowMachinePreview");
      game::MainGame.ShowMachinePreview();
    } else {
      effects.Start(BackgroundOf(CurrentPage), effect.Kind, effect.Duration, 0, force);
    }
  }
  // The kind is read again because the calls above may have started a transition. In that case
  // MenuFrame starts the follow-up when the main effect ends; here it is started only if nothing
  // is running and no clicked line font is set.
  if (screen::TransitionKind == 0 && effect.FollowUpKind != 0 && ClickedLineFont == 0) {
    effects.Start("X", effect.FollowUpKind, effect.FollowUpDuration, 0, force);
  }
}

}  // namespace shell
