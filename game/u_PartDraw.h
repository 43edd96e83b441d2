// Placement shorthands for the passes of the machine's counters, parts,
// buttons and lamps, over the scene helpers: a model slot unrotated at a
// point or at the identity, drawn and, for a clickable part, picked. An
// empty slot draws nothing and reports no hit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/u_SceneHelpers.h"

namespace game {

// Draws the slot at (x, y, z), unrotated; false when the slot is empty.
bool DrawSlotAt(std::size_t slot, float x, float y, float z, bool alpha = false);
bool DrawSlotAtIdentity(std::size_t slot, bool alpha = false);

// Draws the slot at (x, y, z) and gives its pick record: 1 when the pointer
// is over it, 0 otherwise and when the slot is empty.
std::uint8_t DrawPickSlotAt(std::size_t slot, float x, float y, float z);

// Degrees to radians, for the passes that give their angles in degrees.
inline constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

}  // namespace game
