#include "tools/lib/datagen.h"

namespace tools {

void BuildFonts(const BuildContext& /*ctx*/) {}

}  // namespace tools
