// The message and frame loop on the recording device: messages before frames,
// no frames while inactive but timers served, device loss and reset with the
// slot calls they make, closing the window, a reset that keeps failing, the
// frame timer and the decoding of mouse and key messages.
#include <gtest/gtest.h>

#include <vector>

#include "engine/kw_engine.h"
#include "tests/support/headless_engine.h"

using namespace engine;
using namespace platform;
using Strings = std::vector<std::string>;

namespace {

// The fixture adds nothing to HeadlessEngine. The tests share its engine, scripted events, fake
// clock, recording Direct3D and trace, a list of strings that the device slots and the tests' own
// handlers append to. Most tests start the engine, empty the trace with TakeTrace, install
// handlers, schedule messages and call Run, then compare the order of entries. Some pass single
// messages straight to WindowProc instead.
class EngineLoop : public testsupport::HeadlessEngine {};

TEST_F(EngineLoop, InitRunsTheSlotsInOrderAndChoosesTheWindowMode) {
  StartEngine();
  EXPECT_EQ(TakeTrace(), (Strings{"create", "init", "restore"}));
  EXPECT_TRUE(engine->Active);
  EXPECT_TRUE(engine->Ready);
  EXPECT_TRUE(engine->Windowed);
  ASSERT_NE(engine->Wnd, nullptr);
  EXPECT_EQ(engine->PresentParams.BackBufferWidth, 640u);
  EXPECT_EQ(engine->PresentParams.BackBufferFormat, D3DFMT_X8R8G8B8);  // the desktop format
  EXPECT_EQ(engine->BackBufferDesc.Width, 640u);
  EXPECT_TRUE(engine->Input && engine->Input->Ready);
  EXPECT_TRUE(engine->Sprites && engine->Font && Camera);
  EXPECT_TRUE(engine->OverlayReady);
}

// Three frames drive the whole script: the first posts a mouse move, the second minimises the
// window and schedules its return, the third quits.
TEST_F(EngineLoop, MessagesFirstFramesWhenEmptyAndTimersWhileMinimised) {
  StartEngine();
  TakeTrace();
  events.pumpCostUs = 1000;
  std::vector<std::int64_t> timerTicks;
  // The window is away for 1000 ms, so a 200 ms timer comes due at about 200, 400, 600, 800 and
  // 1000 ms after this line, before the restore at 1020 ms or a little later.
  SetTimer(1, 200, [&](std::uint32_t) { timerTicks.push_back(clock.TickMs()); });
  int frames = 0;
  engine->OnMouseMove = [&](TShiftState, int x, int) { trace.push_back("move " + std::to_string(x)); };
  engine->OnRender = [&] {
    ++frames;
    trace.push_back("render");
    clock.Advance(10);
    // Posted from inside a frame, the move has to show up in the trace before the second "render";
    // that proves the queue is emptied before another frame is drawn.
    if (frames == 1) MessageQueue().Post(WM_MOUSEMOVE, 0, MakeMousePos(5, 6));
    if (frames == 2) {
      MessageQueue().Post(WM_SIZE, SIZE_MINIMIZED);
      // The restore has to be scheduled here, since no frame runs while minimised that could post
      // it later.
      events.At(clock.TickMs() + 1000, WM_SIZE, SIZE_RESTORED);
    }
    if (frames == 3) engine->RequestQuit();
  };
  // Taken before Run, because engine->Device is empty once the loop has ended, while the counters
  // are still to be read.
  const auto device = d3d->LastDevice();
  EXPECT_EQ(engine->Run(), 0);
  // The third "render" follows the restore without an "invalidate" between them, so the device
  // objects survive minimising. The last two entries are the shutdown.
  EXPECT_EQ(TakeTrace(), (Strings{"render", "move 5", "render", "render", "invalidate", "finalcleanup"}));
  // While minimised the loop slept in the wait, woken five times by the timer.
  EXPECT_GE(timerTicks.size(), 5u);
  EXPECT_EQ(device->PresentCount(), 3);
  EXPECT_EQ(device->ResetCount(), 0);  // minimising needs no reset
  EXPECT_FALSE(engine->Device);
  // The callback refers to the local timerTicks, so the timer must be gone before the test
  // returns.
  KillTimer(1);
}

TEST_F(EngineLoop, LostDeviceDrawsNothingUntilItCanBeResetThenRestoresTheSlots) {
  StartEngine();
  TakeTrace();
  events.pumpCostUs = 1000;
  int frames = 0;
  int passesWhileLost = 0;
  engine->OnRender = [&] {
    ++frames;
    trace.push_back("render");
    // The loss comes in the middle of a frame, after drawing has begun, so the present at the end
    // of this frame is the first call to meet it.
    if (frames == 1) Device().SimulateDeviceLost();
    if (frames == 2) engine->RequestQuit();
  };
  engine->OnMouseMove = [&](TShiftState, int, int) {
    // Mouse moves are still delivered while the device is lost, so they serve as the steps of the
    // wait: the third one lets the device be reset.
    if (++passesWhileLost == 3) Device().MarkResettable();
  };
  // The moves come due at 10, 11 and 12 ms. Nothing here advances the clock by hand; the time has
  // to pass in the loop itself.
  for (int i = 0; i < 3; ++i) events.At(10 + i, WM_MOUSEMOVE);
  const auto device = d3d->LastDevice();
  engine->Run();
  // No "render" stands between the loss and "restore", and one invalidate and restore pair
  // encloses the single reset. The second pair of entries is the shutdown.
  EXPECT_EQ(TakeTrace(), (Strings{"render", "invalidate", "restore", "render", "invalidate", "finalcleanup"}));
  EXPECT_EQ(device->ResetCount(), 1);
  EXPECT_EQ(device->PresentCount(), 1);  // the first frame's picture was lost with the device
}

TEST_F(EngineLoop, CloseIsRefusedByTheHandlerOrEndsTheLoopInOrder) {
  StartEngine();
  TakeTrace();
  int closes = 0;
  engine->OnClose = [&](bool& canClose) {
    EXPECT_TRUE(canClose);
    trace.push_back("close");
    // The handler receives true and may withdraw it. The first call gives 1 > 1, false, and the
    // window stays; the second gives 2 > 1, true, and the loop ends.
    canClose = ++closes > 1;
  };
  engine->OnRender = [&] { trace.push_back("render"); };
  events.At(0, WM_ACTIVATEAPP, 0);  // inactive: no frames, only messages
  events.At(100, WM_CLOSE);
  events.At(200, WM_CLOSE);
  EXPECT_EQ(engine->Run(), 0);
  // A frame drawn while inactive would leave "render" in this list; both close messages are served
  // all the same.
  EXPECT_EQ(TakeTrace(), (Strings{"close", "close", "invalidate", "finalcleanup"}));
  EXPECT_FALSE(engine->Device);
  EXPECT_EQ(engine->Wnd, nullptr);
}

TEST_F(EngineLoop, AResetThatKeepsFailingEndsTheLoopWithAnErrorInsteadOfSpinning) {
  StartEngine();
  TakeTrace();
  // With a handler that refuses every close, the loop can end here only if giving up on the device
  // does not ask for consent.
  engine->OnClose = [](bool& canClose) { canClose = false; };  // as the game does
  engine->OnRender = [&] {
    Device().SimulateDeviceLost();
    Device().MarkResettable();
    // The device can be reset at once but refuses each attempt; 1000 is meant to exceed the number
    // of attempts the loop makes, so none succeeds.
    Device().FailResets(E_FAIL, 1000);
  };
  ::testing::internal::CaptureStderr();
  const int code = engine->Run();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, TBasisScene::kExitCodeDeviceFailure);
  // The pause lies between attempts and not after the last one: n attempts sleep n - 1 times. A
  // changed retry loop has to keep this count.
  EXPECT_EQ(clock.slept, (TBasisScene::kMaxRecoveryAttempts - 1) * TBasisScene::kRecoveryPauseMs);
  EXPECT_NE(err.find("Direct3D Device"), std::string::npos);
  EXPECT_EQ(TakeTrace().back(), "finalcleanup");
  EXPECT_FALSE(engine->Device);
}

