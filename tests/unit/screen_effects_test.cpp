#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "screen/u_Effects.h"
#include "screen/u_Shared.h"

namespace {

using namespace screen;
using Slot = TPictureSlot;

struct Call {
  std::string what;  // "full", "turned", "stretched"
  Slot slot;
  std::uint32_t colour;
  float angle = 0;
  std::int32_t cx = 0, cy = 0;
  TRect source{};
  float w = 0, h = 0;
};

class FakeBackend : public IEffectsBackend {
 public:
  bool Exists(std::string_view p) override { return files.count(std::string(p)) > 0; }
  bool LoadTransition(std::string_view p) override {
    loads.push_back(std::string(p));
    if (broken.count(std::string(p))) return false;
    transition = std::string(p);
    return true;
  }
  void PromoteTransition() override { background = transition; }
  TPictureSize Size(Slot) override { return {1024, 768}; }
  std::int32_t ScreenWidth() override { return 800; }
  std::int32_t ScreenHeight() override { return 600; }
  void DrawFull(Slot s, std::uint32_t c) override { calls.push_back({"full", s, c}); }
  void DrawTurned(Slot s, float a, std::int32_t x, std::int32_t y, std::uint32_t c) override {
    calls.push_back({"turned", s, c, a, x, y});
  }
  void DrawStretched(Slot s, const TRect& r, float w, float h, std::uint32_t c) override {
    Call call{"stretched", s, c};
    call.source = r;
    call.w = w;
    call.h = h;
    calls.push_back(call);
  }
  std::set<std::string> files{"GRAPHICS\\DEFAULT.R7G", "GRAPHICS\\G-1.R7G", "GRAPHICS\\G-2.R7G"};
  std::set<std::string> broken;
  std::vector<std::string> loads;
  std::string transition, background;
  std::vector<Call> calls;
};

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TransitionKind = 0;
    TransitionRange = 0;
    BackgroundName.clear();
    DisplaySetup.ReferenceWidth = 800;
    DisplaySetup.ReferenceHeight = 600;
    ScaleX = ScaleY = 1.0f;
    FrameTick = 1000;
  }
  // Renders the first frame at FrameTick, then one at FrameTick + ms.
  bool At(std::int64_t ms, int a = 0, int b = 1, int c = 1) {
    backend.calls.clear();
    FrameTick = TransitionStart + ms;
    return effects.Render(a, b, c);
  }
  FakeBackend backend;
  TEffects effects{backend};
};

TEST_F(EffectsTest, CrossFadeTimeline) {
  effects.Start("G-1.R7G", trCrossFade, 250, 6, false);
  EXPECT_EQ(effects.Sound, 6);
  EXPECT_EQ(TransitionKind, trCrossFade);
  EXPECT_EQ(BackgroundName, "G-1.R7G");
  EXPECT_EQ(backend.transition, "GRAPHICS\\G-1.R7G");
  FrameTick = 5000;
  EXPECT_FALSE(effects.Render(0, 1, 1));  // first frame: the old picture, clock starts
  EXPECT_EQ(TransitionStart, 5000);
  EXPECT_EQ(TransitionRange, 255u);
  ASSERT_EQ(backend.calls.size(), 1u);
  EXPECT_EQ(backend.calls[0].slot, Slot::Background);
  EXPECT_EQ(backend.calls[0].colour, kOpaque);

  EXPECT_FALSE(At(125));  // t = Round(127.5) = 128
  ASSERT_EQ(backend.calls.size(), 2u);
  EXPECT_EQ(backend.calls[0].slot, Slot::Transition);
  EXPECT_EQ(backend.calls[0].colour, kOpaque);
  EXPECT_EQ(backend.calls[1].slot, Slot::Background);
  EXPECT_EQ(backend.calls[1].colour, 0x7FFFFFFFu);
  EXPECT_EQ(backend.background, "");

  EXPECT_TRUE(At(250));  // t reaches R: the new picture is the background, nothing drawn
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_EQ(backend.background, "GRAPHICS\\G-1.R7G");
  EXPECT_FALSE(effects.Render(0, 1, 1));
}

