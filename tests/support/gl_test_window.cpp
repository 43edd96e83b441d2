#include "tests/support/gl_test_window.h"

#include "platform/gl_device.h"
#include "tests/support/png_writer.h"

namespace testsupport {

using namespace platform;

GlTestWindow::GlTestWindow(int width, int height) {
  if (!HaveDisplay()) {
    problem_ = kSkipNoDisplay;
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    problem_ = std::string("SDL video: ") + SDL_GetError();
    return;
  }
  videoStarted_ = true;
  window_ = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    problem_ = std::string("SDL window: ") + SDL_GetError();
    return;
  }
  d3d_ = CreateGlDirect3D(window_);
  if (!d3d_) problem_ = "no OpenGL 2.1 context with framebuffer objects";
}

// Reverse order of creation: the Direct3D layer was made on the window, and the window needs the
// video subsystem.
GlTestWindow::~GlTestWindow() {
  d3d_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

HRESULT GlTestWindow::CreateDevice(DevicePtr& device, UINT width, UINT height, D3DMULTISAMPLE_TYPE samples,
                                   UINT interval) {
  D3DPRESENT_PARAMETERS pp;
  pp.Windowed = true;
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.MultiSampleType = samples;
  pp.EnableAutoDepthStencil = true;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  pp.hDeviceWindow = window_;
  pp.FullScreen_PresentationInterval = interval;
  return d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, pp,
                            device);
}

Capture CaptureBackBuffer(IDirect3DDevice8& device, const std::string& name) {
  Capture c;
  device.GetBackBufferData(c.pixels, c.width, c.height);
  // No file is written without a name or when the read-back gave no pixels; the caller then sees
  // the empty capture.
  if (!name.empty() && !c.pixels.empty()) {
    WritePng(std::string(SLOT_BINARY_DIR) + "/screenshots/" + name + ".png", static_cast<int>(c.width),
             static_cast<int>(c.height), c.pixels);
  }
  return c;
}

}  // namespace testsupport
