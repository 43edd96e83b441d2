#include "tools/lib/datagen.h"

namespace tools {

void BuildMeshes(const BuildContext& /*ctx*/) {}

}  // namespace tools
