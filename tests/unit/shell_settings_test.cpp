// The settings file and the list files: what each line gives, what a damaged
// file falls back to, and what is written back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/u_music.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/program_end.h"
#include "platform/recording_audio.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuSettings.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/shell_fixtures.h"
#include "tools/lib/synth_wave.h"

namespace {

using namespace shell;
using testsupport::ReadList;
using testsupport::WriteList;
using ::testing::HasSubstr;

// Checks how the shell's global state is filled from the settings and list files and how it is
// written back. The fixture resets the globals and lays down small list files; a test then changes
// files, calls Menu methods and compares the globals. The order of a real start matters:
// ChooseStartupMode takes the display mode and language, ReadListFiles gives the counts, and
// ReadSettings needs those counts to keep stored indexes in range. The later suites inherit this
// fixture for the lists, the cursor and the sound slots.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetShellState();
    WriteList("LANGS.TXT", {"ENGLISH", "DEUTSCH"});
    // Lines of a list are shared out among the languages: six names for two languages make three
    // tracks. The highest music mode is therefore 4, since mode 0 is off, mode 1 is random and
    // mode n + 1 plays track n.
    WriteList("MUSIC.TXT", {"A", "B", "C", "A", "B", "C"});
    WriteList("MESHES.TXT", {"HIGH", "LOW", "HOCH", "NIEDRIG"});
    WriteList("TEXTURES.TXT", {"HIGH", "LOW", "HOCH", "NIEDRIG"});
    WriteList("FONTS.TXT", {"ONE", "TWO"});
    testsupport::Touch("Machines\\B.txt");
    // An entry is two digits of depth (99 for a window), four of width and four of height; a
    // full-screen entry adds the device mode number. So 32102407682 is 32-bit, 1024 x 768, mode 2.
    ResolutionList = {"9908000600", "16080006001", "32102407682"};
    SoundDeviceOk = 1;
  }
  void TearDown() override { testsupport::ResetShellState(); }

  // The two reading steps of a start: before the engine, then during loading.
  void ReadBoth() {
    Menu.ChooseStartupMode();
    Menu.ReadListFiles();
    Menu.ReadSettings();
  }

  testsupport::ShellDataDir dir;
};

TEST_F(Settings, RoundTripKeepsEveryValue) {
  struct Row {
    std::uint8_t fullscreen, depth;
    std::uint16_t w, h;
    const char* line0;
    std::uint16_t index;
  };
  // The window row is a special case: its line starts with 99 in place of the depth, yet reading
  // it must give 32 bits again.
  const Row rows[] = {
      {0, 32, 800, 600, "9908000600", 0},
      {1, 16, 800, 600, "1608000600", 1},
      {1, 32, 1024, 768, "3210240768", 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line0);
    DisplaySetup = {800, 600, r.w, r.h, r.depth, r.fullscreen};
    Language = 1, ObjectDetail = 1, TextureQuality = 1, MusicMode = 3, MusicTrack = 2, MusicVolume = 10;
    SoundEffectsOn = 1, FontIndex = 1, Brightness = -5, MachineIndex = 1, WidescreenFix = 1;
    AntiAliasCaps.ActiveLevel = 4;
    LoadProgress = 100;
    Menu.WriteSettings();
    const auto lines = ReadList("FIRSTINT.CFG");
    // Counted from zero: display mode, language, object detail, texture quality, music mode,
    // track, volume, sound effects, a constant 0, font, brightness, machine, widescreen fix and
    // anti-alias level. The widescreen flag is written as -1 and read back as 1.
    EXPECT_EQ(lines, (platform::TStringList{r.line0, "1", "1", "1", "3", "2", "10", "1", "0", "1", "-5", "1", "-1",
                                            "4"}));

    testsupport::ResetShellState();
    ResolutionList = {"9908000600", "16080006001", "32102407682"};
    SoundDeviceOk = 1;
    ReadBoth();
    // The ten characters of the line are matched against the front of the list entries: 3210240768
    // finds 32102407682, index 2.
    EXPECT_EQ(ResolutionIndex, r.index);
    EXPECT_EQ(DisplaySetup.StartupWidth, r.w);
    EXPECT_EQ(DisplaySetup.StartupFullscreen, r.fullscreen);
    EXPECT_EQ(DisplaySetup.StartupDepth, r.depth);
    EXPECT_EQ(Language, 1);
    EXPECT_EQ(ObjectDetail, 1);
    EXPECT_EQ(TextureQuality, 1);
    EXPECT_EQ(MusicMode, 3);
    EXPECT_EQ(MusicTrack, 0);  // not read: the loading step starts the music
    EXPECT_EQ(MusicVolume, 10);
    EXPECT_EQ(SoundEffectsOn, 1);
    EXPECT_EQ(FontIndex, 1);
    EXPECT_EQ(Brightness, -5);
    EXPECT_EQ(MachineIndex, 1);
    EXPECT_EQ(WidescreenFix, 1);
    EXPECT_EQ(AntiAliasCaps.ActiveLevel, 4);
  }
}

