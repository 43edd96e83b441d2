/*
 * Steps a 32-bit generator and routes draws to it or to an installed replacement. The built-in one
 * starts from seed 0, so its sequence is the same in each run until Reseed or SetSeed.
 */
#include "platform/random.h"

#include "platform/clock.h"

namespace platform {

std::uint32_t LcgRandom::Step() {
  // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
  seed_ = seed_ * 134775813u + 1u;
  return seed_;
}

// Scales the state to the range: from seed 0 the states are 1 and 134775814, so two calls of
// Next(100) give 0 and 3. With n <= 0 the sequence does not advance.
std::int32_t LcgRandom::Next(std::int32_t n) {
  if (n <= 0) return 0;
  const std::uint64_t s = Step();
  return static_cast<std::int32_t>((s * static_cast<std::uint64_t>(n)) >> 32);
}

double LcgRandom::NextReal() { return static_cast<double>(Step()) / 4294967296.0; }

void LcgRandom::Reseed() {
  // From the program's clock, so that a run on a test clock repeats itself.
  const auto ticks = static_cast<std::uint64_t>(Clock().PerfCounter()) ^ static_cast<std::uint64_t>(Clock().TickMs());
  // Folds the upper half into the lower, so both halves affect the seed.
  seed_ = static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

namespace {
LcgRandom& BuiltIn() {
  static LcgRandom instance;
  return instance;
}
IRandomSource* current = nullptr;
}  // namespace

// While a replacement is installed the built-in generator keeps its state and later continues from
// there.
IRandomSource& RandomSource() { return current != nullptr ? *current : BuiltIn(); }
void SetRandomSource(IRandomSource* source) { current = source; }

}  // namespace platform
