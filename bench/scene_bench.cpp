// The machine scene of each shipped machine from the built data set: a whole
// frame through the engine on the OpenGL device at 1024 x 768 under Xvfb with
// llvmpipe (compare with BM_EngineEmptyFrame; goal: at most twice its time),
// the scene's CPU time on the recording device, and the loading of the
// machine's assets and sounds. Without the data set or a display the
// benchmarks report that they were skipped.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "game/u_MachineAssets.h"
#include "game/u_MachineDef.h"
#include "game/u_MainGame.h"
#include "platform/message_box.h"
#include "platform/recording_audio.h"
#include "platform/recording_device.h"
#include "state/u_Variables.h"
#include "tests/support/machine_select.h"

namespace {

const char* const kMachines[] = {"CROWN.txt", "COMET.txt"};

// Works in the data set and selects the machine; false (the benchmark
// skipped) when the data set lacks it.
bool SelectMachine(benchmark::State& state, const char* file) {
  std::error_code ec;
  std::filesystem::current_path(SLOT_DATA_DIR, ec);
  if (ec) {
    state.SkipWithError("no data set (build the project first)");
    return false;
  }
  try {
    testsupport::SelectDataSetMachine(file);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return false;
  }
  return true;
}

bool LoadAssets(benchmark::State& state) {
  try {
    game::MainGame.LoadMachineAssets(true, true);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return false;
  }
  return true;
}

// The game camera as a new game places it: straight in front, 300 units away.
void PlaceCamera() {
  game::CameraOrbit.SavedDistance = 300000;
  game::CameraOrbit.SavedYaw = game::CameraOrbit.SavedPitch = 0;
  game::MainGame.ApplyCameraSettings();
}

void FreeModels() {
  for (auto& m : game::MachineModels) m.reset();
  game::MachineTextures = {};
}

// Arguments: the machine, and 1 to draw it behind the chooser (no room or
// wall, the fixed light).
void BM_SceneFrameGl(benchmark::State& state) {
  const char* file = kMachines[state.range(0)];
  const bool chooser = state.range(1) != 0;
  state.SetLabel(std::string(file) + (chooser ? " behind the chooser" : " in play"));
  platform::SetMessageBoxInteractive(false);
  auto e = std::make_unique<engine::TKWEngine>();
  e->ScreenWidth = 1024;
  e->ScreenHeight = 768;
  e->WindowLeft = 0;
  e->WindowTop = 0;
  if (e->Init() != platform::S_OK) {
    state.SkipWithError("no OpenGL window (run under xvfb-run)");
    return;
  }
  if (SelectMachine(state, file) && LoadAssets(state)) {
    PlaceCamera();
    if (chooser) {
      shell::GameMode = shell::gmMenu;
      shell::CurrentPage = shell::mpMachineChooser;
    }
    e->OnRender = [] { game::MainGame.RenderMachine(); };
    for (auto _ : state) e->Render3DEnvironment();
  }
  FreeModels();
  e.reset();
  engine::Camera.reset();
}
BENCHMARK(BM_SceneFrameGl)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// One engine on the recording device, no window.
struct RecordingEngine {
  RecordingEngine() {
    engine = std::make_unique<engine::TKWEngine>();
    engine->Device = d3d.CreateWindowedDevice(1024, 768);
    engine->ElapsedTime = 0.016f;
  }
  ~RecordingEngine() { FreeModels(); }
  platform::RecordingDevice& Device() { return static_cast<platform::RecordingDevice&>(*engine->Device); }
  platform::RecordingDirect3D d3d;
  std::unique_ptr<engine::TKWEngine> engine;
};

void BM_SceneCpu(benchmark::State& state) {
  const char* file = kMachines[state.range(0)];
  state.SetLabel(file);
  RecordingEngine rig;
  if (!SelectMachine(state, file) || !LoadAssets(state)) return;
  for (auto _ : state) {
    game::MainGame.RenderMachine();
    rig.Device().ClearLog();
  }
}
BENCHMARK(BM_SceneCpu)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_LoadMachine(benchmark::State& state) {
  const char* file = kMachines[state.range(0)];
  state.SetLabel(file);
  RecordingEngine rig;
  if (!SelectMachine(state, file)) return;
  engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
  engine::MusicEngine->Initialize(std::make_unique<platform::RecordingAudioBackend>());
  try {
    engine::MusicEngine->LoadSound("SOUNDS\\X.R7V", 1, engine::kModeUnscramble, engine::FileKey, false, true);
    for (int n = 0; n < 6; ++n) {
      engine::MusicEngine->LoadSound("SOUNDS\\S" + std::to_string(n) + ".R7V", n + 2, engine::kModeUnscramble,
                                     engine::FileKey, false, true);
    }
    for (auto _ : state) {
      game::MainGame.LoadMachineAssets(true, true);
      game::MainGame.LoadMachineSounds();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  engine::MusicEngine.reset();
}
BENCHMARK(BM_LoadMachine)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