TEST_F(EngineLoop, AfterAFailedModeChangeTheLoopRetriesTheResetAndGoesOnOrGivesUp) {
  // A failed mode change uses up two resets, the new mode and the way back. With 3 failures one is
  // left for the loop, so its first retry fails and its second works; 1000 outlasts the retries.
  for (const int failures : {3, 1000}) {
    SCOPED_TRACE(failures);
    StartEngine();
    Device().FailResets(E_FAIL, failures);
    EXPECT_EQ(engine->ChangeDisplayMode(800, 600, 16, true), E_FAIL);
    EXPECT_FALSE(engine->Ready);  // not even the old mode could be set again
    int frames = 0;
    engine->OnRender = [&] {
      if (++frames == 2) engine->RequestQuit();
    };
    // The clock is shared by both passes and keeps adding up, so the sleep of this Run is counted
    // from zero.
    clock.slept = 0;
    ::testing::internal::CaptureStderr();
    const int code = engine->Run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (failures == 3) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(frames, 2);
      EXPECT_EQ(clock.slept, TBasisScene::kRecoveryPauseMs);  // one failed retry, one that worked
      // The retry that works sets the old 640 mode, not the 800 x 600 that was asked for.
      EXPECT_EQ(engine->ScreenWidth, 640u);
      EXPECT_TRUE(err.empty());
    } else {
      EXPECT_EQ(code, TBasisScene::kExitCodeDeviceFailure);
      EXPECT_EQ(frames, 0);
      EXPECT_NE(err.find("Direct3D Device"), std::string::npos);
    }
    // OnRender refers to this pass's frames, so the engine is destroyed before that variable goes
    // out of scope, and the next pass starts with a new one.
    engine.reset();
  }
}