TEST_F(Settings, NothingIsWrittenBeforeLoadingHasEnded) {
  LoadProgress = 99;
  Menu.SaveSettingsOnExit();
  EXPECT_FALSE(platform::FileExists("FIRSTINT.CFG"));
  LoadProgress = 101;
  Menu.SaveSettingsOnExit();
  EXPECT_TRUE(platform::FileExists("FIRSTINT.CFG"));
}

TEST_F(Settings, AFailedWriteKeepsTheOldFileIsReportedOnceAndEndsNothing) {
  WriteList("FIRSTINT.CFG", {"old"});
  // The new file cannot be made beside the old one (a read-only folder, also for root).
  platform::SetWriteFaultHook([](std::string_view, platform::TWriteStep step) {
    return step == platform::TWriteStep::Create ? EACCES : 0;
  });
  LoadProgress = 100;
  platform::ForgetReports();
  std::vector<std::string> boxes;
  platform::SetMessageBoxHook([&](std::string_view text, std::string_view, std::uint32_t) {
    boxes.emplace_back(text);
    return platform::IDOK;
  });
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(Menu.WriteSettings());
  EXPECT_NO_THROW(Menu.WriteSettings());
  const std::string err = testing::internal::GetCapturedStderr();
  platform::SetMessageBoxHook(nullptr);
  platform::SetWriteFaultHook(nullptr);
  EXPECT_EQ(ReadList("FIRSTINT.CFG"), platform::TStringList{"old"});
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_THAT(err, HasSubstr("FIRSTINT.CFG: cannot create file: Permission denied; the old file is kept\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_THAT(boxes[0], HasSubstr("FIRSTINT.CFG"));
}

// A good file with the settings of the round trip, so that a repaired line
// shows against values that were read.
platform::TStringList GoodLines() {
  return {"3210240768", "1", "1", "1", "3", "0", "10", "1", "0", "1", "-5", "1", "-1", "4"};
}

// The numbers are plain int, whatever the globals use, so that one pointer-to-member type can name
// them in the damage table. The order has to match the braces in Observe.
struct Seen {
  std::string mode;
  int language, detail, texture, musicMode, volume, sound, font, brightness, machine, wide, level;
};

Seen Observe() {
  return {std::string(ResolutionList.at(ResolutionIndex)).substr(0, 10), Language, ObjectDetail, TextureQuality,
          MusicMode, MusicVolume, SoundEffectsOn, FontIndex, Brightness, MachineIndex, WidescreenFix,
          AntiAliasCaps.ActiveLevel};
}

// Without a file the music mode is random when there is a sound device and off when there is none.
// The second round starts from the state the first one left, as nothing is reset between them.
TEST_F(Settings, MissingFileGivesTheFirstStart) {
  for (const std::uint8_t device : {1, 0}) {
    SCOPED_TRACE(device);
    SoundDeviceOk = device;
    CommandLine = {device != 0 ? "" : "-g"};
    ObjectDetail = 1;  // unchanged without a file
    ReadBoth();
    EXPECT_EQ(MusicMode, device != 0 ? 1 : 0);
    EXPECT_EQ(MusicVolume, 29);
    EXPECT_EQ(MusicTrack, 0);
    EXPECT_EQ(Language, device != 0 ? 0 : 1);
    EXPECT_EQ(ObjectDetail, 1);
    EXPECT_EQ(ResolutionIndex, 1);  // the default 16-bit 800 x 600
  }
}

TEST_F(Settings, TruncatedAtEachLineTakesTheFirstStartValueFromThere) {
  for (std::size_t keep = 0; keep <= 13; ++keep) {
    SCOPED_TRACE(keep);
    testsupport::ResetShellState();
    ResolutionList = {"9908000600", "16080006001", "32102407682"};
    SoundDeviceOk = 1;
    WidescreenFix = 0;
    Brightness = 2;  // what a missing line keeps
    auto lines = GoodLines();
    lines.resize(keep);
    WriteList("FIRSTINT.CFG", lines);
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(ReadBoth());
    const std::string err = ::testing::internal::GetCapturedStderr();
    const Seen s = Observe();
    EXPECT_EQ(s.mode, keep > 0 ? "3210240768" : "1608000600");
    EXPECT_EQ(s.language, keep > 1 ? 1 : 0);
    EXPECT_EQ(s.detail, keep > 2 ? 1 : 0);
    EXPECT_EQ(s.musicMode, keep > 4 ? 3 : 1);
    EXPECT_EQ(s.volume, keep > 6 ? 10 : 29);
    EXPECT_EQ(s.sound, keep > 7 ? 1 : 0);
    EXPECT_EQ(s.brightness, keep > 10 ? -5 : 2);
    EXPECT_EQ(s.wide, keep > 12 ? 1 : 0);  // kept as it was
    EXPECT_EQ(s.level, 0);
    // Lines 5 and 8 are not read; 7, 12 and 13 have fallbacks of their own.
    const bool noted = keep != 5 && keep != 7 && keep != 8 && keep < 12;
    if (noted) {
      EXPECT_THAT(err, HasSubstr("FIRSTINT.CFG, line " + std::to_string(keep + 1) + ": missing"));
    }
  }
}

TEST_F(Settings, DamagedLinesAreRepairedInsideTheMenusRanges) {
  struct Row {
    std::size_t line;
    std::string text;
    int Seen::*field;
    int expected;
    const char* note;  // what stderr says was done ("" for no note)
  };
  const Row rows[] = {
      {1, "X", &Seen::language, 0, "line 2: not a number: \"X\", first-start value 0 used"},
      {1, "7", &Seen::language, 0, "language 7 is not among the 2 of LANGS.TXT, first-start language 0 used"},
      {1, "300", &Seen::language, 0, "line 2: language 300 is outside 0..255, first-start language 0 used"},
      {2, "abc", &Seen::detail, 0, "line 3: not a number: \"abc\", first-start value 0 used"},
      {2, "9", &Seen::detail, 1, "line 3: 9 is outside 0..1, clamped to 1"},
      {3, "300", &Seen::texture, 1, "line 4: 300 is outside 0..1, clamped to 1"},
      {4, "9", &Seen::musicMode, 4, "line 5: 9 is outside 0..4, clamped to 4"},
      {4, "-1", &Seen::musicMode, 0, "line 5: -1 is outside 0..4, clamped to 0"},
      {6, "200", &Seen::volume, 49, "line 7: 200 is outside 0..49, clamped to 49"},
      {7, " 1", &Seen::sound, 0, ""},
      {9, "5", &Seen::font, 1, "line 10: 5 is outside 0..1, clamped to 1"},
      {10, "-50", &Seen::brightness, -10, "line 11: -50 is outside -10..10, clamped to -10"},
      {10, "zz", &Seen::brightness, 0, "line 11: not a number: \"zz\", first-start value 0 used"},
      // A machine file removed since the last run: the first machine.
      {11, "12", &Seen::machine, 0, "line 12: machine 12 is not among the 2 machines, the first machine selected"},
      {11, "2", &Seen::machine, 0, "line 12: machine 2 is not among the 2 machines"},
      {11, "999", &Seen::machine, 0, "line 12: machine 999 is not among the 2 machines"},
      {11, "-1", &Seen::machine, 0, "line 12: machine -1 is not among the 2 machines"},
      {11, "x", &Seen::machine, 0, "line 12: not a number: \"x\", first-start value 0 used"},
      {12, "0", &Seen::wide, 0, ""},
      {12, "True", &Seen::wide, 1, ""},
      {12, "maybe", &Seen::wide, 0, ""},
      {13, "17", &Seen::level, 0, ""},
      {13, "x", &Seen::level, 0, ""},
      // Raw bytes are shown escaped and cut short.
      {2, std::string("\x01\x1b[2J") + std::string(100, 'z'), &Seen::detail, 0,
       "not a number: \"\\x01\\x1B[2Jzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...\", first-start value 0 used"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.line) + " '" + r.text + "'");
    testsupport::ResetShellState();
    ResolutionList = {"9908000600", "16080006001", "32102407682"};
    SoundDeviceOk = 1;
    auto lines = GoodLines();
    lines[r.line] = r.text;
    WriteList("FIRSTINT.CFG", lines);
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(ReadBoth());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Observe().*r.field, r.expected);
    if (*r.note != '\0') {
      EXPECT_THAT(err, HasSubstr(r.note));
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // one line, no raw line breaks
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

TEST_F(Settings, AModeThatIsNotOfferedIsNotedWithTheModeUsedInstead) {
  struct Row {
    std::string line0;
    const char* note;
  };
  const Row rows[] = {
      {"3212801024", "line 1: display mode \"3212801024\" is not offered, 800 x 600 full screen at 16 bits used"},
      {"garbage", "line 1: display mode \"garbage\" is not offered, 800 x 600 full screen at 16 bits used"},
      {"", "line 1: display mode \"\" is not offered"},
      {"16080006001", ""},  // an entry's mode number behind the key: still the mode
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line0);
    auto lines = GoodLines();
    lines[0] = r.line0;
    WriteList("FIRSTINT.CFG", lines);
    ::testing::internal::CaptureStderr();
    Menu.ChooseStartupMode();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ResolutionIndex, 1);
    if (*r.note != '\0') {
      EXPECT_THAT(err, HasSubstr(r.note));
    } else {
      EXPECT_EQ(err, "");
    }
  }
  // The built-in mode of a first start is no damage: nothing is noted.
  std::filesystem::remove("FIRSTINT.CFG");
  ResolutionList = {"9908000600", "32102407682"};
  ::testing::internal::CaptureStderr();
  Menu.ChooseStartupMode();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(DisplaySetup.StartupWidth, 1024);
}

TEST_F(Settings, GarbageOrAnotherKeyNeverEndsTheProgram) {
  // The explicit length carries the last text past its zero byte, where a plain C string would
  // end. None of the texts has a seventh line, so the volume falls back to 29.
  const std::string texts[] = {"", "\r\n\r\n", std::string(300, '9'), std::string("\xff\xfe\0\x01 $$$ \r\r\n-", 12)};
  for (const std::string& text : texts) {
    testsupport::WriteScrambled("FIRSTINT.CFG", text);
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(ReadBoth());
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(MusicVolume, 29);
  }
  // The file is scrambled with one key and read with another, so its lines come out as
  // unpredictable text. Below, only upper limits can be checked and no exact values.
  engine::FileKey = 12345;
  WriteList("FIRSTINT.CFG", GoodLines());
  engine::FileKey = engine::kDefaultFileKey;
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(ReadBoth());
  ::testing::internal::GetCapturedStderr();
  EXPECT_LE(MusicMode, MusicTrackCount + 1);
  EXPECT_LE(MusicVolume, 49);
}

// The file says language 1. The parameter -e overrides it with 0, while one that names no
// language, such as -X, leaves the 1 from the file.
TEST_F(Settings, CommandLineChoosesTheLanguage) {
  WriteList("FIRSTINT.CFG", GoodLines());
  const std::pair<const char*, int> rows[] = {{"-e", 0}, {"-G", 1}, {"-g", 1}, {"-X", 1}, {"", 1}};
  for (const auto& [arg, language] : rows) {
    CommandLine = {arg};
    Menu.ChooseStartupMode();
    EXPECT_EQ(Language, language) << arg;
  }
  CommandLine = {"X", "-E"};  // only the first parameter is read
  Menu.ChooseStartupMode();
  EXPECT_EQ(Language, 1);
}

// No language count is known yet in ChooseStartupMode, so the 1 from -G stands. ReadListFiles then
// finds a single language and puts the index back to 0.
TEST_F(Settings, LanguageFollowsTheLanguageListOnceItIsRead) {
  WriteList("LANGS.TXT", {"ENGLISH"});
  CommandLine = {"-G"};
  Menu.ChooseStartupMode();
  EXPECT_EQ(Language, 1);
  Menu.ReadListFiles();
  EXPECT_EQ(Language, 0);
}

TEST_F(Settings, LineEightIsWrittenBackAsZero) {
  auto lines = GoodLines();
  lines[8] = "3";
  WriteList("FIRSTINT.CFG", lines);
  ReadBoth();
  LoadProgress = 100;
  Menu.WriteSettings();
  EXPECT_EQ(ReadList("FIRSTINT.CFG").at(8), "0");
}

class Lists : public Settings {};

// A list file's error: f fails with a GameError whose text holds text.
template <typename F>
void ExpectGameError(F&& f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no error, expected: " << text;
  } catch (const platform::GameError& e) {
    EXPECT_THAT(e.what(), HasSubstr(text));
  }
}

