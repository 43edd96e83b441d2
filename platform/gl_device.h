// The Direct3D 8 style object and device over OpenGL 2.1 (compatibility
// profile) in one SDL window.
#pragma once

#include <vector>

#include "platform/d3d8.h"

namespace platform {

// The window must have been made with SDL_WINDOW_OPENGL (it may still be
// hidden). The object creates the one OpenGL context of the run on it and
// keeps it for its whole life; every device made from it renders into an
// offscreen framebuffer of the back-buffer size that Present stretches over
// the window. Null when no OpenGL 2.1 context with framebuffer objects can be
// made.
Direct3DPtr CreateGlDirect3D(HWND window);

// The modes offered on a desktop of this size: the usual 4:3 sizes from
// 640x480 up to the desktop, each in 16 and 32 bits (both render at 32).
std::vector<D3DDISPLAYMODE> GlDisplayModes(UINT desktopWidth, UINT desktopHeight);

}  // namespace platform
