#include "game/u_PartDraw.h"

#include "engine/kw_engine.h"
#include "engine/u_helperfunctions.h"
#include "game/u_MachineAssets.h"

namespace game {

bool DrawPart(std::size_t slot, const platform::D3DMATRIX& m, bool alpha) { return DrawSlot(slot, m, alpha); }

bool DrawPartAt(std::size_t slot, float x, float y, float z, bool alpha) {
  platform::D3DMATRIX m;
  engine::MakeWorldMatrix(m, x, y, z, 0, 0, 0);
  return DrawPart(slot, m, alpha);
}

bool DrawPartAtIdentity(std::size_t slot, bool alpha) { return DrawPart(slot, platform::D3DXMatrixIdentity(), alpha); }

bool PartPicked(std::size_t slot) { return PickSlot(slot); }

std::uint8_t DrawPickedPartAt(std::size_t slot, float x, float y, float z) {
  if (!DrawPartAt(slot, x, y, z)) return 0;
  return PartPicked(slot) ? 1 : 0;
}

}  // namespace game
