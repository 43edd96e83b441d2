#include "platform/checked.h"

#include <cfenv>
#include <cmath>

namespace platform {

std::int64_t Round(double value) {
  if (!std::isfinite(value) || value >= 9.2233720368547748e18 || value < -9.2233720368547758e18) {
    throw GameError("real value cannot be rounded to an integer");
  }
  // nearbyint honours the current rounding mode, which is to-nearest-even by default.
  const int old = std::fegetround();
  if (old != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  if (old != FE_TONEAREST) std::fesetround(old);
  return static_cast<std::int64_t>(r);
}

}  // namespace platform
