// The message queue: posted and system messages in order, window timers that
// fire only when nothing else waits, wake a waiting loop and never pile up.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <vector>

#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/engine_fakes.h"

using namespace platform;
using testsupport::FakeClock;
using testsupport::ScriptedEvents;

namespace {

struct QueueFixture : ::testing::Test {
  FakeClock clock;
  ScriptedEvents events{clock};
  TMessageQueue queue;
  void SetUp() override { queue.SetEventSource(&events); }
};

TEST_F(QueueFixture, MessagesComeFirstThenDueTimersWhichWakeTheWait) {
  std::vector<std::int64_t> fired;
  queue.SetTimer(1, 200, [&](std::uint32_t id) {
    EXPECT_EQ(id, 1u);
    fired.push_back(clock.TickMs());
  });
  queue.Post(WM_PAINT);
  events.At(0, WM_KEYDOWN, 0x1B);
  clock.Advance(250);  // the timer is due, but messages go first

  TMsg m;
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.Message, WM_PAINT);
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.Message, WM_KEYDOWN);
  ASSERT_TRUE(queue.Peek(m, false));  // a look does not consume the timer
  EXPECT_EQ(m.Message, WM_TIMER);
  ASSERT_TRUE(queue.Peek(m, true));
  queue.Dispatch(m, nullptr);
  EXPECT_FALSE(queue.Peek(m, true));  // fired once although late, re-armed from now

  // Get sleeps until the next due time: 250 + 200.
  ASSERT_TRUE(queue.Get(m));
  EXPECT_EQ(m.Message, WM_TIMER);
  queue.Dispatch(m, nullptr);
  EXPECT_EQ(fired, (std::vector<std::int64_t>{250, 450}));
}

TEST_F(QueueFixture, GetReturnsFalseOnQuitAndTimerMessagesWithoutCallbackGoToTheWindow) {
  queue.SetTimer(7, 50, nullptr);
  clock.Advance(60);
  TMsg m;
  ASSERT_TRUE(queue.Get(m));
  std::uint64_t seen = 0;
  queue.Dispatch(m, [&](const TMsg& msg) {
    seen = msg.WParam;
    return std::int64_t{0};
  });
  EXPECT_EQ(seen, 7u);
  EXPECT_TRUE(queue.KillTimer(7));
  EXPECT_FALSE(queue.KillTimer(7));
  queue.PostQuit(3);
  EXPECT_FALSE(queue.Get(m));
  EXPECT_EQ(m.Message, WM_QUIT);
  EXPECT_EQ(m.WParam, 3u);
}

TEST_F(QueueFixture, ScriptedEventsArriveAtTheirTimeAndAnEmptyScriptEndsTheRun) {
  events.At(1000, WM_CLOSE);
  TMsg m;
  EXPECT_FALSE(queue.Peek(m, true));
  ASSERT_TRUE(queue.Get(m));
  EXPECT_EQ(m.Message, WM_CLOSE);
  EXPECT_EQ(clock.TickMs(), 1000);
  EXPECT_FALSE(queue.Get(m));  // nothing more can come
  EXPECT_EQ(m.WParam, 99u);
}

// ---- The desktop's requests to end -------------------------------------------

volatile std::sig_atomic_t handledBefore = 0;
extern "C" void HandlerBefore(int) { handledBefore = 1; }

// HandlerBefore for the signal while it lives, then what was there.
class HandlerBeforeFor {
 public:
  explicit HandlerBeforeFor(int signal) : signal_(signal) {
    struct sigaction mine {};
    mine.sa_handler = HandlerBefore;
    sigemptyset(&mine.sa_mask);
    sigaction(signal_, &mine, &saved_);
    handledBefore = 0;
  }
  ~HandlerBeforeFor() { sigaction(signal_, &saved_, nullptr); }
  HandlerBeforeFor(const HandlerBeforeFor&) = delete;
  HandlerBeforeFor& operator=(const HandlerBeforeFor&) = delete;

