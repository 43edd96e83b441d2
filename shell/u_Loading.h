// The loading screen's pieces that the tests and the benchmark reach: the
// progress values of the load steps, the step runner (replaceable, so that a
// test can record the steps instead of loading a data set) and the rectangle
// that covers the part of the progress bar not yet reached.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace shell {

inline constexpr std::array<std::uint8_t, 11> kLoadStepProgress{10, 20, 30, 35, 40, 50, 60, 70, 80, 97, 98};

// Runs the load step of progress p; nothing for a p without a step.
void RunLoadStep(std::uint8_t p);
// What LoadingFrame calls for each p from 2 to 101; RunLoadStep unless a
// test puts something else here.
inline std::function<void(std::uint8_t p)> LoadStep = RunLoadStep;

struct TCoverRect {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TCoverRect&, const TCoverRect&) = default;
};
// The cover of the bar at progress p, in screen pixels; none outside 1..100.
std::optional<TCoverRect> LoadingCover(std::uint8_t p, float scaleX, float scaleY);

// Step 98: the chosen font set, else set 0; false when neither loads, with
// what was wrong with each set tried in problem (when given).
bool LoadFontSetOrFirst(std::string* problem = nullptr);

}  // namespace shell
