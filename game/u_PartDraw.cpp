/*
 * Turns a bare position into an unrotated world matrix and hands it to the scene helpers, whose
 * empty-slot results pass straight through to the caller; the pick variant draws without alpha
 * blending.
 */
#include "game/u_PartDraw.h"

namespace game {

namespace {
platform::D3DMATRIX At(float x, float y, float z) {
  platform::D3DMATRIX m;
  engine::MakeWorldMatrix(m, x, y, z, 0, 0, 0);
  return m;
}
}  // namespace

bool DrawSlotAt(std::size_t slot, float x, float y, float z, bool alpha) { return DrawSlot(slot, At(x, y, z), alpha); }

bool DrawSlotAtIdentity(std::size_t slot, bool alpha) { return DrawSlot(slot, platform::D3DXMatrixIdentity(), alpha); }

std::uint8_t DrawPickSlotAt(std::size_t slot, float x, float y, float z) {
  std::uint8_t record = 0;
  DrawPickSlot(slot, At(x, y, z), false, record);
  return record;
}

}  // namespace game
