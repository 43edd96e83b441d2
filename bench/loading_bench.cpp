// The 101 frames of the loading screen on the shipped data set, on the
// recording device and the recording audio back end (no window): the whole
// loading per iteration, and the longest single frame (the heaviest load
// step) as the counter longest_frame_ms. Skipped when the data set beside
// the benchmark is not built.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/kw_engine.h"
#include "engine/u_music.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/recording_audio.h"
#include "platform/recording_device.h"
#include "screen/u_Effects.h"
#include "shell/u_Menu.h"
#include "state/u_Variables.h"

namespace {

std::filesystem::path DataSet() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path() / "DATAS";
}

void BM_LoadingFrames(benchmark::State& state) {
  const auto data = DataSet();
  if (data.empty() || !std::filesystem::exists(data / "GRAPHICS" / "SPLASH.R7G")) {
    state.SkipWithError("the data set is not built");
    return;
  }
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(data);
  platform::SetMessageBoxInteractive(false);
  platform::RecordingDirect3D d3d;
  engine::TKWEngine engine;
  engine.ScreenWidth = 1024;
  engine.ScreenHeight = 768;
  engine.Device = d3d.CreateWindowedDevice(1024, 768);
  engine.Sprites = std::make_unique<engine::TKWSpriteEngine>();
  engine.Sprites->Init(engine.Device);
  engine::MusicEngine = std::make_unique<engine::TKWMusicEngine>();
  engine::MusicEngine->Initialize(std::make_unique<platform::RecordingAudioBackend>());
  screen::Effects = std::make_unique<screen::TEffects>();
  shell::DisplaySetup.ReferenceWidth = 800;
  shell::DisplaySetup.ReferenceHeight = 600;
  // The list step fills this too; set beforehand, the machine step finds a
  // machine even where the list step does less.
  shell::MachineList = platform::ListFiles("Machines\\*.txt");
  platform::SortCaseInsensitive(shell::MachineList);
  double longest = 0;
  for (auto _ : state) {
    shell::LoadProgress = 0;
    shell::GameMode = shell::gmStartup;
    screen::TransitionKind = 0;
    screen::BackgroundName.clear();
    while (shell::GameMode != shell::gmMenu && shell::LoadProgress <= 101) {
      const auto t0 = std::chrono::steady_clock::now();
      try {
        shell::Menu.LoadingFrame();
      } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        break;
      }
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  state.counters["longest_frame_ms"] = longest;
  screen::Effects.reset();
  screen::BackgroundPicture = {};
  screen::TransitionPicture = {};
  engine::MusicEngine.reset();
  std::filesystem::current_path(home);
}
BENCHMARK(BM_LoadingFrames)->Unit(benchmark::kMillisecond);

}  // namespace
