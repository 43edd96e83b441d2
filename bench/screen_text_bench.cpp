// The per-frame text work of a full menu page: colours and glyph cells of
// 25 lines and three hint lines, handed to a sink that only counts them.
#include <benchmark/benchmark.h>

#include "screen/u_DrawLines.h"
#include "screen/u_Layout.h"
#include "screen/u_MenuLines.h"
#include "screen/u_Shared.h"

namespace {

// Folds x, the right edge and the colour of each glyph into one sum, so the values DrawLines and
// DrawHintPanel work out are used and the compiler can't drop them as dead.
class CountingSprites : public screen::ITextSprites {
 public:
  void DrawGlyph(std::int32_t x, std::int32_t, const screen::TRect& c, std::uint32_t colour) override {
    sum += static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(c.Right) + colour;
  }
  void DrawGlyphScaled(std::int32_t x, std::int32_t, float, float, const screen::TRect& c,
                       std::uint32_t colour) override {
    sum += static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(c.Right) + colour;
  }
  void DrawSimpleText(std::int32_t, std::int32_t, std::string_view, std::uint32_t) override {}
  std::int32_t GetFps() override { return 60; }
  // Unsigned, so it wraps harmlessly however many iterations add to it.
  std::uint32_t sum = 0;
};

// Fills the global page state that the screen functions read. Both benchmarks call it before their
// timed loop, so its cost isn't measured.
void FullPage() {
  using namespace screen;
  SetDefaultLineStyles();
  ScreenWidth = 800;
  ScaleX = ScaleY = 1.0f;
  FontPercent = 100;
  UpdateFontScale();
  for (int f = 0; f < 4; ++f) {
    for (int e = 0; e <= kMaxGlyphEdge; ++e) MenuFonts[f].GlyphEdge[e] = static_cast<std::uint16_t>(20 * e);
    MenuFonts[f].GlyphHeight = 30;
    // Fill has to come first: it sets every entry to kNoRow, and then only entry 0 gets a row, at
    // 600.
    FontRowStart[f].Fill(kNoRow);
    FontRowStart[f][0] = 600;
  }
  MenuLineCount = 25;
  std::string rows, actions, places;
  for (int l = 1; l <= 25; ++l) {
    MenuLines[l].Text = "CALCULATIONS OF LIKELIHOOD";
    places += std::to_string(l) + "-11,";
    if (places.size() > 200) {
      ParseLinePlacement(places);
      places.clear();
    }
    MenuLines[l].Style = 1;
    MenuLines[l].HighlightStyle = static_cast<std::uint8_t>(l % 6);
    MenuLines[l].ColourOverride = kStyleColour;
    MenuLines[l].Glow = 200;
  }
  ParseLinePlacement(places);
  for (int s = 1; s <= 3; ++s) HintPanel.Text[s] = "THE HIGHER THE VALUE, THE BETTER THE EDGE SMOOTHING";
  ParseHintPlacement("1-2,2-2,3-2,");
  HintPanel.HintGlow = 255;
}

void BM_DrawFullMenuPage(benchmark::State& state) {
  FullPage();
  CountingSprites sprites;
  for (auto _ : state) {
    screen::DrawLines(sprites);
    screen::DrawHintPanel(sprites);
    benchmark::DoNotOptimize(sprites.sum);
  }
}
BENCHMARK(BM_DrawFullMenuPage)->Unit(benchmark::kMicrosecond);

// Parses the same constant strings over the same global lines in each iteration, so every run does
// equal work.
void BM_PlaceMenuPage(benchmark::State& state) {
  FullPage();
  for (auto _ : state) {
    screen::ParseLinePlacement("1-01,2-01,3-11,4-11,6-11,7-11,8-11,9-11,10-11,");
    screen::ParseLineRows("1080,2450,3170,4210,5250,");
    screen::ParseLineActions("011-A0101,021-A0102,031-A0006,041-A2106,");
    benchmark::DoNotOptimize(screen::MenuLines[4].X);
  }
}
BENCHMARK(BM_PlaceMenuPage)->Unit(benchmark::kMicrosecond);

}  // namespace
