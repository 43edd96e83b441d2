// Runs the whole program headless from a recorded input script at a fixed
// frame step: the recording device, a fake clock, fake keyboard and mouse and
// the recording audio. With SLOT_TRACE set, two runs of one script write the
// same trace.
//
//   replay_game PROGRAM_FOLDER SCRIPT [STEP_MS]
//
// Script lines (blank lines and lines starting with # are skipped):
//   FRAME key SCANCODE down|up     a key of the DirectInput table
//   FRAME move X Y                 the pointer, in back-buffer pixels
//   FRAME down|up left|right|middle
//   FRAME click left|right|middle  down in this frame, up in the next
//   FRAME wheel DELTA              one notch is 120
//   FRAME close                    the window's close request
//   FRAME line N                   the pointer to the middle of menu line N
//   FRAME clickline N              the same, and a left click there
//   FRAME showline N               writes "line N TEXT" into the trace (blanks at the end cut)
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/recording_audio.h"
#include "platform/recording_device.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "screen/u_MenuLines.h"
#include "shell/u_CheckSystem.h"
#include "shell/u_Program.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/headless_engine.h"

namespace {

using platform::TMsg;

struct Step {
  std::string verb;
  std::vector<std::string> args;
};

// A queue that never blocks: waiting just moves the fake clock.
class ReplayEvents final : public platform::IEventSource {
 public:
  explicit ReplayEvents(testsupport::FakeClock& clock) : clock_(clock) {}
  void Pump(platform::TMessageQueue&) override {}
  void Wait(std::int64_t timeoutMs) override { clock_.Advance(timeoutMs > 0 ? timeoutMs : 1); }

 private:
  testsupport::FakeClock& clock_;
};

std::uint32_t ButtonMessage(const std::string& button, bool down) {
  if (button == "right") return down ? platform::WM_RBUTTONDOWN : platform::WM_RBUTTONUP;
  if (button == "middle") return down ? platform::WM_MBUTTONDOWN : platform::WM_MBUTTONUP;
  return down ? platform::WM_LBUTTONDOWN : platform::WM_LBUTTONUP;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: replay_game PROGRAM_FOLDER SCRIPT [STEP_MS]\n");
    return 2;
  }
  const std::int64_t stepMs = argc > 3 ? std::stoll(argv[3]) : 20;
  std::multimap<std::uint64_t, Step> script;
  std::uint64_t lastFrame = 0;
  {
    std::ifstream in(argv[2]);
    if (!in) {
      std::fprintf(stderr, "replay_game: cannot read %s\n", argv[2]);
      return 2;
    }
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      std::uint64_t frame = 0;
      Step step;
      if (!(words >> frame >> step.verb)) continue;
      for (std::string w; words >> w;) step.args.push_back(w);
      script.emplace(frame, step);
      lastFrame = std::max(lastFrame, frame);
    }
  }

  platform::SetMessageBoxInteractive(false);
  platform::SetDesktopModeOverride(platform::TDesktopMode{1024, 768, 32, 60});
  testsupport::FakeClock clock;
  clock.Advance(1000);
  ReplayEvents events(clock);
  platform::MessageQueue().Clear();
  platform::MessageQueue().SetEventSource(&events);
  testsupport::FakeInput::Shared input;
  auto d3d = std::make_shared<platform::RecordingDirect3D>(std::vector<platform::FakeAdapter>{platform::FakeAdapter{}});

  int mouseX = 0, mouseY = 0;
  std::vector<std::string> releaseNext;
  shell::TProgramServices services;
  services.Scene = testsupport::HeadlessServices(d3d, input);
  services.Clock = &clock;
  services.OpenAudio = [] { return std::make_unique<platform::RecordingAudioBackend>(); };
  // The start-up checks see the recording device and a sound device, never
  // the machine's own graphics and sound drivers.
  shell::TCheckServices checks;
  checks.GraphicsLayerVersion = [] { return 21; };
  checks.HasOutputDevice = [] { return true; };
  checks.MakeDirect3D = [d3d]() -> platform::Direct3DPtr { return d3d; };
  checks.DesktopBits = [] { return 32; };
  services.Checks = checks;
  services.BeforeFrame = [&](std::uint64_t frame) {
    clock.Advance(stepMs);
    auto& queue = platform::MessageQueue();
    for (const auto& button : releaseNext)
      queue.Post(TMsg{ButtonMessage(button, false), 0, platform::MakeMousePos(mouseX, mouseY), 0});
    releaseNext.clear();
    const auto [first, last] = script.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      const Step& s = it->second;
      auto arg = [&](std::size_t i) { return i < s.args.size() ? s.args[i] : std::string(); };
      if (s.verb == "key" && s.args.size() == 2) {
        input.keys[static_cast<std::size_t>(std::stoi(arg(0)) & 0xFF)] = arg(1) == "down" ? 0x80 : 0;
      } else if (s.verb == "move" && s.args.size() == 2) {
        mouseX = std::stoi(arg(0));
        mouseY = std::stoi(arg(1));
        queue.Post(TMsg{platform::WM_MOUSEMOVE, 0, platform::MakeMousePos(mouseX, mouseY), 0});
      } else if ((s.verb == "down" || s.verb == "up" || s.verb == "click") && s.args.size() == 1) {
        queue.Post(TMsg{ButtonMessage(arg(0), s.verb != "up"), 0, platform::MakeMousePos(mouseX, mouseY), 0});
        if (s.verb == "click") releaseNext.push_back(arg(0));
      } else if (s.verb == "wheel" && s.args.size() == 1) {
        input.wheelPending += std::stoi(arg(0));
      } else if ((s.verb == "line" || s.verb == "clickline") && s.args.size() == 1) {
        // The line as this frame's page has laid it out.
        const int n = std::stoi(arg(0));
        if (n >= 1 && n <= screen::kLineCount) {
          const screen::TLine& l = screen::MenuLines[n];
          mouseX = l.X + l.Width / 2;
          mouseY = l.Y + l.Height / 2;
        }
        queue.Post(TMsg{platform::WM_MOUSEMOVE, 0, platform::MakeMousePos(mouseX, mouseY), 0});
        if (s.verb == "clickline") {
          queue.Post(TMsg{ButtonMessage("left", true), 0, platform::MakeMousePos(mouseX, mouseY), 0});
          releaseNext.push_back("left");
        }
      } else if (s.verb == "showline" && s.args.size() == 1) {
        const int n = std::stoi(arg(0));
        std::string text = n >= 1 && n <= screen::kLineCount ? screen::MenuLines[n].Text : std::string();
        while (!text.empty() && text.back() == ' ') text.pop_back();
        platform::TraceLine("line " + arg(0) + " " + text);
      } else if (s.verb == "close") {
        queue.Post(TMsg{platform::WM_CLOSE, 0, 0, 0});
      } else {
        std::fprintf(stderr, "replay_game: frame %llu: cannot read step '%s'\n",
                     static_cast<unsigned long long>(frame), s.verb.c_str());
      }
    }
    // A script that does not end the program is ended well after its last step.
    if (frame == lastFrame + 20000) queue.PostQuit(4);
  };
  const int status = shell::RunProgram(argv[1], {}, std::move(services));
  platform::MessageQueue().SetEventSource(nullptr);
  return status;
}
