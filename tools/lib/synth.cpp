/*
 * Generates, filters and mixes sound in float buffers and converts the result to 16-bit samples.
 * Tone builds notes from sine partials, MixInto lays buffers over each other, and NormalizePeak
 * sets the level before ToPcm16, which clips what is still too loud. Biquad and Reverb carry state
 * from sample to sample, so each separate signal needs its own object, fed in time order.
 */
#include "tools/lib/synth.h"

#include <algorithm>

namespace tools::synth {

// The target grows with silence when needed and is not clipped, so sums may pass 1.0. src must not
// point into dst, because resizing can move the data.
void MixInto(Buffer& dst, std::span<const float> src, std::size_t offset, float gain) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += gain * src[i];
}

float PeakOf(std::span<const float> b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::abs(v));
  return p;
}

void NormalizePeak(Buffer& b, double dbfs) {
  const float peak = PeakOf(b);
  if (peak <= 0) return;
  // Every 20 dB is a factor of ten: -6 dBFS means a peak of about 0.501, so a peak of 0.25 gets a
  // gain of about 2.
  const auto gain = static_cast<float>(std::pow(10.0, dbfs / 20.0) / peak);
  for (float& v : b) v *= gain;
}

void FadeEnds(Buffer& b, std::size_t fadeIn, std::size_t fadeOut) {
  // Fades longer than the buffer are shortened to it; if the two overlap, both factors apply. The
  // outermost samples become exactly zero.
  fadeIn = std::min(fadeIn, b.size());
  fadeOut = std::min(fadeOut, b.size());
  for (std::size_t i = 0; i < fadeIn; ++i)
    b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fadeIn));
  for (std::size_t i = 0; i < fadeOut; ++i)
    b[b.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fadeOut));
}

// The first output sample is b[n], the natural successor of b[n - 1], so the jump back to the
// start is continuous. b must hold at least n samples, and fade must not exceed n.
Buffer LoopCrossfade(const Buffer& b, std::size_t n, std::size_t fade) {
  Buffer out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t i = 0; i < fade && n + i < b.size(); ++i) {
    // Equal-power fade: the tail that runs past the loop end fades out over
    // the loop's start, which fades in.
    const double w = static_cast<double>(i) / fade;
    const auto in = static_cast<float>(std::sin(0.5 * std::numbers::pi * w));
    const auto outW = static_cast<float>(std::cos(0.5 * std::numbers::pi * w));
    out[i] = b[i] * in + b[n + i] * outW;
  }
  return out;
}

std::vector<std::int16_t> ToPcm16(std::span<const float> b) {
  std::vector<std::int16_t> out(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    // The upper limit is one step below 1.0, since 32768 does not fit: 1.0 becomes 32767 and -1.0
    // becomes -32768.
    const double v = std::clamp(static_cast<double>(b[i]), -1.0, 32767.0 / 32768.0);
    out[i] = static_cast<std::int16_t>(std::lround(v * 32768.0));
  }
  return out;
}

// The gain is 1 at hz, and a higher q narrows the band. Coefficients are divided by a0 here so
// that Process need not do it.
Biquad Biquad::BandPass(double hz, double q, int rate) {
  Biquad f;
  const double w = kTwoPi * hz / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
  f.b0_ = alpha / a0;
  f.b1_ = 0;
  f.b2_ = -alpha / a0;
  f.a1_ = -2 * std::cos(w) / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::LowPass(double hz, double q, int rate) {
  Biquad f;
  const double w = kTwoPi * hz / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha, c = std::cos(w);
  f.b0_ = (1 - c) / 2 / a0;
  f.b1_ = (1 - c) / a0;
  f.b2_ = (1 - c) / 2 / a0;
  f.a1_ = -2 * c / a0;
  f.a2_ = (1 - alpha) / a0;
  return f;
}

float Biquad::Process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value has to be moved on before the newer one replaces it.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

double Adsr(double t, double a, double d, double s, double releaseAt, double release) {
  double level;
  if (t < a) {
    level = t / a;
  } else if (t < a + d) {
    level = 1.0 - (1.0 - s) * (t - a) / d;
  } else {
    level = s;
  }
  if (t > releaseAt) {
    const double r = (t - releaseAt) / release;
    // Release scales whatever level the note has reached, so it may begin during attack or decay.
    // Halfway through, a quarter remains: a sustain of 0.6 is down to 0.15.
    level *= r >= 1 ? 0.0 : (1.0 - r) * (1.0 - r);
  }
  return level;
}

Buffer Tone(double hz, double seconds, int rate, std::span<const Partial> partials, double attack) {
  Buffer out(Samples(seconds, rate));
  for (const Partial& p : partials) {
    const double f = hz * p.ratio;
    if (f >= rate * 0.45) continue;  // nothing above the band
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double env = p.decay > 0 ? std::exp(-t / p.decay) : 1.0;
      out[i] += static_cast<float>(p.amp * env * std::sin(kTwoPi * f * t));
    }
  }
  // A note cut before it has died away ends with a short fade, not a click.
  FadeEnds(out, Samples(attack, rate), Samples(0.004, rate));
  return out;
}

Reverb::Reverb(int rate, double size, double damp)
    : feedback_(static_cast<float>(0.7 + 0.28 * size)), damp_(static_cast<float>(damp)) {
  // Freeverb's tunings, scaled from 44.1 kHz.
  const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const int alls[] = {556, 441, 341, 225};
  const double scale = rate / 44100.0;
  for (int c : combs) {
    combsL_.push_back({Buffer(static_cast<std::size_t>(c * scale)), 0, 0});
    // The right channel's lines are 23 samples longer at 44.1 kHz, so the two sides differ even
    // for mono input.
    combsR_.push_back({Buffer(static_cast<std::size_t>((c + 23) * scale)), 0, 0});
  }
  for (int a : alls) {
    allL_.push_back({Buffer(static_cast<std::size_t>(a * scale)), 0});
    allR_.push_back({Buffer(static_cast<std::size_t>((a + 23) * scale)), 0});
  }
}

float Reverb::RunComb(Comb& c, float x) const {
  const float y = c.line[c.pos];
  // Smoothing the signal inside the loop makes high tones fade sooner; a larger damp does so
  // faster.
  c.store = y * (1 - damp_) + c.store * damp_;
  c.line[c.pos] = x + c.store * feedback_;
  if (++c.pos == c.line.size()) c.pos = 0;
  return y;
}

float Reverb::RunAllPass(AllPass& a, float x) {
  const float b = a.line[a.pos];
  const float y = -x + b;
  a.line[a.pos] = x + b * 0.5f;
  if (++a.pos == a.line.size()) a.pos = 0;
  return y;
}

void Reverb::Process(float inL, float inR, float& outL, float& outR) {
  // Both inputs are merged and turned down, because eight combs add up per side. The outputs hold
  // only the reverberation, so the caller mixes in the dry sound.
  const float in = (inL + inR) * 0.015f;
  float l = 0, r = 0;
  for (auto& c : combsL_) l += RunComb(c, in);
  for (auto& c : combsR_) r += RunComb(c, in);
  for (auto& a : allL_) l = RunAllPass(a, l);
  for (auto& a : allR_) r = RunAllPass(a, r);
  outL = l;
  outR = r;
}

}  // namespace tools::synth
