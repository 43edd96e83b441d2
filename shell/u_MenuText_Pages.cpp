// The menu pages: texts in English and German, the layout strings and what
// entering each page does.
#include <cmath>
#include <numbers>
#include <string>

#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/random.h"
#include "screen/u_MenuLines.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuHooks.h"
#include "shell/u_MenuText.h"
#include "shell/u_MenuTextParts.h"
#include "state/u_Variables.h"

namespace shell {

namespace {

using pages::ByteValue;
using pages::Layout;
using pages::Line;
using pages::SetText;
using pages::Tr;
using platform::Cp1252;

// Of the menu pages only MainMenu and ExitConfirm set a cursor colour. The others keep the last
// one, so it is the return to the main menu that takes the exit colour away again.
constexpr std::uint32_t kMainMenuCursor = 0xCCFF00FF;
constexpr std::uint32_t kExitCursor = 0xCCFFFF00;
constexpr std::uint8_t kMachineLine = 3;

void Wrap(std::string_view spec) { Menu.ParseLineWrapList(spec); }

void BackToMainText(int line) { SetText(line, "BACK TO MAIN MENU", Cp1252(u8"ZURÜCK ZUM HAUPTMENÜ")); }
void BackText(int line) { SetText(line, "BACK", Cp1252(u8"ZURÜCK")); }

// " /C: " and the number of forced stops while a cheat list is active.
std::string CheatSuffix() {
  const auto& m = game::MachineState;
  if (m.CheatActive == 0) return {};
  // The list has four entries that are not stops: 10 entries give " /C: 6". The size is made
  // signed before the subtraction, so a shorter list gives a small negative number instead of a
  // huge one.
  return " /C: " + std::to_string(static_cast<std::int64_t>(m.CheatList.size()) - 4);
}

void LoadChosenMachine();

// The name of the machine a page shows. A definition that cannot be read
// leaves its machine out and selects another one, which is then loaded as a
// change of machine on the chooser loads it (unless the page loads it anyway).
std::string ShownMachineName(bool loadingAnyway) {
  const std::uint8_t selected = MachineIndex;
  std::string name = MenuText.GetItemText(102);
  if (!loadingAnyway && MachineIndex != selected) LoadChosenMachine();
  return name;
}

// Machines the chooser can step to: those not left out.
std::size_t ReadableMachines() {
  std::size_t n = 0;
  for (const std::string& entry : MachineList) n += LeftOutMachines.count(entry) == 0 ? 1 : 0;
  return n;
}

void MainMenu() {
  TracePageCall("LoadCheatList");
  game::MainGame.LoadCheatList();
  const std::string name = ShownMachineName(false);
  if (Language <= 1) Line(1).Text = Tr("START ", "STARTE ") + "\"" + name + "\"" + CheatSuffix();
  SetText(2, "CHOOSE SLOTMACHINE", Cp1252(u8"SPIELAUTOMAT WÄHLEN"));
  SetText(3, "SETUP", "EINSTELLUNGEN");
  SetText(4, "INFO", "INFOS");
  SetText(5, "EXIT TO DESKTOP", Cp1252(u8"ZURÜCK ZUM DESKTOP"));
  Layout("1-01,2-01,3-01,4-01,5-01,", "1200,2260,3320,4380,5440,",
         "011-A0150,021-A0149,031-A0102,041-A0103,051-A0199,");
  Wrap("1,2,");
  MouseState.CursorColour = kMainMenuCursor;
}

void SetupMenu() {
  BackToMainText(1);
  SetText(3, "SETUP GRAPHICS", "GRAFIK-EINSTELLUNGEN");
  SetText(4, "SETUP SOUND", "SOUND-EINSTELLUNGEN");
  SetText(5, "SETUP SYSTEM", "SYSTEM-EINSTELLUNGEN");
  Layout("1-01,3-01,4-01,5-01,", "1080,3240,4300,5360,", "011-A0101,020-A0000,031-A0106,041-A0107,051-A0108,");
}

void InfoMenu() {
  BackToMainText(1);
  SetText(2, "PROGRAM-INFOS", "PROGRAMMINFOS");
  SetText(3, "MANUAL", "ANLEITUNG");
  SetText(4, "CREDITS", "CREDITS");
  Layout("1-01,2-01,3-01,4-01,", "1080,2240,3300,4360,", "011-A0101,021-A0110,031-A0111,041-A0112,");
}

// The row of a line as a row string: line 6 at 290 gives "6290,".
std::string RowSpec(int line, int y) { return std::to_string(line) + std::to_string(y) + ","; }

void GraphicsPage() {
  const bool fonts = FontCount > 1;
  const bool details = DetailLevelCount > 0;
  const bool textures = TextureQualityCount > 0 && MaxTextureWidth > 512;
  BackToMainText(1);
  BackText(2);
  const std::string mode = MenuText.GetItemText(0);
  SetText(3, "SCREEN: " + mode, "BILDSCHIRM: " + mode);
  const std::string gamma = std::to_string(Brightness);
  SetText(4, "GAMMA-VALUE: " + gamma, "GAMMA-WERT: " + gamma);
  if (fonts) {
    const std::string font = MenuText.GetItemText(20);
    SetText(6, "FONT: " + font, "FONT: " + font);
  }
  if (details) {
    const std::string detail = MenuText.GetItemText(2);
    SetText(7, "OBJECT-DETAILS: " + detail, "OBJEKT-DETAILS: " + detail);
  }
  if (TextureQualityCount > 0) {
    const std::string quality = MenuText.GetItemText(3);
    SetText(8, "QUAIULTY OF TEXTURES: " + quality, std::string(Cp1252(u8"QUALITÄT DER TEXTUREN: ")) + quality);
  }
  const std::string aa = MenuText.GetItemText(15);
  SetText(10, "ANTI ALIASING: " + aa, "ANTI-ALIASING: " + aa);

  Layout("1-01,2-01,3-11,4-11,6-11,7-11,8-11,9-11,10-11,", "1080,2450,3170,4210,5250,",
         "011-A0101,021-A0102,031-A0006,041-A2106,");
  Wrap("5,8,");
  int n = 0;
  const auto showLine = [&n](int line, std::string_view action) {
    ++n;
    Layout({}, RowSpec(line, 250 + 40 * n), action);
  };
  if (fonts) showLine(6, "061-A0006,");
  if (details) showLine(7, "071-A0006,");
  if (textures) showLine(8, "081-A0006,");
  Layout({}, RowSpec(10, 250 + 40 * (n + 1)), pages::AntiAliasRow()[1] ? "101-A0106," : "102-A0000,");

  if (fonts) {
    Line(6).OptionCount = FontCount;
    Line(6).OptionIndex = ByteValue(FontIndex + 1, "font set");
  }
  if (details) {
    Line(7).OptionCount = DetailLevelCount;
    Line(7).OptionIndex = ByteValue(ObjectDetail + 1, "object detail");
  }
  if (textures) {
    Line(8).OptionCount = TextureQualityCount;
    Line(8).OptionIndex = ByteValue(TextureQuality + 1, "texture quality");
  }
  Line(3).WrapOptions = 1;
  Line(3).OptionCount = ByteValue(static_cast<std::int64_t>(ResolutionList.size()), "display modes");
  Line(3).OptionIndex = ByteValue(ResolutionIndex + 1, "display mode");
  Line(4).OptionIndex = ByteValue(Brightness + 11, "brightness");
}

void SoundPage() {
  BackToMainText(1);
  BackText(2);
  const std::string effects = MenuText.GetItemText(10);
  SetText(3, "SOUND: " + effects, "SOUND: " + effects);
  const bool music = MusicTrackCount > 0;
  if (music) {
    const std::string track = MenuText.GetItemText(11);
    SetText(4, "BACKGROUND SOUND: " + track, "HINTERGRUND: " + track);
    // The stored volume is shown on a scale of even numbers: 0 reads as 2 and 49 as 100, the 50
    // steps that stand in the action A5007.
    const std::string volume = std::to_string(2 * MusicVolume + 2);
    SetText(5, "VOLUME BACKGROUND: " + volume, std::string(Cp1252(u8"LAUTSTÄRKE HINTERGRUND: ")) + volume);
  }
  Line(4).WrapOptions = 1;
  Layout("1-01,2-01,3-11,4-11,5-11,", "1080,2480,3200,", "011-A0101,021-A0102,031-A0207,");
  if (music) {
    Layout({}, "4240,5280,", "041-A0007,051-A5007,");
    // There are two choices besides the tracks themselves, so 3 tracks make 5 options.
    Line(4).OptionCount = ByteValue(MusicTrackCount + 2, "background tracks");
    Line(4).OptionIndex = ByteValue(MusicMode + 1, "music mode");
  }
  Line(3).OptionIndex = SoundEffectsOn == 1 ? 1 : 2;
  Line(5).OptionIndex = ByteValue(MusicVolume + 1, "music volume");
  // Without a working sound device the settings stay readable but passive. This comes after both
  // Layout calls so that they cannot give the lines their actions back.
  if (SoundDeviceOk == 0) {
    for (int l = 3; l <= 5; ++l) pages::MakePassive(l);
  }
  Wrap("3,4,");
}

void SystemPage() {
  BackToMainText(1);
  BackText(2);
  const bool languages = LanguageCount > 1;
  const int shown = pages::OfferedLanguages();
  if (languages) {
    const std::string name = MenuText.GetItemText(30);
    SetText(3, "LANGUAGE: " + name, "SPRACHE: " + name);
  }
  if (ShowHints != 0) {
    SetText(4, "SHOW HINTS: ON", "HILFETEXTE: AN");
  } else {
    SetText(4, "SHOW HINTS: OFF", "HILFETEXTE: AUS");
  }
  Layout("1-01,2-01,3-11,4-11,", "1080,2480,4240,", "011-A0101,021-A0102,041-A0108,");
  if (languages) {
    Layout({}, "3200,", "031-A0" + std::to_string(shown) + "08,");
    Line(3).OptionIndex = ByteValue(Language + 1, "language");
  }
  Wrap("3,4,");
}

void InfoTextPage() {
  BackToMainText(1);
  BackText(2);
  SetText(3, "< PAGE", "< SEITE");
  SetText(4, "PAGE >", "SEITE >");
  const std::string page = std::to_string(CurrentPage);
  // Both paging lines carry the same action, made from the current page's own number, so the
  // action alone does not tell back from forward. The entry has two digits for the page: page 10
  // gives "031-A0110,".
  Layout("1-01,2-11,3D11,4d11,", "1080,2480,3480,4480,",
         "011-A0101,021-A0103,031-A01" + page + ",041-A01" + page + ",");
  // The returned text is dropped; the call is made for its effect on the page.
  MenuText.GetItemText(101);
}

// Stop and angle are set together so that the reels are drawn where the state says they stand. The
// angle is in radians: stop 5 at 18 degrees per position is 90 degrees, about 1.571. The stop is
// kept in a byte, so it has to be below 256.
void DrawChooserStops() {
  auto& m = game::MachineState;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t positions = m.PositionsPerReel[i];
    m.StopPositions[i] = static_cast<std::uint8_t>(platform::Random(positions));
    m.ReelAngles[i] = static_cast<float>(m.StopPositions[i] * m.DegreesPerPosition[i] * std::numbers::pi / 180.0);
  }
}

// A new machine behind the chooser: its pictures, models, sounds and state,
// and its cheat list read again after the state so that the cheat's credit
// and lamps stand.
void LoadChosenMachine() {
  TracePageCall("LoadMachineAssets");
  game::MainGame.LoadMachineAssets(true, true);
  TracePageCall("LoadMachineSounds");
  game::MainGame.LoadMachineSounds();
  TracePageCall("LoadSaveMachineState");
  game::MainGame.LoadSaveMachineState(true);
  TracePageCall("LoadCheatList");
  game::MainGame.LoadCheatList();
  // The completed groups and the lamps are done last, when the state and the cheat list are both
  // in place.
  TracePageCall("ClearCompletedSeriesGroups");
  game::MainGame.ClearCompletedSeriesGroups();
  TracePageCall("UpdateSpecialGameLamps");
  game::MainGame.UpdateSpecialGameLamps(true);
}

void MachineChooser() {
  const bool changed = HoveredLine == kMachineLine;
  if (changed) {
    TracePageCall("LoadCheatList");
    game::MainGame.LoadCheatList();
  }
  BackToMainText(1);
  SetText(2, "START GAME", "SPIEL STARTEN");
  const std::string name = ShownMachineName(changed);
  Line(3).OptionIndex = ByteValue(MachineIndex + 1, "machine");  // the machine read: left-out ones count too
  SetText(3, "MACHINE: " + name, "AUTOMAT: " + name);
  SetText(17, "CALCULATIONS OF LIKELIHOOD", "WAHRSCHEINLICHKEITSBERECHNUNGEN");
  SetText(18, "SIMULATION OF 1000 GAMES", "SIMULATION VON 1000 SPIELEN");
  SetText(19, "START COMPETITION", "TURNIER STARTEN");
  Line(20).Text = MenuText.GetItemText(103);
  if (Language <= 1) Line(3).Text += CheatSuffix();
  if (game::MachineState.IsLeverMachine != 0) {
    for (int l = 17; l <= 19; ++l) Line(l).Text.clear();
    Layout("2-01,20-21,", "2500,20545,", "021-A0150,203-A0000,");
  } else {
    Layout("2-01,17-11,18-11,19-01,20-21,", "2520,17174,18211,19435,20480,",
           "021-A0150,171-A0151,181-A0155,191-A0150,203-A0000,");
  }
  Layout("1-01,3-11,4-20,5-20,6-20,7-20,8-20,9-20,10-20,11-20,12-20,",
         "1040,4255,5274,6293,7312,8331,9350,10369,11388,12407,",
         "011-A0101,043-A0000,053-A0000,063-A0000,073-A0000,083-A0000,093-A0000,103-A0000,113-A0000,123-A0000,");
  Menu.ParseLineRows("3137,");
  Menu.ParseLineActions(ReadableMachines() > 1 ? "031-A0049," : "032-A0000,");
  Line(3).OptionCount = ByteValue(static_cast<std::int64_t>(MachineList.size()), "machines");
  Line(3).WrapOptions = 1;
  DrawChooserStops();
  if (changed) LoadChosenMachine();
}

void LanguageChoice() {
  // The question stands in both languages at once, so it is written straight to the line and not
  // through SetText, which takes one text for each language.
  Line(10).Text = Cp1252(u8"CHOOSE LANGUAGE / WÄHLE SPRACHE:").Str();
  Layout("10-11,", "10030,", "103-A0141,");
  MenuText.GetItemText(98);
}

void ExitConfirm() {
  MouseState.CursorColour = kExitCursor;
  SetText(1, "ARE YOU SURE?", "SIND SIE SICHER?");
  SetText(2, "YES", "JA");
  SetText(3, "NO", "NEIN");
  // No carries A0101, the same action as the lines that lead back to the main menu.
  Layout("1-01,2D11,3d11,", "1320,2380,3380,", "013-A0000,021-A0100,031-A0101,");
}

void BuildPageLines() {
  switch (CurrentPage) {
    case mpMainMenu: MainMenu(); break;
    case mpSetup: SetupMenu(); break;
    case mpInfoMenu: InfoMenu(); break;
    case mpGraphics: GraphicsPage(); break;
    case mpSound: SoundPage(); break;
    case mpSystem: SystemPage(); break;
    case mpProgramInfo:
    case mpManual:
    case mpCredits: InfoTextPage(); break;
    case mpMachineChooser: MachineChooser(); break;
    case mpGameStart:
    case mpLikelihoodSetup:
    case mpLikelihoodRun:
    case mpSimulation: pages::BuildGamePage(); break;
    case mpLanguageChoice: LanguageChoice(); break;
    case mpExitConfirm: ExitConfirm(); break;
    default: break;
  }
}

// The sounds follow from the style a page gave its lines, so this runs after the lines are built.
// Lines with a style other than 1, 2 or 3 keep the sounds they have.
void GiveSoundsByStyle() {
  // The cap keeps the loop inside the line table even if the line count is larger.
  const int count = std::min<int>(screen::MenuLineCount, screen::kLineCount);
  for (int b = 1; b <= count; ++b) {
    screen::TLine& line = Line(b);
    if (line.Style == 1) {
      line.HoverSound = 1;
      line.ClickSound = 2;
      line.LeaveSound = 0;
    } else if (line.Style == 2) {
      line.HoverSound = 0;
      line.ClickSound = 3;
      line.LeaveSound = 0;
    } else if (line.Style == 3) {
      line.HoverSound = 0;
      line.ClickSound = 0;
      line.LeaveSound = 0;
    }
  }
}

}  // namespace

// The order matters. The lines are cleared before the page fills them, and sounds and glow are
// derived from the styles it set. The hint panel is reset first and filled last, and only for a
// new page, so a rebuild after changing a setting leaves the hint alone.
void TMenuText::BuildPage(bool NewPage) {
  if (NewPage) Menu.ResetHintPanel();
  Menu.ClearLines();
  BuildPageLines();
  ShowPageBackground();
  GiveSoundsByStyle();
  for (screen::TLine& line : screen::MenuLines) line.Glow = screen::LineStyles[line.HighlightStyle].IdleLevel;
  if (NewPage) UpdateHints();
}

}  // namespace shell
