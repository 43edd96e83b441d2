// Keyboard and mouse polling: scan codes, buttons, the wheel relative to the
// previous poll, lost input, an engine that is not ready without a mouse, and
// SDL's events turned into window messages and into taps kept until the next poll.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/u_input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/engine_fakes.h"

using namespace engine;
using testsupport::FakeInput;

namespace {

// The numbers are DirectInput key codes, written out rather than taken from the named constants,
// so a wrong constant cannot hide a wrong mapping.
TEST(ScanCodes, TheGameKeysMapToTheirSdlKeys) {
  struct Case { int dik; SDL_Scancode sdl; };
  for (const Case c : {Case{1, SDL_SCANCODE_ESCAPE}, Case{23, SDL_SCANCODE_I}, Case{28, SDL_SCANCODE_RETURN},
                       Case{42, SDL_SCANCODE_LSHIFT}, Case{54, SDL_SCANCODE_RSHIFT}, Case{57, SDL_SCANCODE_SPACE},
                       Case{59, SDL_SCANCODE_F1}, Case{63, SDL_SCANCODE_F5}, Case{67, SDL_SCANCODE_F9},
                       Case{88, SDL_SCANCODE_F12}, Case{200, SDL_SCANCODE_UP}, Case{201, SDL_SCANCODE_PAGEUP},
                       Case{203, SDL_SCANCODE_LEFT}, Case{205, SDL_SCANCODE_RIGHT}, Case{208, SDL_SCANCODE_DOWN},
                       Case{209, SDL_SCANCODE_PAGEDOWN}}) {
    EXPECT_EQ(platform::SdlScancodeOf(c.dik), c.sdl) << c.dik;
  }
  // Codes without a key give the unknown scan code, at both ends of the byte range.
  EXPECT_EQ(platform::SdlScancodeOf(0), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(platform::SdlScancodeOf(255), SDL_SCANCODE_UNKNOWN);
}

TEST(Input, KeysButtonsAndWheelFollowThePolls) {
  // The fake input works on this shared state, so the test can change keys and failures after the
  // engine has taken ownership of the input. It is declared first so that it outlives the engine.
  FakeInput::Shared s;
  TKWInputEngine in(nullptr, std::make_unique<FakeInput>(s));
  ASSERT_TRUE(in.Ready);
  EXPECT_FALSE(in.IsKeyDown(platform::DIK_ESCAPE));  // nothing read yet
  s.keys[platform::DIK_ESCAPE] = 0x80;
  s.keys[platform::DIK_F9] = 0x01;  // only bit 7 counts
  // Buttons 0, 2 and 4 to 7 are reported as held, but the engine passes on only 0 and 2 of these.
  s.mouse.rgbButtons = {0x80, 0, 0x80, 0, 0x80, 0x80, 0x80, 0x80};
  s.wheelPending = 120;
  ASSERT_EQ(in.Update(), S_OK);
  EXPECT_TRUE(in.IsKeyDown(platform::DIK_ESCAPE));
  EXPECT_FALSE(in.IsKeyDown(platform::DIK_F9));
  // Codes outside 0 to 255 read as up, so callers need no range check of their own.
  EXPECT_FALSE(in.IsKeyDown(-1));
  EXPECT_FALSE(in.IsKeyDown(256));
  EXPECT_TRUE(in.IsMouseButtonDown(0));
  EXPECT_FALSE(in.IsMouseButtonDown(1));
  EXPECT_TRUE(in.IsMouseButtonDown(2));
  EXPECT_FALSE(in.IsMouseButtonDown(4));  // buttons 4 to 7 always read up
  EXPECT_FLOAT_EQ(in.WheelDelta(), 120.0f);
  // A second poll in the same frame: the key is still held, the wheel did not move.
  ASSERT_EQ(in.Update(), S_OK);
  EXPECT_TRUE(in.IsKeyDown(platform::DIK_ESCAPE));
  // The engine reports movement since the previous poll, so a poll without new movement must clear
  // the 120.
  EXPECT_FLOAT_EQ(in.WheelDelta(), 0.0f);
}

TEST(Input, LostInputIsAcquiredAgainWithinTheSamePoll) {
  FakeInput::Shared s;
  TKWInputEngine in(nullptr, std::make_unique<FakeInput>(s));
  s.keys[platform::DIK_SPACE] = 0x80;
  s.loseKeyboardReads = 1;
  s.loseMouseReads = 1;
  // Taken after construction, so that acquisitions made while the engine was set up do not count.
  const int acquiresBefore = s.acquires;
  EXPECT_EQ(in.Update(), S_OK);
  EXPECT_TRUE(in.IsKeyDown(platform::DIK_SPACE));
  // One acquisition for each lost device. Each is then read a second time in the same poll, hence
  // two reads apiece.
  EXPECT_EQ(s.acquires - acquiresBefore, 2);
  EXPECT_EQ(s.keyboardReads, 2);
  EXPECT_EQ(s.mouseReads, 2);
  // The device cannot be acquired again: the poll fails and the old keys stay.
  s.keys[platform::DIK_SPACE] = 0;
  s.loseKeyboardReads = 1;
  // With one more lost keyboard read and a refused acquisition, Update returns the refusal's own
  // code. SPACE is already up in the shared state, so reading it as down shows that the last good
  // poll was kept.
  s.acquireResult = platform::DIERR_NOTACQUIRED;
  EXPECT_EQ(in.Update(), platform::DIERR_NOTACQUIRED);
  EXPECT_TRUE(in.IsKeyDown(platform::DIK_SPACE));
}

TEST(Input, WithoutAMouseNothingIsReadyNotEvenTheKeyboard) {
  FakeInput::Shared s;
  s.attached = false;
  s.keys[platform::DIK_ESCAPE] = 0x80;
  TKWInputEngine in(nullptr, std::make_unique<FakeInput>(s));
  EXPECT_FALSE(in.Ready);
  EXPECT_EQ(in.Update(), E_FAIL);
  EXPECT_FALSE(in.IsKeyDown(platform::DIK_ESCAPE));
  EXPECT_FLOAT_EQ(in.WheelDelta(), 0.0f);
  // A mouse is attached this time, but acquiring fails during construction, which leaves the
  // engine unready too.
  FakeInput::Shared s2;
  s2.acquireResult = platform::DIERR_GENERIC;
  TKWInputEngine failed(nullptr, std::make_unique<FakeInput>(s2));
  EXPECT_FALSE(failed.Ready);
}

}  // namespace

// ---------------------------------------------------------------- SDL events to messages

namespace {

using namespace platform;

TEST(SdlEvents, BecomeMessagesWithClampedPositionsAndFeedTheWheel) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Starting the subsystem may queue events of its own; they would upset the exact message count
  // below.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // The client area is 800x600, so positions are clamped to 0 to 799 and 0 to 599.
  auto window = CreateHeadlessWindow({0, 0, 800, 600}, kStyleCaptioned);
  auto source = CreateSdlEventSource(*window);
  TMessageQueue queue;
  // SDL returns 1 only when the event was really queued; 0 means that a filter dropped it.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = -20;
  e.motion.y = 700;
  e.motion.xrel = -3;
  e.motion.yrel = 4;
  push(e);
  // SDL_Event is a union, so it is cleared before each new kind of event to keep old fields from
  // showing through. The window events below differ only in their code and reuse one value.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 900;
  e.button.y = -1;
  push(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_MIDDLE;
  e.button.x = 10;
  e.button.y = 20;
  push(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -2;
  push(e);
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.mod = KMOD_LSHIFT | KMOD_LALT;
  push(e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  push(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  push(e);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  push(e);

  source->Pump(queue);
  std::vector<TMsg> got;
  TMsg m;
  while (queue.Peek(m, true)) got.push_back(m);
  struct Want { std::uint32_t msg; std::uint64_t w; int x, y; };
  // Nine events give ten messages, because the movement also asks for the cursor first. The
  // movement to (-20, 700) arrives as (0, 599) and the right click at (900, -1) as (799, 0).
  const Want want[] = {{WM_SETCURSOR, 0, 0, 0},     {WM_MOUSEMOVE, 0, 0, 599},   {WM_RBUTTONDOWN, 0, 799, 0},
                       {WM_MBUTTONUP, 0, 10, 20},   {WM_MOUSEWHEEL, 0, 0, 0},    {WM_KEYDOWN, 0x1B, 0, 0},
                       {WM_SIZE, SIZE_MINIMIZED, 0, 0}, {WM_ACTIVATEAPP, 0, 0, 0}, {WM_PAINT, 0, 0, 0},
                       {WM_CLOSE, 0, 0, 0}};
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].Message, want[i].msg) << i;
    if (want[i].msg == WM_KEYDOWN || want[i].msg == WM_SIZE) {
      EXPECT_EQ(got[i].WParam, want[i].w) << i;
    }
    // The range covers movement and the three main buttons; the wheel message lies above it, so
    // its position is not compared.
    if (want[i].msg >= WM_MOUSEMOVE && want[i].msg <= WM_MBUTTONUP) {
      EXPECT_EQ(MouseX(got[i].LParam), want[i].x) << i;
      EXPECT_EQ(MouseY(got[i].LParam), want[i].y) << i;
    }
  }
  EXPECT_EQ(got[5].KeyState & MK_SHIFT, MK_SHIFT);
  EXPECT_NE(got[5].LParam & kKeyContextAlt, 0);
  // The wheel and the movement reach the next mouse read of the SDL input.
  auto input = CreateSdlInput();
  // The input is created after the pump and still sees the movement, so the totals are kept
  // outside the input object. Two notches down give -2 * 120 = -240, and the movement is the
  // relative one, not the clamped position. The first read empties the totals.
  DIMOUSESTATE2 state;
  ASSERT_EQ(input->ReadMouse(state), DI_OK);
  EXPECT_EQ(state.lZ, -240);
  EXPECT_EQ(state.lX, -3);
  EXPECT_EQ(state.lY, 4);
  ASSERT_EQ(input->ReadMouse(state), DI_OK);
  EXPECT_EQ(state.lZ, 0);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A tap shorter than a frame: pressed and released between two polls, it
// reads as down at the next poll and at every poll of that frame, whether or
// not the event source looked for events again before the poll (no frames
// while inactive); the frame after it reads it up.
TEST(SdlEvents, ATapBetweenTwoPollsReadsAsDownAtTheNextPoll) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  auto window = CreateHeadlessWindow({0, 0, 800, 600}, kStyleCaptioned);
  auto source = CreateSdlEventSource(*window);
  TMessageQueue queue;
  engine::TKWInputEngine in(nullptr);
  ASSERT_TRUE(in.Ready);
  const auto tap = [] {
    SDL_Event e{};
    for (const std::uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
      e = SDL_Event{};
      e.type = type;
      e.key.keysym.scancode = SDL_SCANCODE_F1;
      e.key.keysym.sym = SDLK_F1;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    for (const std::uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      e = SDL_Event{};
      e.type = type;
      e.button.button = SDL_BUTTON_RIGHT;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  };
  const auto frame = [&](int pumps) {
    for (int i = 0; i < pumps; ++i) source->Pump(queue);
    TMsg m;
    while (queue.Peek(m, true)) {
    }
  };
  struct Case {
    const char* name;
    int pumpsBeforeThePoll;
  };
  for (const Case c : {Case{"a frame", 1}, Case{"inactive frames", 3}}) {
    tap();
    frame(c.pumpsBeforeThePoll);
    for (int poll = 1; poll <= 2; ++poll) {
      ASSERT_EQ(in.Update(), S_OK);
      EXPECT_TRUE(in.IsKeyDown(platform::DIK_F1)) << c.name << ", poll " << poll;
      EXPECT_TRUE(in.IsMouseButtonDown(1)) << c.name << ", poll " << poll;
      EXPECT_FALSE(in.IsMouseButtonDown(0)) << c.name << ", poll " << poll;
    }
    frame(1);
    ASSERT_EQ(in.Update(), S_OK);
    EXPECT_FALSE(in.IsKeyDown(platform::DIK_F1)) << c.name << ", the next frame";
    EXPECT_FALSE(in.IsMouseButtonDown(1)) << c.name << ", the next frame";
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
