// A small synthesiser for the game's sound effects and music: oscillators,
// envelopes, filters and mixing on float buffers (full scale 1.0).
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace tools::synth {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

// Deterministic noise, so every build makes the same files.
class Noise {
 public:
  explicit Noise(std::uint32_t seed = 1) : state_(seed * 2654435761u + 1) {}
  float Next() {  // uniform in [-1, 1)
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<std::int32_t>(state_)) / 2147483648.0f;
  }
  double Uniform() { return (Next() + 1.0) * 0.5; }  // [0, 1)
  int Below(int n) { return static_cast<int>(Uniform() * n) % n; }

 private:
  std::uint32_t state_;
};

inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline std::size_t Samples(double seconds, int rate) {
  return static_cast<std::size_t>(std::lround(seconds * rate));
}

// Adds src into dst at offset, scaled.
void MixInto(Buffer& dst, std::span<const float> src, std::size_t offset, float gain = 1.0f);
// Scales so that the peak is at the given level in dBFS (silence stays silent).
void NormalizePeak(Buffer& b, double dbfs);
float PeakOf(std::span<const float> b);
// Short raised-cosine fades at both ends (no click on start or stop).
void FadeEnds(Buffer& b, std::size_t fadeIn, std::size_t fadeOut);
// Makes a seamless loop of length n from a buffer at least n + fade long: the
// part past n is cross-faded into the start.
Buffer LoopCrossfade(const Buffer& b, std::size_t n, std::size_t fade);
std::vector<std::int16_t> ToPcm16(std::span<const float> b);

// Filters, one sample at a time.
class OnePole {  // low pass; HighPass gives the complement
 public:
  OnePole(double cutoffHz, int rate) { SetCutoff(cutoffHz, rate); }
  void SetCutoff(double cutoffHz, int rate) { a_ = 1.0 - std::exp(-kTwoPi * cutoffHz / rate); }
  float Low(float x) { return y_ += static_cast<float>(a_) * (x - y_); }
  float High(float x) { return x - Low(x); }

 private:
  double a_ = 0;
  float y_ = 0;
};

class Biquad {  // band pass (constant peak gain) or low pass, RBJ cookbook
 public:
  static Biquad BandPass(double hz, double q, int rate);
  static Biquad LowPass(double hz, double q, int rate);
  float Process(float x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Envelopes as functions of time in seconds.
inline double Decay(double t, double seconds) { return std::exp(-t / seconds); }
// Attack linear over a, then exponential decay with time constant d.
inline double Pluck(double t, double a, double d) { return t < a ? t / a : std::exp(-(t - a) / d); }
// Attack a, hold to release start r, release over rl (all seconds).
double Adsr(double t, double a, double d, double s, double releaseAt, double release);

// Additive tone: partials at multiples of f with given amplitudes, each with its
// own decay time (0: no decay); it fades in over attack and out over its last 4 ms.
struct Partial {
  double ratio;
  double amp;
  double decay;
};
Buffer Tone(double hz, double seconds, int rate, std::span<const Partial> partials, double attack = 0.003);

// A plain stereo reverb (parallel combs into all-passes) for the music.
class Reverb {
 public:
  explicit Reverb(int rate, double size = 0.8, double damp = 0.3);
  void Process(float inL, float inR, float& outL, float& outR);

 private:
  struct Comb {
    std::vector<float> line;
    std::size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> line;
    std::size_t pos = 0;
  };
  float RunComb(Comb& c, float x) const;
  static float RunAllPass(AllPass& a, float x);
  std::vector<Comb> combsL_, combsR_;
  std::vector<AllPass> allL_, allR_;
  float feedback_, damp_;
};

}  // namespace tools::synth
