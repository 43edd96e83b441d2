/*
 * Merges system events, posted messages and timers into one order. Each peek first lets the event
 * source post what is waiting, then takes the oldest post, and turns to timers only when there is
 * none, so a steady stream of posts holds timers back. Get repeats the peek and sleeps in between.
 */
#include "platform/messages.h"

#include <algorithm>

#include "platform/clock.h"

namespace platform {

TMessageQueue& MessageQueue() {
  static TMessageQueue queue;
  return queue;
}

// Picks the timer that has been due longest; on a tie the lower id wins, as the map is ordered.
// With interval 100 and due 1000, a take at 1350 moves due to 1450. Without remove, the same timer
// is offered again.
bool TMessageQueue::TakeDueTimer(TMsg& out, bool remove) {
  const std::int64_t now = TickCount();
  auto best = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.due <= now && (best == timers_.end() || it->second.due < best->second.due)) best = it;
  }
  if (best == timers_.end()) return false;
  out = TMsg{WM_TIMER, best->first, 0, 0};
  // A late timer fires once, not once per missed interval.
  if (remove) best->second.due = now + best->second.interval;
  return true;
}

std::int64_t TMessageQueue::NextDue() const {
  std::int64_t due = -1;
  for (const auto& [id, t] : timers_) {
    if (due < 0 || t.due < due) due = t.due;
  }
  return due;
}

bool TMessageQueue::Peek(TMsg& out, bool remove) {
  if (source_ != nullptr) source_->Pump(*this);
  if (!posted_.empty()) {
    out = posted_.front();
    if (remove) posted_.pop_front();
    return true;
  }
  return TakeDueTimer(out, remove);
}

bool TMessageQueue::Get(TMsg& out) {
  for (;;) {
    if (Peek(out, true)) return out.Message != WM_QUIT;
    const std::int64_t due = NextDue();
    if (source_ == nullptr) {
      if (due < 0) {
        // Nothing can ever arrive: report an empty message instead of hanging.
        out = TMsg{};
        return true;
      }
      // The due time may have passed since the peek, hence the floor of 0.
      Clock().Sleep(std::max<std::int64_t>(0, due - TickCount()));
      continue;
    }
    source_->Wait(due < 0 ? -1 : std::max<std::int64_t>(0, due - TickCount()));
  }
}

std::int64_t TMessageQueue::Dispatch(const TMsg& msg, const WindowProc& wndProc) {
  if (msg.Message == WM_TIMER) {
    // The timer may have been killed after its message was taken; the message then goes to
    // wndProc.
    auto it = timers_.find(static_cast<std::uint32_t>(msg.WParam));
    if (it != timers_.end() && it->second.callback) {
      auto callback = it->second.callback;  // the callback may kill its own timer
      callback(it->first);
      return 0;
    }
  }
  return wndProc ? wndProc(msg) : 0;
}

void TMessageQueue::SetTimer(std::uint32_t id, std::int64_t intervalMs, TimerProc callback) {
  // An interval of 0 would be due again at once, and Get would never sleep.
  const std::int64_t interval = std::max<std::int64_t>(intervalMs, 1);
  timers_[id] = Timer{interval, TickCount() + interval, std::move(callback)};
}

bool TMessageQueue::KillTimer(std::uint32_t id) { return timers_.erase(id) > 0; }

void TMessageQueue::Clear() {
  posted_.clear();
  timers_.clear();
}

}  // namespace platform