// Tracks are the music lines divided by the languages, rounded down: 7 lines for 2 languages give
// 3. In the second row the empty last lines are dropped, leaving 2 / 2 = 1. The language count
// does not fall below 1, even for an empty or missing list.
TEST_F(Lists, CountsLeaveOutAnEmptyLastLine) {
  struct Row {
    const char* langs;
    const char* music;
    int languages, tracks;
  };
  const Row rows[] = {
      {"A\r\nB\r\n", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", 2, 3},
      {"A\r\nB\r\n\r\n", "1\r\n2\r\n\r\n", 2, 1},
      {"\r\n", "1\r\n2\r\n", 1, 2},
      {nullptr, nullptr, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.langs ? r.langs : "missing");
    std::filesystem::remove("LANGS.TXT");
    std::filesystem::remove("MUSIC.TXT");
    if (r.langs) testsupport::WriteScrambled("LANGS.TXT", r.langs);
    if (r.music) testsupport::WriteScrambled("MUSIC.TXT", r.music);
    Menu.ReadListFiles();
    EXPECT_EQ(LanguageCount, r.languages);
    EXPECT_EQ(MusicTrackCount, r.tracks);
  }
  EXPECT_EQ(DetailLevelCount, 4);  // one language left: the four lines are one block
  EXPECT_EQ(FontCount, 2);
  std::filesystem::remove("FONTS.TXT");
  Menu.ReadListFiles();
  EXPECT_EQ(FontCount, 1);
}

TEST_F(Lists, MoreThan255LinesAreAnError) {
  WriteList("FONTS.TXT", platform::TStringList(256, "F"));
  EXPECT_THROW(Menu.ReadListFiles(), platform::GameError);
}

TEST_F(Lists, MachineMaskTakesFilesOnlyInCaseInsensitiveOrder) {
  testsupport::Touch("Machines\\a.txt");
  testsupport::Touch("Machines\\C.TXT");
  testsupport::Touch("Machines\\.hidden.txt");
  testsupport::Touch("Machines\\notes.md");
  std::filesystem::create_directories("Machines/D.txt");
  // Index 3 would still fit the four machines found, but reading the lists sets it to 0, so a
  // stored choice has to be applied afterwards.
  MachineIndex = 3;
  Menu.ReadListFiles();
  EXPECT_EQ(MachineList, (platform::TStringList{"a.txt", "B.txt", "C.TXT", "CROWN.txt"}));
  EXPECT_EQ(MachineIndex, 0);

  std::filesystem::remove_all("Machines");
  std::filesystem::create_directories("Machines/D.txt");
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(Menu.ReadListFiles(), platform::ProgramEnd);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("no machine"));
}

