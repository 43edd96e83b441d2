// The walls behind the two shipped machines on their game pages, and the
// farewell slide in each language.
#pragma once

#include "tools/lib/datagen.h"

namespace tools {

// GRAPHICS\CROWN.R7G, COMET.R7G, SPLASH1-0.R7G and SPLASH1-1.R7G.
void BuildMachineWallsAndFarewells(const BuildContext& ctx);

}  // namespace tools
