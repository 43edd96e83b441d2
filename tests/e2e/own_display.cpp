// The e2e tests run on an X server of their own whose screen is the size of
// the game's first-start mode: without a window manager a full-screen window
// keeps the size it was made with, so the desktop must match it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/e2e/game_process.h"

namespace e2e {
namespace {

class OwnDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<OwnXServer>("800x600x24");
    if (!server_->Display().empty()) ::setenv("DISPLAY", server_->Display().c_str(), 1);
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<OwnXServer> server_;
};

const auto* const kOwnDisplay = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

}  // namespace
}  // namespace e2e