TEST_F(Lists, ExitSlides) {
  struct Row {
    std::vector<std::string> lines;
    int count, seconds, last, hold;
    bool error;
  };
  // The lines are slide count, seconds per slide, seconds for the last one and whether it is held.
  // Unreadable numbers give 0 slides and 5 seconds, while a missing fourth line or a count of 300
  // is an error.
  const Row rows[] = {
      {{"3", "2", "4", "TRUE"}, 3, 2, 4, 1, false},
      {{"x", "y", "", "true"}, 0, 5, 5, 1, false},
      {{"8", "1", "1", "FALSE"}, 8, 1, 1, 0, false},
      {{"3", "2", "4"}, 0, 0, 0, 0, true},
      {{"300", "2", "4", "TRUE"}, 0, 0, 0, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lines[0]);
    WriteList("SPLASH.TXT", r.lines);
    if (r.error) {
      EXPECT_THROW(Menu.ReadListFiles(), platform::GameError);
      continue;
    }
    Menu.ReadListFiles();
    EXPECT_EQ(ExitSlideCount, r.count);
    EXPECT_EQ(SlideSeconds, r.seconds);
    EXPECT_EQ(LastSlideSeconds, r.last);
    EXPECT_EQ(HoldLastSlide, r.hold);
  }
  std::filesystem::remove("SPLASH.TXT");
  Menu.ReadListFiles();
  EXPECT_EQ(ExitSlideCount, 0);
}

