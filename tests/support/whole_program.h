// One run of the whole program in a temporary program folder: RunProgram in
// the test process over a copy of the data set, on the recording device with
// a fake clock (20 ms a frame), fake input and the recording audio, on a
// 1024 x 768 desktop. Message boxes are collected instead of shown and stderr
// is captured. A test acts at given frames through onFrame; the load steps
// are the real ones again after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/recording_device.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class WholeProgramTest : public ::testing::Test {
 protected:
  // A run that has not ended by then is ended with status 77.
  static constexpr std::uint64_t kFrameLimit = 4000;

  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Datas() const { return folder.Path() / "DATAS"; }
  // Works on the data folder (the game paths are relative to it).
  void InDatas(const std::function<void()>& f);
  int Run(std::vector<std::string> args = {});

  static void PostClose();
  // The pointer to the middle of a menu line as its page laid it out, and a
  // left click there.
  static void ClickLine(int line);

  TempDir folder;
  FakeClock clock;
  ScriptedEvents events{clock};
  FakeInput::Shared input;
  std::shared_ptr<platform::RecordingDirect3D> d3d =
      std::make_shared<platform::RecordingDirect3D>(std::vector<platform::FakeAdapter>{platform::FakeAdapter{}});
  platform::DevicePtr device;
  std::function<void(std::uint64_t)> onFrame;
  std::uint64_t lastFrame = 0;
  std::vector<std::string> boxes;
  std::string err;
};

}  // namespace testsupport