TEST_F(EngineLoop, ResizingTheWindowResetsToTheNewClientSizeAndMovingItDoesNot) {
  StartEngine();
  engine->Wnd->Place({50, 60, 690, 540});  // moved only
  // The end of a drag is where the sizes are compared. The rectangle is still 640 x 480 (690 - 50,
  // 540 - 60), so only the stored position changes.
  engine->WindowProc(TMsg{WM_EXITSIZEMOVE, 0, 0, 0});
  EXPECT_EQ(Device().ResetCount(), 0);
  EXPECT_EQ(engine->WindowRect, (TRect{50, 60, 690, 540}));
  engine->Wnd->Place({50, 60, 850, 660});
  engine->WindowProc(TMsg{WM_EXITSIZEMOVE, 0, 0, 0});
  EXPECT_EQ(Device().ResetCount(), 1);
  // The new width is 850 - 50 = 800; the test window has no border to subtract.
  EXPECT_EQ(engine->BackBufferDesc.Width, 800u);
  EXPECT_TRUE(engine->Ready);
  Device().FailResets(E_FAIL, 1);
  engine->Wnd->Place({50, 60, 700, 560});
  // The message counts as handled even though the reset to 650 x 500 fails; the failure shows in
  // Ready, not in the return value.
  EXPECT_EQ(engine->WindowProc(TMsg{WM_EXITSIZEMOVE, 0, 0, 0}), 0);
  EXPECT_FALSE(engine->Ready);  // reported to the log; the loop retries it
  // While a reset is pending the window is still painted on request; the
  // device, waiting for its reset, refuses the present as Direct3D does.
  TakeTrace();
  const int presents = Device().PresentCount();
  engine->WindowProc(TMsg{WM_PAINT, 0, 0, 0});
  EXPECT_EQ(TakeTrace(), (Strings{"render"}));
  EXPECT_EQ(Device().TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(Device().PresentCount(), presents);
}

// X keeps no picture of a covered window: one uncovered while the game is in
// the background shows its last picture again, in a window and in full
// screen (where the device is lost meanwhile), and still no frame runs.
TEST_F(EngineLoop, AnUncoveredWindowShowsItsLastPictureAgainWhileInactiveWithoutAFrame) {
  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "window");
    MakeEngine();
    engine->Fullscreen = fullScreen;
    ASSERT_EQ(engine->Init(), S_OK);
    TakeTrace();
    int frames = 0;
    engine->OnRender = [&] {
      trace.push_back("render");
      if (++frames == 1) {
        const std::int64_t now = clock.TickMs();
        events.At(now, WM_ACTIVATEAPP, 0);
        events.At(now + 100, WM_PAINT);
        events.At(now + 200, WM_PAINT);
        events.At(now + 300, WM_CLOSE);
      }
    };
    const auto device = d3d->LastDevice();
    engine->Run();
    EXPECT_EQ(TakeTrace(), (Strings{"render", "invalidate", "finalcleanup"}));
    EXPECT_EQ(device->PresentCount(), 3);  // the frame, then the same picture twice
  }
}

