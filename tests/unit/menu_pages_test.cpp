// The menu pages built headlessly on a small data tree: every line's text in
// English and German, its row, placement, style, options and target, the
// values the pages write, the info and language texts, the hints and the
// page backgrounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/u_MachineState.h"
#include "platform/checked.h"
#include "platform/cp1252.h"
#include "screen/u_Effects.h"
#include "screen/u_MenuLines.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"
#include "tests/support/menu_fixtures.h"
#include "tests/support/scene_fixtures.h"
#include "tests/support/play_harness.h"

namespace {

using platform::Cp1252;
using screen::HintPanel;
using screen::MenuLines;
using shell::MenuText;
using testsupport::WriteList;

// What the page table says about one line. Alignment: '-' centre, 'D' left
// 3/26, 'd' right 3/26, 'A' the left edge.
struct Row {
  int line;
  std::string en;
  std::string de;
  int y;
  char align;
  int font;
  int hint;
  // 0 is a hidden line, 1 an active one and 2 a passive one that still has a click sound. Higher
  // values are lines without any sounds, such as titles and info text.
  int style;
  int options;
  // The page a click leads to, 0 for none. Value lines, such as the sound switch on page 7, name
  // their own page.
  int target;
};

// BuildPage takes the page from shell::CurrentPage, so that is set first. With newPage false the
// call stands for a rebuild of the page already shown, which keeps the hint panel and lets a click
// on the chooser's machine line reload the machine.
void Build(std::uint8_t page, bool newPage = true) {
  shell::CurrentPage = page;
  MenuText.BuildPage(newPage);
}

// Compares one built line in MenuLines with its table row. X is checked by alignment instead of by
// a fixed number, because the text width differs between the languages.
void ExpectRow(const Row& r, int language) {
  SCOPED_TRACE("line " + std::to_string(r.line) + " language " + std::to_string(language));
  const screen::TLine& l = MenuLines[r.line];
  EXPECT_EQ(l.Text, language == 0 ? r.en : language == 1 ? r.de : std::string());
  EXPECT_EQ(l.Y, r.y);
  EXPECT_EQ(l.Font, r.font);
  EXPECT_EQ(l.HasHint, r.hint);
  EXPECT_EQ(l.Style, r.style);
  EXPECT_EQ(l.OptionCount, r.options);
  EXPECT_EQ(l.TargetPage, r.target);
  // Holds for the plain pages, where the whole text is drawn at once. The paging buttons of the
  // info pages can have a text and a DrawLength of 0, so they are checked separately.
  EXPECT_EQ(l.DrawLength, static_cast<int>(l.Text.size()));
  switch (r.align) {
    // The tolerance of one pixel absorbs the rounding of an odd width to a whole X.
    case '-': EXPECT_NEAR(l.X + l.Width / 2.0, 400.0, 1.0); break;
    // 800 x 3 / 26 is 92.3, rounded to 92. The right-aligned case below keeps the same distance
    // from the other edge, so its text ends at 708.
    case 'D': EXPECT_EQ(l.X, 92); break;
    case 'd': EXPECT_EQ(l.X + l.Width, 800 - 92); break;
    case 'A': EXPECT_EQ(l.X, 0); break;
    default: break;
  }
  // Sounds by style, glow at rest.
  const int hover = l.Style == 1 ? 1 : 0;
  const int click = l.Style == 1 ? 2 : l.Style == 2 ? 3 : 0;
  EXPECT_EQ(l.HoverSound, hover);
  EXPECT_EQ(l.ClickSound, click);
  EXPECT_EQ(l.LeaveSound, 0);
  // The resting level comes from the highlight style, not from Style. It holds here because no
  // hover pass runs between the build and this check.
  EXPECT_EQ(l.Glow, screen::LineStyles[l.HighlightStyle].IdleLevel);
}

// Only the listed lines are shown.
void ExpectOnly(const std::vector<Row>& rows, int language) {
  // One entry more than the 25 lines, so that the 1-based line number serves as the index and
  // entry 0 stays unused.
  std::vector<bool> listed(26, false);
  for (const Row& r : rows) {
    listed[static_cast<std::size_t>(r.line)] = true;
    ExpectRow(r, language);
  }
  for (int b = 1; b <= 25; ++b) {
    if (!listed[static_cast<std::size_t>(b)]) {
      EXPECT_EQ(MenuLines[b].Style, 0) << "line " << b;
    }
  }
}

class MenuPages : public ::testing::Test {
 protected:
  // The expected X values, such as 92, 400 and 708, are all worked out for this width.
  void SetUp() override { tree_.engine.ScreenWidth = 800; }
  testsupport::MenuTree tree_;
};

// The menu texts are held in code page 1252, where an umlaut is a single byte. A plain UTF-8
// literal would compare unequal and also give a wrong DrawLength.
const std::string kBackMainDe = Cp1252(u8"ZURÜCK ZUM HAUPTMENÜ").Str();
const std::string kBackDe = Cp1252(u8"ZURÜCK").Str();

struct PageCase {
  std::uint8_t page;
  std::vector<Row> rows;
};

std::vector<PageCase> PlainPages() {
  return {
      {1,
       {{1, "START \"CROWN DISC\"", "STARTE \"CROWN DISC\"", 200, '-', 0, 1, 1, 1, 50},
        {2, "CHOOSE SLOTMACHINE", Cp1252(u8"SPIELAUTOMAT WÄHLEN").Str(), 260, '-', 0, 1, 1, 1, 49},
        {3, "SETUP", "EINSTELLUNGEN", 320, '-', 0, 1, 1, 1, 2},
        {4, "INFO", "INFOS", 380, '-', 0, 1, 1, 1, 3},
        {5, "EXIT TO DESKTOP", Cp1252(u8"ZURÜCK ZUM DESKTOP").Str(), 440, '-', 0, 1, 1, 1, 99}}},
      {2,
       {{1, "BACK TO MAIN MENU", kBackMainDe, 80, '-', 0, 1, 1, 1, 1},
        {3, "SETUP GRAPHICS", "GRAFIK-EINSTELLUNGEN", 240, '-', 0, 1, 1, 1, 6},
        {4, "SETUP SOUND", "SOUND-EINSTELLUNGEN", 300, '-', 0, 1, 1, 1, 7},
        {5, "SETUP SYSTEM", "SYSTEM-EINSTELLUNGEN", 360, '-', 0, 1, 1, 1, 8}}},
      {3,
       {{1, "BACK TO MAIN MENU", kBackMainDe, 80, '-', 0, 1, 1, 1, 1},
        {2, "PROGRAM-INFOS", "PROGRAMMINFOS", 240, '-', 0, 1, 1, 1, 10},
        {3, "MANUAL", "ANLEITUNG", 300, '-', 0, 1, 1, 1, 11},
        {4, "CREDITS", "CREDITS", 360, '-', 0, 1, 1, 1, 12}}},
      {7,
       {{1, "BACK TO MAIN MENU", kBackMainDe, 80, '-', 0, 1, 1, 1, 1},
        {2, "BACK", kBackDe, 480, '-', 0, 1, 1, 1, 2},
        {3, "SOUND: ON", "SOUND: AN", 200, '-', 1, 1, 1, 2, 7},
        {4, "BACKGROUND SOUND: OFF", "HINTERGRUND: AUS", 240, '-', 1, 1, 1, 4, 7},
        {5, "VOLUME BACKGROUND: 100", Cp1252(u8"LAUTSTÄRKE HINTERGRUND: 100").Str(), 280, '-', 1, 1, 1, 50, 7}}},
      {8,
       {{1, "BACK TO MAIN MENU", kBackMainDe, 80, '-', 0, 1, 1, 1, 1},
        {2, "BACK", kBackDe, 480, '-', 0, 1, 1, 1, 2},
        {3, "LANGUAGE: ENGLISH", "SPRACHE: DEUTSCH", 200, '-', 1, 1, 1, 2, 8},
        {4, "SHOW HINTS: ON", "HILFETEXTE: AN", 240, '-', 1, 1, 1, 1, 8}}},
      {49,
       {{1, "BACK TO MAIN MENU", kBackMainDe, 40, '-', 0, 1, 1, 1, 1},
        {2, "START GAME", "SPIEL STARTEN", 520, '-', 0, 1, 1, 1, 50},
        {3, "MACHINE: CROWN DISC", "AUTOMAT: CROWN DISC", 137, '-', 1, 1, 1, 2, 49},
        {17, "CALCULATIONS OF LIKELIHOOD", "WAHRSCHEINLICHKEITSBERECHNUNGEN", 174, '-', 1, 1, 1, 1, 51},
        {18, "SIMULATION OF 1000 GAMES", "SIMULATION VON 1000 SPIELEN", 211, '-', 1, 1, 1, 1, 55},
        {19, "START COMPETITION", "TURNIER STARTEN", 435, '-', 0, 1, 1, 1, 50},
        {20, "HISCORE: 0 / --.--.--", "HISCORE: 0 / --.--.--", 480, '-', 2, 1, 3, 0, 0},
        // Lines 4 to 12 are laid out but have no text.
        {4, "", "", 255, '-', 2, 0, 3, 0, 0}}},
      {99,
       {{1, "ARE YOU SURE?", "SIND SIE SICHER?", 320, '-', 0, 1, 3, 0, 0},
        {2, "YES", "JA", 380, 'D', 1, 1, 1, 1, 0},
        {3, "NO", "NEIN", 380, 'd', 1, 1, 1, 1, 1}}},
  };
}

TEST_F(MenuPages, EveryLineOfThePlainPagesInBothLanguages) {
  for (const int language : {0, 1}) {
    for (const PageCase& c : PlainPages()) {
      SCOPED_TRACE("page " + std::to_string(c.page));
      shell::Language = static_cast<std::uint8_t>(language);
      // Pages 1 and 49 show the machine's name, so machine 0 is chosen before each build to give
      // CROWN DISC.
      tree_.SelectMachine(0);
      Build(c.page);
      // A copy, because page 49 gets further rows and the table entry is const.
      std::vector<Row> rows = c.rows;
      if (c.page == 49) {
        // Lines 5 to 12 of the chooser are empty, passive and textless too.
        for (int l = 5; l <= 12; ++l) rows.push_back({l, "", "", 274 + 19 * (l - 5), '-', 2, 0, 3, 0, 0});
      }
      ExpectOnly(rows, language);
    }
  }
  // The wrap lists and the cursor colours.
  Build(1);
  EXPECT_EQ(MenuLines[1].WrapOptions, 1);
  EXPECT_EQ(MenuLines[2].WrapOptions, 1);
  // The cursor colour is written by the build itself: page 99 below leaves a different value,
  // without any hover pass in between.
  EXPECT_EQ(shell::MouseState.CursorColour, 0xCCFF00FFu);
  Build(99);
  EXPECT_EQ(shell::MouseState.CursorColour, 0xCCFFFF00u);
}

TEST_F(MenuPages, AnotherLanguageLeavesTheTextsEmptyButLaysOutTheLines) {
  shell::Language = 2;
  // The list and LanguageCount are raised together, so that language 2 is a valid third entry when
  // page 8 is built.
  WriteList("LANGS.TXT", {"ENGLISH", "DEUTSCH", "FRANCAIS"});
  shell::LanguageCount = 3;
  tree_.SelectMachine(0);
  Build(1);
  for (int b = 1; b <= 5; ++b) {
    EXPECT_EQ(MenuLines[b].Text, "") << b;
    EXPECT_EQ(MenuLines[b].Style, 1) << b;
  }
  EXPECT_EQ(MenuLines[5].Y, 440);
  Build(8);
  // The language name comes from the list even so.
  EXPECT_EQ(MenuLines[3].Text, "");
  // Option indices count from 1 while the setting counts from 0, so language 2 is option 3.
  EXPECT_EQ(MenuLines[3].OptionIndex, 3);
  EXPECT_EQ(MenuLines[3].OptionCount, 3);
}

TEST_F(MenuPages, GraphicsPageClosesUpItsOptionalLines) {
  struct Case {
    const char* name;
    std::uint8_t fonts, details, qualities;
    std::uint16_t maxTexture;
    std::vector<std::pair<int, int>> shown;  // line, y
    std::vector<int> hidden;
  };
  const std::vector<Case> cases{
      {"minimal", 1, 0, 2, 512, {{10, 290}}, {6, 7, 8}},
      {"full", 2, 2, 2, 2048, {{6, 290}, {7, 330}, {8, 370}, {10, 410}}, {}},
      {"details only", 1, 2, 0, 2048, {{7, 290}, {10, 330}}, {6, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell::FontCount = c.fonts;
    shell::DetailLevelCount = c.details;
    shell::TextureQualityCount = c.qualities;
    shell::MaxTextureWidth = c.maxTexture;
    shell::AntiAliasCaps.WindowedLevels[1] = true;
    Build(6);
    for (const auto& [line, y] : c.shown) {
      EXPECT_EQ(MenuLines[line].Y, y) << line;
      EXPECT_EQ(MenuLines[line].Style, 1) << line;
    }
    for (const int line : c.hidden) EXPECT_EQ(MenuLines[line].Style, 0) << line;
  }
  // Line 8's text stands when only the texture-size test fails.
  shell::MaxTextureWidth = 512;
  shell::TextureQualityCount = 2;
  Build(6);
  EXPECT_EQ(MenuLines[8].Text, "QUAIULTY OF TEXTURES: LOW");
  EXPECT_EQ(MenuLines[8].Style, 0);
}

TEST_F(MenuPages, GraphicsPageValuesAndTheAntiAliasLine) {
  shell::ResolutionIndex = 1;
  shell::Brightness = -3;
  shell::FontIndex = 1;
  shell::ObjectDetail = 1;
  shell::TextureQuality = 1;
  // Resolution 1 is a full-screen mode, so the full-screen row decides which levels are on offer.
  // The windowed row is left alone for the second half of the test.
  shell::AntiAliasCaps.FullscreenLevels[1] = true;
  shell::AntiAliasCaps.FullscreenLevels[2] = true;
  // Level 4 is not on offer, so the build steps down to 2, shows 2-FACH and writes the 2 back to
  // ChosenLevel, as checked further down.
  shell::AntiAliasCaps.ChosenLevel = 4;
  shell::Language = 1;
  Build(6);
  EXPECT_EQ(MenuLines[3].Text, "BILDSCHIRM: 16 BIT 1024 X 768");
  EXPECT_EQ(MenuLines[3].OptionCount, 2);
  EXPECT_EQ(MenuLines[3].OptionIndex, 2);
  EXPECT_EQ(MenuLines[3].WrapOptions, 1);
  EXPECT_EQ(MenuLines[4].Text, "GAMMA-WERT: -3");
  EXPECT_EQ(MenuLines[4].OptionCount, 21);
  // The 21 options run from -10 to 10, so the index is the value plus 11: -3 gives 8.
  EXPECT_EQ(MenuLines[4].OptionIndex, 8);
  EXPECT_EQ(MenuLines[6].Text, "FONT: MODERN");
  EXPECT_EQ(MenuLines[6].OptionIndex, 2);
  EXPECT_EQ(MenuLines[7].Text, "OBJEKT-DETAILS: HOCH");
  EXPECT_EQ(MenuLines[8].Text, Cp1252(u8"QUALITÄT DER TEXTUREN: HOCH").Str());
  EXPECT_EQ(MenuLines[8].OptionIndex, 2);
  EXPECT_EQ(MenuLines[8].WrapOptions, 1);
  EXPECT_EQ(MenuLines[10].Text, "ANTI-ALIASING: 2-FACH");
  EXPECT_EQ(MenuLines[10].Style, 1);
  EXPECT_EQ(MenuLines[10].OptionCount, 1);
  EXPECT_EQ(MenuLines[10].TargetPage, 6);
  EXPECT_EQ(shell::AntiAliasCaps.ChosenLevel, 2);
  // In a window whose row offers nothing the line is passive, no options.
  shell::ResolutionIndex = 0;
  Build(6);
  EXPECT_EQ(MenuLines[10].Text, "ANTI-ALIASING: AUS");
  EXPECT_EQ(MenuLines[10].Style, 2);
  EXPECT_EQ(MenuLines[10].OptionCount, 0);
  EXPECT_EQ(MenuLines[10].TargetPage, 0);
}

TEST_F(MenuPages, SoundPageWithoutTracksOrDevice) {
  shell::MusicTrackCount = 0;
  shell::MusicMode = 3;
  Build(7);
  EXPECT_EQ(MenuLines[3].Style, 1);
  EXPECT_EQ(MenuLines[4].Style, 0);
  EXPECT_EQ(MenuLines[5].Style, 0);
  // Without tracks the lines are hidden but the chosen mode is not touched, so it is still there
  // once tracks are present.
  EXPECT_EQ(shell::MusicMode, 3);
  shell::MusicTrackCount = 2;
  shell::SoundDeviceOk = 0;
  shell::MusicMode = 1;  // a fresh installation's random mode shows the first track
  Build(7);
  // A missing sound device shows as OFF whatever the effects setting says. The lines stay visible
  // but turn passive, unlike the case without tracks.
  EXPECT_EQ(MenuLines[3].Text, "SOUND: OFF");
  EXPECT_EQ(MenuLines[4].Text, "BACKGROUND SOUND: CALM");
  // Building the page changes the setting, not just the text: mode 1 becomes 2. The option index
  // is the mode plus 1, hence 3.
  EXPECT_EQ(shell::MusicMode, 2);
  EXPECT_EQ(MenuLines[4].OptionIndex, 3);
  for (int l = 3; l <= 5; ++l) {
    EXPECT_EQ(MenuLines[l].Style, 2) << l;
    EXPECT_EQ(MenuLines[l].HighlightStyle, 2) << l;
    EXPECT_EQ(MenuLines[l].ClickSound, 3) << l;
  }
  EXPECT_EQ(MenuLines[3].WrapOptions, 1);
  EXPECT_EQ(MenuLines[4].WrapOptions, 1);
}

TEST_F(MenuPages, LanguageCountsOfTheSystemAndChoicePages) {
  struct Case {
    int files;
    std::uint8_t count;
    int shown;
  };
  for (const Case c : {Case{1, 1, 0}, Case{2, 2, 2}, Case{9, 9, 9}, Case{10, 10, 9}}) {
    SCOPED_TRACE(c.files);
    platform::TStringList names;
    for (int i = 0; i < c.files; ++i) names.push_back("LANGUAGE " + std::to_string(i));
    WriteList("LANGS.TXT", names);
    shell::LanguageCount = c.count;
    Build(8);
    EXPECT_EQ(MenuLines[3].Style, c.shown > 0 ? 1 : 0);
    EXPECT_EQ(MenuLines[3].OptionCount, c.shown);
    // With no choice to offer, the choice page is not examined.
    if (c.shown == 0) continue;
    Build(98);
    for (int k = 1; k <= c.shown; ++k) {
      EXPECT_EQ(MenuLines[k].Text, names[static_cast<std::size_t>(k - 1)]);
      // The first language is at 200 and the ninth at 200 + 40 x 8 = 520.
      EXPECT_EQ(MenuLines[k].Y, 200 + 40 * (k - 1));
      EXPECT_EQ(MenuLines[k].Style, 1);
      EXPECT_EQ(MenuLines[k].TargetPage, 1);
      EXPECT_EQ(MenuLines[k].HasHint, 1);
      EXPECT_EQ(MenuLines[k].Font, 1);
    }
    EXPECT_EQ(MenuLines[c.shown + 1].Style, c.shown + 1 == 10 ? 3 : 0);
    EXPECT_EQ(MenuLines[10].Text, Cp1252(u8"CHOOSE LANGUAGE / WÄHLE SPRACHE:").Str());
    EXPECT_EQ(MenuLines[10].Y, 30);
  }
  // LanguageCount is still 10 from the last case, so the build asks an empty list for names and
  // the checked access throws.
  WriteList("LANGS.TXT", {});
  EXPECT_THROW(Build(98), platform::GameError);
}

class Chooser : public MenuPages {
 protected:
  // The file shares its stem with DISCTEST.txt, which ties it to machine 0. Its first value, 777,
  // is the credit that the machine-change test expects.
  void WriteCheats() {
    platform::WriteFileAtomic("MACHINES\\DISCTEST.cht", platform::AsBytes("777\n3\nFFFF\nFFFF\n000102\n010203\n"));
  }
};

TEST_F(Chooser, OnLeverAndSingleMachinesAndWithCheats) {
  tree_.SelectMachine(1);
  Build(49);
  for (int l = 17; l <= 19; ++l) EXPECT_EQ(MenuLines[l].Style, 0) << l;
  // With the three competition and calculation lines gone, the start line moves up from 520 to 500
  // and the hiscore line down from 480 to 545.
  EXPECT_EQ(MenuLines[2].Y, 500);
  EXPECT_EQ(MenuLines[20].Y, 545);
  EXPECT_EQ(MenuLines[3].OptionIndex, 2);
  EXPECT_EQ(MenuLines[3].WrapOptions, 1);
  shell::MachineList = {"DISCTEST.txt"};
  tree_.SelectMachine(0);
  Build(49);
  EXPECT_EQ(MenuLines[3].Style, 2);
  EXPECT_EQ(MenuLines[3].OptionCount, 1);
  EXPECT_EQ(MenuLines[3].TargetPage, 0);
  // Written only after the builds above, whose texts therefore have no suffix. The next builds
  // pick the file up and add the 2 to the machine's name.
  WriteCheats();
  Build(1);
  EXPECT_EQ(MenuLines[1].Text, "START \"CROWN DISC\" /C: 2");
  Build(49);
  EXPECT_EQ(MenuLines[3].Text, "MACHINE: CROWN DISC /C: 2");
}

TEST_F(Chooser, AMachineChangeLoadsTheMachineAndReadsItsCheatsLast) {
  tree_.SelectMachine(0);
  WriteCheats();
  testsupport::ScriptedRandom random;
  const auto& m = game::MachineState;
  // Each reel draws its stop with its number of positions as the limit. The scripted answers 3, 4
  // and 5 differ, so a mix-up of reels would show in StopPositions.
  random.Expect(m.PositionsPerReel[0], 3).Expect(m.PositionsPerReel[1], 4).Expect(m.PositionsPerReel[2], 5);
  shell::HoveredLine = 3;
  Build(49, false);
  const std::vector<std::string> expected{"LoadCheatList",        "LoadSaveHiscore",          "LoadMachineAssets",
                                          "LoadMachineSounds",    "LoadSaveMachineState",     "LoadCheatList",
                                          "ClearCompletedSeriesGroups", "UpdateSpecialGameLamps"};
  // The order matters. The cheat list is read again after LoadSaveMachineState, since the saved
  // state would otherwise overwrite the credit of 777 checked below.
  EXPECT_EQ(tree_.calls, expected);
  EXPECT_EQ(m.StopPositions[0], 3);
  EXPECT_EQ(m.StopPositions[2], 5);
  // The angle is in radians: stop 4 times the degrees per position, times pi / 180.
  EXPECT_FLOAT_EQ(m.ReelAngles[1], static_cast<float>(4 * m.DegreesPerPosition[1] * 3.14159265358979 / 180.0));
  // The cheat's credit stands over the state just read.
  EXPECT_EQ(m.CheatActive, 1);
  EXPECT_EQ(m.Credit, 777);
  EXPECT_EQ(random.Left(), 0u);
  // From elsewhere: no reload, new stops all the same.
  tree_.calls.clear();
  shell::HoveredLine = 0;
  Build(49);
  EXPECT_EQ(tree_.calls, std::vector<std::string>{"LoadSaveHiscore"});
  // Three draws for each of the two builds. The second three are unscripted, and only their number
  // is checked.
  EXPECT_EQ(random.Requests().size(), 6u);
}

class InfoPages : public MenuPages {};

TEST_F(InfoPages, SubPagesButtonsAndLines) {
  std::vector<std::string> text;
  // The first character sets the alignment, the second the style or colour, and the text starts at
  // the fourth.
  for (int i = 0; i < 9; ++i) text.push_back("-4 LINE " + std::to_string(i));
  text[3] = "-4 ";  // the version's line
  struct Case {
    int textLines;
    std::uint8_t subPage;
    int prevStyle, nextStyle, drawn;
  };
  for (const Case c : {Case{8, 0, 2, 2, 0}, Case{9, 0, 2, 1, 6}, Case{9, 1, 1, 2, 6}}) {
    SCOPED_TRACE(std::to_string(c.textLines) + "/" + std::to_string(c.subPage));
    WriteList("INFOS\\PROGRAM0.TXT",
              testsupport::InfoFile(std::vector<std::string>(text.begin(), text.begin() + c.textLines)));
    shell::InfoKind = 10;
    shell::InfoSubPage = c.subPage;
    Build(10);
    EXPECT_EQ(MenuLines[3].Style, c.prevStyle);
    EXPECT_EQ(MenuLines[4].Style, c.nextStyle);
    EXPECT_EQ(MenuLines[3].TargetPage, 10);
    // The button's text is drawn as soon as there is more than one subpage, even where the button
    // is passive. With a single subpage its length is 0 and nothing appears.
    EXPECT_EQ(MenuLines[3].DrawLength, c.drawn);
    EXPECT_EQ(MenuLines[8].Text, "VERSION 1.16");
    if (c.subPage == 0) {
      EXPECT_EQ(MenuLines[5].Text, "LINE 0");
      EXPECT_EQ(MenuLines[5].Y, 140);
      EXPECT_EQ(MenuLines[12].Text, "LINE 7");
      EXPECT_EQ(MenuLines[12].Y, 420);
      EXPECT_EQ(MenuLines[12].Style, 4);
    } else {
      EXPECT_EQ(MenuLines[5].Text, "LINE 8");
      EXPECT_EQ(MenuLines[6].Style, 0);
    }
  }
}

TEST_F(InfoPages, StylesColoursAlignmentAndShortLines) {
  // Digits 1 to 3 pick a colour from the list, so A3 gives 255 and b1 gives 16711680, which is
  // 0xFF0000. Digits 4 and 5 set the style and keep its own colour. Other digits, like the 9, fall
  // back to style 4.
  WriteList("INFOS\\MANUAL.TXT", testsupport::InfoFile({"A3 LEFT IN BLUE", "-5 CENTRED FIVE", "", "b1 RIGHT RED",
                                                        ",2 COMMA", "Q", "z9 PLAIN"},
                                                       {"16711680", "-1", "255"}));
  shell::Language = 1;  // MANUAL1.TXT is missing: the plain name serves
  shell::InfoKind = 11;
  Build(11);
  const auto& l = MenuLines;
  EXPECT_EQ(l[5].Text, "LEFT IN BLUE");
  EXPECT_EQ(l[5].X, 0);
  EXPECT_EQ(l[5].Style, 4);
  EXPECT_EQ(l[5].ColourOverride, 255u);
  EXPECT_EQ(l[6].Style, 5);
  EXPECT_EQ(l[6].ColourOverride, screen::kStyleColour);
  EXPECT_EQ(l[7].Text, "");
  EXPECT_EQ(l[7].Style, 4);
  EXPECT_EQ(l[8].ColourOverride, 0xFF0000u);
  // The letter counts the 26ths of the screen width from the edge, A being 0, and lower case
  // measures from the right. For b that is 800 / 26 = 30.8, rounded to 31.
  EXPECT_EQ(l[8].X + l[8].Width, 800 - 31);
  EXPECT_EQ(l[9].Text, "COMMA");
  EXPECT_EQ(l[9].ColourOverride, 0x00FFFFFFu);  // "-1" keeps to 24 bits
  // A character that is no letter, here the comma, centres the line just as '-' does.
  EXPECT_NEAR(l[9].X + l[9].Width / 2.0, 400.0, 1.0);
  EXPECT_EQ(l[10].Style, 4);
  // A line too short to hold a prefix and a text gives an empty line and no error.
  EXPECT_EQ(l[10].Text, "");
  EXPECT_EQ(l[11].Text, "PLAIN");
  EXPECT_EQ(l[11].Style, 4);
  // A colour that is no number is an error when a line asks for it.
  WriteList("INFOS\\MANUAL.TXT", testsupport::InfoFile({"-2 X"}, {"1", "RED", "3"}));
  // The 2 picks the second colour, RED, which cannot be converted to a number.
  EXPECT_THROW(Build(11), platform::GameError);
}

TEST_F(InfoPages, AMissingFileShowsTheNotFoundText) {
  for (const int language : {0, 1}) {
    shell::Language = static_cast<std::uint8_t>(language);
    shell::InfoKind = 12;
    Build(12);
    EXPECT_EQ(MenuLines[8].Text, language == 0 ? "FILE NOT FOUND..." : "FILE NICHT GEFUNDEN...");
    // The message takes the place of the fourth text line: 140 + 40 x 3 = 260.
    EXPECT_EQ(MenuLines[8].Y, 260);
    EXPECT_EQ(MenuLines[8].Style, 4);
    EXPECT_EQ(MenuLines[3].Style, 2);
    EXPECT_EQ(MenuLines[4].Style, 2);
    EXPECT_EQ(MenuLines[4].Text, language == 0 ? "PAGE >" : "SEITE >");
  }
}

TEST_F(MenuPages, GameScreens) {
  tree_.SelectMachine(0);
  game::CompetitionMode = 1;
  game::CompetitionIntro = 1;
  Build(50);
  EXPECT_EQ(shell::GameMode, shell::gmPlay);
  EXPECT_EQ(MenuLines[9].Text, " >> PRESS SPACE TO START GAME <<");
  EXPECT_EQ(MenuLines[9].Y, 180);
  EXPECT_EQ(MenuLines[9].X, 0);
  EXPECT_EQ(MenuLines[9].Style, 3);
  EXPECT_EQ(tree_.calls.front(), "ApplyCameraSettings");
  tree_.calls.clear();
  game::CompetitionIntro = 0;
  shell::Language = 1;
  Build(50);
  EXPECT_EQ(MenuLines[2].Text, std::string(31, ' '));
  EXPECT_EQ(MenuLines[4].Style, 0);
  EXPECT_TRUE(std::find(tree_.calls.begin(), tree_.calls.end(), "ApplyCameraSettings") == tree_.calls.end());
  game::CompetitionMode = 0;
  Build(50);
  EXPECT_EQ(MenuLines[4].Text, "CURSORTASTEN: KAMERA ROTIEREN");
  EXPECT_EQ(MenuLines[7].Text, Cp1252(u8"ESC: ZURÜCK ZUR AUTOMATENWAHL").Str());  // ESC leaves for the chooser
  EXPECT_EQ(MenuLines[7].Y, 540);
  shell::Language = 0;
  Build(50);
  EXPECT_EQ(MenuLines[7].Text, "ESC: RETURN TO SLOTMACHINE CHOICE");
  // A lever machine in money mode with credit for the bet: statistics only.
  tree_.SelectMachine(1);
  auto& m = game::MachineState;
  m.MoneyMode = 1;
  m.BetLevel = 3;
  m.Credit = 1000;
  tree_.calls.clear();
  Build(50);
  EXPECT_EQ(m.Bet, 50);
  EXPECT_EQ(tree_.calls, (std::vector<std::string>{"ApplyCameraSettings", "UpdateStatisticsLines"}));
  m.Credit = 50;
  tree_.calls.clear();
  Build(50);
  EXPECT_EQ(tree_.calls.back(), "SetHelpLines");
}

TEST_F(MenuPages, LikelihoodAndSimulationScreens) {
  tree_.SelectMachine(0);
  // Starting from the menu mode makes the first build count as entering the screen, so the camera
  // settings are applied.
  shell::GameMode = shell::gmMenu;
  Build(51);
  EXPECT_EQ(shell::GameMode, shell::gmLikelihood);
  EXPECT_EQ(tree_.calls, (std::vector<std::string>{"ApplyCameraSettings", "EvaluateSpin"}));
  EXPECT_EQ(MenuLines[1].TargetPage, 52);
  EXPECT_EQ(MenuLines[7].TargetPage, 49);
  // Leftovers of an earlier run, set so that the zeros checked below can only come from the build
  // of page 52.
  game::LikelihoodState.SpinsPerRun[4] = 9;
  game::LikelihoodState.RunNumber = 4;
  Build(52);
  EXPECT_EQ(game::LikelihoodState.RunPassed, 1);
  EXPECT_EQ(game::LikelihoodState.SpinsPerRun[4], 0);
  EXPECT_EQ(game::LikelihoodState.RunNumber, 0);
  // The trailing blanks reserve room for the result, so the line already has its full length
  // before a value exists.
  EXPECT_EQ(MenuLines[12].Text, "RESULT 10:" + std::string(14, ' '));
  EXPECT_EQ(MenuLines[12].Y, 320);
  EXPECT_EQ(MenuLines[14].TargetPage, 52);
  tree_.calls.clear();
  Build(51);  // back from the run: the camera stays
  EXPECT_EQ(tree_.calls, std::vector<std::string>{"EvaluateSpin"});
  EXPECT_EQ(game::LikelihoodState.RunPassed, 0);
  game::SimulationMoney = 5;
  Build(55);
  EXPECT_EQ(shell::GameMode, shell::gmSimulation);
  EXPECT_EQ(game::SimulationMoney, 0);
  EXPECT_EQ(MenuLines[4].Text, "WON MONEY: 0" + std::string(12, ' '));
  EXPECT_EQ(MenuLines[1].TargetPage, 49);
}

TEST_F(MenuPages, SettingTexts) {
  struct Case {
    // Picks the setting whose current value is put into words: 0 the screen mode, 2 the object
    // detail, 3 the texture quality, 10 the sound, 11 the music, 20 the font and 30 the language.
    // Code 7 gives an empty text.
    std::uint8_t code;
    int language;
    std::uint16_t resolution;
    std::string expected;
  };
  shell::SoundEffectsOn = 1;
  shell::MusicMode = 3;
  const std::vector<Case> cases{
      {0, 0, 0, "WINDOW 800 X 600"}, {0, 0, 1, "16 BIT 1024 X 768"}, {10, 0, 0, "ON"}, {10, 1, 0, "AN"},
      {10, 2, 0, ""},                {11, 0, 0, "SWING"},            {11, 1, 0, "SCHWUNG"}, {20, 0, 0, "CLASSIC"},
      {30, 1, 0, "DEUTSCH"},         {2, 1, 0, "NIEDRIG"},           {3, 0, 0, "LOW"},      {7, 0, 0, ""},
  };
  for (const Case& c : cases) {
    shell::Language = static_cast<std::uint8_t>(c.language);
    shell::ResolutionIndex = c.resolution;
    EXPECT_EQ(MenuText.GetItemText(c.code), c.expected) << int{c.code} << "/" << c.language;
  }
  // The anti-alias level steps down to one the mode offers.
  struct Aa {
    // The search goes down from the chosen level, and level 1 counts as off. With 1 and 2 on
    // offer, 4 becomes 2; with only 1 on offer, 4 becomes 0.
    std::vector<int> levels;
    std::uint8_t chosen;
    int language;
    std::string text;
    std::uint8_t after;
  };
  for (const Aa& a : {Aa{{1, 2}, 4, 0, "2-FOLD", 2}, Aa{{1}, 4, 0, "OFF", 0}, Aa{{}, 4, 1, "AUS", 0},
                      Aa{{1, 4}, 4, 1, "4-FACH", 4}, Aa{{1, 2}, 1, 0, "OFF", 0}}) {
    // Cleared for each case, because a level set by the case before would still be on offer.
    shell::AntiAliasCaps = {};
    for (const int l : a.levels) shell::AntiAliasCaps.WindowedLevels[static_cast<std::size_t>(l)] = true;
    shell::AntiAliasCaps.ChosenLevel = a.chosen;
    shell::Language = static_cast<std::uint8_t>(a.language);
    shell::ResolutionIndex = 0;
    EXPECT_EQ(MenuText.GetItemText(15), a.text);
    // Asking for the text also corrects the setting, so this must be checked after the call above.
    EXPECT_EQ(shell::AntiAliasCaps.ChosenLevel, a.after);
  }
  // A list too short for the index is an error.
  shell::Language = 0;
  shell::FontIndex = 5;
  EXPECT_THROW(MenuText.GetItemText(20), platform::GameError);
  // No tracks: the music is off without reading the list.
  shell::MusicTrackCount = 0;
  shell::MusicMode = 1;
  EXPECT_EQ(MenuText.GetItemText(11), "OFF");
  // Unlike the build of the sound page with tracks present, this call leaves mode 1 as it is.
  EXPECT_EQ(shell::MusicMode, 1);
}

// The hint slots a line fills, in both languages and another.
TEST_F(MenuPages, HintSlotsByLineCount) {
  struct Case {
    std::uint8_t page;
    int line;
    int language;
    std::string slot1, slot2, slot3;
  };
  const std::vector<Case> cases{
      {1, 1, 0, "", "", "START QUENTARA WITH THE LAST SETUP"},
      {1, 5, 0, "", "", "QUIT QUENTARA AND EXIT TO DESKTOP"},
      {1, 5, 1, "", "", Cp1252(u8"QUENTARA VERLASSEN UND ZURÜCK ZUM DESKTOP").Str()},
      {6, 4, 0, "", "CHANGE GAMMA VALUE (BRIGHTNESS)", "LEFT MOUSEBUTTON DARKER - RIGHT MOUSEBUTTON BRIGHTER"},
      {6, 10, 0, "CHANGE THE ANTI ALIASING QUALITY",
       "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING WILL BECOME,",
       "BUT THE THE PC BECOMES SLOWER. DEACTIVATE ON OLDER SYSTEMS!"},
      {6, 7, 1, Cp1252(u8"DETAILSTÄRKE DER OBJEKTE.").Str(), "HINWEIS: JE DETAILLIERTER DIE OBJEKTE, DESTO LANGSAMER",
       Cp1252(u8"WIRD DER PC. WÄHLEN SIE NIEDRIG AUF LANGSAMEN SYSTEMEN!").Str()},
      {6, 6, 0, "", "", ""},
      {11, 4, 1, "", "", Cp1252(u8"NÄCHSTE SEITE").Str()},
      {49, 20, 0, "", "", "HISCORE OF COMPETITION (POINTS / DATE)"},
      {3, 2, 2, "", "", ""},
      {99, 2, 0, "", "", ""},
  };
  tree_.SelectMachine(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.line));
    shell::Language = static_cast<std::uint8_t>(c.language);
    shell::CurrentPage = c.page;
    for (auto& l : MenuLines) l.Hovered = 0;
    MenuLines[c.line].Hovered = 1;
    screen::ResetHintPanel();
    MenuText.UpdateHints();
    EXPECT_EQ(HintPanel.Text[1], c.slot1);
    EXPECT_EQ(HintPanel.Text[2], c.slot2);
    EXPECT_EQ(HintPanel.Text[3], c.slot3);
    EXPECT_EQ(HintPanel.Length[3], static_cast<int>(c.slot3.size()));
    EXPECT_EQ(HintPanel.Font[3], 2);
  }
  tree_.SelectMachine(1);
  shell::Language = 1;
  shell::CurrentPage = 49;
  for (auto& l : MenuLines) l.Hovered = 0;
  MenuLines[20].Hovered = 1;
  MenuText.UpdateHints();
  EXPECT_EQ(HintPanel.Text[3], "HISCORE (GELD / DATUM)");
}

// A page change needs a trigger, a hovered line or Escape, and no running transition. It then
// loads the picture even if the same one is already shown. Staying on the page loads nothing, but
// a line in font 0 starts the text fade.
TEST_F(MenuPages, PageBackgrounds) {
  struct Case {
    const char* name;
    std::uint8_t previous, page, hovered, font, escape, running;
    std::string background;  // already on screen
    std::vector<std::string> loads;
    // 3 is the change of picture and 4 the fade of the texts alone. 0 means that nothing started,
    // and 1 is the running transition left undisturbed.
    std::uint8_t kind;  // transition running afterwards
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases{
      {"end of loading", 0, 1, 0, 0, 0, 0, "", {}, 0, {}},
      {"click to setup", 1, 2, 3, 0, 0, 0, "G-1.R7G", {"GRAPHICS\\G-2.R7G"}, 3, {}},
      {"setup to sound, same picture", 2, 7, 4, 0, 0, 0, "G-2.R7G", {"GRAPHICS\\G-2.R7G"}, 3, {}},
      {"value click on the same page", 7, 7, 3, 1, 0, 0, "G-2.R7G", {}, 0, {}},
      {"font 0 value click fades the texts", 7, 7, 3, 0, 0, 0, "G-2.R7G", {}, 4, {}},
      {"escape to the exit question", 1, 99, 0, 0, 1, 0, "G-1.R7G", {"GRAPHICS\\G-99.R7G"}, 3, {}},
      {"a transition runs", 1, 2, 3, 0, 0, 1, "G-1.R7G", {}, 1, {}},
      {"game page", 49, 50, 2, 1, 0, 0, "G-49.R7G", {"GRAPHICS\\000WAL.R7G"}, 3, {"ShowMachinePreview"}},
      {"info page", 3, 10, 2, 0, 0, 0, "G-2.R7G", {"GRAPHICS\\DEFAULT.R7G"}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records grow with every call, so they are emptied for each case.
    tree_.effects.loads.clear();
    tree_.calls.clear();
    shell::PreviousPage = c.previous;
    shell::CurrentPage = c.page;
    shell::HoveredLine = c.hovered;
    shell::ClickedLineFont = c.font;
    shell::KeyHit[1] = c.escape;
    screen::TransitionKind = c.running;
    screen::BackgroundName = c.background;
    screen::PageEffect = {3, 4, 250, 350};
    MenuText.ShowPageBackground();
    EXPECT_EQ(tree_.effects.loads, c.loads);
    EXPECT_EQ(screen::TransitionKind, c.kind);
    EXPECT_EQ(tree_.calls, c.calls);
  }
}

TEST_F(MenuPages, ANewPageFillsTheHintOfTheHoveredLineAndARebuildKeepsIt) {
  // Set by hand in place of a hover pass, so the hint must come from the build of the new page.
  MenuLines[3].Hovered = 1;
  Build(2);
  EXPECT_EQ(HintPanel.Text[3], "MODIFY GRAPHIC OPTIONS (E.G. RESOLUTION)");
  // A marker that no hint text matches: if the rebuild filled the panel again, it would be gone.
  HintPanel.Text[3] = "KEPT";
  Build(2, false);
  EXPECT_EQ(HintPanel.Text[3], "KEPT");
}

}  // namespace
