/*
 * Drives the fakes from scripted state instead of the system. Pump posts the events that are due
 * on the fake clock, and Wait moves that clock forward to the next one, so a loop alternating the
 * two runs through its script without real delay. The input reads copy the test's shared state and
 * count each call.
 */
#include "tests/support/engine_fakes.h"

#include <algorithm>

namespace testsupport {

// The cost is charged before the clock is read, so an event falling due within that cost is
// already delivered by this pump.
void ScriptedEvents::Pump(platform::TMessageQueue& queue) {
  clock_.AdvanceUs(pumpCostUs);
  const std::int64_t now = clock_.TickMs();
  // Stable: events of the same time arrive in the order they were scripted.
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
  auto it = events_.begin();
  while (it != events_.end() && it->at <= now) {
    queue.Post(it->msg);
    ++it;
  }
  events_.erase(events_.begin(), it);
  // Wait only sets the flag; the quit message is posted here, once no scripted event is left, and
  // only once per flag.
  if (events_.empty() && ended_) {
    ended_ = false;
    queue.PostQuit(99);
  }
}

void ScriptedEvents::Wait(std::int64_t timeoutMs) {
  ++waits;
  const std::int64_t now = clock_.TickMs();
  std::int64_t until = timeoutMs < 0 ? -1 : now + timeoutMs;
  for (const auto& e : events_) {
    // An overdue event gives a wait of zero, never a step back. At 1000 with a timeout of 50 the
    // end is 1050; an event at 1020 shortens it to 1020, so the clock moves 20.
    if (until < 0 || e.at < until) until = std::max(e.at, now);
  }
  if (until < 0 || waited_ + (until - now) > waitBudgetMs) {
    ended_ = true;  // nothing will ever come: end the run
    return;
  }
  waited_ += until - now;
  clock_.Advance(until - now);
}

std::int32_t FakeInput::ReadKeyboard(std::span<std::uint8_t, 256> keys) {
  ++s_.keyboardReads;
  if (s_.loseKeyboardReads > 0) {
    --s_.loseKeyboardReads;
    return platform::DIERR_INPUTLOST;
  }
  std::copy(s_.keys.begin(), s_.keys.end(), keys.begin());
  return platform::DI_OK;
}

std::int32_t FakeInput::ReadMouse(platform::DIMOUSESTATE2& state) {
  ++s_.mouseReads;
  if (s_.loseMouseReads > 0) {
    --s_.loseMouseReads;
    return platform::DIERR_INPUTLOST;
  }
  state = s_.mouse;
  // The wheel is a relative movement, so the pending amount replaces mouse.lZ and is handed out
  // once; a lost read returns earlier and keeps it.
  state.lZ = s_.wheelPending;
  s_.wheelPending = 0;
  return platform::DI_OK;
}

}  // namespace testsupport
