#include "tools/lib/datagen.h"

namespace tools {

void BuildSounds(const BuildContext& /*ctx*/) {}

}  // namespace tools
