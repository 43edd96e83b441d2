/*
 * Fills all seven fields of a screen vertex in a single assignment.
 */
#include "engine/u_typedefs.h"

namespace engine {

void MakeScreenVertex(platform::D3DCOLOR color, TScreenVertex& v, float x, float y, float z, float rhw, float tu,
                      float tv) {
  v = TScreenVertex{x, y, z, rhw, color, tu, tv};
}

}  // namespace engine
