#include "tools/lib/datagen.h"

namespace tools {

void BuildLists(const BuildContext& /*ctx*/) {}

}  // namespace tools
