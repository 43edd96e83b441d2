#include "platform/probes.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <memory>

#include "platform/gl_device.h"
#include "platform/openal_audio.h"
#include "platform/window.h"

namespace platform {
namespace {

struct SdlWindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

struct GlContextDeleter {
  void operator()(void* c) const { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(c)); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlWindowDeleter>;

// An SDL start-up failure becomes a null window here, so callers have a single case to test.
WindowHandle HiddenGlWindow() {
  try {
    InitSdlVideo();
  } catch (const std::exception&) {
    return nullptr;
  }
  return WindowHandle(SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
}

// The graphics object and the window it draws on, released in this order.
struct ProbeHolder {
  // Declared first because members are destroyed in reverse order: the graphics object goes while
  // its window still exists.
  WindowHandle window;
  Direct3DPtr d3d;
};

}  // namespace

int ProbeGraphicsLayerVersion() {
  const WindowHandle window = HiddenGlWindow();
  if (!window) return 0;
  // Declared after the window, so the context is deleted before it.
  const std::unique_ptr<void, GlContextDeleter> context(SDL_GL_CreateContext(window.get()));
  if (!context || SDL_GL_MakeCurrent(window.get(), context.get()) != 0) return 0;
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  int minor = 0;
  // Both numbers must be read: "4.6.0" gives 46, while text that does not start with a number pair
  // gives 0.
  const int version = text != nullptr && std::sscanf(text, "%d.%d", &major, &minor) == 2 ? major * 10 + minor : 0;
  SDL_GL_MakeCurrent(window.get(), nullptr);
  return version;
}

Direct3DPtr MakeProbeDirect3D() {
  auto holder = std::make_shared<ProbeHolder>();
  holder->window = HiddenGlWindow();
  if (!holder->window) return nullptr;
  holder->d3d = CreateGlDirect3D(holder->window.get());
  if (!holder->d3d) return nullptr;
  // Read before the holder is moved away. The returned pointer points at the graphics object but
  // shares ownership of the whole holder.
  IDirect3D8* object = holder->d3d.get();
  return Direct3DPtr(std::move(holder), object);
}

bool HasSoundOutputDevice() { return OpenAlAudio::OutputDevicePresent(); }

}  // namespace platform
