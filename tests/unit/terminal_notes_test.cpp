// What reaches the terminal: every line on stderr, a note or a box shown
// there, carries no raw control byte, whatever a file name or a value held.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/program_end.h"

namespace {

std::string NoteAsWritten(std::string_view text) {
  ::testing::internal::CaptureStderr();
  platform::NoteOnStderr(text);
  return ::testing::internal::GetCapturedStderr();
}

TEST(TerminalNotes, RawBytesAreShownEscapedAndOnlyOnce) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Machines\\COMET.txt, line 3", "Machines\\COMET.txt, line 3"},
      {"\x1b[31mEVIL\x07.txt", "\\x1B[31mEVIL\\x07.txt"},
      {"cannot open the X display \":9\x1b[2J\"", "cannot open the X display \":9\\x1B[2J\""},
      {"a\rb\nc\td\x7f", "a\\x0Db\\x0Ac\\x09d\\x7F"},
      {"Zur\xc3\xbc" "ck \xe2\x82\xac \xf0\x9f\x8e\xb0", "Zur\xc3\xbc" "ck \xe2\x82\xac \xf0\x9f\x8e\xb0"},  // UTF-8 letters
      {"\xfc" "ber", "\\xFCber"},                         // a byte that is no UTF-8
      {"\xc2\x9b" "2J", "\\xC2\\x9B2J"},                  // the C1 control sequence introducer
      {"cut \xe2\x82", "cut \\xE2\\x82"},                 // a sequence cut short
      {"\xc0\xaf \xed\xa0\x80", "\\xC0\\xAF \\xED\\xA0\\x80"},  // overlong, a surrogate
      {platform::QuoteValue("\x1b\r"), "\"\\x1B\\x0D\""},  // shown already: not escaped again
  };
  for (const Case& c : cases) EXPECT_EQ(NoteAsWritten(c.text), "quentara: " + c.shown + "\n") << c.shown;
}

TEST(TerminalNotes, ABoxOnStderrIsOneLineWithoutRawBytes) {
  platform::SetMessageBoxInteractive(false);
  ::testing::internal::CaptureStderr();
  platform::ShowMessageBox("FIRSTINT.CFG could not be saved:\r\nno room\x1b[2J\r\n\r\nThe old file is kept.\r\n",
                           "QUENTARA", platform::MB_ICONWARNING);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[QUENTARA] FIRSTINT.CFG could not be saved: no room\\x1B[2J The old file is kept.\n");
}

}  // namespace