 private:
  int signal_;
  struct sigaction saved_ {};
};

TEST_F(QueueFixture, TermIntAndHupArriveAsOneEndOfTheSessionWhileCaughtAndTheHandlersBeforeComeBack) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const HandlerBeforeFor before(signal);
    {
      const TCloseSignals closeSignals;
      ASSERT_EQ(::raise(signal), 0);
      ASSERT_EQ(::raise(signal), 0);
      TMsg m;
      // Not a close of the window (that would start the exit slides), and a
      // repeated signal ends the session once.
      ASSERT_TRUE(queue.Peek(m, true));
      EXPECT_EQ(m.Message, WM_ENDSESSION);
      EXPECT_FALSE(queue.Peek(m, true));
      EXPECT_EQ(handledBefore, 0);
    }
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(handledBefore, 1) << "the handler from before is not back";
  }
}

// A caught signal does not wake the wait for system events: the wait is
// kept short, even with the next timer far off.
class SignalInTheWait final : public IEventSource {
 public:
  explicit SignalInTheWait(FakeClock& clock) : clock_(clock) {}
  void Pump(TMessageQueue& queue) override {
    if (waits.size() > 3) queue.PostQuit(1);  // the close never came
  }
  void Wait(std::int64_t timeoutMs) override {
    waits.push_back(timeoutMs);
    if (waits.size() == 1) ::raise(SIGHUP);
    clock_.Advance(timeoutMs < 0 ? 60'000 : timeoutMs);
  }
  std::vector<std::int64_t> waits;

 private:
  FakeClock& clock_;
};

TEST(CloseSignals, AWaitLooksForACaughtSignalAgainWithinAQuarterSecond) {
  FakeClock clock;
  SignalInTheWait source(clock);
  const HandlerBeforeFor before(SIGHUP);  // a SIGHUP that is not caught ends no test
  for (const bool timer : {false, true}) {
    SCOPED_TRACE(timer ? "a timer due in 10 s" : "no timer");
    TMessageQueue queue;
    queue.SetEventSource(&source);
    if (timer) queue.SetTimer(1, 10'000, nullptr);
    source.waits.clear();
    const TCloseSignals closeSignals;
    TMsg m;
    ASSERT_TRUE(queue.Get(m));
    EXPECT_EQ(m.Message, WM_ENDSESSION);
    EXPECT_EQ(source.waits, (std::vector<std::int64_t>{kCloseSignalCheckMs}));
  }
}

TEST(MouseMessages, PositionsPackAndHeadlessWindowClampsToTheClientArea) {
  EXPECT_EQ(MakeMousePos(640, 480), 640 | (480 << 16));
  EXPECT_EQ(MouseX(MakeMousePos(65535, 3)), 65535);
  EXPECT_EQ(MouseY(MakeMousePos(5, 1200)), 1200);
  auto w = CreateHeadlessWindow({100, 100, 900, 700}, kStyleCaptioned);
  struct Case { int x, y, wantX, wantY; };
  for (const Case c : {Case{-5, -1, 0, 0}, Case{800, 600, 799, 599}, Case{12, 34, 12, 34}, Case{9000, 3, 799, 3}}) {
    int x = c.x, y = c.y;
    w->ToBackBuffer(x, y);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
  EXPECT_EQ(w->ClientRect(), (TRect{0, 0, 800, 600}));
}

TEST(MessageBox, NonInteractiveModePrintsAndReturnsAtOnce) {
  SetMessageBoxInteractive(false);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBox("some files are missing!\r\nProgram terminates...", "QUENTARA", MB_ICONERROR), IDOK);
  const std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("some files are missing!"), std::string::npos);
  EXPECT_EQ(Cp1252ToUtf8("\xFC\x80"), "\xC3\xBC\xE2\x82\xAC");  // u-umlaut, euro sign
}

}  // namespace
