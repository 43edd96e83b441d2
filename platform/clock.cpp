#include "platform/clock.h"

#include <SDL.h>

namespace platform {
namespace {

class SdlClock final : public IClock {
 public:
  std::int64_t TickMs() override { return static_cast<std::int64_t>(SDL_GetTicks64()); }
  std::int64_t PerfCounter() override { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }
  std::int64_t PerfFrequency() override { return static_cast<std::int64_t>(SDL_GetPerformanceFrequency()); }
  void Sleep(std::int64_t ms) override {
    // Without the test a negative pause would wrap in the cast: -1 would become 4294967295 ms,
    // about 49 days.
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
  }
};

SdlClock& DefaultClock() {
  static SdlClock clock;
  return clock;
}

IClock* current = nullptr;

std::int64_t NowUs(IClock& clock) {
  const std::int64_t frequency = clock.PerfFrequency();
  if (frequency <= 0) return clock.TickMs() * 1000;
  const std::int64_t ticks = clock.PerfCounter();
  return ticks / frequency * 1'000'000 + ticks % frequency * 1'000'000 / frequency;
}

}  // namespace

void TFramePacer::AfterPresent(int refreshHz) {
  // A rate no display runs at is a driver's guess or garbage: taken as unknown.
  constexpr int kUnknownRefreshHz = 60, kLowestRefreshHz = 20, kHighestRefreshHz = 500;
  const bool known = refreshHz >= kLowestRefreshHz && refreshHz <= kHighestRefreshHz;
  const std::int64_t periodUs = 1'000'000 / (known ? refreshHz : kUnknownRefreshHz);
  IClock& clock = Clock();
  const std::int64_t now = NowUs(clock);
  const std::int64_t waitUs = dueUs_ < 0 ? 0 : dueUs_ - now;
  // A sleep wakes less than a millisecond before the deadline, so the next
  // one is at most a period and that millisecond away. Further means the
  // clock went back (or changed its counter): the count starts again rather
  // than sleeping it out.
  if (waitUs < 1000 || waitUs >= periodUs + 1000) {
    // The first present, a slow frame, or a present the driver held back
    // until the retrace: nothing to wait for.
    dueUs_ = now + periodUs;
    return;
  }
  clock.Sleep(waitUs / 1000);
  // Counted from the deadline, not from the wake-up, so that sleeping in whole
  // milliseconds still gives the display's rate on average.
  dueUs_ += periodUs;
}

IClock& Clock() { return current != nullptr ? *current : DefaultClock(); }
void SetClock(IClock* clock) { current = clock; }

}  // namespace platform
