// The program's one pseudo-random sequence. Game code draws through Random();
// tests install a scripted source with SetRandomSource().
#pragma once

#include <cstdint>

namespace platform {

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // Uniform in 0..n-1; 0 when n <= 0.
  virtual std::int32_t Next(std::int32_t n) = 0;
  // Uniform in [0, 1).
  virtual double NextReal() = 0;
  // Reseed from the clock.
  virtual void Reseed() = 0;
};

// A 32-bit linear congruential generator (multiplier 134775813, increment 1);
// Next(n) takes the top bits of the 64-bit product of the state and n.
class LcgRandom final : public IRandomSource {
 public:
  explicit LcgRandom(std::uint32_t seed = 0) : seed_(seed) {}
  std::int32_t Next(std::int32_t n) override;
  double NextReal() override;
  void Reseed() override;
  std::uint32_t Seed() const { return seed_; }
  void SetSeed(std::uint32_t seed) { seed_ = seed; }

 private:
  std::uint32_t Step();
  std::uint32_t seed_;
};

// The source game code draws from; the built-in LcgRandom unless replaced.
IRandomSource& RandomSource();
// Replace the source (nullptr restores the built-in one). The caller keeps ownership.
void SetRandomSource(IRandomSource* source);

inline std::int32_t Random(std::int32_t n) { return RandomSource().Next(n); }
inline double RandomReal() { return RandomSource().NextReal(); }
inline void Randomize() { RandomSource().Reseed(); }

}  // namespace platform
