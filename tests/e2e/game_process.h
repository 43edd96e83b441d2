// The real game started from a copy of its folder, with a trace file to wait
// on, and the X window it opens driven with real X input (xdotool for keys
// and the pointer, Xlib for the window's geometry, screenshots and the close
// request a window manager would send).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// An X server of our own (Xvfb, no window manager) with one screen of the
// given size and depth ("800x600x24"), for as long as the object lives.
class OwnXServer {
 public:
  explicit OwnXServer(const std::string& screen);
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  // ":N", or empty when the server did not start.
  const std::string& Display() const { return display_; }
  // Ends the server at once (SIGKILL), as a crash does; its clients lose the connection.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// DISPLAY set to display (unset for none) for as long as the object lives;
// then as it was before.
class DisplayVariable {
 public:
  explicit DisplayVariable(const std::optional<std::string>& display);
  ~DisplayVariable();
  DisplayVariable(const DisplayVariable&) = delete;
  DisplayVariable& operator=(const DisplayVariable&) = delete;

 private:
  std::optional<std::string> previous_;
};

// A copy of the built program and its DATAS folder in a fresh temporary folder.
class ProgramCopy {
 public:
  ProgramCopy();
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path Datas() const { return folder_ / "DATAS"; }
  // The program's path, then args: the command line of a start.
  std::vector<std::string> CommandLine(const std::vector<std::string>& args = {}) const;

 private:
  std::filesystem::path folder_;
};

struct TraceLine {
  std::uint64_t Frame = 0;
  std::string Text;  // "mode 10", "page 1", "write FIRSTINT.CFG", "exit 0"
};

// The text after prefix of the last line that starts with it; empty when there is none.
std::string LastWith(const std::vector<TraceLine>& lines, const std::string& prefix);

// The words of a command line as execv takes them, ending in a null; they
// point into words, which must outlive them.
std::vector<char*> ExecArgs(std::vector<std::string>& words);

class GameProcess {
 public:
  GameProcess(const ProgramCopy& copy, std::vector<std::string> args = {});
  ~GameProcess();  // kills a process still running
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  std::vector<TraceLine> Trace() const;
  // Waits until done(trace) holds; false on timeout.
  bool WaitUntil(const std::function<bool(const std::vector<TraceLine>&)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
  // Waits until a trace line after the first `after` lines equals text; false on timeout.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(60),
               std::size_t after = 0) const;
  // The same for the first line after `after` that starts with prefix; its text, or nothing on timeout.
  std::optional<std::string> WaitForPrefix(const std::string& prefix,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(60),
                                           std::size_t after = 0) const;
  // Waits until the last line that starts with prefix is text ("active 1":
  // the game has the focus now); false on timeout.
  bool WaitForLast(const std::string& prefix, const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // The text after prefix of the last line that starts with it ("credit " gives the credit
  // now); empty when there is none.
  std::string Last(const std::string& prefix) const;
  // The last count lines of the trace, one a line, for failure messages.
  std::string Tail(std::size_t count = 12) const;
  std::size_t TraceSize() const { return Trace().size(); }
  // Waits until the last change of focus the trace reports is line ("active 1").
  bool WaitForFocus(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // Waits for the process to end; the exit status, or nothing on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  void Kill9();
  // Sends the signal to the game (SIGTERM, SIGHUP...).
  void Signal(int signal) const;
  bool Running();
  std::string Stderr() const;
  // The process's peak resident memory in kB, known once it has ended.
  long PeakResidentKb() const { return peakResidentKb_; }

 private:
  std::filesystem::path trace_;
  std::filesystem::path stderr_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  long peakResidentKb_ = 0;
};

// The game's window on the X display of the test.
class GameWindow {
 public:
  // Waits for the window titled title to be mapped.
  explicit GameWindow(const std::string& title = "QUENTARA",
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  bool Found() const { return window_ != 0; }
  int Width() const;
  int Height() const;
  // Where the window's inside lies on the screen.
  struct Rect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
  };
  Rect OnScreen() const;
  // Moves the pointer to window pixel (x, y), or to layout position (x, y) of
  // the 800 x 600 reference screen.
  void MoveTo(int x, int y) const;
  void MoveToLayout(double x, double y) const;
  void Click(int button = 1) const;  // 1 left, 2 middle, 3 right
  void ClickLayout(double x, double y, int button = 1) const;
  // Holds an X key (xdotool name: "Escape", "space", "Return", "F1") for
  // long enough that several frames see it down.
  void Tap(const std::string& key, std::chrono::milliseconds hold = std::chrono::milliseconds(250)) const;
  // A key held down until KeyUp: the game polls the keyboard once a frame,
  // so a key held until the game has answered is seen however slow the frames.
  void KeyDown(const std::string& key) const;
  void KeyUp(const std::string& key) const;
  // Sends WM_DELETE_WINDOW, as a window manager's close button does.
  void RequestClose() const;
  // Gives the window the keyboard focus, as a click on it under a window manager does.
  void TakeFocus() const;
  // Where the pointer stands, in window pixels (outside the window too).
  struct Point {
    int X = 0, Y = 0;
  };
  std::optional<Point> Pointer() const;
  // Destroys the window from the test's client, as `xdotool windowclose` or a
  // crashed window manager does; the object then finds no window.
  void Destroy();
  // The window's pixels as 0xAARRGGBB, written to a PNG in the build tree's
  // screenshots/e2e folder.
  std::vector<std::uint32_t> Screenshot(const std::string& name) const;
  // The same for what the screen shows where the window lies, with any
  // other window over it.
  std::vector<std::uint32_t> ScreenshotAsShown(const std::string& name) const;

 private:
  void* display_ = nullptr;  // Display*
  unsigned long window_ = 0;  // Window
};

// A white square window of an X client of its own (at the screen's top left
// where no window manager places it): taking the focus puts the game in the
// background, as another program's window on a desktop does. The client
// ends with the object.
class OtherClient {
 public:
  explicit OtherClient(int size = 16);
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  bool Open() const { return display_ != nullptr; }
  void TakeFocus() const;

 private:
  void* display_ = nullptr;   // Display*
  unsigned long window_ = 0;  // Window
};

// Layout points (800 x 600 reference) of the lines the tests click: the
// middle of a centred line whose row is y.
constexpr double kCentre = 400;
constexpr double Big(double row) { return row + 20; }    // font 0
constexpr double Small(double row) { return row + 12; }  // font 1

// A file's bytes; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& p);

// Runs a shell command; its exit status.
int Run(const std::string& command);

}  // namespace e2e
