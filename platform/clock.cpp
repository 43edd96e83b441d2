/*
 * Answers time queries through one process-wide pointer to the clock in use, falling back to an
 * SDL-backed clock built on first need while that pointer is null.
 */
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

}  // namespace

IClock& Clock() { return current != nullptr ? *current : DefaultClock(); }
void SetClock(IClock* clock) { current = clock; }

}  // namespace platform
