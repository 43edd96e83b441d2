#include "platform/gl_device.h"

namespace platform {

Direct3DPtr CreateGlDirect3D(HWND) { return nullptr; }

}  // namespace platform
