#include "tools/lib/datagen.h"
#include "tools/lib/writer3ds.h"

namespace tools {

// The machines' meshes are written with WriteMeshFile (writer3ds.h) by the
// machine scenes; nothing else belongs in MESHES\ yet.
void BuildMeshes(const BuildContext& /*ctx*/) {}

}  // namespace tools
