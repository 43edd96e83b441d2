#include "game/u_PartDraw.h"

#include "engine/kw_engine.h"
#include "engine/u_helperfunctions.h"
#include "game/u_MachineAssets.h"

namespace game {

namespace {

engine::TKWModel* SlotModel(std::size_t slot) {
  if (slot >= MachineModels.size()) return nullptr;
  engine::TKWModel* m = MachineModels[slot].get();
  return m != nullptr && m->Loaded ? m : nullptr;
}

}  // namespace

bool ModelSlotFilled(std::size_t slot) { return SlotModel(slot) != nullptr; }

void SetTextureWindow(float su, float sv, float ou, float ov) {
  if (engine::Engine == nullptr || !engine::Engine->Device) return;
  platform::D3DMATRIX m = platform::D3DXMatrixIdentity();
  m.m[0][0] = su;
  m.m[1][1] = sv;
  m.m[2][0] = ou;
  m.m[2][1] = ov;
  engine::Engine->Device->SetTransform(platform::D3DTS_TEXTURE0, m);
}

bool DrawPart(std::size_t slot, const platform::D3DMATRIX& m, bool alpha) {
  engine::TKWModel* model = SlotModel(slot);
  if (model == nullptr) return false;
  model->SetMatrix(m);
  model->Render(false, false, alpha);
  return true;
}

bool DrawPartAt(std::size_t slot, float x, float y, float z, bool alpha) {
  platform::D3DMATRIX m;
  engine::MakeWorldMatrix(m, x, y, z, 0, 0, 0);
  return DrawPart(slot, m, alpha);
}

bool DrawPartAtIdentity(std::size_t slot, bool alpha) { return DrawPart(slot, platform::D3DXMatrixIdentity(), alpha); }

bool PartPicked(std::size_t slot) {
  const engine::TKWModel* model = SlotModel(slot);
  if (model == nullptr || engine::Engine == nullptr) return false;
  engine::TPickHit hit;
  return model->Pick(true, engine::Engine->PickRay, -1, &hit);
}

std::uint8_t DrawPickedPartAt(std::size_t slot, float x, float y, float z) {
  if (!DrawPartAt(slot, x, y, z)) return 0;
  return PartPicked(slot) ? 1 : 0;
}

}  // namespace game
