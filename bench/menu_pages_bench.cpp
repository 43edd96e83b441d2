// Building the menu pages with their file reads on the small data tree, and
// one frame of the hover and click passes over a full page of lines.
#include <benchmark/benchmark.h>

#include "screen/u_MenuLines.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuText.h"
#include "state/u_Variables.h"
#include "tests/support/menu_fixtures.h"

namespace {

void BuildPage(benchmark::State& state) {
  testsupport::MenuTree tree;
  testsupport::WriteList("INFOS\\MANUAL0.TXT",
                         testsupport::InfoFile(std::vector<std::string>(16, "-4 A LINE OF THE MANUAL")));
  tree.SelectMachine(0);
  shell::OnPageCall = nullptr;  // no record grows while timing
  const auto page = static_cast<std::uint8_t>(state.range(0));
  shell::InfoKind = page;
  for (auto _ : state) {
    shell::CurrentPage = page;
    shell::MenuText.BuildPage(true);
    benchmark::DoNotOptimize(screen::MenuLines[1].Width);
  }
}
BENCHMARK(BuildPage)->Arg(shell::mpMainMenu)->Arg(shell::mpGraphics)->Arg(shell::mpMachineChooser)->Arg(shell::mpManual);

// 25 active lines with hints; the pointer moves from line to line and every
// fifth frame clicks a value line that steps without leaving the page.
void HoverAndClickFrame(benchmark::State& state) {
  testsupport::MenuTree tree;
  shell::SoundEffectsOn = 0;
  shell::OnPageCall = nullptr;
  shell::CurrentPage = shell::mpSound;
  screen::MenuLineCount = 25;
  for (int b = 1; b <= 25; ++b) {
    auto& l = screen::MenuLines[b];
    l = screen::TLine{};
    l.Text = "VOLUME BACKGROUND: 100";
    l.X = 100;
    l.Y = 20 * b;
    l.Width = 400;
    l.Height = 18;
    l.Style = 1;
    l.HighlightStyle = 1;
    l.HasHint = 1;
    l.OptionCount = 50;
    l.OptionIndex = 10;
  }
  tree.engine.ElapsedTime = 1.0f / 60.0f;
  int frame = 0;
  for (auto _ : state) {
    shell::MouseState.X = 200;
    shell::MouseState.Y = 20 * (1 + frame % 25) + 5;
    shell::MouseState.LeftClick = frame % 5 == 0 ? 1 : 0;
    shell::Menu.UpdateHover();
    shell::Menu.HandleClicks();
    ++frame;
    benchmark::DoNotOptimize(shell::HoveredLine);
  }
}
BENCHMARK(HoverAndClickFrame);

}  // namespace
