// The program's message queue. System events (close, minimise and restore,
// focus, expose, mouse, keys) arrive from an event source, SDL in the game and
// a scripted one in tests, and wait here with the messages the program posts
// itself. Window timers live in the same queue: a due timer is handed out as a
// WM_TIMER message when nothing else waits, and a wait for messages wakes up
// when the next timer falls due. Everything runs on the one thread of the loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

namespace platform {

// Message numbers as the engine's window procedure knows them.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
// The session asks the program to end now: a signal, or the window gone.
inline constexpr std::uint32_t WM_ENDSESSION = 0x0016;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_EXITSIZEMOVE = 0x0232;

inline constexpr std::uint64_t SIZE_RESTORED = 0;
inline constexpr std::uint64_t SIZE_MINIMIZED = 1;
inline constexpr std::uint64_t SIZE_MAXHIDE = 4;

// Key flags of mouse messages (WParam) and the modifier state of key messages.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;
// Bit 29 of a key message's LParam: Alt was held.
inline constexpr std::int64_t kKeyContextAlt = std::int64_t{1} << 29;

struct TMsg {
  std::uint32_t Message = WM_NULL;
  std::uint64_t WParam = 0;
  std::int64_t LParam = 0;
  // Shift and Control held when a key message was made (MK_SHIFT, MK_CONTROL).
  std::uint32_t KeyState = 0;
};

// LParam of a mouse message: X in the low 16 bits, Y in the next 16.
constexpr std::int64_t MakeMousePos(int x, int y) {
  return static_cast<std::int64_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                   static_cast<std::uint32_t>(x & 0xFFFF));
}
constexpr int MouseX(std::int64_t lParam) { return static_cast<int>(lParam & 0xFFFF); }
constexpr int MouseY(std::int64_t lParam) { return static_cast<int>((lParam >> 16) & 0xFFFF); }

class TMessageQueue;

// Where system events come from.
class IEventSource {
 public:
  virtual ~IEventSource() = default;
  // Turns the system events that are waiting into messages on the queue.
  virtual void Pump(TMessageQueue& queue) = 0;
  // Sleeps until a system event may be waiting or timeoutMs passed (-1: no limit).
  virtual void Wait(std::int64_t timeoutMs) = 0;
};

class TMessageQueue {
 public:
  using TimerProc = std::function<void(std::uint32_t id)>;
  using WindowProc = std::function<std::int64_t(const TMsg&)>;

  // nullptr: no system events (only posted messages and timers).
  void SetEventSource(IEventSource* source) { source_ = source; }
  IEventSource* EventSource() const { return source_; }

  void Post(const TMsg& msg) { posted_.push_back(msg); }
  void Post(std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
    Post(TMsg{message, wParam, lParam, 0});
  }
  void PostQuit(int exitCode) { Post(WM_QUIT, static_cast<std::uint64_t>(static_cast<std::int64_t>(exitCode))); }

  // Looks for a message without waiting; with remove it is taken off the queue.
  bool Peek(TMsg& out, bool remove);
  // Waits for the next message (system events, posts, due timers).
  // Returns false for WM_QUIT.
  bool Get(TMsg& out);
  // A timer message with a callback runs the callback; anything else goes to
  // wndProc. A change of activation (WM_ACTIVATEAPP) is traced: "active 0" or
  // "active 1".
  std::int64_t Dispatch(const TMsg& msg, const WindowProc& wndProc);

  // Starts or restarts timer id: due every intervalMs from now. The callback
  // runs on the loop's thread when its WM_TIMER message is dispatched.
  void SetTimer(std::uint32_t id, std::int64_t intervalMs, TimerProc callback);
  bool KillTimer(std::uint32_t id);
  bool HasTimer(std::uint32_t id) const { return timers_.contains(id); }

  // Drops every posted message and timer (a new program run in tests).
  void Clear();
  std::size_t PendingCount() const { return posted_.size(); }

 private:
  struct Timer {
    std::int64_t interval = 0;
    std::int64_t due = 0;
    TimerProc callback;
  };
  bool TakeDueTimer(TMsg& out, bool remove);
  std::int64_t NextDue() const;  // -1 without timers
  void NoteActivation(bool active);

  IEventSource* source_ = nullptr;
  std::deque<TMsg> posted_;
  std::map<std::uint32_t, Timer> timers_;
  int lastActivation_ = -1;  // as last traced; -1: none yet
};

// The one queue of the program.
TMessageQueue& MessageQueue();

// The desktop's requests to end the program: SIGTERM (a logout, `kill`),
// SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal closes). While a
// TCloseSignals lives they are caught, and the queue hands a caught one out
// as WM_ENDSESSION at its next look: whoever sent it wants the end within a
// second or two, so it ends the program without the exit slides. A signal
// cannot wake the wait for system events, so meanwhile a wait looks again at
// least every kCloseSignalCheckMs. The handlers from before come back when it
// ends. The game makes one before SDL starts; tests make their own.
class TCloseSignals {
 public:
  TCloseSignals();
  ~TCloseSignals();
  TCloseSignals(const TCloseSignals&) = delete;
  TCloseSignals& operator=(const TCloseSignals&) = delete;
};
inline constexpr std::int64_t kCloseSignalCheckMs = 250;

// Asks for the end of the session from where no message can be posted (a
// signal handler, Xlib's error handler): the queue hands it out as one
// WM_ENDSESSION at its next look. Safe in a signal handler.
void RequestSessionEnd();

// Plain timer service of the main window: callback every intervalMs, served
// between frames and while the program is inactive.
inline void SetTimer(std::uint32_t id, std::int64_t intervalMs, TMessageQueue::TimerProc callback) {
  MessageQueue().SetTimer(id, intervalMs, std::move(callback));
}
inline bool KillTimer(std::uint32_t id) { return MessageQueue().KillTimer(id); }

}  // namespace platform
