// Font metrics files and layout strings from arbitrary bytes: a malformed
// input may raise the game's error, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/checked.h"
#include "platform/files.h"
#include "screen/u_FontSet.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"

namespace {

// Runs for every input, because applied metrics and parsed layouts may leave global screen state
// changed; a result then depends on its own input alone.
void Prepare() {
  screen::SetDefaultLineStyles();
  screen::ScreenWidth = 800;
  screen::ScaleX = screen::ScaleY = 1.0f;
  screen::FontPercent = 100;
  screen::UpdateFontScale();
  for (int f = 0; f < 4; ++f)
    for (int e = 0; e <= screen::kMaxGlyphEdge; ++e)
      screen::MenuFonts[f].GlyphEdge[e] = static_cast<std::uint16_t>(7 * e);
  for (auto& l : screen::MenuLines) l.Text = "HELLO WORLD";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  Prepare();
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  // Low byte first, giving 0 to 65535: bytes 0x20 and 0x03 make 800.
  const std::int32_t pageWidth = data[1] | (data[2] << 8);
  try {
    switch (data[0] % 6) {
      case 0: {
        // Parsing works on a copy of the current metrics, and only an Ok result is applied to the
        // fonts.
        screen::TFontMetrics m = screen::CurrentFontMetrics();
        if (screen::ParseFontMetrics(platform::SplitLines(text), pageWidth, "F.OFS", m) ==
            screen::TMetricsResult::Ok) {
          screen::ApplyFontMetrics(m);
          for (int f = 0; f < 4; ++f) {
            // Looks up every glyph of the four fonts, so accepted metrics are also used, not just
            // parsed.
            for (int g = 0; g < screen::kGlyphCount; ++g) (void)screen::GlyphCell(g, f);
            (void)screen::TextWidth("THE QUICK BROWN FOX", f);
          }
          screen::ParseLinePlacement("1-01,2D11,3d21,4A30,");
        }
        break;
      }
      case 1: screen::ParseLineRows(text); break;
      case 2: screen::ParseLinePlacement(text); break;
      case 3: screen::ParseLineActions(text); break;
      case 4: screen::ParseLineWrapList(text); break;
      default:
        // Slots 1 to 3 get at most 300 characters each, while the parser below receives the whole
        // text.
        for (int s = 1; s <= 3; ++s) screen::HintPanel.Text[s] = std::string(text.substr(0, 300));
        screen::ParseHintPlacement(text);
        break;
    }
  } catch (const platform::GameError&) {
  }
  return 0;
}
