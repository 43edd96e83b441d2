// What every draw pass of the machine scene shares: the texture window that
// selects a region of an atlas picture, the stage 0 texture-transform flags
// that switch windows on and off, and drawing and picking a model slot that
// may be empty.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/u_helperfunctions.h"
#include "engine/u_kwmodel.h"
#include "platform/d3d8.h"

namespace game {

// A region of an atlas: the model coordinate (u, v) is sampled at
// (su * u + ou, sv * v + ov) while the stage 0 flags are two coordinates.
struct TTextureWindow {
  float su = 1, sv = 1, ou = 0, ov = 0;
  friend bool operator==(const TTextureWindow&, const TTextureWindow&) = default;
};

// The risk ladder's and the light run's lamps share one window rule (their
// LadderLampWindow and LightRunLampWindow W): two columns of lamps, the lit
// and unlit pictures of a column side by side, one row per lamp; every row
// starts at v = W[2] (kept: the definitions place their pictures by it).
constexpr TTextureWindow LampColumnWindow(const std::array<float, 7>& w, bool firstColumn, bool lit, int row) {
  const float u = firstColumn ? (lit ? w[2] : w[3]) : (lit ? w[5] : w[6]);
  return {w[0], w[1], u, w[2] + static_cast<float>(row) * w[4]};
}

// The stage 0 texture transform of a window: the identity but for entries
// 1,1 = su, 2,2 = sv, 3,1 = ou, 3,2 = ov.
platform::D3DMATRIX TextureWindowMatrix(const TTextureWindow& w);
// Sets the window as the stage 0 texture transform (the flags stay as they are).
void SetTextureWindow(const TTextureWindow& w);
// Stage 0 texture-transform flags: two coordinates (the window acts) or
// off (the model's own coordinates).
void SetTextureWindowFlags(bool twoCoordinates);

// The model in a slot, or null while the slot is empty (never loaded, or
// its file failed) or out of range.
engine::TKWModel* SlotModel(std::size_t slot);
bool ModelSlotFilled(std::size_t slot);

// Places the slot's model (SetMatrix) and draws it with the bound stage
// textures; false, drawing nothing, for an empty slot.
bool DrawSlot(std::size_t slot, const platform::D3DMATRIX& m, bool alphaBlend = false);
// The exact pick on the slot's model with the engine's pick ray; false for
// an empty slot or without an engine.
bool PickSlot(std::size_t slot);
// A clickable part: draws it, then its record := 1 when the ray hits it,
// else 0 (an empty slot draws nothing and writes 0).
void DrawPickSlot(std::size_t slot, const platform::D3DMATRIX& m, bool alphaBlend, std::uint8_t& record);

// Where the last pick hit (written by PickSlot).
extern engine::TPickHit ModelPickHit;

}  // namespace game
