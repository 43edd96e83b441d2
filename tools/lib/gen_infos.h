// The info pages of the menus: program, manual and credits in both languages.
#pragma once

#include "tools/lib/datagen.h"

namespace tools {

// INFOS\PROGRAM0.TXT .. CREDITS1.TXT.
void BuildInfos(const BuildContext& ctx);

}  // namespace tools
