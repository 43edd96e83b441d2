// The info pages and the language list over arbitrary bytes. The first byte
// picks the page (program info, manual, credits or the language choice) and
// the sub-page, the second the language; the rest is the file. Only a
// GameError may come out, and every line stays within its text and 24 bits
// of colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "engine/u_Encrypt.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "screen/u_FontSet.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"

namespace {

// The work sits in a static's initialiser, so it runs on the first call and later calls do
// nothing. It moves the process into a scratch folder because the entry below writes its files
// under relative paths.
void SetUpOnce() {
  static const bool done = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "fuzz_info_text_XXXXXX").string();
    // mkdtemp replaces the X's inside dir itself, so dir names the new folder from here on.
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    std::filesystem::current_path(dir);
    screen::ScreenWidth = 800;
    shell::ScaleX = shell::ScaleY = 1.0f;
    screen::SetDefaultLineStyles();
    screen::FontPercent = 100;
    for (int f = 0; f < screen::kFontSlots; ++f) {
      for (int e = 0; e <= screen::kMaxGlyphEdge; ++e) {
        // Evenly spaced edges make every glyph 10 wide: edge 3 lies at 30 and edge 4 at 40.
        screen::MenuFonts[f].GlyphEdge[e] = static_cast<std::uint16_t>(10 * e);
      }
      screen::MenuFonts[f].GlyphHeight = 20;
    }
    screen::UpdateFontScale();
    return true;
  }();
  (void)done;
}

void CheckLines() {
  for (const screen::TLine& l : screen::MenuLines) {
    if (l.DrawLength < 0 || static_cast<std::size_t>(l.DrawLength) > l.Text.size()) __builtin_trap();
    // kStyleColour is exempt from the 24-bit limit, so it is compared first.
    if (l.ColourOverride != screen::kStyleColour && l.ColourOverride > 0x00FFFFFFu) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  SetUpOnce();
  constexpr std::uint8_t kPages[4] = {shell::mpProgramInfo, shell::mpManual, shell::mpCredits,
                                      shell::mpLanguageChoice};
  const std::uint8_t page = kPages[data[0] % 4];
  // Bits 0-1 of the byte chose the page and bits 2-4 choose the sub-page: 13 gives page entry 1
  // and sub-page 3.
  shell::InfoSubPage = static_cast<std::uint8_t>(data[0] / 4 % 8);
  shell::Language = static_cast<std::uint8_t>(data[1] % 3);
  const std::span<const std::uint8_t> file(data + 2, size - 2);
  const platform::TStringList lines = platform::SplitLines(file);
  shell::CurrentPage = page;
  shell::InfoKind = page;
  // Capped because the count is one byte: 256 lines would otherwise wrap to 0.
  shell::LanguageCount = static_cast<std::uint8_t>(std::min<std::size_t>(lines.size(), 255));
  const std::string path = page == shell::mpLanguageChoice ? std::string("LANGS.TXT")
                           : page == shell::mpProgramInfo ? "INFOS\\PROGRAM" + std::to_string(shell::Language) + ".TXT"
                           : page == shell::mpManual      ? std::string("INFOS\\MANUAL.TXT")
                                                          : "INFOS\\CREDITS" + std::to_string(shell::Language) + ".TXT";
  try {
    engine::SaveScrambledFile(path, file);
    screen::ClearLines();
    shell::MenuText.GetItemText(page == shell::mpLanguageChoice ? 98 : 101);
  } catch (const platform::GameError&) {
  }
  // Outside the try, so lines left half filled by a GameError must keep the limits too.
  CheckLines();
  // The name varies with page and language, so it is removed before the next input picks another.
  platform::DeleteGameFile(path);
  return 0;
}
