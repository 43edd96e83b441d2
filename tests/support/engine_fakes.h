// Fakes of the platform services so that the engine's loop runs without a
// window: a clock that moves only when told (or when the loop waits), a
// scripted event source and a keyboard and mouse set by the test.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace testsupport {

class FakeClock final : public platform::IClock {
 public:
  FakeClock() { platform::SetClock(this); }
  ~FakeClock() override { platform::SetClock(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  std::int64_t TickMs() override { return nowUs / 1000; }
  std::int64_t PerfCounter() override { return nowUs; }
  std::int64_t PerfFrequency() override { return frequency; }
  void Sleep(std::int64_t ms) override {
    slept += ms;
    Advance(ms);
  }
  void Advance(std::int64_t ms) { nowUs += ms * 1000; }
  void AdvanceUs(std::int64_t us) { nowUs += us; }

  std::int64_t nowUs = 0;
  std::int64_t frequency = 1'000'000;  // 0: no performance counter
  std::int64_t slept = 0;
};

// Messages that arrive at given clock times. A wait moves the clock to the
// next event or to the end of the timeout; a wait without limit and without
// further events ends the run with WM_QUIT 99 so that a test cannot hang.
class ScriptedEvents final : public platform::IEventSource {
 public:
  explicit ScriptedEvents(FakeClock& clock) : clock_(clock) {}
  void At(std::int64_t ms, const platform::TMsg& msg) { events_.push_back({ms, msg}); }
  void At(std::int64_t ms, std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
    At(ms, platform::TMsg{message, wParam, lParam, 0});
  }
  void Pump(platform::TMessageQueue& queue) override;
  void Wait(std::int64_t timeoutMs) override;

  int waits = 0;
  // Every pump costs this much time, so that a loop that never waits still
  // sees the clock move (0: time stands still).
  std::int64_t pumpCostUs = 0;
  std::int64_t waitBudgetMs = 600'000;  // at most ten minutes of fake time asleep

 private:
  struct Event {
    std::int64_t at;
    platform::TMsg msg;
  };
  FakeClock& clock_;
  std::vector<Event> events_;
  std::int64_t waited_ = 0;
  bool ended_ = false;
};

class FakeInput final : public platform::IInputBackend {
 public:
  struct Shared {
    std::array<std::uint8_t, 256> keys{};
    platform::DIMOUSESTATE2 mouse{};
    bool attached = true;
    std::int32_t acquireResult = platform::DI_OK;
    int loseKeyboardReads = 0;  // the next n keyboard reads report lost input
    int loseMouseReads = 0;
    int keyboardReads = 0;
    int mouseReads = 0;
    int acquires = 0;
    int wheelPending = 0;  // handed out (and cleared) by the next mouse read
  };
  explicit FakeInput(Shared& s) : s_(s) {}
  bool MouseAttached() override { return s_.attached; }
  std::int32_t Acquire(platform::TInputDevice) override {
    ++s_.acquires;
    return s_.acquireResult;
  }
  void Unacquire(platform::TInputDevice) override {}
  std::int32_t ReadKeyboard(std::span<std::uint8_t, 256> keys) override;
  std::int32_t ReadMouse(platform::DIMOUSESTATE2& state) override;

 private:
  Shared& s_;
};

}  // namespace testsupport
