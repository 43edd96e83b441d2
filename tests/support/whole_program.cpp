#include "tests/support/whole_program.h"

#include "engine/kw_engine.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/recording_audio.h"
#include "platform/window.h"
#include "screen/u_MenuLines.h"
#include "shell/u_Loading.h"
#include "shell/u_Program.h"
#include "state/u_Variables.h"
#include "tests/support/headless_engine.h"
#include "tests/support/machine_fixtures.h"
#include "tests/support/program_data.h"
#include "tests/support/shell_fixtures.h"

namespace testsupport {

void WholeProgramTest::SetUp() {
  platform::SetMessageBoxInteractive(false);
  platform::SetMessageBoxHook([this](std::string_view text, std::string_view, std::uint32_t) {
    boxes.emplace_back(text);
    return platform::IDOK;
  });
  platform::SetDesktopModeOverride(platform::TDesktopMode{1024, 768, 32, 60});
  platform::MessageQueue().Clear();
  platform::MessageQueue().SetEventSource(&events);
  ResetShellState();
  ResetGameState();
  CopyDataSet(folder.Path());
}

void WholeProgramTest::TearDown() {
  shell::LoadStep = shell::RunLoadStep;
  platform::SetMessageBoxHook(nullptr);
  platform::SetDesktopModeOverride(std::nullopt);
  platform::MessageQueue().SetEventSource(nullptr);
  platform::MessageQueue().Clear();
  std::filesystem::current_path(folder.Path());
}

void WholeProgramTest::InDatas(const std::function<void()>& f) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Datas());
  f();
  std::filesystem::current_path(before);
}

int WholeProgramTest::Run(std::vector<std::string> args) {
  shell::TProgramServices s;
  s.Scene = HeadlessServices(d3d, input);
  s.Clock = &clock;
  s.OpenAudio = [] { return std::make_unique<platform::RecordingAudioBackend>(); };
  s.Checks = PassingChecks();
  s.BeforeFrame = [this](std::uint64_t frame) {
    clock.Advance(20);
    lastFrame = frame;
    if (engine::Engine != nullptr) device = engine::Engine->Device;
    if (onFrame) onFrame(frame);
    if (frame == kFrameLimit) platform::MessageQueue().PostQuit(77);
  };
  testing::internal::CaptureStderr();
  const int status = shell::RunProgram(folder.Path(), args, std::move(s));
  err = testing::internal::GetCapturedStderr();
  return status;
}

void WholeProgramTest::PostClose() { platform::MessageQueue().Post(platform::TMsg{platform::WM_CLOSE, 0, 0, 0}); }

void WholeProgramTest::ClickLine(int line) {
  const screen::TLine& l = screen::MenuLines[line];
  const auto at = platform::MakeMousePos(static_cast<int>(l.X + l.Width / 2), static_cast<int>(l.Y + l.Height / 2));
  platform::MessageQueue().Post(platform::TMsg{platform::WM_MOUSEMOVE, 0, at, 0});
  platform::MessageQueue().Post(platform::TMsg{platform::WM_LBUTTONDOWN, 0, at, 0});
  platform::MessageQueue().Post(platform::TMsg{platform::WM_LBUTTONUP, 0, at, 0});
}

}  // namespace testsupport
