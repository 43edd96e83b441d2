// Keyboard and mouse polling: scan codes, buttons, the wheel relative to the
// previous poll, lost input, and an engine that is not ready without a mouse.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/u_input.h"
#include "tests/support/engine_fakes.h"

using namespace engine;
using testsupport::FakeInput;

namespace {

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
  EXPECT_EQ(platform::SdlScancodeOf(0), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(platform::SdlScancodeOf(255), SDL_SCANCODE_UNKNOWN);
}

TEST(Input, KeysButtonsAndWheelFollowThePolls) {
  FakeInput::Shared s;
  TKWInputEngine in(nullptr, std::make_unique<FakeInput>(s));
  ASSERT_TRUE(in.Ready);
  EXPECT_FALSE(in.IsKeyDown(platform::DIK_ESCAPE));  // nothing read yet
  s.keys[platform::DIK_ESCAPE] = 0x80;
  s.keys[platform::DIK_F9] = 0x01;  // only bit 7 counts
  s.mouse.rgbButtons = {0x80, 0, 0x80, 0, 0x80, 0x80, 0x80, 0x80};
  s.wheelPending = 120;
  ASSERT_EQ(in.Update(), S_OK);
  EXPECT_TRUE(in.IsKeyDown(platform::DIK_ESCAPE));
  EXPECT_FALSE(in.IsKeyDown(platform::DIK_F9));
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
  EXPECT_FLOAT_EQ(in.WheelDelta(), 0.0f);
}

TEST(Input, LostInputIsAcquiredAgainWithinTheSamePoll) {
  FakeInput::Shared s;
  TKWInputEngine in(nullptr, std::make_unique<FakeInput>(s));
  s.keys[platform::DIK_SPACE] = 0x80;
  s.loseKeyboardReads = 1;
  s.loseMouseReads = 1;
  const int acquiresBefore = s.acquires;
  EXPECT_EQ(in.Update(), S_OK);
  EXPECT_TRUE(in.IsKeyDown(platform::DIK_SPACE));
  EXPECT_EQ(s.acquires - acquiresBefore, 2);
  EXPECT_EQ(s.keyboardReads, 2);
  EXPECT_EQ(s.mouseReads, 2);
  // The device cannot be acquired again: the poll fails and the old keys stay.
  s.keys[platform::DIK_SPACE] = 0;
  s.loseKeyboardReads = 1;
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
  FakeInput::Shared s2;
  s2.acquireResult = platform::DIERR_GENERIC;
  TKWInputEngine failed(nullptr, std::make_unique<FakeInput>(s2));
  EXPECT_FALSE(failed.Ready);
}

}  // namespace
