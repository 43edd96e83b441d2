// Full-screen picture transitions: the next picture is loaded while the old
// one stays on screen, a few hundred milliseconds of roll-in, swing or
// cross-fade run against the frame tick, and then the new picture becomes the
// background. The fade loads nothing: it draws the background over the
// finished frame with falling alpha, so that a new page's texts appear out of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "screen/u_FontSet.h"

namespace screen {

enum TTransitionKind : std::uint8_t {
  trImmediate = 0,  // only as an argument: the picture becomes the background at once
  trRollIn = 1,
  trSwing = 2,
  trCrossFade = 3,
  trFade = 4,
};

inline std::uint8_t TransitionKind = 0;       // 0 none, else the running kind
inline std::int64_t TransitionStart = 0;      // FrameTick of the first rendered frame
inline std::uint32_t TransitionDuration = 0;  // ms
inline std::uint32_t TransitionRange = 0;     // 0: armed, first frame not rendered; else the step count
inline std::string BackgroundName;            // picture (under GRAPHICS\) last loaded by a transition
inline engine::TKWTexture BackgroundPicture;  // the picture on screen
inline engine::TKWTexture TransitionPicture;  // the next picture while a transition runs

enum class TPictureSlot : std::uint8_t { Background, Transition };

struct TPictureSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// What the transitions need of the textures and sprites.
class IEffectsBackend {
 public:
  virtual ~IEffectsBackend() = default;
  virtual bool Exists(std::string_view gamePath) = 0;
  // Loads the picture into the transition slot; false, with the slot as it
  // was, when the file cannot be read or decoded.
  virtual bool LoadTransition(std::string_view gamePath) = 0;
  // The background takes the transition's picture (both then share it).
  virtual void PromoteTransition() = 0;
  virtual TPictureSize Size(TPictureSlot slot) = 0;
  virtual std::int32_t ScreenWidth() = 0;
  virtual std::int32_t ScreenHeight() = 0;
  // The whole picture stretched over the screen.
  virtual void DrawFull(TPictureSlot slot, std::uint32_t colour) = 0;
  // The whole picture at (0, 0) stretched to the screen size and turned by
  // minus angleDegrees about the screen point (cx, cy).
  virtual void DrawTurned(TPictureSlot slot, float angleDegrees, std::int32_t cx, std::int32_t cy,
                          std::uint32_t colour) = 0;
  // A source rectangle stretched at (0, 0) to w x h pixels.
  virtual void DrawStretched(TPictureSlot slot, const TRect& source, float w, float h, std::uint32_t colour) = 0;
};

inline constexpr std::uint32_t kOpaque = 0xFFFFFFFFu;
constexpr std::uint32_t AlphaColour(std::int64_t alpha) {
  return (static_cast<std::uint32_t>(alpha & 0xFF) << 24) | 0xFFFFFFu;
}

class TEffects {
 public:
  explicit TEffects(IEffectsBackend& backend) : backend_(backend) {}
  // On the engine's textures and sprites.
  TEffects();

  std::uint8_t Sound = 0;  // sound number of the last Start (0 none)

  // Loads GRAPHICS\{fileName} (or GRAPHICS\DEFAULT.R7G when it is missing or
  // unreadable) and arms a transition of the kind; kind 0 makes it the
  // background at once. A kind-4 fade loads nothing. The picture already in
  // BackgroundName starts nothing unless forced.
  void Start(std::string_view fileName, std::uint8_t kind, std::uint32_t duration, std::uint8_t sound, bool force);
  // One frame of the running transition. Swing: a the corner, b non-zero
  // swings the old picture out, c the fade flag. Fade: a the step limit, b
  // non-zero fades out. True on the frame the transition ends.
  bool Render(int a, int b, int c);
  // The new picture becomes the background; the transition ends.
  void Finish();

 private:
  void RenderSwing(std::int64_t t, int corner, bool swingOut, bool fade);
  void RenderRollIn(std::int64_t t);
  IEffectsBackend& backend_;
};

// Step count of a kind: roll-in the reference height, swing 900 tenths of a
// degree, cross-fade and fade 255.
std::uint32_t TransitionSteps(std::uint8_t kind);

// The transitions on the engine's textures and sprites.
class TEngineEffectsBackend : public IEffectsBackend {
 public:
  bool Exists(std::string_view gamePath) override;
  bool LoadTransition(std::string_view gamePath) override;
  void PromoteTransition() override;
  TPictureSize Size(TPictureSlot slot) override;
  std::int32_t ScreenWidth() override;
  std::int32_t ScreenHeight() override;
  void DrawFull(TPictureSlot slot, std::uint32_t colour) override;
  void DrawTurned(TPictureSlot slot, float angleDegrees, std::int32_t cx, std::int32_t cy,
                  std::uint32_t colour) override;
  void DrawStretched(TPictureSlot slot, const TRect& source, float w, float h, std::uint32_t colour) override;
};

// The program's one transition object, made by the main program (tests make
// their own on a recording backend).
extern std::unique_ptr<TEffects> Effects;

}  // namespace screen
