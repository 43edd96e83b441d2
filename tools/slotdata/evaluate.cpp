#include <iostream>

#include "tools/slotdata/commands.h"

namespace slotdata {

int Evaluate(const Args& /*args*/) {
  std::cerr << "slotdata evaluate: not available yet\n";
  return kExitUsage;
}

int Report(const Args& /*args*/) {
  std::cerr << "slotdata report: not available yet\n";
  return kExitUsage;
}

}  // namespace slotdata
