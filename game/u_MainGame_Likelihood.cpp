// The likelihood calculation of a disc machine: the player sets the three
// reels by hand, then random spins in memory count how many it takes until
// the same win comes up, ten runs over.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "game/u_GameFrame.h"
#include "game/u_GameHooks.h"
#include "game/u_MainGame.h"
#include "game/u_Play.h"
#include "platform/random.h"
#include "screen/u_MenuLines.h"
#include "state/u_Variables.h"

namespace game {

namespace {

constexpr int kRuns = 10;
constexpr int kSamplesPerFrame = 100;
constexpr std::size_t kFirstReelPick = 25;  // PickFlags 25..29: the pointer over reel 0..4

std::string WithoutTail(std::string text, std::size_t n) {
  text.resize(text.size() > n ? text.size() - n : 0);
  return text;
}

void ShowCompletedRun(int r) {
  const auto& l = LikelihoodState;
  auto& line = screen::MenuLines[r + 2].Text;
  line = WithoutTail(line, 13) + "1:" + std::to_string(l.SpinsPerRun[static_cast<std::size_t>(r - 1)]) +
         std::string(13, ' ');
  std::int64_t sum = 0;
  for (int i = 0; i < r; ++i) sum += l.SpinsPerRun[static_cast<std::size_t>(i)];
  screen::MenuLines[13].Text =
      ByLanguage("RESULT ALL IN ONE: ", "ERGEBNIS GESAMT: ") + ("1:" + std::to_string(sum / r)) + std::string(14, ' ');
  if (r == kRuns) screen::MenuLines[2].Text = ByLanguage("CALCULATIONS FINISHED      ", "BERECHNUNGEN BEENDET      ");
}

}  // namespace

void TMainGame::AdjustReelsByClick() {
  auto& s = MachineState;
  const auto& mouse = shell::MouseState;
  bool changed = false;
  for (std::size_t i = 0; i < 5; ++i) {
    if (s.PickFlags[kFirstReelPick + i] == 0) continue;
    const std::size_t model = i == 1 ? 1 : 0;
    const int positions = s.PositionsPerReel[model];
    if (positions == 0) continue;
    const float degrees = s.DegreesPerPosition[model];
    const auto setAngle = [&] {
      s.ReelAngles[i] = static_cast<float>(s.StopPositions[i]) * degrees * std::numbers::pi_v<float> / 180.0f;
      changed = true;
    };
    if (mouse.LeftClick != 0) {
      const int stop = s.StopPositions[i];
      s.StopPositions[i] = static_cast<std::uint8_t>(stop == 0 ? positions - 1 : stop - 1);
      setAngle();
    }
    if (mouse.RightClick != 0) {
      // A reel with more positions than the count it steps by (reel 2 by
      // reel 0's) may stand beyond that count: it wraps to 0 rather than
      // climbing past the end of its strip.
      const int stop = s.StopPositions[i];
      s.StopPositions[i] = static_cast<std::uint8_t>(stop >= positions - 1 ? 0 : stop + 1);
      setAngle();
    }
  }
  if (changed) EvaluateSpin(false);
}

void TMainGame::SampleLikelihood() {
  auto& l = LikelihoodState;
  if (l.RunNumber >= kRuns) return;
  auto& s = MachineState;
  const auto chosen = s.StopPositions;
  for (std::size_t i = 0; i < 3; ++i) {
    s.StopPositions[i] = static_cast<std::uint8_t>(platform::Random(s.PositionsPerReel[i]));
  }
  l.SpinsPerRun[l.RunNumber] += 1;
  EvaluateSpin(false);
  if (l.SampledWin == l.ChosenWin) {
    l.RunNumber = static_cast<std::uint8_t>(l.RunNumber + 1);
    ShowCompletedRun(l.RunNumber);
  }
  s.StopPositions = chosen;
}

void TMainGame::RunCalculationFrame() {
  if (DrawTransitionFrame()) return;
  DrawBackgroundAndEndBatch();
  if (shell::CurrentPage == shell::mpLikelihoodSetup) {
    AdjustReelsByClick();
  } else {
    for (int n = 0; n < kSamplesPerFrame; ++n) SampleLikelihood();
  }
  HandleGameInput();
  RenderMachineAndPickRay();
  DrawLines();
  UpdateHover();
  HandleClicks();
  auto& pick = MachineState.PickFlags;
  if (pick[25] != 0 || pick[27] != 0) pick[26] = 0;
  const bool overReel = pick[25] != 0 || pick[26] != 0 || pick[27] != 0 || pick[28] != 0;
  EndCalculationFrame(overReel ? GameCursorAltColour : GameCursorColour);
}

}  // namespace game
