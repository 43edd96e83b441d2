// The whole program on a copy of the data set (machine pictures the data set
// lacks are stood in for by plain ones):
// - a game frame of each shipped machine against an empty frame (clear and
//   present) in the same run, on OpenGL at 1024 x 768 under Xvfb (wall ms and
//   the ratio), and the CPU time of our own code per frame on the recording
//   device;
// - start to the main menu of the real program (its trace's "mode 10"), and
//   the file work of the load steps alone;
// - the peak memory of a run that loads both machines and plays a game.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/kw_engine.h"
#include "game/u_MainGame.h"
#include "platform/message_box.h"
#include "platform/recording_audio.h"
#include "platform/recording_device.h"
#include "platform/window.h"
#include "screen/u_Effects.h"
#include "shell/u_Loading.h"
#include "shell/u_Menu.h"
#include "shell/u_MenuText.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/frame_harness.h"
#include "tests/support/program_data.h"
#include "tests/support/shell_fixtures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWarmFrames = 30;
constexpr int kMeasuredFrames = 200;

// A fresh program folder with the data set; removed at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "slotbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    testsupport::CopyDataSet(path_);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

shell::TProgramServices HeadlessProgramServices(testsupport::HarnessInput::State& input) {
  shell::TProgramServices s;
  auto d3d = std::make_shared<platform::RecordingDirect3D>(std::vector<platform::FakeAdapter>{platform::FakeAdapter{}});
  s.Scene.CreateWindow = [](std::string_view, const platform::TRect& outer, std::uint32_t style) {
    return platform::CreateHeadlessWindow(outer, style);
  };
  s.Scene.CreateDirect3D = [d3d](platform::IWindow&) { return platform::Direct3DPtr(d3d); };
  s.Scene.CreateEventSource = [](platform::IWindow&) { return std::unique_ptr<platform::IEventSource>(); };
  s.Scene.CreateInput = [&input] { return std::make_unique<testsupport::HarnessInput>(input); };
  s.Checks = testsupport::PassingChecks();
  return s;
}

// The recording device keeps every draw; a long run keeps only the last frame's.
void ClearRecords() {
  if (engine::Engine != nullptr && engine::Engine->Device) {
    static_cast<platform::RecordingDevice&>(*engine::Engine->Device).ClearLog();
  }
}

// Fresh program-wide state for one more run in this process.
void ResetForRun() {
  shell::GameMode = shell::gmStartup;
  shell::LoadProgress = 0;
  shell::CurrentPage = shell::PreviousPage = 0;
  shell::QuitRequested = 0;
  shell::MachineIndex = 0;
  shell::Brightness = 0;
  screen::TransitionKind = 0;
}

// Loads the machine at index of the sorted list as the chooser does, and
// starts its game page.
void StartGame(std::uint8_t index) {
  shell::MachineIndex = index;
  game::MainGame.LoadSelectedMachine();
  game::MainGame.LoadSaveMachineState(true);
  shell::PreviousPage = shell::CurrentPage;
  shell::CurrentPage = shell::mpGameStart;
  shell::MenuText.BuildPage(true);
}

struct TFrameTimes {
  double gameWallMs = 0, gameCpuMs = 0, emptyWallMs = 0, emptyCpuMs = 0;
  std::uint32_t width = 0, height = 0;  // of the back buffer
  bool ok = false;
};