TEST_F(EngineLoop, FullScreenSwallowsWindowCommandsAndHidesTheCursorOnlyWhileActiveAndReady) {
  MakeEngine();
  engine->Fullscreen = true;
  ASSERT_EQ(engine->Init(), S_OK);
  // 1: handled by the scene, no default handling; 0: passed on.
  struct Case {
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t fullScreen, windowed;
  };
  // The 0xF060 row is passed on in both modes, so full screen must not swallow every system
  // command.
  const Case cases[] = {
      {WM_SYSCOMMAND, 0xF000, 1, 0}, {WM_SYSCOMMAND, 0xF010, 1, 0}, {WM_SYSCOMMAND, 0xF030, 1, 0},
      {WM_SYSCOMMAND, 0xF100, 1, 0}, {WM_SYSCOMMAND, 0xF170, 1, 0}, {WM_SYSCOMMAND, 0xF060, 0, 0},
      {WM_SETCURSOR, 0, 1, 0},
  };
  // Full screen comes first because Init has just set it; the second pass changes to a window
  // before it sends the same messages.
  for (const bool windowed : {false, true}) {
    if (windowed) {
      ASSERT_EQ(engine->ChangeDisplayMode(640, 480, 16, false), S_OK);
    }
    for (const Case& c : cases) {
      EXPECT_EQ(engine->WindowProc(TMsg{c.message, c.wParam, 0, 0}), windowed ? c.windowed : c.fullScreen)
          << std::hex << c.message << " " << c.wParam << (windowed ? " windowed" : " full screen");
    }
  }
  // The table loop ended in a window, where WM_SETCURSOR is passed on anyway. Back in full screen,
  // the 0 below can come only from the engine being inactive.
  ASSERT_EQ(engine->ChangeDisplayMode(640, 480, 16, true), S_OK);
  engine->WindowProc(TMsg{WM_SIZE, SIZE_MAXHIDE, 0, 0});
  EXPECT_FALSE(engine->Active);
  EXPECT_EQ(engine->WindowProc(TMsg{WM_SETCURSOR, 0, 0, 0}), 0);  // inactive: the cursor may show
  engine->WindowProc(TMsg{WM_SIZE, SIZE_RESTORED, 0, 0});
  EXPECT_TRUE(engine->Active);
  engine->WindowProc(TMsg{WM_ACTIVATEAPP, 0, 0, 0});
  EXPECT_FALSE(engine->Active);
}

