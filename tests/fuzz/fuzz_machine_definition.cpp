// The machine definition reader over arbitrary text: it must end with the
// machine's name or a GameError, never crash, hang or run away with memory.
// A definition that loads is then drawn as a scene frame in play, behind
// the chooser and on the likelihood page, on the recording device with a
// small model in every slot: no value it holds may index outside a table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/kw_engine.h"
#include "engine/u_kwmodel.h"
#include "game/u_MachineAssets.h"
#include "game/u_MachineDef.h"
#include "state/u_MachineState.h"
#include "game/u_MainGame.h"
#include "platform/checked.h"
#include "platform/files.h"
#include "platform/recording_device.h"
#include "state/u_Variables.h"
#include "tools/lib/writer3ds.h"

namespace {

// One engine on a recording device and a quad model in every machine slot.
struct SceneRig {
  SceneRig() {
    engine = std::make_unique<engine::TKWEngine>();
    engine->Device = d3d.CreateWindowedDevice(64, 64);
    tools::Scene scene;
    tools::SceneObject quad;
    quad.name = "PART";
    quad.mesh = tools::Quad({-1, -1, 0}, {2, 0, 0}, {0, 2, 0});
    scene.objects.push_back(quad);
    const platform::Bytes bytes = tools::Write3DS(scene);
    for (auto& slot : game::MachineModels) {
      slot = std::make_unique<engine::TKWModel>();
      slot->LoadFromStream(bytes, false);
    }
    engine->PickRay = {{0, 0, -100}, {0, 0, 1}};
  }
  platform::RecordingDirect3D d3d;
  std::unique_ptr<engine::TKWEngine> engine;
};

void DrawSceneFrames(std::size_t size) {
  static SceneRig rig;
  auto& s = game::MachineState;
  for (std::size_t k = 0; k < s.ReelSpinning.size(); ++k) s.ReelSpinning[k] = (size >> k) & 1;
  rig.engine->ElapsedTime = 0.02f;
  for (const std::uint8_t mode : {shell::gmPlay, shell::gmMenu, shell::gmLikelihood}) {
    shell::GameMode = mode;
    game::MainGame.RenderMachine();
  }
  if (auto* device = dynamic_cast<platform::RecordingDevice*>(rig.engine->Device.get())) device->ClearLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::TStringList lines = platform::SplitLines(std::span<const std::uint8_t>(data, size));
  try {
    game::ReadMachineDefinition(lines, "Machines\\FUZZ.txt");
    // A definition that loads keeps its values inside what the game indexes with.
    const auto& m = game::MachineState;
    for (const std::uint8_t p : m.PositionsPerReel) {
      if (p < 1 || p > 24) __builtin_trap();
    }
    if (m.SeriesLampCount > 12 || m.SpecialLampsInUse > 40 || m.LadderStepCount > 24) __builtin_trap();
    if (game::NudgeState.MaxNudges > 15) __builtin_trap();
    DrawSceneFrames(size);
  } catch (const platform::GameError&) {
  }
  return 0;
}