// One run: loading, then the machine's game frames, then empty frames (the
// engine clears and presents, nothing is drawn), then the end.
TFrameTimes MeasureFrames(std::uint8_t machine, bool onGl) {
  BenchFolder folder;
  testsupport::HarnessInput::State input;
  shell::TProgramServices s = onGl ? shell::TProgramServices{} : HeadlessProgramServices(input);
  s.OpenAudio = [] { return std::make_unique<platform::RecordingAudioBackend>(); };
  std::optional<testsupport::FakeClock> clock;  // headless frames are 20 ms apart
  if (!onGl) {
    clock.emplace();
    clock->Advance(1000);
    s.Clock = &*clock;
  }
  TFrameTimes t;
  enum { kLoading, kSettling, kGame, kEmpty } phase = kLoading;
  int frames = 0;
  double wall0 = 0, cpu0 = 0;
  std::function<void(std::uint64_t)> tick;
  tick = [&](std::uint64_t frame) {
    if (frame == 1 && onGl) {
      // The frames' own cost, not the display's rate: present at once.
      engine::Engine->PresentationInterval = platform::D3DPRESENT_INTERVAL_IMMEDIATE;
      shell::Menu.ApplyVideoMode("9910240768", false);
    }
    if (clock) {
      clock->Advance(20);
      ClearRecords();
    }
    if (frame > 20000) shell::QuitRequested = 1;
    switch (phase) {
      case kLoading:
        if (shell::GameMode == shell::gmMenu && screen::TransitionKind == 0) {
          StartGame(machine);
          phase = kSettling;
          frames = 0;
        }
        break;
      case kSettling:
        if (frames == 0) {
          // Credit for many games: a disc machine plays on by itself.
          auto& m = game::MachineState;
          m.Credit = m.CreditTarget = 100000;
        }
        if (screen::TransitionKind == 0 && ++frames >= kWarmFrames) {
          phase = kGame;
          frames = 0;
          t.width = engine::Engine->ScreenWidth;
          t.height = engine::Engine->ScreenHeight;
          wall0 = WallMs();
          cpu0 = ThreadCpuMs();
        }
        break;
      case kGame:
        input.keys[57] = (frames / 10) % 2 != 0 ? 0x80 : 0;  // Space again and again starts lever games
        if (++frames == kMeasuredFrames) {
          t.gameWallMs = (WallMs() - wall0) / kMeasuredFrames;
          t.gameCpuMs = (ThreadCpuMs() - cpu0) / kMeasuredFrames;
          // An empty frame: the engine's clear, scene and present around no drawing.
          engine::Engine->OnRender = [&tick] { tick(0); };
          phase = kEmpty;
          frames = 0;
          wall0 = WallMs();
          cpu0 = ThreadCpuMs();
        }
        break;
      case kEmpty:
        if (++frames == kMeasuredFrames) {
          t.emptyWallMs = (WallMs() - wall0) / kMeasuredFrames;
          t.emptyCpuMs = (ThreadCpuMs() - cpu0) / kMeasuredFrames;
          t.ok = true;
          engine::Engine->OnRender = shell::AppOnRender;
          shell::QuitRequested = 1;
        }
        break;
    }
  };
  s.BeforeFrame = tick;
  ResetForRun();
  shell::RunProgram(folder.Path(), {}, std::move(s));
  return t;
}

void ReportFrames(benchmark::State& state, const TFrameTimes& t, bool onGl) {
  if (!t.ok) {
    state.SkipWithError("the program did not reach its game frames on this data set");
    return;
  }
  if (onGl) {
    state.counters["game_ms"] = t.gameWallMs;
    state.counters["empty_ms"] = t.emptyWallMs;
    state.counters["ratio"] = t.emptyWallMs > 0 ? t.gameWallMs / t.emptyWallMs : 0;
    state.counters["width"] = t.width;
    state.counters["height"] = t.height;
  }
  state.counters["game_cpu_ms"] = t.gameCpuMs;
  state.counters["empty_cpu_ms"] = t.emptyCpuMs;
}

