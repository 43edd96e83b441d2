// The peak resident memory of the real program in a game, beside an empty
// OpenGL window of the same size, both on one X server of the benchmark's own
// (Xvfb, 1024 x 768) and the same driver, in the same run:
// - `empty_MB`: bin/empty_gl_window, a full-screen window that clears and
//   presents and draws nothing (the driver's, SDL's and the runtime's share);
// - `game_MB`: bin/quentara from a copy of its folder (the copy leaves out
//   the saves of earlier runs; settings of a player who chose English and
//   full screen at 1024 x 768), driven with X input through the main menu
//   into the first machine's game, back to the chooser, into the second
//   machine's game, a few games there, and closed by the desktop's quit
//   request;
// - `own_MB`: the difference, the program's own share.
// Every step waits on the program's trace lines.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/game_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kScreen = "1024x768x24";

// FIRSTINT.CFG: the first-start values, with English and full screen at
// 1024 x 768 in 32 bits chosen.
const std::vector<std::string> kSettings = {"3210240768", "0", "0", "0", "0", "0", "29",
                                            "1",          "0", "0", "0", "0", "0", "0"};

fs::path Bin() { return fs::path(SLOT_BINARY_DIR) / "bin"; }

bool OnPath(const std::string& tool) { return e2e::Run("command -v " + tool + " > /dev/null 2>&1") == 0; }

bool WriteSettings(const fs::path& datas) {
  const fs::path plain = datas / "FIRSTINT.plain";
  {
    std::ofstream out(plain, std::ios::binary);
    for (const auto& line : kSettings) out << line << "\r\n";
  }
  const std::string command = (Bin() / "slotdata").string() + " scramble FIRSTINT.CFG < '" + plain.string() +
                              "' > '" + (datas / "FIRSTINT.CFG").string() + "'";
  const bool ok = e2e::Run(command) == 0;
  fs::remove(plain);
  return ok;
}

// Peak resident kB of bin/empty_gl_window; 0 when it failed.
long EmptyWindowPeakKb() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string exe = (Bin() / "empty_gl_window").string();
    ::execl(exe.c_str(), exe.c_str(), "200", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return 0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : 0;
}

// Layout points (800 x 600 reference) of the lines the run clicks.
constexpr double kChooserLine = 280;      // main menu: the machine chooser
constexpr double kPlayLine = 530;         // chooser: play the chosen machine
constexpr double kNextMachineLine = 149;  // chooser: the next machine

class Run {
 public:
  explicit Run(const e2e::ProgramCopy& copy) : process_(copy), window_() {}

  // A click while a page's picture transition runs goes unseen: clicked
  // again until its trace line comes.
  bool Click(double y, const std::string& line) {
    const std::size_t before = process_.TraceSize();
    for (int attempt = 0; attempt < 6; ++attempt) {
      window_.ClickLayout(e2e::kCentre, y);
      if (process_.WaitFor(line, 10s, before)) return true;
    }
    return false;
  }
  bool Tap(const std::string& key, const std::string& line, std::chrono::milliseconds timeout = 30s) {
    const std::size_t before = process_.TraceSize();
    window_.Tap(key);
    return process_.WaitFor(line, timeout, before);
  }

  // Main menu, the first machine's game, then back through the main menu to
  // the chooser, the next machine and its game with a few games in it, until
  // a machine other than the first was saved; true when that happened.
  bool PlayBothMachines() {
    if (!window_.Found() || !process_.WaitFor("mode 10", 120s)) return false;
    if (!Click(kChooserLine, "page 49") || !PlayOneGame()) return false;
    const std::string first = process_.Last("write MACHINES");
    for (int attempt = 1; attempt <= 3; ++attempt) {
      if (!Tap("Escape", "page 1") || !Click(kChooserLine, "page 49")) return false;
      // The machine lines take clicks once the chooser's picture transition
      // has ended, which the trace does not tell: a pause, longer on each
      // attempt, and the save at the game's end tells whether it took.
      std::this_thread::sleep_for(attempt * 1s);
      window_.ClickLayout(e2e::kCentre, kNextMachineLine);
      if (!PlayOneGame()) return false;
      if (process_.Last("write MACHINES") != first) return true;
    }
    return false;
  }

  // From the chooser into the chosen machine's game, coins, a few games
  // (lever games start with Space), and ESC back to the chooser.
  bool PlayOneGame() {
    if (!Click(kPlayLine, "mode 20")) return false;
    window_.Tap("F5");
    window_.Tap("F5");
    for (int i = 0; i < 4; ++i) Tap("space", "state 30", 3s);
    return Tap("Escape", "page 49");
  }

  // The desktop's quit request; the exit status, -1 when it did not end.
  int Close() {
    process_.Signal(SIGTERM);
    return process_.WaitExit(60s).value_or(-1);
  }
  long PeakKb() const { return process_.PeakResidentKb(); }
  // The last trace lines, for a run that went wrong.
  std::string TraceTail() const { return process_.Tail(6); }

 private:
  e2e::GameProcess process_;
  e2e::GameWindow window_;
};

void BM_ProgramPeakMemoryBesideAnEmptyWindow(benchmark::State& state) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) {
    state.SkipWithError("Xvfb and xdotool are needed");
    return;
  }
  const std::string oldDisplay = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
  long emptyKb = 0, gameKb = 0;
  bool played = false;
  int status = -1;
  std::string tail;
  for (auto _ : state) {
    e2e::OwnXServer server(kScreen);
    if (server.Display().empty()) {
      state.SkipWithError("Xvfb did not start");
      return;
    }
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    emptyKb = EmptyWindowPeakKb();
    e2e::ProgramCopy copy;
    if (!WriteSettings(copy.Datas())) {
      state.SkipWithError("the settings file could not be written");
      return;
    }
    Run run(copy);
    played = run.PlayBothMachines();
    status = run.Close();
    tail = run.TraceTail();
    gameKb = run.PeakKb();
  }
  if (oldDisplay.empty()) {
    ::unsetenv("DISPLAY");
  } else {
    ::setenv("DISPLAY", oldDisplay.c_str(), 1);
  }
  if (emptyKb == 0) state.SkipWithError("the empty window did not open");
  if (!played || status != 0) {
    const std::string why = "the program did not play both machines and end with 0 (status " +
                            std::to_string(status) + "), " + tail;
    state.SkipWithError(why.c_str());
  }
  state.counters["empty_MB"] = static_cast<double>(emptyKb) / 1024.0;
  state.counters["game_MB"] = static_cast<double>(gameKb) / 1024.0;
  state.counters["own_MB"] = static_cast<double>(gameKb - emptyKb) / 1024.0;
}
BENCHMARK(BM_ProgramPeakMemoryBesideAnEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
