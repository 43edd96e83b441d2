#include "tools/lib/datagen.h"

namespace tools {

void BuildMachines(const BuildContext& /*ctx*/) {}

}  // namespace tools