// Arguments: machine index (0 COMET, 1 CROWN), 1 = OpenGL under a display, 0 = recording device.
void BM_ProgramGameFrame(benchmark::State& state) {
  const auto machine = static_cast<std::uint8_t>(state.range(0));
  const bool onGl = state.range(1) != 0;
  if (onGl && !HaveDisplay()) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  platform::SetMessageBoxInteractive(false);
  TFrameTimes t;
  for (auto _ : state) {
    t = MeasureFrames(machine, onGl);
    state.SetIterationTime(t.gameWallMs / 1000.0);
  }
  ReportFrames(state, t, onGl);
}
BENCHMARK(BM_ProgramGameFrame)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"machine", "gl"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The load steps' own time (their file work and the building of what they
// read), summed over one loading screen, headless.
void BM_LoadSteps(benchmark::State& state) {
  platform::SetMessageBoxInteractive(false);
  double stepsMs = 0;
  bool reached = false;
  for (auto _ : state) {
    reached = false;
    BenchFolder folder;
    testsupport::HarnessInput::State input;
    shell::TProgramServices s = HeadlessProgramServices(input);
    s.OpenAudio = [] { return std::make_unique<platform::RecordingAudioBackend>(); };
    testsupport::FakeClock clock;
    s.Clock = &clock;
    double ms = 0;
    shell::LoadStep = [&ms](std::uint8_t p) {
      const auto t0 = Clock::now();
      shell::RunLoadStep(p);
      ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    s.BeforeFrame = [&](std::uint64_t frame) {
      clock.Advance(20);
      if (shell::GameMode == shell::gmMenu) reached = true;
      if (reached || frame > 1000) shell::QuitRequested = 1;
    };
    ResetForRun();
    shell::RunProgram(folder.Path(), {}, std::move(s));
    shell::LoadStep = shell::RunLoadStep;
    stepsMs = ms;
    state.SetIterationTime(ms / 1000.0);
  }
  if (!reached) state.SkipWithError("the loading did not reach the menu on this data set");
  state.counters["steps_ms"] = stepsMs;
}
BENCHMARK(BM_LoadSteps)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The real program from a copy of its folder to the trace's "mode 10" line;
// then the desktop's quit request (SIGTERM) ends it.
void BM_StartToMainMenu(benchmark::State& state) {
  if (!HaveDisplay()) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  const fs::path program = fs::path(SLOT_BINARY_DIR) / "bin" / "quentara";
  bool reached = true;
  int exitStatus = -1;
  for (auto _ : state) {
    BenchFolder folder;
    fs::copy_file(program, folder.Path() / "quentara");
    const fs::path trace = folder.Path() / "trace.txt";
    const std::string traceEnv = "SLOT_TRACE=" + trace.string();
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(traceEnv);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = (folder.Path() / "quentara").string();
    char* argv[] = {exe.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      state.SkipWithError("the program could not be started");
      return;
    }
    posix_spawn_file_actions_destroy(&actions);
    bool menu = false;
    while (!menu && Clock::now() - t0 < std::chrono::seconds(120)) {
      std::ifstream in(trace);
      for (std::string line; std::getline(in, line);) {
        if (line.ends_with(" mode 10")) menu = true;
        if (line.find(" exit ") != std::string::npos) break;
      }
      if (!menu) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    reached = reached && menu;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    state.SetIterationTime(ms / 1000.0);
  }
  if (!reached) state.SkipWithError("the program did not reach the main menu");
  state.counters["exit_status"] = exitStatus;  // SIGTERM ends through the shut-down: 0
}
BENCHMARK(BM_StartToMainMenu)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The run of BM_PeakMemory: loading (the first machine), the second machine
// loaded as the chooser loads it, its games, the end. 0 when a game started
// and the program ended through its shut-down.
int PeakMemoryRun() {
  platform::SetMessageBoxInteractive(false);
  BenchFolder folder;
  testsupport::HarnessInput::State input;
  shell::TProgramServices s = HeadlessProgramServices(input);
  s.OpenAudio = [] { return std::make_unique<platform::RecordingAudioBackend>(); };
  testsupport::FakeClock clock;
  s.Clock = &clock;
  int inGame = 0;
  bool started = false;
  s.BeforeFrame = [&](std::uint64_t frame) {
    clock.Advance(20);
    ClearRecords();
    if (frame > 20000) shell::QuitRequested = 1;
    if (inGame == 0 && shell::GameMode == shell::gmMenu && screen::TransitionKind == 0) {
      StartGame(1);
      inGame = 1;
    } else if (inGame > 0) {
      ++inGame;
      auto& m = game::MachineState;
      if (inGame == 40) m.Credit = m.CreditTarget = 1000;
      if (m.PlayState == game::lsLeverPull) started = true;
      input.keys[57] = (inGame / 5) % 2 != 0 ? 0x80 : 0;  // Space, pressed again and again
      if (inGame == 3000) shell::QuitRequested = 1;
    }
  };
  ResetForRun();
  const int status = shell::RunProgram(folder.Path(), {}, std::move(s));
  if (status != 0) return status;
  return started ? 0 : 3;
}

constexpr const char* kPeakMemoryChild = "SLOT_BENCH_PEAK_MEMORY_RUN";
constexpr int kPeakMemoryRunOk = 17;  // the child's status when its run went through

// Peak memory of that run in a fresh process of this benchmark program, so
// that nothing of the benchmarks before it counts.
void BM_PeakMemory(benchmark::State& state) {
  if (std::getenv(kPeakMemoryChild) != nullptr) {
    std::fflush(nullptr);
    const int status = PeakMemoryRun();
    ::_exit(status == 0 ? kPeakMemoryRunOk : 1);
  }
  long maxRssKb = 0;
  int childStatus = -1;
  for (auto _ : state) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(std::string(kPeakMemoryChild) + "=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--benchmark_filter=^BM_PeakMemory/";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      state.SkipWithError("the run could not be started");
      return;
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    maxRssKb = usage.ru_maxrss;
    childStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (childStatus != kPeakMemoryRunOk) {
    state.SkipWithError("the run did not play a game or did not end through its shut-down");
  }
  state.counters["maxrss_MB"] = static_cast<double>(maxRssKb) / 1024.0;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