TEST_F(EngineLoop, TheMainProgramsLifeFromStartToQuit) {
  // As the main program drives the engine: full screen at start, its own
  // restore handler, the mode applied once more, a close that is refused and
  // becomes a quit request seen by the next frame.
  MakeEngine();
  engine->WindowTitle = "QUENTARA";
  engine->Fullscreen = true;
  engine->BitDepth = 16;
  engine->ShowCursor = false;
  bool quitRequested = false;
  // Set before Init, which already runs the restore slot. It records "restore" itself so that the
  // trace stays complete.
  engine->OnRestoreDeviceObjects = [&] {
    trace.push_back("restore");
    engine->SetDirectionalLight({1, 1, 1, 0}, {0.5f, 0.5f, 0.5f, 0}, {}, {0, -1, 1}, 0, 0);
    // The cast keeps the division in floats; in integers 640 / 480 would give an aspect of 1.
    Camera->SetProjection(Camera->FOV, static_cast<float>(engine->ScreenWidth) / engine->ScreenHeight, 30, 1700);
  };
  engine->OnClose = [&](bool& canClose) {
    canClose = false;
    quitRequested = true;
  };
  engine->OnRender = [&] {
    trace.push_back("render");
    if (quitRequested) engine->RequestQuit();
  };
  ASSERT_EQ(engine->Init(), S_OK);
  EXPECT_FALSE(engine->Windowed);
  EXPECT_EQ(engine->Wnd->Style(), kStylePopup);
  engine->GraphicSystem.Device().MultiSampleType = D3DMULTISAMPLE_NONE;
  // Asking for the mode already in use still makes a full reset, seen below as one more invalidate
  // and restore pair and a reset count of 1.
  ASSERT_EQ(engine->ChangeDisplayMode(engine->ScreenWidth, engine->ScreenHeight, engine->BitDepth, true), S_OK);
  EXPECT_FLOAT_EQ(Camera->NearZ, 30);
  // Due at once, the close is handled before the first frame, so that frame already sees
  // quitRequested and the trace holds a single "render".
  events.At(0, WM_CLOSE);
  const auto device = d3d->LastDevice();
  EXPECT_EQ(engine->Run(), 0);
  EXPECT_EQ(TakeTrace(), (Strings{"create", "init", "restore", "invalidate", "restore", "render", "invalidate",
                                  "finalcleanup"}));
  EXPECT_EQ(device->ResetCount(), 1);
}

TEST_F(EngineLoop, FrameTimerSmoothsATenthOfTheGapPerFrameAndFpsCountsWholeSeconds) {
  MakeEngine();
  EXPECT_TRUE(engine->HasPerfCounter);
  EXPECT_NEAR(engine->ElapsedTime, 0.0f, 1e-6);
  // 100 frames per second for long enough to settle, then 50.
  for (int i = 0; i < 200; ++i) {
    clock.Advance(10);
    engine->FrameMove();
  }
  EXPECT_NEAR(engine->ElapsedTime, 0.01f, 1e-5);
  float before = engine->ElapsedTime;
  clock.Advance(20);
  engine->FrameMove();
  // With 0.01 before and a 20 ms frame this gives 0.01 + 0.1 * 0.01 = 0.011.
  EXPECT_NEAR(engine->ElapsedTime, before + 0.1f * (0.02f - before), 1e-6);
  EXPECT_GT(engine->AppTime, 1.9f);

  // Whole seconds only: 0 until the summed time reaches 1.0.
  engine->ElapsedTime = 0.25f;
  engine->FPS = 0;
  engine->FpsFrames = 0;
  engine->FpsTime = 0;
  EXPECT_EQ(engine->GetFPS(), 0);
  EXPECT_EQ(engine->GetFPS(), 0);
  EXPECT_EQ(engine->GetFPS(), 0);
  EXPECT_EQ(engine->GetFPS(), 4);
  EXPECT_EQ(engine->GetFPS(), 4);

  // Without a performance counter the timer runs on milliseconds.
  engine.reset();
  // Set before MakeEngine, since the choice of timer is already made when the engine is created,
  // without Init.
  clock.frequency = 0;
  MakeEngine();
  EXPECT_FALSE(engine->HasPerfCounter);
  EXPECT_DOUBLE_EQ(engine->SecondsPerTick, 0.001);
  clock.Advance(100);
  // From 0, a tenth of the 0.1 s gap is 0.01.
  EXPECT_NEAR(engine->StepTimer(), 0.01f, 1e-6);
}

