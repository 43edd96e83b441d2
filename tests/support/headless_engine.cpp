/*
 * Builds an engine on recorded graphics, scripted events and fake input. The constructor prepares
 * the shared message queue, then MakeEngine or StartEngine creates the engine, whose callbacks
 * append their names to trace until TakeTrace moves them out. The destructor takes this apart
 * while the fixture's members still exist.
 */
#include "tests/support/headless_engine.h"

#include "platform/message_box.h"

namespace testsupport {

using namespace platform;

engine::TSceneServices HeadlessServices(Direct3DPtr d3d, FakeInput::Shared& input) {
  engine::TSceneServices s;
  s.CreateWindow = [](std::string_view, const TRect& outer, std::uint32_t style) {
    return CreateHeadlessWindow(outer, style);
  };
  s.CreateDirect3D = [d3d](IWindow&) { return d3d; };
  s.CreateEventSource = [](IWindow&) { return std::unique_ptr<IEventSource>(); };
  // Captured by reference, so input must outlive these services and the engine holding them.
  s.CreateInput = [&input] { return std::make_unique<FakeInput>(input); };
  return s;
}

HeadlessEngine::HeadlessEngine() {
  SetMessageBoxInteractive(false);
  MessageQueue().Clear();
  MessageQueue().SetEventSource(&events);
}

HeadlessEngine::~HeadlessEngine() {
  engine.reset();
  engine::Camera.reset();
  // The queue outlives the fixture, while events is a member destroyed right after this body.
  MessageQueue().SetEventSource(nullptr);
  MessageQueue().Clear();
}

void HeadlessEngine::MakeEngine(std::vector<FakeAdapter> adapters) {
  d3d = std::make_shared<RecordingDirect3D>(std::move(adapters));
  engine = std::make_unique<engine::TKWEngine>();
  engine->Services = HeadlessServices(d3d, input);
  auto note = [this](const char* name) { return [this, name] { trace.emplace_back(name); }; };
  engine->OnCreate = note("create");
  engine->OnFinalCleanup = note("finalcleanup");
  engine->OnRender = note("render");
  engine->OnInitDeviceObjects = note("init");
  engine->OnRestoreDeviceObjects = note("restore");
  engine->OnInvalidateDeviceObjects = note("invalidate");
}

void HeadlessEngine::StartEngine(std::vector<FakeAdapter> adapters) {
  MakeEngine(std::move(adapters));
  ASSERT_EQ(engine->Init(), S_OK);
}

// Needs an engine that already has a device; the cast is unchecked and relies on RecordingDirect3D
// having made it.
RecordingDevice& HeadlessEngine::Device() const {
  return *static_cast<RecordingDevice*>(engine->Device.get());
}

std::vector<std::string> HeadlessEngine::TakeTrace() { return std::exchange(trace, {}); }

}  // namespace testsupport
