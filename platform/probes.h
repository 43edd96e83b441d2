// What the start-up checks ask of the machine before the engine exists: the
// graphics layer's version, a graphics object for the list of display modes,
// and whether any sound output device is present.
#pragma once

#include "platform/d3d8.h"

namespace platform {

// The OpenGL version of a context on a hidden window as major * 10 + minor
// (21 for 2.1); 0 when no window or context can be made. Both are gone again
// when it returns.
int ProbeGraphicsLayerVersion();
// A graphics object on a hidden window of its own, which it keeps until it is
// released; null when none can be made.
Direct3DPtr MakeProbeDirect3D();
// Some sound output device can be opened.
bool HasSoundOutputDevice();

}  // namespace platform
