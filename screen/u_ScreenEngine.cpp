// The screen text and transitions on the engine: textures from the scrambled
// files, sprites for pictures and glyphs, the simple font for the frame counter.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_Encrypt.h"
#include "engine/u_texture.h"
#include "platform/files.h"
#include "screen/u_DrawLines.h"
#include "screen/u_Effects.h"
#include "screen/u_FontSet.h"
#include "screen/u_Shared.h"

namespace screen {

std::int32_t LayoutScreenWidth() {
  return engine::Engine != nullptr ? static_cast<std::int32_t>(engine::Engine->ScreenWidth) : ScreenWidth;
}

namespace {

// Gives null while there is no engine, and the drawing methods then do nothing. The engine keeps
// ownership, so the pointer is fetched anew for each draw and not stored.
engine::TKWSpriteEngine* Sprites() {
  return engine::Engine != nullptr ? engine::Engine->Sprites.get() : nullptr;
}

// Positions are clamped rather than wrapped on the way to 16 bits: -5 becomes 0, where a bare cast
// would give 65531 and throw the sprite far to the right.
std::uint16_t Pos(std::int32_t v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 65535)); }

// A picture from a scrambled file, or nothing when it cannot be read.
std::optional<engine::TKWTexture> Load(std::string_view gamePath) {
  engine::TKWTexture tex;
  try {
    if (platform::FAILED(engine::LoadTexture(gamePath, 0, 1, tex, engine::kModeUnscramble, engine::FileKey, false, true)) ||
        tex.Texture == nullptr) {
      return std::nullopt;
    }
  } catch (const platform::FileError&) {
    // A file error ends the same way as a failed load result, so callers have a single failure to
    // handle. Other exceptions pass through.
    return std::nullopt;
  }
  return tex;
}

// Loads a font page in two steps. Prepare reads the picture into pending_ and reports its width,
// and FontTexture changes only in Commit, so a page that can't be read leaves the current one in
// use.
class TEngineFontPages : public IFontPageLoader {
 public:
  std::optional<std::int32_t> Prepare(std::string_view gamePath) override {
    // A failed load also empties pending_, so a Commit after it can't bring back a page from an
    // earlier Prepare.
    pending_ = Load(gamePath);
    if (!pending_) return std::nullopt;
    return pending_->Width;
  }
  void Commit() override {
    if (pending_) FontTexture = *pending_;
  }

 private:
  std::optional<engine::TKWTexture> pending_;
};

}  // namespace

bool LoadFontSet(std::uint8_t index, std::string* problem) {
  TEngineFontPages pages;
  return LoadFontSet(index, pages, problem);
}

void TEngineTextSprites::DrawGlyph(std::int32_t x, std::int32_t y, const TRect& cell, std::uint32_t colour) {
  if (auto* s = Sprites()) s->DrawRect(Pos(x), Pos(y), cell, FontTexture, colour);
}

void TEngineTextSprites::DrawGlyphScaled(std::int32_t x, std::int32_t y, float scaleX, float scaleY,
                                         const TRect& cell, std::uint32_t colour) {
  if (auto* s = Sprites()) s->DrawRectRotated(Pos(x), Pos(y), scaleX, scaleY, cell, FontTexture, 0, 0, 0, true, colour);
}

void TEngineTextSprites::DrawSimpleText(std::int32_t x, std::int32_t y, std::string_view text, std::uint32_t colour) {
  if (engine::Engine != nullptr && engine::Engine->Font) engine::Engine->Font->DrawText(x, y, text, colour);
}

std::int32_t TEngineTextSprites::GetFps() { return engine::Engine != nullptr ? engine::Engine->GetFPS() : 0; }

namespace {

// Returns a reference to the shared record itself, so a slot shows whatever was last loaded or
// promoted into it. Any slot other than Background means the transition picture.
engine::TKWTexture& Picture(TPictureSlot slot) {
  return slot == TPictureSlot::Background ? BackgroundPicture : TransitionPicture;
}

}  // namespace

bool TEngineEffectsBackend::Exists(std::string_view gamePath) { return platform::FileExists(gamePath); }

bool TEngineEffectsBackend::LoadTransition(std::string_view gamePath) {
  auto tex = Load(gamePath);
  // Leaves before the assignment, so a failed load keeps the previous transition picture.
  if (!tex) return false;
  TransitionPicture = std::move(*tex);
  return true;
}

// Both records then hold the one texture; it lives as long as either does.
void TEngineEffectsBackend::PromoteTransition() { BackgroundPicture = TransitionPicture; }

TPictureSize TEngineEffectsBackend::Size(TPictureSlot slot) {
  const engine::TKWTexture& t = Picture(slot);
  return {t.Width, t.Height};
}

std::int32_t TEngineEffectsBackend::ScreenWidth() { return LayoutScreenWidth(); }

std::int32_t TEngineEffectsBackend::ScreenHeight() {
  // The qualifier is needed because inside this class the plain name means the method, not the
  // variable used when no engine exists.
  return engine::Engine != nullptr ? static_cast<std::int32_t>(engine::Engine->ScreenHeight) : screen::ScreenHeight;
}

void TEngineEffectsBackend::DrawFull(TPictureSlot slot, std::uint32_t colour) {
  if (auto* s = Sprites()) {
    s->DrawScaled(0, 0, static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()), Picture(slot), false,
                  colour);
  }
}

void TEngineEffectsBackend::DrawTurned(TPictureSlot slot, float angleDegrees, std::int32_t cx, std::int32_t cy,
                                       std::uint32_t colour) {
  auto* s = Sprites();
  if (s == nullptr) return;
  const engine::TKWTexture& t = Picture(slot);
  // The source is the whole picture, which is drawn at screen size and turned around the given
  // centre; that centre is clamped to 0..65535 by Pos.
  const TRect whole{0, 0, t.Width, t.Height};
  s->DrawRectRotatedSigned(0, 0, static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()), whole, t,
                           angleDegrees, Pos(cx), Pos(cy), 1, 0, false, colour);
}

void TEngineEffectsBackend::DrawStretched(TPictureSlot slot, const TRect& source, float w, float h,
                                          std::uint32_t colour) {
  if (auto* s = Sprites()) s->DrawRectScaled(0, 0, w, h, source, Picture(slot), false, colour);
}

std::unique_ptr<TEffects> Effects;

// Delegates to the constructor that takes a backend. The lambda runs at once and returns a
// function-local static, so the backend is made on first use, outlives the constructor call and is
// shared by every TEffects built this way.
TEffects::TEffects() : TEffects(*[] {
  static TEngineEffectsBackend backend;
  return &backend;
}()) {}

namespace {
TEngineTextSprites& EngineText() {
  static TEngineTextSprites sprites;
  return sprites;
}
}  // namespace

// The argument selects the overload that takes a sprite drawer, so these three are forwards and
// not recursion. They share one static drawer.
void DrawLines() { DrawLines(EngineText()); }
void DrawHintPanel() { DrawHintPanel(EngineText()); }
void DrawFps() { DrawFps(EngineText()); }

}  // namespace screen
