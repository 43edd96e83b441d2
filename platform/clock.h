// The game's clocks: a 64-bit millisecond tick for frame times and deadlines
// and a high-resolution performance counter for the frame timer. Both come
// from SDL unless a test hands in a clock of its own.
#pragma once

#include <cstdint>

namespace platform {

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start; never wraps.
  virtual std::int64_t TickMs() = 0;
  // Counter ticks and ticks per second; a frequency of 0 means no counter.
  virtual std::int64_t PerfCounter() = 0;
  virtual std::int64_t PerfFrequency() = 0;
  // Blocks the thread for the given time (used by retry pauses).
  virtual void Sleep(std::int64_t ms) = 0;
};

// The clock in use: the SDL clock unless SetClock installed another one.
IClock& Clock();
// nullptr restores the SDL clock; the caller keeps ownership.
void SetClock(IClock* clock);

inline std::int64_t TickCount() { return Clock().TickMs(); }

// Paces presents to the display's refresh rate where the driver does not
// (software rendering, no retrace): a present that comes back before a
// refresh period has passed since the one before sleeps out the rest of the
// period. A present that waited for the retrace itself, or a frame slower
// than the period, starts the count again from its own end and never sleeps.
class TFramePacer {
 public:
  // Call right after every present; a refresh rate outside 20..500 Hz (0
  // when the display does not say) counts as 60 Hz. Measures and sleeps on
  // the clock in use, never longer than one refresh period.
  void AfterPresent(int refreshHz);

 private:
  std::int64_t dueUs_ = -1;  // when the next present is due; -1 before the first
};

}  // namespace platform