TEST_F(Lists, CursorHotSpotAndColour) {
  struct Row {
    std::vector<std::string> lines;
    int x, y;
    std::uint32_t colour;
    const char* error;  // the error's text; nullptr: none
  };
  const Row rows[] = {
      {{"4", "-3", "4294967295"}, 4, -3, 0xFFFFFFFFu, nullptr},
      {{"0", "0", "$FFE0B060"}, 0, 0, 0xFFE0B060u, nullptr},
      {{"-128", "127", "$cc000000"}, -128, 127, 0xCC000000u, nullptr},
      {{"128", "0", "0"}, 0, 0, 0, "CURSOR.TXT, line 1: value out of range -128..127: \"128\""},
      {{"0", "0", "$100000000"}, 0, 0, 0, "CURSOR.TXT, line 3: value out of range 0..4294967295: \"$100000000\""},
      {{"0", "0", "-1"}, 0, 0, 0, "CURSOR.TXT, line 3: value out of range 0..4294967295: \"-1\""},
      {{"0", "0", "$"}, 0, 0, 0, "CURSOR.TXT, line 3: value is not a whole number: \"$\""},
      {{"1.5", "0", "0"}, 0, 0, 0, "CURSOR.TXT, line 1: value is not a whole number: \"1.5\""},
      {{"0", "0"}, 0, 0, 0, "CURSOR.TXT, line 3: missing line (the file has 2 lines)"},
      // Raw bytes of a damaged file are shown escaped and cut short.
      {{"0", "\x1b[2J\x07" + std::string(300, 'A'), "0"}, 0, 0, 0,
       "CURSOR.TXT, line 2: value is not a whole number: \"\\x1B[2J\\x07AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lines[0] + " " + r.lines[1] + (r.lines.size() > 2 ? " " + r.lines[2] : ""));
    WriteList("CURSOR.TXT", r.lines);
    if (r.error != nullptr) {
      ExpectGameError([] { Menu.LoadCursor(); }, r.error);
      continue;
    }
    Menu.LoadCursor();
    EXPECT_EQ(MouseState.HotSpotX, r.x);
    EXPECT_EQ(MouseState.HotSpotY, r.y);
    EXPECT_EQ(MouseState.CursorColour, r.colour);
  }
  std::filesystem::remove("CURSOR.TXT");
  Menu.LoadCursor();
  EXPECT_EQ(MouseState.CursorColour, 0xFFFFFFFFu);
  EXPECT_EQ(CursorPicture.Texture, nullptr);  // no picture, no engine asked
}

TEST_F(Lists, ReferenceSize) {
  struct Row {
    std::optional<std::vector<std::string>> lines;
    int w, h;
    const char* error;  // the error's text; nullptr: none
  };
  const Row rows[] = {
      {std::nullopt, 800, 600, nullptr},
      {std::vector<std::string>{"1024", "768"}, 1024, 768, nullptr},
      {std::vector<std::string>{"0", "600"}, 800, 600, nullptr},
      {std::vector<std::string>{"640", "0"}, 800, 600, nullptr},
      {std::vector<std::string>{"65536", "600"}, 0, 0, "DEFRESO.TXT, line 1: value out of range 0..65535: \"65536\""},
      {std::vector<std::string>{"800"}, 0, 0, "DEFRESO.TXT, line 2: missing line (the file has 1 lines)"},
      {std::vector<std::string>{"800", std::string("6\0\x01", 3)}, 0, 0,
       "DEFRESO.TXT, line 2: value is not a whole number: \"6\\x00\\x01\""},
  };
  for (const Row& r : rows) {
    std::filesystem::remove("DEFRESO.TXT");
    if (r.lines) WriteList("DEFRESO.TXT", *r.lines);
    ::testing::internal::CaptureStderr();
    if (r.error != nullptr) {
      ExpectGameError([] { Menu.ChooseStartupMode(); }, r.error);
    } else {
      Menu.ChooseStartupMode();
      EXPECT_EQ(DisplaySetup.ReferenceWidth, r.w);
      EXPECT_EQ(DisplaySetup.ReferenceHeight, r.h);
    }
    ::testing::internal::GetCapturedStderr();
  }
}

// Sound files and the slots they fill.
class MenuSounds : public Settings {
 protected:
  // MusicMode is 0 so that LoadSounds, which also starts the music, fills only sound slots on the
  // recording backend.
  void SetUp() override {
    Settings::SetUp();
    auto backend = std::make_unique<platform::RecordingAudioBackend>();
    engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
    engine::MusicEngine->Initialize(std::move(backend));
    MusicMode = 0;
  }
  static void WriteSound(std::string_view gamePath) {
    const std::vector<std::int16_t> samples(64, 100);
    engine::SaveScrambledFile(gamePath, tools::MakeWaveFile(samples, 1, 22050));
  }
};

// Counting stops at the first gap, so S3 after S1 is not reached and S10 is no successor of S1.
// Without S0 even X is not loaded. Five files fill slots 2 to 6, behind X in slot 1.
TEST_F(MenuSounds, CountsConsecutiveFilesFromS0) {
  struct Row {
    std::vector<std::string> files;
    int count;
  };
  const Row rows[] = {
      {{"S0", "S1", "S3"}, 2},
      {{"S0", "S1", "SX", "S10"}, 2},
      {{"S1", "S2"}, 0},
      {{"S0", "S1", "S2", "S3", "S4"}, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    std::filesystem::remove_all("SOUNDS");
    // A new engine for each row keeps the slots of the row before out of the slot count.
    engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
    engine::MusicEngine->Initialize(std::make_unique<platform::RecordingAudioBackend>());
    WriteSound("SOUNDS\\X.R7V");
    for (const auto& f : r.files) WriteSound("SOUNDS\\" + f + ".R7V");
    Menu.LoadSounds();
    EXPECT_EQ(SoundCount, r.count);
    // X in slot 1, S0 onward from slot 2; nothing at all without S0.
    EXPECT_EQ(engine::MusicEngine->SoundSlotCount(), r.count == 0 ? 0 : r.count + 1);
  }
  // Five menu sounds leave slot 7 empty: the machine sounds cannot follow.
  EXPECT_EQ(engine::MusicEngine->SoundSlot(7), nullptr);
}

TEST_F(MenuSounds, NothingWithoutASoundDevice) {
  WriteSound("SOUNDS\\X.R7V");
  WriteSound("SOUNDS\\S0.R7V");
  SoundDeviceOk = 0;
  Menu.LoadSounds();
  EXPECT_EQ(engine::MusicEngine->SoundSlotCount(), 0);
}

TEST_F(MenuSounds, AClosedOutputCountsAsNoDevice) {
  engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
  engine::MusicEngine->Initialize(std::make_unique<platform::RecordingAudioBackend>(false));
  SoundDeviceOk = 1;
  MusicMode = 1;
  ::testing::internal::CaptureStderr();
  Menu.InitMenuDefaults();
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("sound"));
  EXPECT_EQ(SoundDeviceOk, 0);
  EXPECT_EQ(SoundEffectsOn, 0);
  EXPECT_EQ(ShowHints, 1);
  // No settings file exists, so the music mode follows the device flag just cleared: 0 here, 1
  // with a device.
  Menu.ReadSettings();  // a first start
  EXPECT_EQ(MusicMode, 0);
}

}  // namespace