TEST_F(EffectsTest, SwingTimelineCornersAndDirections) {
  effects.Start("G-2.R7G", trSwing, 1500, 4, false);
  effects.Render(0, 1, 1);
  EXPECT_FALSE(At(750, 0, 1, 1));  // t = 450: 45 degrees, a = Round(127.5) = 128
  ASSERT_EQ(backend.calls.size(), 2u);
  EXPECT_EQ(backend.calls[0].slot, Slot::Transition);
  const Call& out = backend.calls[1];
  EXPECT_EQ(out.what, "turned");
  EXPECT_EQ(out.slot, Slot::Background);
  EXPECT_EQ(out.angle, 45.0f);
  EXPECT_EQ(out.colour, AlphaColour(255 - 128));
  EXPECT_EQ(out.cx, 0);
  EXPECT_EQ(out.cy, 0);

  struct Corner {
    int a, x, y;
  };
  for (const Corner k : {Corner{1, 0, 600}, Corner{2, 800, 0}, Corner{3, 800, 600}, Corner{-5, 800, 600}}) {
    At(750, k.a, 0, 1);  // swing in
    ASSERT_EQ(backend.calls.size(), 2u);
    EXPECT_EQ(backend.calls[0].slot, Slot::Background);
    EXPECT_EQ(backend.calls[0].colour, kOpaque);
    const Call& in = backend.calls[1];
    EXPECT_EQ(in.slot, Slot::Transition);
    EXPECT_EQ(in.angle, 45.0f);  // 90 - 45
    EXPECT_EQ(in.colour, AlphaColour(128));
    EXPECT_EQ(in.cx, k.x);
    EXPECT_EQ(in.cy, k.y);
  }
  At(1000, 0, 0, 0);  // without the fade flag the incoming picture is opaque
  EXPECT_EQ(backend.calls[1].colour, kOpaque);
  EXPECT_EQ(backend.calls[1].angle, 30.0f);  // t = 600
  At(1000, 0, 1, 0);  // and the outgoing one too
  EXPECT_EQ(backend.calls[1].colour, kOpaque);
  EXPECT_TRUE(At(1500));
  EXPECT_EQ(backend.background, "GRAPHICS\\G-2.R7G");
}

TEST_F(EffectsTest, RollInUncoversFromTheBottom) {
  effects.Start("G-1.R7G", trRollIn, 600, 0, false);
  backend.calls.clear();
  effects.Render(0, 1, 1);
  EXPECT_TRUE(backend.calls.empty());  // the first frame draws nothing
  At(150);  // t = 150 of 600 steps
  ASSERT_EQ(backend.calls.size(), 2u);
  const Call& row = backend.calls[1];
  EXPECT_EQ(row.what, "stretched");
  const int top = 768 - 192;  // 768 - Round(768 x 150 / 600)
  EXPECT_EQ(row.source, (TRect{0, top - 1, 1024, top}));
  EXPECT_EQ(row.w, 800.0f);
  EXPECT_EQ(row.h, 450.0f);
  EXPECT_TRUE(At(600));
}

TEST_F(EffectsTest, FadeTimelines) {
  BackgroundName = "G-1.R7G";
  effects.Start("X", trFade, 350, 0, false);
  EXPECT_EQ(TransitionKind, trFade);
  EXPECT_EQ(BackgroundName, "G-1.R7G");  // a fade keeps the name
  EXPECT_TRUE(backend.loads.empty());
  backend.calls.clear();
  effects.Render(255, 1, 1);  // fading out: the first frame shows the background
  ASSERT_EQ(backend.calls.size(), 1u);
  EXPECT_EQ(backend.calls[0].colour, kOpaque);
  At(175, 255, 1);
  EXPECT_EQ(backend.calls.at(0).colour, AlphaColour(255 - 128));
  EXPECT_TRUE(At(350, 255, 1));
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_EQ(backend.background, "");  // the background never changes

  // Fade-in with a limit: ends on the first frame past it and draws the last step.
  effects.Start("X", trFade, 255, 0, false);
  backend.calls.clear();
  effects.Render(100, 0, 1);
  EXPECT_TRUE(backend.calls.empty());
  At(50, 100, 0);
  EXPECT_EQ(backend.calls.at(0).colour, AlphaColour(50));
  EXPECT_TRUE(At(101, 100, 0));
  EXPECT_EQ(backend.calls.at(0).colour, AlphaColour(101));
  // Limit 0 ends as soon as t is 1.
  effects.Start("X", trFade, 255, 0, false);
  effects.Render(0, 1, 1);
  EXPECT_FALSE(At(0, 0, 1));
  EXPECT_TRUE(At(1, 0, 1));
  // A following Start of the background's own picture still does nothing.
  effects.Start("g-1.r7g", trCrossFade, 250, 0, false);
  EXPECT_EQ(TransitionKind, 0);
}

