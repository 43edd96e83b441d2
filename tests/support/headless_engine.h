// An engine that runs without a window: the recording graphics object, a
// headless window, scripted events, a fake clock and fake input. The message
// queue is emptied before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/kw_engine.h"
#include "platform/recording_device.h"
#include "tests/support/engine_fakes.h"

namespace testsupport {

engine::TSceneServices HeadlessServices(platform::Direct3DPtr d3d, FakeInput::Shared& input);

class HeadlessEngine : public ::testing::Test {
 protected:
  HeadlessEngine();
  ~HeadlessEngine() override;

  // Makes the engine with the given adapters; callbacks write into trace.
  void MakeEngine(std::vector<platform::FakeAdapter> adapters = {platform::FakeAdapter{}});
  // MakeEngine and Init; fails the test when Init fails.
  void StartEngine(std::vector<platform::FakeAdapter> adapters = {platform::FakeAdapter{}});
  platform::RecordingDevice& Device() const;
  // Callback names since the last call.
  std::vector<std::string> TakeTrace();

  FakeClock clock;
  ScriptedEvents events{clock};
  FakeInput::Shared input;
  std::shared_ptr<platform::RecordingDirect3D> d3d;
  std::unique_ptr<engine::TKWEngine> engine;
  std::vector<std::string> trace;
};

}  // namespace testsupport
