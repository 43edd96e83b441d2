/*
 * Runs one picture transition at a time, with its state in globals. Start loads the picture and
 * arms the kind; the first Render after it fixes the start tick, and later ones turn elapsed time
 * into a step t and draw the frame for that step. When t reaches the step count, Finish makes the
 * loaded picture the background; a fade ends without that, as it has no picture of its own.
 */
#include "screen/u_Effects.h"

#include <algorithm>

#include "platform/checked.h"
#include "platform/files.h"
#include "screen/u_Shared.h"

namespace screen {
namespace {

using platform::Round;
constexpr std::string_view kDefaultPicture = "DEFAULT.R7G";

bool SameName(std::string_view a, std::string_view b) { return platform::CompareTextAscii(a, b) == 0; }

}  // namespace

std::uint32_t TransitionSteps(std::uint8_t kind) {
  switch (kind) {
    // At least 1, because a TransitionRange of 0 means armed: with 0 steps Render would restart
    // the clock on every frame.
    case trRollIn: return std::max<std::uint32_t>(DisplaySetup.ReferenceHeight, 1);
    case trSwing: return 900;
    default: return 255;
  }
}

void TEffects::Start(std::string_view fileName, std::uint8_t kind, std::uint32_t duration, std::uint8_t sound,
                     bool force) {
  // Recorded before the early returns, so it changes even when no transition starts.
  Sound = sound;
  if (kind == trFade) {
    TransitionKind = trFade;
    TransitionDuration = duration;
    TransitionRange = 0;
    return;
  }
  // BackgroundName is set at load time, so this also matches a picture whose transition is still
  // running.
  if (SameName(fileName, BackgroundName) && !force) return;
  const std::string path = "GRAPHICS\\" + std::string(fileName);
  if (backend_.Exists(path) && backend_.LoadTransition(path)) {
    BackgroundName = std::string(fileName);
  } else if (SameName(BackgroundName, kDefaultPicture)) {
    return;
  } else {
    const std::string fallback = "GRAPHICS\\" + std::string(kDefaultPicture);
    // Without a readable default picture the current background stays.
    if (!backend_.Exists(fallback) || !backend_.LoadTransition(fallback)) return;
    BackgroundName = std::string(kDefaultPicture);
  }
  if (kind == trImmediate) {
    // Kind 0 shows the new picture at once. Finish alone would do nothing
    // here (no transition runs yet), so a cross-fade is armed for it to end.
    TransitionKind = trCrossFade;
    Finish();
    return;
  }
  TransitionKind = kind;
  TransitionDuration = duration;
  // Leaves the start tick to the next Render, so time spent loading the picture is not counted as
  // transition time.
  TransitionRange = 0;
}

void TEffects::Finish() {
  if (TransitionKind == 0) return;
  backend_.PromoteTransition();
  TransitionKind = 0;
}

bool TEffects::Render(int a, int b, int c) {
  if (TransitionKind == 0) return false;
  const std::uint32_t r = TransitionSteps(TransitionKind);
  if (TransitionRange == 0) {
    TransitionRange = r;
    TransitionStart = FrameTick;
    if (TransitionKind == trSwing || TransitionKind == trCrossFade) {
      backend_.DrawFull(TPictureSlot::Background, kOpaque);
    } else if (TransitionKind == trFade && b != 0) {
      backend_.DrawFull(TPictureSlot::Background, kOpaque);
    }
    return false;
  }
  // 64-bit elapsed time: a frame after any pause, however long, ends the
  // transition, and a tick that went backwards counts as no time.
  const std::int64_t elapsed = std::max<std::int64_t>(FrameTick - TransitionStart, 0);
  // A transition without a duration ends on its second frame.
  const double perMs = static_cast<double>(r) / std::max<std::uint32_t>(TransitionDuration, 1);
  // A cross-fade of 300 ms has 255 / 300 = 0.85 steps per ms, so 100 ms gives t = 85. The cap
  // keeps the product within 64 bits before rounding.
  const std::int64_t t = TransitionDuration == 0 ? r : Round(std::min(perMs * static_cast<double>(elapsed), 1e15));

  if (TransitionKind == trFade) {
    const bool fadeOut = b != 0;
    if (t >= 255 || t > a) {
      // Cleared directly instead of through Finish, which would promote the transition slot
      // although the fade loaded nothing into it.
      TransitionKind = 0;
      if (!fadeOut) backend_.DrawFull(TPictureSlot::Background, AlphaColour(std::min<std::int64_t>(t, 255)));
      return true;
    }
    backend_.DrawFull(TPictureSlot::Background, AlphaColour(fadeOut ? 255 - t : t));
    return false;
  }
  // The ending frame draws nothing here; the caller gets true with the new picture already
  // promoted to background.
  if (t >= r) {
    Finish();
    return true;
  }
  switch (TransitionKind) {
    case trCrossFade:
      backend_.DrawFull(TPictureSlot::Transition, kOpaque);
      // The old picture lies over the opaque new one and thins out: at t = 85 its alpha is 170.
      backend_.DrawFull(TPictureSlot::Background, AlphaColour(255 - t));
      break;
    case trSwing:
      RenderSwing(t, a, b != 0, c != 0);
      break;
    case trRollIn:
      RenderRollIn(t);
      break;
    default:
      break;
  }
  return false;
}

// Covers 90 degrees in 900 steps. With the fade flag, t = 300 gives 30 degrees and alpha 85: the
// old picture swings out at alpha 170, or the new one swings in at 60 degrees with alpha 85.
// Without the flag the moving picture stays opaque either way.
void TEffects::RenderSwing(std::int64_t t, int corner, bool swingOut, bool fade) {
  const std::int64_t alpha = fade ? std::min<std::int64_t>(255, Round(static_cast<double>(t) * 255.0 / 900.0))
                                  : (swingOut ? 0 : 255);
  const std::int64_t degrees = t / 10;
  const std::int32_t w = backend_.ScreenWidth();
  const std::int32_t h = backend_.ScreenHeight();
  // The pivot defaults to the bottom right; corner 0 is top left, 1 bottom left and 2 top right.
  std::int32_t cx = w;
  std::int32_t cy = h;
  if (corner == 0) cx = cy = 0;
  if (corner == 1) cx = 0;
  if (corner == 2) cy = 0;
  if (swingOut) {
    backend_.DrawFull(TPictureSlot::Transition, kOpaque);
    backend_.DrawTurned(TPictureSlot::Background, static_cast<float>(degrees), cx, cy, AlphaColour(255 - alpha));
  } else {
    backend_.DrawFull(TPictureSlot::Background, kOpaque);
    backend_.DrawTurned(TPictureSlot::Transition, static_cast<float>(90 - degrees), cx, cy, AlphaColour(alpha));
  }
}

// Uncovers the new picture from the bottom up, by hiding the part above the boundary under a
// single picture row stretched over it. With a reference height of 480, a picture 960 high and t =
// 120, the boundary is 960 - 240 = 720, so row 719 is stretched over the top 360 reference lines.
void TEffects::RenderRollIn(std::int64_t t) {
  backend_.DrawFull(TPictureSlot::Transition, kOpaque);
  const TPictureSize p = backend_.Size(TPictureSlot::Transition);
  const double refH = DisplaySetup.ReferenceHeight;
  const std::int64_t top = p.Height - Round(p.Height * static_cast<double>(t) / std::max(refH, 1.0));
  // The boundary row, kept inside the picture.
  const std::int64_t row = std::clamp<std::int64_t>(top - 1, 0, std::max(p.Height - 1, 0));
  const TRect source{0, static_cast<std::int32_t>(row), p.Width, static_cast<std::int32_t>(row + 1)};
  const auto w = static_cast<float>(Round(DisplaySetup.ReferenceWidth * static_cast<double>(ScaleX)));
  const auto h = static_cast<float>(Round((refH - static_cast<double>(t)) * ScaleY));
  backend_.DrawStretched(TPictureSlot::Transition, source, w, h, kOpaque);
}

}  // namespace screen
