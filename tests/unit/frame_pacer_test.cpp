// The frame pacer on a fake clock: a present that comes back at once is held
// to the display's refresh rate, a present that waited for the retrace itself
// and a slow frame are never held back.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/engine_fakes.h"

namespace {

using platform::TFramePacer;
using testsupport::FakeClock;

// Presents 121 frames of the given cost; the clock times at which each
// present came back.
std::vector<std::int64_t> PresentFrames(FakeClock& clock, int refreshHz, std::int64_t frameUs) {
  TFramePacer pacer;
  std::vector<std::int64_t> ends;
  for (int i = 0; i <= 120; ++i) {
    clock.AdvanceUs(frameUs);
    pacer.AfterPresent(refreshHz);
    ends.push_back(clock.nowUs);
  }
  return ends;
}

double FramesPerSecond(const std::vector<std::int64_t>& ends) {
  return static_cast<double>(ends.size() - 1) * 1e6 / static_cast<double>(ends.back() - ends.front());
}

struct RateCase {
  int refreshHz;        // as the display reports it (0: unknown; outside 20..500: not believed)
  std::int64_t frameUs;  // drawing and a present that returns at once
  int framesPerSecond;  // what the pacer holds it to
};

void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.refreshHz << " Hz, frames of " << c.frameUs << " us";
}

class FramePacerRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FramePacerRate, AnUnpacedPresentRunsAtTheRefreshRate) {
  const RateCase c = GetParam();
  FakeClock clock;
  const auto ends = PresentFrames(clock, c.refreshHz, c.frameUs);
  EXPECT_NEAR(FramesPerSecond(ends), c.framesPerSecond, 0.5);
  // No frame comes much before its period, however the sleeps round.
  const std::int64_t periodUs = 1'000'000 / c.framesPerSecond;
  for (std::size_t i = 1; i < ends.size(); ++i) EXPECT_GT(ends[i] - ends[i - 1], periodUs - 1000) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, FramePacerRate,
                         ::testing::Values(RateCase{60, 0, 60}, RateCase{60, 5000, 60}, RateCase{75, 0, 75},
                                           RateCase{144, 300, 144}, RateCase{0, 0, 60}, RateCase{-1, 2000, 60},
                                           RateCase{20, 0, 20}, RateCase{500, 0, 500}, RateCase{19, 0, 60},
                                           RateCase{501, 0, 60}, RateCase{1000, 0, 60}, RateCase{5, 1000, 60}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                           const auto& c = info.param;
                           return "Refresh" + std::to_string(c.refreshHz < 0 ? 0 : c.refreshHz) +
                                  (c.refreshHz < 0 ? "Unknown" : "") + "Frame" + std::to_string(c.frameUs) + "us";
                         });

TEST(FramePacer, APresentThatWaitedForTheRetraceIsNotHeldBack) {
  // The driver paces: every present comes back one period (or a little less,
  // on a display a shade faster than it reports) after the one before.
  for (const std::int64_t frameUs : {16'667, 16'600, 16'200}) {
    FakeClock clock;
    PresentFrames(clock, 60, frameUs);
    EXPECT_EQ(clock.slept, 0) << "frames of " << frameUs << " us";
  }
}

TEST(FramePacer, ASlowFrameIsNotMadeUpForByTheNextOnes) {
  FakeClock clock;
  TFramePacer pacer;
  pacer.AfterPresent(60);
  clock.AdvanceUs(40'000);  // a frame of 40 ms
  pacer.AfterPresent(60);
  EXPECT_EQ(clock.slept, 0);
  const std::int64_t afterSlow = clock.nowUs;
  pacer.AfterPresent(60);  // the next frame returns at once: it waits one period, not less
  EXPECT_GE(clock.nowUs - afterSlow, 16'000);
  EXPECT_LE(clock.nowUs - afterSlow, 16'667);
}

// Whatever the clock does between presents, one present sleeps at most one
// refresh period (in the whole milliseconds it sleeps in), and a clock that
// goes back never holds the game for the time it went back.
struct ClockCase {
  const char* what;
  void (*between)(FakeClock& clock, int frame);
};

TEST(FramePacer, NoPresentSleepsLongerThanOnePeriodWhateverTheClockDoes) {
  static constexpr std::int64_t kHourUs = 3'600'000'000;
  const ClockCase cases[] = {
      {"goes back ten seconds each frame", [](FakeClock& c, int) { c.AdvanceUs(-10'000'000); }},
      {"goes back a few ms each frame", [](FakeClock& c, int) { c.AdvanceUs(-3'000); }},
      {"goes back an hour once", [](FakeClock& c, int f) { c.AdvanceUs(f == 30 ? -kHourUs : 500); }},
      {"jumps an hour ahead and back", [](FakeClock& c, int f) { c.AdvanceUs(f % 2 == 0 ? kHourUs : -kHourUs); }},
      {"changes its counter's frequency", [](FakeClock& c, int f) { c.frequency = f % 3 == 0 ? 1'000 : 1'000'000; }},
      {"loses its counter now and then", [](FakeClock& c, int f) { c.frequency = f % 4 == 0 ? 0 : 1'000'000; }},
  };
  for (const ClockCase& c : cases) {
    for (const int refreshHz : {60, 20, 500}) {
      FakeClock clock;
      TFramePacer pacer;
      const std::int64_t periodMs = (1'000 + refreshHz - 1) / refreshHz;  // rounded up to the millisecond
      for (int frame = 0; frame < 100; ++frame) {
        c.between(clock, frame);
        const std::int64_t before = clock.slept;
        pacer.AfterPresent(refreshHz);
        ASSERT_LE(clock.slept - before, periodMs)
            << "a clock that " << c.what << ", " << refreshHz << " Hz, frame " << frame;
      }
    }
  }
}

TEST(FramePacer, WorksFromTheMillisecondTickWithoutACounter) {
  FakeClock clock;
  clock.frequency = 0;
  EXPECT_NEAR(FramesPerSecond(PresentFrames(clock, 60, 0)), 60, 0.5);
}

}  // namespace
