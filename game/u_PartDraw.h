// What the draw passes of the machine's counters, parts, buttons and lamps
// share: placing a model slot, drawing it with the bound textures, picking
// it against the engine's pick ray, and the texture window on stage 0.
//
// An empty model slot (nothing loaded for this machine or an earlier one) is
// skipped: it draws nothing, and a pick on it reports no hit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/u_SceneHelpers.h"
#include "platform/d3d8.h"

namespace game {

// The stage 0 texture window (su, sv, ou, ov): model coordinates (u, v) are
// sampled at (su * u + ou, sv * v + ov) while the window is on.
inline void SetTextureWindow(float su, float sv, float ou, float ov) { SetTextureWindow(TTextureWindow{su, sv, ou, ov}); }

// Places the slot's model with the matrix and draws it with the bound
// textures and the engine material (alpha-blended when asked). False when
// the slot is empty.
bool DrawPart(std::size_t slot, const platform::D3DMATRIX& m, bool alpha = false);
// At (x, y, z), unrotated; at the identity.
bool DrawPartAt(std::size_t slot, float x, float y, float z, bool alpha = false);
bool DrawPartAtIdentity(std::size_t slot, bool alpha = false);

// The model in the slot, as last placed, lies under the engine's pick ray
// (exact triangle test); false for an empty slot.
bool PartPicked(std::size_t slot);

// Draws the slot at (x, y, z) and gives its pick record: 1 when the pointer
// is over it, 0 otherwise and when the slot is empty.
std::uint8_t DrawPickedPartAt(std::size_t slot, float x, float y, float z);

// Degrees to radians, for the passes that give their angles in degrees.
inline constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

}  // namespace game
