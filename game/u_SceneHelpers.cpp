/*
 * Places, draws and picks machine models by slot number and sets the stage 0 texture window.
 * Drawing and picking both go through SlotModel, so an empty slot is handled alike everywhere, and
 * the device calls are skipped without an engine.
 */
#include "game/u_SceneHelpers.h"

#include "engine/kw_engine.h"
#include "game/u_MachineAssets.h"

namespace game {

engine::TPickHit ModelPickHit;

namespace {
platform::IDirect3DDevice8* SceneDevice() {
  return engine::Engine != nullptr ? engine::Engine->Device.get() : nullptr;
}
}  // namespace

platform::D3DMATRIX TextureWindowMatrix(const TTextureWindow& w) {
  platform::D3DMATRIX m{};
  m.m[0][0] = w.su;
  m.m[1][1] = w.sv;
  m.m[2][2] = 1;
  m.m[3][3] = 1;
  // Direct3D extends a two-dimensional coordinate to (u, v, 1, 0), so the offset belongs in the
  // third row. With su 0.25 and ou 0.5, u = 1 samples at 0.75.
  m.m[2][0] = w.ou;
  m.m[2][1] = w.ov;
  return m;
}

void SetTextureWindow(const TTextureWindow& w) {
  if (auto* d = SceneDevice()) d->SetTransform(platform::D3DTS_TEXTURE0, TextureWindowMatrix(w));
}

void SetTextureWindowFlags(bool twoCoordinates) {
  if (auto* d = SceneDevice()) {
    d->SetTextureStageState(0, platform::D3DTSS_TEXTURETRANSFORMFLAGS,
                            twoCoordinates ? platform::D3DTTFF_COUNT2 : platform::D3DTTFF_DISABLE);
  }
}

engine::TKWModel* SlotModel(std::size_t slot) {
  if (slot >= MachineModels.size()) return nullptr;
  engine::TKWModel* m = MachineModels[slot].get();
  return m != nullptr && m->Loaded ? m : nullptr;
}

bool ModelSlotFilled(std::size_t slot) { return SlotModel(slot) != nullptr; }

bool DrawSlot(std::size_t slot, const platform::D3DMATRIX& m, bool alphaBlend) {
  engine::TKWModel* model = SlotModel(slot);
  if (model == nullptr) return false;
  model->SetMatrix(m);
  model->Render(false, false, alphaBlend);
  return true;
}

bool PickSlot(std::size_t slot) {
  const engine::TKWModel* model = SlotModel(slot);
  if (model == nullptr || engine::Engine == nullptr) return false;
  return model->Pick(true, engine::Engine->PickRay, -1, &ModelPickHit);
}

void DrawPickSlot(std::size_t slot, const platform::D3DMATRIX& m, bool alphaBlend, std::uint8_t& record) {
  // Drawing comes first because it sets the model's matrix for the pick. When it fails, PickSlot
  // is not called and ModelPickHit keeps its previous contents.
  record = DrawSlot(slot, m, alphaBlend) && PickSlot(slot) ? 1 : 0;
}

}  // namespace game
