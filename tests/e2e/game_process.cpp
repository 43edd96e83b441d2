#include "tests/e2e/game_process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/png_writer.h"
#include "tests/support/program_data.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace e2e {
namespace {

// create_directory returns false when the name is already taken, so the loop draws another number;
// a real failure throws instead of looping.
fs::path MakeFolder(const std::string& stem) {
  std::random_device rd;
  const fs::path base = fs::path(SLOT_BINARY_DIR) / "e2e-runs";
  fs::create_directories(base);
  for (;;) {
    fs::path p = base / (stem + "-" + std::to_string(rd()));
    if (fs::create_directory(p)) return p;
  }
}

Display* Dpy(void* d) { return static_cast<Display*>(d); }

// A window of the game may go away while the tree is walked (the hidden
// window of the start-up checks): Xlib's own handler would end the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Depth-first search below w for a viewable window named title.
Window FindNamed(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    XWindowAttributes a;
    // A hidden window with the right title does not count; the search goes on among its children
    // and then its siblings.
    if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // A window that vanished since it was listed fails here and counts as not found.
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = FindNamed(d, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int Run(const std::string& command) {
  const int status = std::system(command.c_str());
  // The command's own exit status, or -1 when it did not end normally, for example through a
  // signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

OwnXServer::OwnXServer(const std::string& screen) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

OwnXServer::~OwnXServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

void OwnXServer::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

namespace {

void SetDisplay(const std::optional<std::string>& display) {
  if (display) {
    ::setenv("DISPLAY", display->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

}  // namespace

DisplayVariable::DisplayVariable(const std::optional<std::string>& display) {
  if (const char* d = std::getenv("DISPLAY")) previous_ = d;
  SetDisplay(display);
}

DisplayVariable::~DisplayVariable() { SetDisplay(previous_); }

ProgramCopy::ProgramCopy() : folder_(MakeFolder("game")) {
  const fs::path bin = fs::path(SLOT_BINARY_DIR) / "bin";
  fs::copy_file(bin / "quentara", folder_ / "quentara");
  testsupport::CopyDataFolder(bin / "DATAS", folder_ / "DATAS");
}

std::vector<std::string> ProgramCopy::CommandLine(const std::vector<std::string>& args) const {
  std::vector<std::string> words{(folder_ / "quentara").string()};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

std::string LastWith(const std::vector<TraceLine>& lines, const std::string& prefix) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->Text.starts_with(prefix)) return it->Text.substr(prefix.size());
  return {};
}

std::vector<char*> ExecArgs(std::vector<std::string>& words) {
  std::vector<char*> args;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  return args;
}

ProgramCopy::~ProgramCopy() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  fs::remove_all(folder_, ec);
}

GameProcess::GameProcess(const ProgramCopy& copy, std::vector<std::string> args)
    : trace_(copy.Folder() / ("trace-" + std::to_string(::getpid()) + ".txt")),
      stderr_(copy.Folder() / "stderr.txt") {
  std::error_code ec;
  fs::remove(trace_, ec);
  std::vector<std::string> argv = copy.CommandLine(args);
  const std::vector<char*> cargs = ExecArgs(argv);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setenv("SLOT_TRACE", trace_.c_str(), 1);
    ::setenv("SLOT_NONINTERACTIVE", "1", 1);
    const int fd = ::open(stderr_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) ::dup2(fd, 2);
    ::chdir(copy.Folder().c_str());
    ::execv(cargs[0], cargs.data());
    ::_exit(127);
  }
}

GameProcess::~GameProcess() {
  if (Running()) Kill9();
}

std::vector<TraceLine> GameProcess::Trace() const {
  std::vector<TraceLine> lines;
  std::istringstream in(FileBytes(trace_));
  std::string line;
  while (std::getline(in, line)) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    TraceLine t;
    t.Frame = std::strtoull(line.substr(0, space).c_str(), nullptr, 10);
    t.Text = line.substr(space + 1);
    lines.push_back(std::move(t));
  }
  return lines;
}

bool GameProcess::WaitUntil(const std::function<bool(const std::vector<TraceLine>&)>& done,
                            std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    if (done(Trace())) return true;
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

bool GameProcess::WaitFor(const std::string& text, std::chrono::milliseconds timeout, std::size_t after) const {
  return WaitUntil(
      [&](const std::vector<TraceLine>& lines) {
        for (std::size_t i = after; i < lines.size(); ++i)
          if (lines[i].Text == text) return true;
        return false;
      },
      timeout);
}

std::optional<std::string> GameProcess::WaitForPrefix(const std::string& prefix, std::chrono::milliseconds timeout,
                                                      std::size_t after) const {
  std::optional<std::string> found;
  WaitUntil(
      [&](const std::vector<TraceLine>& lines) {
        for (std::size_t i = after; i < lines.size() && !found; ++i)
          if (lines[i].Text.starts_with(prefix)) found = lines[i].Text;
        return found.has_value();
      },
      timeout);
  return found;
}

bool GameProcess::WaitForFocus(const std::string& line, std::chrono::milliseconds timeout) const {
  return WaitForLast("active ", line, timeout);
}

std::string GameProcess::Tail(std::size_t count) const {
  const auto lines = Trace();
  std::string tail = "the trace ends:";
  for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
    tail += "\n  " + std::to_string(lines[i].Frame) + " " + lines[i].Text;
  return tail;
}

std::string GameProcess::Last(const std::string& prefix) const { return LastWith(Trace(), prefix); }

bool GameProcess::WaitForLast(const std::string& prefix, const std::string& text,
                              std::chrono::milliseconds timeout) const {
  return WaitUntil(
      [&](const std::vector<TraceLine>& lines) {
        const TraceLine* last = nullptr;
        for (const auto& l : lines)
          if (l.Text.starts_with(prefix)) last = &l;
        return last != nullptr && last->Text == text;
      },
      timeout);
}

bool GameProcess::Running() {
  if (status_ || pid_ <= 0) return false;
  int status = 0;
  rusage usage{};
  const pid_t r = ::wait4(pid_, &status, WNOHANG, &usage);
  if (r == pid_) {
    peakResidentKb_ = usage.ru_maxrss;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return r == 0;
}

std::optional<int> GameProcess::WaitExit(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  return status_;
}

void GameProcess::Kill9() {
  // Running() comes first because a reaped pid may already belong to another process.
  if (pid_ > 0 && Running()) {
    ::kill(pid_, SIGKILL);
    WaitExit(10s);
  }
}

void GameProcess::Signal(int signal) const {
  if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

std::string GameProcess::Stderr() const { return FileBytes(stderr_); }

GameWindow::GameWindow(const std::string& title, std::chrono::milliseconds timeout) {
  XSetErrorHandler(IgnoreXError);
  const auto end = std::chrono::steady_clock::now() + timeout;
  // A server starved of time by a busy machine may refuse a connection for a
  // moment: ask again until the timeout, as for the window.
  while (window_ == 0 && std::chrono::steady_clock::now() < end) {
    if (display_ == nullptr) display_ = XOpenDisplay(nullptr);
    if (display_ != nullptr) window_ = FindNamed(Dpy(display_), DefaultRootWindow(Dpy(display_)), title);
    if (window_ == 0) std::this_thread::sleep_for(50ms);
  }
  if (window_ == 0) {
    std::fprintf(stderr, "e2e: %s\n",
                 display_ == nullptr ? "the X display could not be opened" : ("no window named " + title).c_str());
  }
}

GameWindow::~GameWindow() {
  if (display_ != nullptr) XCloseDisplay(Dpy(display_));
}

// Asked of the server each time, so that clicks still land after a display mode change; 0 without
// a window.
int GameWindow::Width() const {
  XWindowAttributes a{};
  if (window_ == 0 || !XGetWindowAttributes(Dpy(display_), window_, &a)) return 0;
  return a.width;
}

int GameWindow::Height() const {
  XWindowAttributes a{};
  if (window_ == 0 || !XGetWindowAttributes(Dpy(display_), window_, &a)) return 0;
  return a.height;
}

GameWindow::Rect GameWindow::OnScreen() const {
  XWindowAttributes a{};
  if (window_ == 0 || !XGetWindowAttributes(Dpy(display_), window_, &a)) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(Dpy(display_), window_, DefaultRootWindow(Dpy(display_)), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

void GameWindow::MoveTo(int x, int y) const {
  Run("xdotool mousemove --window " + std::to_string(window_) + " " + std::to_string(x) + " " + std::to_string(y));
}

// Scales from the 800 x 600 layout: in a 1024 x 768 window, (400, 300) becomes (512, 384).
void GameWindow::MoveToLayout(double x, double y) const {
  MoveTo(static_cast<int>(x * Width() / 800.0), static_cast<int>(y * Height() / 600.0));
}

// Presses wherever the pointer stands, so it has to be moved beforehand.
void GameWindow::Click(int button) const {
  Run("xdotool mousedown " + std::to_string(button));
  std::this_thread::sleep_for(60ms);
  Run("xdotool mouseup " + std::to_string(button));
}

void GameWindow::ClickLayout(double x, double y, int button) const {
  MoveToLayout(x, y);
  std::this_thread::sleep_for(100ms);
  Click(button);
}

void GameWindow::Tap(const std::string& key, std::chrono::milliseconds hold) const {
  KeyDown(key);
  std::this_thread::sleep_for(hold);
  KeyUp(key);
}

void GameWindow::KeyDown(const std::string& key) const {
  Run("xdotool windowfocus --sync " + std::to_string(window_) + " 2>/dev/null");
  Run("xdotool keydown " + key);
}

void GameWindow::KeyUp(const std::string& key) const { Run("xdotool keyup " + key); }

void GameWindow::RequestClose() const {
  Display* d = Dpy(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window_, False, NoEventMask, &e);
  // Without the flush the event could stay in Xlib's output buffer.
  XFlush(d);
}

void GameWindow::TakeFocus() const {
  if (window_ == 0) return;
  XSetInputFocus(Dpy(display_), window_, RevertToParent, CurrentTime);
  XSync(Dpy(display_), False);
}

std::optional<GameWindow::Point> GameWindow::Pointer() const {
  if (window_ == 0) return std::nullopt;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(Dpy(display_), window_, &root, &child, &rootX, &rootY, &x, &y, &mask)) return std::nullopt;
  return Point{x, y};
}

void GameWindow::Destroy() {
  if (window_ == 0) return;
  XDestroyWindow(Dpy(display_), window_);
  XSync(Dpy(display_), False);
  window_ = 0;
}

OtherClient::OtherClient(int size) : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) return;
  Display* d = Dpy(display_);
  const auto side = static_cast<unsigned>(size);
  window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, side, side, 0, 0, WhitePixel(d, DefaultScreen(d)));
  XSelectInput(d, window_, StructureNotifyMask);
  XMapWindow(d, window_);
  for (XEvent e{}; e.type != MapNotify;) XNextEvent(d, &e);
}

OtherClient::~OtherClient() {
  if (display_ == nullptr) return;
  XDestroyWindow(Dpy(display_), window_);
  XCloseDisplay(Dpy(display_));
}

void OtherClient::TakeFocus() const {
  XSetInputFocus(Dpy(display_), window_, RevertToParent, CurrentTime);
  XSync(Dpy(display_), False);
}

namespace {

// The w x h pixels at (x, y) of the drawable as 0xAARRGGBB, written to a PNG
// in the build tree's screenshots/e2e folder.
std::vector<std::uint32_t> Capture(Display* d, Drawable from, int x, int y, int w, int h, const std::string& name) {
  std::vector<std::uint32_t> argb;
  if (w <= 0 || h <= 0) return argb;
  XImage* image = XGetImage(d, from, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (image == nullptr) return argb;
  argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      argb[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)] =
          0xFF000000u | (static_cast<std::uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu);
  XDestroyImage(image);
  testsupport::WritePng((fs::path(SLOT_BINARY_DIR) / "screenshots" / "e2e" / (name + ".png")).string(), w, h, argb);
  return argb;
}

}  // namespace

std::vector<std::uint32_t> GameWindow::Screenshot(const std::string& name) const {
  if (window_ == 0) return {};
  return Capture(Dpy(display_), window_, 0, 0, Width(), Height(), name);
}

std::vector<std::uint32_t> GameWindow::ScreenshotAsShown(const std::string& name) const {
  if (window_ == 0) return {};
  const Rect r = OnScreen();
  const int screenW = DisplayWidth(Dpy(display_), DefaultScreen(Dpy(display_)));
  const int screenH = DisplayHeight(Dpy(display_), DefaultScreen(Dpy(display_)));
  // Only the part on the screen can be read.
  const int x = std::max(r.X, 0), y = std::max(r.Y, 0);
  return Capture(Dpy(display_), DefaultRootWindow(Dpy(display_)), x, y, std::min(r.X + r.Width, screenW) - x,
                 std::min(r.Y + r.Height, screenH) - y, name);
}

}  // namespace e2e
