// The only reasons a test may give for skipping: something this machine lacks
// that the game does not provide. Where the game's own code fails (a window,
// a GL context, the engine, the loopback audio device, a data set the build
// makes), the test fails instead. tools/run.sh reads this list, prints every
// skip of a run and fails the run on a skip with any other reason; keep each
// entry on one line in this form.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

inline constexpr char kSkipNoDisplay[] = "no DISPLAY";
inline constexpr char kSkipNoFourSamples[] = "4 samples not supported here";
inline constexpr char kSkipSanitizedMachineScenario[] = "the machine scenario takes too long in a sanitizer build; the release run covers it";
inline constexpr char kSkipNoGermanLocale[] = "no German locale installed";

// Whether DISPLAY names a display to open windows on.
inline bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// A file of the data set in the build tree (bin/DATAS): the build makes the
// data set, so its absence fails the test.
inline ::testing::AssertionResult DataSetBuilt(const std::filesystem::path& file) {
  if (std::filesystem::exists(file)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the data set is not built (no " << file.string() << ")";
}

}  // namespace testsupport
