#include "tools/lib/datagen.h"

namespace tools {

void BuildMusic(const BuildContext& /*ctx*/) {}

}  // namespace tools