TEST_F(EffectsTest, LongPausesEndEveryKind) {
  for (const std::uint8_t kind : {trRollIn, trSwing, trCrossFade, trFade}) {
    effects.Start("G-1.R7G", kind, 1500, 0, true);
    effects.Render(255, 1, 1);
    EXPECT_TRUE(At(std::int64_t{1} << 40, 255, 1)) << int(kind);  // far past any 32-bit tick
    EXPECT_EQ(TransitionKind, 0);
  }
  effects.Start("G-1.R7G", trCrossFade, 0, 0, true);  // no duration: ends on the next frame
  effects.Render(0, 1, 1);
  EXPECT_TRUE(At(0));
}

TEST_F(EffectsTest, StartNoOpsAndFallbacks) {
  effects.Start("G-1.R7G", trImmediate, 0, 0, false);  // kind 0: the background at once
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_EQ(backend.background, "GRAPHICS\\G-1.R7G");
  backend.loads.clear();
  effects.Start("g-1.R7G", trCrossFade, 250, 0, false);  // same picture, any case: nothing
  EXPECT_TRUE(backend.loads.empty());
  EXPECT_EQ(TransitionKind, 0);
  effects.Start("G-1.R7G", trCrossFade, 250, 0, true);  // forced: loads again and runs
  EXPECT_EQ(backend.loads.size(), 1u);
  EXPECT_EQ(TransitionKind, trCrossFade);

  // A missing picture falls back to the default one...
  effects.Start("G-49.R7G", trCrossFade, 250, 0, false);
  EXPECT_EQ(BackgroundName, "DEFAULT.R7G");
  EXPECT_EQ(backend.transition, "GRAPHICS\\DEFAULT.R7G");
  effects.Finish();
  // ...and when that is already shown, nothing starts.
  backend.loads.clear();
  effects.Start("G-99.R7G", trCrossFade, 250, 0, false);
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_EQ(backend.loads, std::vector<std::string>{});

  // An unreadable picture counts as missing; a missing or unreadable default
  // keeps the current background and starts nothing.
  BackgroundName = "G-1.R7G";
  backend.broken = {"GRAPHICS\\G-2.R7G", "GRAPHICS\\DEFAULT.R7G"};
  effects.Start("G-2.R7G", trSwing, 1500, 4, false);
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_EQ(BackgroundName, "G-1.R7G");
  backend.files.erase("GRAPHICS\\DEFAULT.R7G");
  effects.Start("NOPE.R7G", trCrossFade, 250, 0, false);
  EXPECT_EQ(TransitionKind, 0);
  EXPECT_EQ(backend.background, "GRAPHICS\\DEFAULT.R7G");

  // A Start while a transition runs replaces it.
  backend.broken.clear();
  effects.Start("G-1.R7G", trSwing, 1500, 0, true);
  effects.Render(0, 1, 1);
  effects.Start("G-2.R7G", trCrossFade, 250, 0, false);
  EXPECT_EQ(TransitionKind, trCrossFade);
  EXPECT_EQ(TransitionRange, 0u);
  effects.Render(0, 1, 1);
  At(250);
  EXPECT_EQ(backend.background, "GRAPHICS\\G-2.R7G");
}

}  // namespace