TEST_F(EngineLoop, MouseAndKeyMessagesDecodeButtonsShiftAndPosition) {
  StartEngine();
  Strings seen;
  engine->OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) {
    seen.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," +
                   std::to_string(y));
  };
  engine->OnMouseUp = [&](TMouseButton b, TShiftState s, int x, int y) {
    seen.push_back("up " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," +
                   std::to_string(y));
  };
  engine->OnMouseMove = [&](TShiftState s, int x, int y) {
    seen.push_back("move " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  engine->OnKeyDown = [&](std::uint16_t k, TShiftState s) {
    seen.push_back("key " + std::to_string(k) + " " + std::to_string(s));
  };
  // The fourth TMsg field carries the Shift and Ctrl state for key messages; mouse messages bring
  // theirs in wParam.
  auto send = [&](std::uint32_t m, std::uint64_t w, std::int64_t l, std::uint32_t keyState = 0) {
    engine->WindowProc(TMsg{m, w, l, keyState});
  };
  send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MakeMousePos(639, 479));
  send(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MakeMousePos(0, 0));
  send(WM_MBUTTONUP, MK_MBUTTON, MakeMousePos(10, 20));
  send(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, MakeMousePos(1, 2));
  send(WM_MOUSEWHEEL, 120u << 16, 0);  // nothing
  send(WM_KEYDOWN, 0x1B, kKeyContextAlt, MK_SHIFT | MK_CONTROL);
  // The shift value is a sum of bits: Shift 1, Alt 2, Ctrl 4, left 8, right 16, middle 32. So 9 is
  // Shift with left, 20 Ctrl with right, 56 all three buttons and 7 all three keys.
  EXPECT_EQ(seen, (Strings{"down 0 9 639,479", "down 1 20 0,0", "up 2 32 10,20", "move 56 1,2", "key 27 7"}));
}

TEST_F(EngineLoop, InitFailsCleanlyWithoutUsableDevicesOrWhenTheDeviceCannotBeMade) {
  FakeAdapter noDepth;
  noDepth.depthFormats.clear();
  // An adapter without any depth format offers no usable mode, so Init stops before a device is
  // created.
  MakeEngine({noDepth});
  EXPECT_EQ(engine->Init(), D3DAPPERR_NOCOMPATIBLEDEVICES);
  EXPECT_FALSE(engine->Device);

  MakeEngine();
  engine->Fullscreen = true;
  engine->ScreenWidth = 1600;
  engine->ScreenHeight = 1200;
  EXPECT_EQ(engine->Init(), E_FAIL);  // no such mode

  MakeEngine();
  d3d->FailCreateDevice(D3DERR_NOTAVAILABLE);
  // The code from device creation reaches the caller unchanged.
  EXPECT_EQ(engine->Init(), D3DERR_NOTAVAILABLE);
  EXPECT_FALSE(engine->Active);
}

TEST_F(EngineLoop, DevicesAreMadeOnTheAdapterTheyWereFoundOn) {
  FakeAdapter noDepth;
  noDepth.depthFormats.clear();
  // The unusable adapter 0 takes no slot, so slot 0 holds ordinal 1. Creating the device by slot
  // index would pick the wrong adapter.
  StartEngine({noDepth, FakeAdapter{}});
  EXPECT_EQ(engine->GraphicSystem.NumAdapters, 1);
  EXPECT_EQ(engine->GraphicSystem.Adapter().AdapterOrdinal, 1u);
  ASSERT_FALSE(d3d->Calls().empty());
  // rfind with position 0 tests for a prefix: it returns 0 only if the call text starts this way.
  EXPECT_EQ(d3d->Calls().back().rfind("CreateDevice(1", 0), 0u) << d3d->Calls().back();
}

}  // namespace
