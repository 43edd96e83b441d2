#include "tools/lib/datagen.h"

namespace tools {

void BuildPictures(const BuildContext& /*ctx*/) {}

}  // namespace tools
