// A plain SDL window with the OpenGL Direct3D object on it, for tests and
// benchmarks that draw real pixels (under Xvfb in CI).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8.h"
#include "tests/support/skip_reasons.h"

namespace testsupport {

class GlTestWindow {
 public:
  // A hidden window of the given size. ok() is false when there is no
  // display (no DISPLAY set, NoDisplay()) or no OpenGL 2.1.
  GlTestWindow(int width, int height);
  ~GlTestWindow();
  GlTestWindow(const GlTestWindow&) = delete;
  GlTestWindow& operator=(const GlTestWindow&) = delete;

  bool ok() const { return d3d_ != nullptr; }
  bool NoDisplay() const { return problem_ == kSkipNoDisplay; }
  const std::string& Problem() const { return problem_; }
  SDL_Window* Window() const { return window_; }
  const platform::Direct3DPtr& D3D() const { return d3d_; }

  // A windowed device on adapter 0 with a depth buffer and a back buffer of
  // the given size; its presents return at once unless another interval is
  // given (the tests draw many frames).
  platform::HRESULT CreateDevice(platform::DevicePtr& device, platform::UINT width, platform::UINT height,
                                 platform::D3DMULTISAMPLE_TYPE samples = platform::D3DMULTISAMPLE_NONE,
                                 platform::UINT interval = platform::D3DPRESENT_INTERVAL_IMMEDIATE);

 private:
  SDL_Window* window_ = nullptr;
  platform::Direct3DPtr d3d_;
  bool videoStarted_ = false;
  std::string problem_;
};

// A test suite on one window of W x H, opened before the suite's first test
// and closed after its last. Each test gets a fresh device of that size in
// device_; without a display the test is skipped, and it fails when the
// window, the GL context or the device cannot be made. A fixture's own SetUp calls
// this one first and returns when IsSkipped() or HasFatalFailure().
template <platform::UINT W, platform::UINT H, class Base = ::testing::Test>
class GlWindowSuite : public Base {
 protected:
  static constexpr platform::UINT kW = W, kH = H;

  static void SetUpTestSuite() { window_ = std::make_unique<GlTestWindow>(static_cast<int>(W), static_cast<int>(H)); }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    if (window_->NoDisplay()) GTEST_SKIP() << kSkipNoDisplay;
    ASSERT_TRUE(window_->ok()) << window_->Problem();
    ASSERT_EQ(window_->CreateDevice(device_, W, H), platform::D3D_OK);
  }

  inline static std::unique_ptr<GlTestWindow> window_;
  platform::DevicePtr device_;
};

// The back buffer read into pixels (0xAARRGGBB, top row first).
struct Capture {
  platform::UINT width = 0, height = 0;
  std::vector<platform::D3DCOLOR> pixels;
  platform::D3DCOLOR At(platform::UINT x, platform::UINT y) const { return pixels.at(std::size_t{y} * width + x); }
};

// Reads the back buffer and, when name is not empty, writes it as
// SLOT_BINARY_DIR "/screenshots/<name>.png".
Capture CaptureBackBuffer(platform::IDirect3DDevice8& device, const std::string& name = {});

// Each of R, G and B within tolerance of the expected colour.
// Brightness of a colour, 0..255, weighted as the eye sees it.
inline int Luma(platform::D3DCOLOR c) {
  return static_cast<int>(((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10;
}

inline ::testing::AssertionResult ColorNear(platform::D3DCOLOR actual, platform::D3DCOLOR expected, int tolerance = 3) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "pixel 0x%08X, expected about 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
